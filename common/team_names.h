#pragma once

#include <QString>

#include <array>

// The names the operator gave the two teams, team 1's first. An empty name: the team has
// none, and the drawn "TEAM 1" or "TEAM 2" stands for it.
using TeamNames = std::array<QString, 2>;

// Long enough for a school's team names, short enough to stay readable under the robot.
constexpr int longest_team_name = 20;

// Text given from outside as it is kept and shown: blanks at either end dropped, every run of
// white space or control characters one blank, at most `longest` UTF-16 units, cut between two
// letters (never inside a letter drawn from several, as emoji are).
QString tidy_text(const QString &given, int longest);
// A team's name, whoever gave it: tidied, at most `longest_team_name` long.
QString tidy_team_name(const QString &given);
