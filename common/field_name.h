#pragma once

#include <QString>

// The name of the field this program referees at a tournament of several fields, as the match
// record carries it: VEXLO_FIELD for one run, else `configured` (the tournament settings'
// field name), tidied like a team name; empty when neither gives one.
QString field_name(const QString &configured = QString());
