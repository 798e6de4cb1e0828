#include "tournament/central_table.h"

#include "common/regular_file.h"
#include "common/startup_error.h"
#include "tournament/tournament_topics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <unistd.h>

#include <utility>

using tournament_topics::Kind;

QString CentralTable::user_archive() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/tournament/results.jsonl");
}

CentralTable::CentralTable(QString archive) : archive_(std::move(archive)) {
    std::unique_ptr<QFile> file;
    try {
        file = open_regular_file(archive_, qint64(most_results) * largest_payload);
    } catch (const StartupError &error) {
        archive_error_ = QString::fromStdString(error.what());
    }
    if (!file) {
        return;
    }
    // A line at a time: only the results are kept, never the file whole (600 MB of it took
    // 1.2 GB).
    while (!file->atEnd() && int(results_.size()) < most_results) {
        const std::optional<QByteArray> line = read_line_up_to(*file, largest_payload);
        const std::optional<MatchRow> result =
            line ? parse_result_payload(line->trimmed()) : std::nullopt;
        // Only a result that replaced the one before was appended: the last of a match wins.
        if (result) {
            list(*result);
        }
    }
    char last = '\n';
    may_end_mid_line_ =
        file->size() > 0 && file->seek(file->size() - 1) && file->getChar(&last) && last != '\n';
}

CentralTable::Taken CentralTable::take(const QString &topic, const QByteArray &payload) {
    const std::optional<tournament_topics::FieldTopic> from =
        tournament_topics::parse_field_topic(topic);
    if (!from || payload.size() > largest_payload ||
        !tournament_topics::field_name_problem(from->field).isEmpty()) {
        return {};
    }
    switch (from->kind) {
    case Kind::state:
        return {fields_.take_state(from->field, payload), {}, {}, {}};
    case Kind::online:
        return {fields_.take_presence(from->field, payload), {}, {}, {}};
    case Kind::result:
        return take_result(from->field, payload);
    case Kind::event:
        break;
    }
    return {};
}

CentralTable::Taken CentralTable::take_result(const QString &field, const QByteArray &payload) {
    std::optional<MatchRow> result = parse_result_payload(payload);
    if (!result) {
        return {};
    }
    // Whatever the payload says, it came from this field.
    result->field = field;
    if (!replaces(*result)) {
        // Sent again: the acknowledgement was lost, or the field restarted before it came; or
        // an earlier result of a match corrected since.
        return {false, field, result->match_id, results_[places_.value(result->match_id)].ended};
    }
    const bool listed = places_.contains(result->match_id);
    if ((!listed && int(results_.size()) >= most_results) || !keep(result_payload(*result))) {
        return {};
    }
    list(*result);
    return {true, field, result->match_id, result->ended};
}

bool CentralTable::replaces(const MatchRow &result) const {
    const auto place = places_.constFind(result.match_id);
    if (place == places_.constEnd()) {
        return true;
    }
    const MatchRow &listed = results_[*place];
    // Only the match's own field corrects it; of two results with one end, the one that came
    // last.
    return result.field == listed.field && result.ended >= listed.ended &&
           result_payload(result) != result_payload(listed);
}

void CentralTable::list(const MatchRow &result) {
    const auto place = places_.constFind(result.match_id);
    if (place != places_.constEnd()) {
        results_[*place] = result;
        return;
    }
    places_.insert(result.match_id, results_.size());
    results_.push_back(result);
}

bool CentralTable::keep(const QByteArray &line) {
    if (!QDir().mkpath(QFileInfo(archive_).absolutePath())) {
        archive_error_ = QStringLiteral("cannot create the folder of ") + archive_;
        return false;
    }
    QFile file(archive_);
    // A line after a torn one starts on a line of its own, so that both stay readable.
    const QByteArray bytes = (may_end_mid_line_ ? "\n" : "") + line + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush() || ::fdatasync(file.handle()) != 0) {
        archive_error_ = QStringLiteral("cannot write %1: %2").arg(archive_, file.errorString());
        may_end_mid_line_ = true;
        return false;
    }
    may_end_mid_line_ = false;
    archive_error_.clear();
    return true;
}

QJsonObject CentralTable::json() const {
    QJsonArray results;
    for (const MatchRow &result : results_) {
        results.append(QJsonDocument::fromJson(result_payload(result)).object());
    }
    return {
        {QStringLiteral("v"), 1},
        {QStringLiteral("fields"), fields_.json()},
        {QStringLiteral("results"), results},
    };
}
