#include "tournament/unsent_results.h"

#include "common/regular_file.h"
#include "common/startup_error.h"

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

bool UnsentResults::acknowledge(const QString &match_id) {
    return QFile::remove(file_of(match_id));
}

QList<UnsentResult> UnsentResults::all() const {
    QList<UnsentResult> results;
    const QFileInfoList files = QDir(folder_).entryInfoList(
        {QLatin1Char('*') + suffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files) {
        std::optional<QByteArray> payload;
        try {
            payload = read_regular_file(file.filePath(), largest_result_bytes);
        } catch (const StartupError &) {
            // Not a result of this program's: left alone, and never sent.
        }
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
