#include "app/csv_export.h"

#include "common/match_table.h"
#include "console/match_record.h"
#include "console/match_record_reader.h"

#include <QDir>
#include <QFileInfo>

#include <ostream>

int export_csv(const QStringList &arguments, std::ostream &out, std::ostream &err) {
    if (arguments.size() > 1) {
        err << "vexlo-cup: --export-csv takes one folder of match records at most, not "
            << arguments.size() << std::endl;
        return 2;
    }
    const QString folder = arguments.isEmpty() ? MatchRecord::user_folder() : arguments.first();
    const QFileInfo found(folder);
    // The user's own folder appears with the first match: until then the table is empty.
    if (!arguments.isEmpty() || found.exists()) {
        if (!found.isDir() || !found.isReadable() || !found.isExecutable()) {
            err << "vexlo-cup: " << folder.toStdString()
                << (found.exists() ? " cannot be read as a folder of match records"
                                   : " does not exist")
                << std::endl;
            return 1;
        }
    }
    const MatchTableReading table = read_match_table(folder);
    for (const QString &note : table.notes) {
        err << "vexlo-cup: " << note.toStdString() << '\n';
    }
    const QByteArray csv = match_table_csv(table.rows);
    out.write(csv.constData(), csv.size());
    out.flush();
    if (!out) {
        err << "vexlo-cup: the table could not be written to standard output" << std::endl;
        return 1;
    }
    return 0;
}
