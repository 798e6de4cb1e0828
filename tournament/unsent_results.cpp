#include "tournament/unsent_results.h"

#include "common/regular_file.h"
#include "common/startup_error.h"
#include "tournament/match_result.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace {

const QString suffix = QStringLiteral(".json");
// A result is a few hundred bytes; anything far larger in the folder is not one.
constexpr qint64 largest_result_bytes = 64 * 1024;

// Nothing for a file that is not one of ours.
std::optional<QByteArray> kept_payload(const QString &file) {
    try {
        return read_regular_file(file, largest_result_bytes);
    } catch (const StartupError &) {
        return std::nullopt;
    }
}

} // namespace

QString UnsentResults::user_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/tournament/unsent");
}

UnsentResults::UnsentResults(QString folder) : folder_(std::move(folder)) {}

QString UnsentResults::file_of(const QString &match_id) const {
    // The id names the file: percent-encoded, so that no character of a field's name makes it
    // a path.
    return folder_ + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(match_id, QByteArray(), "/.~")) + suffix;
}

bool UnsentResults::keep(const UnsentResult &result) {
    if (!QDir().mkpath(folder_)) {
        error_ = QStringLiteral("cannot create the folder ") + folder_;
        return false;
    }
    QSaveFile file(file_of(result.match_id));
    if (!file.open(QIODevice::WriteOnly) || file.write(result.payload) != result.payload.size() ||
        !file.commit()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    error_.clear();
    return true;
}

bool UnsentResults::acknowledge(const QString &match_id, const QDateTime &ended) {
    const QString file = file_of(match_id);
    if (ended.isValid()) {
        const std::optional<QByteArray> payload = kept_payload(file);
        const std::optional<MatchRow> kept =
            payload ? parse_result_payload(*payload) : std::nullopt;
        // One whose end cannot be read is no result the table could have listed instead.
        if (kept && kept->ended > ended) {
            return false;
        }
    }
    return QFile::remove(file);
}

QList<UnsentResult> UnsentResults::all() const {
    QList<UnsentResult> results;
    const QFileInfoList files = QDir(folder_).entryInfoList(
        {QLatin1Char('*') + suffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files) {
        // Not a result of this program's: left alone, and never sent.
        const std::optional<QByteArray> payload = kept_payload(file.filePath());
        if (!payload) {
            continue;
        }
        const QString match_id =
            QJsonDocument::fromJson(*payload).object().value(QStringLiteral("match_id")).toString();
        // Only the file its own id names: a copy or a stray file is not sent as this result.
        if (!match_id.isEmpty() && file_of(match_id) == file.filePath()) {
            results.append({match_id, *payload});
        }
    }
    return results;
}
