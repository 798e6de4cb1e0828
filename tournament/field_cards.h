#pragma once

#include "common/board_state.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A field as the central table sees it, from what it publishes.
struct FieldCard {
    QString name;
    bool online = false;
    // The run that said it was online last, and any other run heard claiming the same name
    // while it was: two programs on one field, which the table warns of.
    QString run;
    QStringList rivals;
    bool has_state = false;
    BoardView view; // of its last state

    bool claimed_twice() const { return !rivals.isEmpty(); }
};

// The board's view in a published state; nothing when it is not a state.
std::optional<BoardView> board_view_of(const QJsonObject &state);

// Every field heard of, by name. The names and payloads are outside input: a payload that is not
// what a field publishes changes nothing, and past `most_fields` a new name is not taken.
class FieldCards {
public:
    static constexpr int most_fields = 64;

    // True when the cards changed.
    bool take_state(const QString &field, const QByteArray &payload);
    bool take_presence(const QString &field, const QByteArray &payload);

    const QMap<QString, FieldCard> &cards() const { return cards_; }
    QJsonArray json() const;

private:
    FieldCard *card(const QString &field);
    void heard_run(FieldCard &card, const QString &run);

    QMap<QString, FieldCard> cards_;
};
