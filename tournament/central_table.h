#pragma once

#include "tournament/field_cards.h"
#include "tournament/match_result.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <vector>

// The central table of a tournament: every field's card and every finished match, each once
// however often its field sends it. A match whose result was corrected after its end comes
// again under its id with a later end: that result replaces the one listed. The results are
// kept in `archive`, one line each, a replacing one appended after the one it replaces, so
// that a table started again has them all; a result is acknowledged only once it is kept
// there.
class CentralTable {
public:
    // Far more than a day of matches on a school's fields.
    static constexpr int most_results = 10000;
    // A field's message is a few hundred bytes.
    static constexpr int largest_payload = 64 * 1024;

    // The folder under the user's data folder.
    static QString user_archive();

    // Reads what `archive` holds; a line that is not a result is left out.
    explicit CentralTable(QString archive);

    struct Taken {
        bool changed = false;
        // The field to acknowledge `match_id` to; empty when there is none to acknowledge.
        QString acknowledge_field;
        QString match_id;
        // The end of the result listed for `match_id`, named in the acknowledgement so that a
        // field keeps a correction made while the first result was on its way.
        QDateTime ended;
    };
    Taken take(const QString &topic, const QByteArray &payload);

    const FieldCards &fields() const { return fields_; }
    // In the order their matches first came; a replaced result keeps its place.
    const std::vector<MatchRow> &results() const { return results_; }
    // Why the last result could not be kept; empty when it was.
    QString archive_error() const { return archive_error_; }
    QJsonObject json() const;

private:
    Taken take_result(const QString &field, const QByteArray &payload);
    // Whether `result` is new, or a later result of a match already listed.
    bool replaces(const MatchRow &result) const;
    void list(const MatchRow &result);
    bool keep(const QByteArray &line);

    QString archive_;
    FieldCards fields_;
    std::vector<MatchRow> results_;
    // Each match's place in `results_`, by its id.
    QHash<QString, std::size_t> places_;
    QString archive_error_;
    // A write cut short left the file in the middle of a line.
    bool may_end_mid_line_ = false;
};
