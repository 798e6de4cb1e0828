#pragma once

#include <QStringList>

#include <iosfwd>

// `vexlo-cup --export-csv [FOLDER | --results]`: the table of the matches recorded in FOLDER,
// or else in the user's own record folder, or with --results the user's central table of a
// tournament, as comma-separated values on `out`; each line or file of the
// record left out is named on `err`, one line each. `arguments` are those after the option.
// Returns the exit status: 0 when the table was written, 1 when the folder cannot be read or
// the table cannot be written, 2 when more than one folder is given.
int export_csv(const QStringList &arguments, std::ostream &out, std::ostream &err);
