/*
 * Gathers match rows either from the central table's archive or from a folder of match records,
 * then writes them as one CSV text. Source checks that end the export come before the first byte
 * goes to `out`, so a refused export leaves it empty.
 */
#include "app/csv_export.h"

#include "common/match_table.h"
#include "console/match_record.h"
#include "console/match_record_reader.h"
#include "tournament/central_table.h"

#include <QDir>
#include <QFileInfo>

#include <ostream>

int export_csv(const QStringList &arguments, std::ostream &out, std::ostream &err) {
    if (arguments.size() > 1) {
        err << "vexlo-cup: --export-csv takes one folder of match records at most, not "
            << arguments.size() << std::endl;
        return 2;
    }
    // The central table of a tournament of this user, which keeps its results in a file.
    const bool central_table = arguments == QStringList{QStringLiteral("--results")};
    // With --results this holds the option itself, not a path, and the central branch makes no use
    // of it.
    const QString folder = arguments.isEmpty() ? MatchRecord::user_folder() : arguments.first();
    const QFileInfo found(folder);
    std::vector<MatchRow> rows;
    if (central_table) {
        const CentralTable table(CentralTable::user_archive());
        if (!table.archive_error().isEmpty()) {
            err << "vexlo-cup: " << table.archive_error().toStdString() << std::endl;
            return 1;
        }
        rows = table.results();
    } else if (!arguments.isEmpty() || found.exists()) {
        // The user's own folder appears with the first match: until then the table is empty.
        if (!found.isDir() || !found.isReadable() || !found.isExecutable()) {
            // Execute permission on a folder is what lets the files in it be opened; read
            // permission alone only lists their names.
            err << "vexlo-cup: " << folder.toStdString()
                << (found.exists() ? " cannot be read as a folder of match records"
                                   : " does not exist")
                << std::endl;
            return 1;
        }
    }
    if (!central_table) {
        const MatchTableReading table = read_match_table(folder);
        // Notes don't stop the export or change its exit status.
        for (const QString &note : table.notes) {
            err << "vexlo-cup: " << note.toStdString() << '\n';
        }
        rows = table.rows;
    }
    const QByteArray csv = match_table_csv(rows);
    out.write(csv.constData(), csv.size());
    // Flushed before the test, since a full disk may show only once buffered bytes are written.
    out.flush();
    if (!out) {
        err << "vexlo-cup: the table could not be written to standard output" << std::endl;
        return 1;
    }
    return 0;
}
