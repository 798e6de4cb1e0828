#pragma once

#include "common/match_table.h"
#include "console/match_record.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The last match of a record folder whose record stops before its end: the program was
// closed, killed or lost its power during the match.
struct UnfinishedMatch {
    QString path;
    QDateTime begun;     // the time of its first line that could be read
    MatchMoment moment;  // at the last line that could be read
    int last_scorer = 0; // 0 when no goal of the referee's stands
    // The goals that still stand, in the order they were counted: undone ones are left out.
    std::vector<CountedGoal> goals;
    QString match_id;               // empty in a record begun by a program that wrote none
    std::optional<TeamNames> names; // the last the record gives; none in an older record
};

struct RecordReading {
    std::optional<UnfinishedMatch> unfinished;
    // One line for each line of the record that could not be read and was left out.
    QStringList notes;
};

// Reads the newest match record in `folder`. Lines that are torn, longer than any the
// program writes or not what it writes are left out, each with a note; a folder without
// records reads as no match. The time left is never more than the match's length at its
// start, nor than the clock can be set to.
RecordReading read_last_match(const QString &folder);

// Whether the record file `a` was begun before `b`, going by the names the record gives them.
bool begun_before(const QString &a, const QString &b);

// A match as a list of the day's matches shows it.
struct PlayedMatch {
    QDateTime begun; // local time
    int team1 = 0;   // the scores at its last end, or its last line when it has none
    int team2 = 0;
    // "team1", "team2" or "draw" when the time ran out, "reset" when it was reset, empty while
    // it is under way or was left unfinished.
    QString outcome;
    TeamNames names;
};

// The matches of `folder` begun on `day`, in local time, newest first. A file that holds no
// line of a record is left out.
QList<PlayedMatch> matches_of_day(const QString &folder, const QDate &day);

struct MatchTableReading {
    std::vector<MatchRow> rows; // in the order the matches began
    // One line for each line or file of the record that could not be read and was left out.
    QStringList notes;
};

// The match of one record file, or nothing when it holds no line of a record; a line that
// cannot be read is left out, with a note.
std::optional<MatchRow> read_match_row(const QString &path, QStringList &notes);

// Every match of `folder`, one row each. A line that cannot be read is left out of its
// match; a file that holds no readable line is left out altogether.
MatchTableReading read_match_table(const QString &folder);
