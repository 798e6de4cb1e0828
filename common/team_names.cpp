/*
 * Builds the text in one pass, holding each blank back until another character follows, then
 * shortens what is still too long at a grapheme boundary.
 */
#include "common/team_names.h"

#include <QTextBoundaryFinder>

QString tidy_text(const QString &given, int longest) {
    QString tidy;
    tidy.reserve(given.size());
    bool blank_pending = false;
    for (const QChar c : given) {
        // Control characters would break a line of the page or of a spreadsheet.
        if (c.isSpace() || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format) {
            blank_pending = !tidy.isEmpty();
            continue;
        }
        if (blank_pending) {
            tidy += QLatin1Char(' ');
            blank_pending = false;
        }
        tidy += c;
    }
    if (tidy.size() <= longest) {
        return tidy;
    }
    // With a limit of 5, boundaries at 2, 4 and 6 leave the cut at 4. A first letter longer than
    // the limit leaves 0, so the result is empty.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, tidy);
    int cut = 0;
    for (int at = letters.toNextBoundary(); at > 0 && at <= longest;
         at = letters.toNextBoundary()) {
        cut = at;
    }
    return tidy.left(cut).trimmed();
}

QString tidy_team_name(const QString &given) {
    return tidy_text(given, longest_team_name);
}
