/*
 * Folds the match flags and the referee's state into one phase, and keeps the latest view and goal
 * list for watchers to read as JSON. Changes to the goals only set a flag; the next show() stores
 * the view, raises the sequence number and emits the signal. Goals must therefore be added or
 * cleared before the show() that is to announce them.
 */
#include "common/board_state.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <iterator>

namespace {

// Indexed by the numeric value of BoardPhase, so the order must follow the enum;
// board_phase_named() turns a position back into a phase the same way.
const char *const phase_names[] = {"idle",   "waiting", "kickoff", "playing",
                                   "paused", "goal",    "result"};

// In the order of the game page's pictures for each team.
const char *const team1_colours[] = {"orange", "white", "blue", "green"};
const char *const team2_colours[] = {"blue", "green", "orange", "white"};

} // namespace

QString board_phase_name(BoardPhase phase) {
    return QString::fromLatin1(phase_names[static_cast<int>(phase)]);
}

std::optional<BoardPhase> board_phase_named(const QString &name) {
    for (int i = 0; i < int(std::size(phase_names)); ++i) {
        if (name == QLatin1String(phase_names[i])) {
            return static_cast<BoardPhase>(i);
        }
    }
    return std::nullopt;
}

BoardPhase board_phase(const GameFlags &flags, RefereeState referee, bool kickoff_shown) {
    // The match flag decides first; the referee's state counts only while the match runs.
    switch (flags.cam_calibration_flag) {
    case MatchPhase::paused:
        return BoardPhase::paused;
    case MatchPhase::not_running:
        // The clock flag outlives the end of the match until the reset.
        return flags.start_flag == 1 ? BoardPhase::result : BoardPhase::idle;
    case MatchPhase::running:
        break;
    }
    if (referee == RefereeState::in_play) {
        return kickoff_shown ? BoardPhase::kickoff : BoardPhase::playing;
    }
    // Out of play, the last scorer tells the two waits apart: none gives waiting, either team
    // gives goal.
    return flags.text_flag == LastScorer::none ? BoardPhase::waiting : BoardPhase::goal;
}

QString team_colour_name(Team team, int picture_index) {
    const auto &names = team == Team::team1 ? team1_colours : team2_colours;
    // An index outside 0 to 3 is clamped: 7 gives "green" for team 1 and "white" for team 2.
    return QString::fromLatin1(names[qBound(0, picture_index, 3)]);
}

bool BoardView::operator==(const BoardView &other) const {
    // show() relies on this to detect a change, so a field left out here could change without any
    // watcher being told.
    return phase == other.phase && seconds_left == other.seconds_left && running == other.running &&
           scores == other.scores && colours == other.colours && names == other.names &&
           scorer == other.scorer && camera_live == other.camera_live;
}

BoardState::BoardState(QObject *parent) : QObject(parent) {}

void BoardState::show(const BoardView &view) {
    if (view == view_ && !goals_changed_) {
        return;
    }
    view_ = view;
    goals_changed_ = false;
    // Raised before the signal, so that a directly connected slot already reads the new number.
    ++seq_;
    emit changed();
}

void BoardState::add_goal(Team team, int seconds_left) {
    goals_.prepend({static_cast<int>(team), seconds_left});
    // One goal is added at a time, so dropping one is enough: a sixth pushes out the oldest.
    if (goals_.size() > goals_shown) {
        goals_.removeLast();
    }
    goals_changed_ = true;
}

void BoardState::clear_goals() {
    // Clearing an empty list leaves the flag alone, so it causes no announcement.
    if (!goals_.isEmpty()) {
        goals_.clear();
        goals_changed_ = true;
    }
}

QJsonObject BoardState::json() const {
    QJsonArray teams;
    for (int i = 0; i < 2; ++i) {
        teams.append(QJsonObject{{QStringLiteral("score"), view_.scores[i]},
                                 {QStringLiteral("colour"), view_.colours[i]},
                                 {QStringLiteral("name"), view_.names[i]}});
    }
    QJsonArray goals;
    for (const BoardGoal &goal : goals_) {
        goals.append(QJsonObject{{QStringLiteral("team"), goal.team},
                                 {QStringLiteral("left"), goal.seconds_left}});
    }
    return QJsonObject{
        {QStringLiteral("v"), format_version},
        {QStringLiteral("seq"), static_cast<qint64>(seq_)},
        {QStringLiteral("phase"), board_phase_name(view_.phase)},
        {QStringLiteral("scorer"), view_.scorer},
        {QStringLiteral("left"), view_.seconds_left},
        {QStringLiteral("running"), view_.running},
        {QStringLiteral("teams"), teams},
        {QStringLiteral("last_goals"), goals},
        {QStringLiteral("camera"),
         view_.camera_live ? QStringLiteral("live") : QStringLiteral("lost")},
    };
}

QByteArray BoardState::json_text() const {
    return QJsonDocument(json()).toJson(QJsonDocument::Compact);
}
