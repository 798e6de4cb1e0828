/*
 * Keeps one card for each field name from the payloads that fields publish, and writes the cards
 * out as JSON. A payload is parsed and checked before its card is looked up or made, so a
 * malformed one never creates a card. A state replaces the card's view, while a presence decides
 * which run holds the name; either can bring a second run to light. Such runs wait in the card's
 * rival list, so that one program leaving does not show the field offline while another is still
 * there.
 */
#include "tournament/field_cards.h"

#include "tournament/tournament_payloads.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A number out of range is clamped, not refused, and a missing or non-numeric value counts as 0: a
// score of 120 becomes 99, a score sent as text becomes 0.
int bounded(const QJsonValue &value, int lowest, int highest) {
    return qBound(lowest, value.toInt(), highest);
}

} // namespace

std::optional<BoardView> board_view_of(const QJsonObject &state) {
    const QString phase = state.value(QStringLiteral("phase")).toString();
    const QJsonArray teams = state.value(QStringLiteral("teams")).toArray();
    if (teams.size() != 2) {
        return std::nullopt;
    }
    const std::optional<BoardPhase> named = board_phase_named(phase);
    if (!named) {
        return std::nullopt;
    }
    BoardView view;
    view.phase = *named;
    view.seconds_left = bounded(state.value(QStringLiteral("left")), 0, 24 * 60 * 60);
    view.running = state.value(QStringLiteral("running")).toBool();
    view.scorer = bounded(state.value(QStringLiteral("scorer")), 0, 2);
    view.camera_live = state.value(QStringLiteral("camera")).toString() == QLatin1String("live");
    for (int i = 0; i < 2; ++i) {
        const QJsonObject team = teams[i].toObject();
        view.scores[i] = bounded(team.value(QStringLiteral("score")), 0, 99);
        view.colours[i] = team.value(QStringLiteral("colour")).toString().left(16);
        view.names[i] = tidy_team_name(team.value(QStringLiteral("name")).toString());
    }
    return view;
}

// Null only for a new name once `most_fields` are listed, so callers must check; names already
// listed are still found at the limit.
FieldCard *FieldCards::card(const QString &field) {
    auto found = cards_.find(field);
    if (found != cards_.end()) {
        return &*found;
    }
    if (cards_.size() >= most_fields) {
        return nullptr;
    }
    FieldCard fresh;
    fresh.name = field;
    return &*cards_.insert(field, fresh);
}

// Another run is a rival only while the current one is online; after an offline it is simply the
// next. A state never changes `run` itself.
void FieldCards::heard_run(FieldCard &card, const QString &run) {
    if (card.online && !card.run.isEmpty() && run != card.run && !card.rivals.contains(run)) {
        card.rivals.append(run);
    }
}

bool FieldCards::take_state(const QString &field, const QByteArray &payload) {
    const QJsonObject state = QJsonDocument::fromJson(payload).object();
    const std::optional<BoardView> view = board_view_of(state);
    if (!view) {
        return false;
    }
    FieldCard *found = card(field);
    if (!found) {
        return false;
    }
    heard_run(*found, state.value(QStringLiteral("run")).toString());
    found->has_state = true;
    found->view = *view;
    return true;
}

bool FieldCards::take_presence(const QString &field, const QByteArray &payload) {
    const std::optional<Presence> presence = parse_presence(payload);
    if (!presence) {
        return false;
    }
    FieldCard *found = card(field);
    if (!found) {
        return false;
    }
    FieldCard &card = *found;
    // Run A is online and B says online: A becomes a rival and B the current run. B then says
    // offline: A is taken back from the rivals, and the field stays online and is no longer
    // claimed twice.
    if (presence->online) {
        // The one that said so before is a rival now, unless it was this one.
        if (card.online && !card.run.isEmpty() && card.run != presence->run &&
            !card.rivals.contains(card.run)) {
            card.rivals.append(card.run);
        }
        card.rivals.removeAll(presence->run);
        card.run = presence->run;
        card.online = true;
        return true;
    }
    if (presence->run == card.run || card.run.isEmpty()) {
        // Another program under the same name may still be there.
        if (card.rivals.isEmpty()) {
            card.online = false;
            card.run = presence->run;
        } else {
            card.run = card.rivals.takeLast();
        }
    } else {
        // A rival that leaves only ends its own claim; the current run stays online.
        card.rivals.removeAll(presence->run);
    }
    return true;
}

QJsonArray FieldCards::json() const {
    QJsonArray fields;
    for (const FieldCard &card : cards_) {
        QJsonObject field{
            {QStringLiteral("name"), card.name},
            {QStringLiteral("online"), card.online},
            {QStringLiteral("claimed_twice"), card.claimed_twice()},
        };
        // A card made by a presence alone has no view to show yet.
        if (card.has_state) {
            field.insert(QStringLiteral("phase"), board_phase_name(card.view.phase));
            field.insert(QStringLiteral("left"), card.view.seconds_left);
            field.insert(QStringLiteral("scores"),
                         QJsonArray{card.view.scores[0], card.view.scores[1]});
            field.insert(QStringLiteral("scorer"), card.view.scorer);
        }
        fields.append(field);
    }
    return fields;
}
