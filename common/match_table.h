#pragma once

#include "common/team_names.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

// How a match's record ends.
enum class MatchStatus {
    complete,   // the clock ran out: the match has its result
    reset,      // RESET ended it without a result
    unfinished, // it stops before either: still under way, or the program was closed
};

QString match_status_name(MatchStatus status);

// One match of a table of results, as a field's record or a tournament's central table
// holds it.
struct MatchRow {
    QString match_id;
    QString field; // empty when the field had no name
    QDateTime started;
    QDateTime ended; // invalid while unfinished
    TeamNames names; // empty where a team had no name
    std::array<int, 2> scores{0, 0};
    int goals = 0;  // that stand at the end, counted by the referee or raised by hand
    int undone = 0; // taken back with UNDO GOAL
    MatchStatus status = MatchStatus::unfinished;

    // "team1", "team2" or "draw" for a complete match; empty for any other.
    QString result() const;
};

// The table as comma-separated values for a spreadsheet: a header, then one row per match
// in the order given; UTF-8 with a byte-order mark, so that spreadsheets read Korean names;
// lines ended by CR LF, and a cell quoted when it holds a comma, a quote or a line break, a
// quote doubled inside it. A text cell that a spreadsheet would take for a formula (it begins
// with =, +, -, @, a tab or a carriage return) gets a ' in front.
QByteArray match_table_csv(const std::vector<MatchRow> &rows);
