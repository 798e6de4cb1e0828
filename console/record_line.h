#pragma once

#include "console/match_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One line of a match record as the record writes it.
struct RecordLine {
    MatchEvent event = MatchEvent::start;
    MatchMoment moment;
    int team = 0; // the team of a goal, a score by hand or an undo
    QDateTime time;
    // A start line's; empty in the records of a program that did not write them.
    QString match_id;
    QString field;
    // Given by a start or names line; tidied as the page tidies a name.
    std::optional<TeamNames> names;
};

// The line, or nothing when it is not one the record writes: not JSON, an unknown event, a
// missing time, clock or score, a score beyond 99, a goal of no team.
std::optional<RecordLine> parse_record_line(const QByteArray &text);

// The goals standing after `line`, with `before` the moment of the line before it: a goal,
// a score raised by hand, and an undo that takes back the last of them.
void follow_goals(std::vector<CountedGoal> &goals, const RecordLine &line,
                  const MatchMoment &before);
