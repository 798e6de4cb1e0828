#include "common/field_name.h"

#include "common/team_names.h"

QString field_name(const QString &configured) {
    const QString from_run = qEnvironmentVariable("VEXLO_FIELD");
    // Kept to what a team's name may be: it is shown and written where they are.
    return tidy_team_name(from_run.isEmpty() ? configured : from_run);
}
