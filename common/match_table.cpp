/*
 * Turns match rows into one CSV byte string. Free text passes through two steps, the guard against
 * formulas and then the quoting; times, numbers and fixed words go in directly, as they hold no
 * comma, quote or line break. Each row is joined as text and then converted to UTF-8.
 */
#include "common/match_table.h"

#include <QStringList>

namespace {

const char *const header = "match_id,field,started,ended,team1,team2,score1,score2,result,goals,"
                           "undone,status";

QString guarded(const QString &text) {
    static const QString formula_starts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formula_starts.contains(text.front())) {
        return QLatin1Char('\'') + text;
    }
    return text;
}

QString quoted(const QString &cell) {
    if (!cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"')) &&
        !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r'))) {
        return cell;
    }
    QString doubled = cell;
    // Inner quotes are doubled before the outer pair goes on, so a"b becomes "a""b".
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString text_cell(const QString &text) {
    // Guarding comes first: =1,2 becomes '=1,2 and then "'=1,2". Quoted first, the cell would
    // begin with a quote and the guard would miss the equals sign.
    return quoted(guarded(text));
}

// With its offset from universal time, to the second: the day's order and the hour as the
// field's clock read it.
QString time_cell(const QDateTime &time) {
    if (!time.isValid()) {
        return {};
    }
    // A local time prints no offset in ISO format; giving it a fixed one makes the text end in,
    // say, +09:00.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

QString match_status_name(MatchStatus status) {
    switch (status) {
    case MatchStatus::complete:
        return QStringLiteral("complete");
    case MatchStatus::reset:
        return QStringLiteral("reset");
    case MatchStatus::unfinished:
        break;
    }
    return QStringLiteral("unfinished");
}

QString MatchRow::result() const {
    if (status != MatchStatus::complete) {
        return {};
    }
    if (scores[0] == scores[1]) {
        return QStringLiteral("draw");
    }
    return scores[0] > scores[1] ? QStringLiteral("team1") : QStringLiteral("team2");
}

QByteArray match_table_csv(const std::vector<MatchRow> &rows) {
    QByteArray csv = "\xEF\xBB\xBF";
    csv += header;
    csv += "\r\n";
    for (const MatchRow &row : rows) {
        // The order and number of the cells have to match the twelve columns of the header.
        const QStringList cells{
            text_cell(row.match_id),
            text_cell(row.field),
            time_cell(row.started),
            time_cell(row.ended),
            text_cell(row.names[0]),
            text_cell(row.names[1]),
            QString::number(row.scores[0]),
            QString::number(row.scores[1]),
            row.result(),
            QString::number(row.goals),
            QString::number(row.undone),
            match_status_name(row.status),
        };
        csv += cells.join(QLatin1Char(',')).toUtf8();
        csv += "\r\n";
    }
    return csv;
}
