#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A finished match's result that the central table has not acknowledged yet.
struct UnsentResult {
    QString match_id;
    QByteArray payload; // as published
};

// The results a field has published and the central table has not acknowledged, one file each
// in one folder, so that a program closed or killed before the acknowledgement sends them again
// at its next start. An acknowledged result's file is removed: it is never sent again.
class UnsentResults {
public:
    // The folder under the user's data folder.
    static QString user_folder();

    explicit UnsentResults(QString folder);

    // Kept until acknowledge(); a second keep() of the same id replaces the first. False, with
    // the reason in error(), when it could not be written.
    bool keep(const UnsentResult &result);
    // True when `match_id` was unsent and now is not. An acknowledgement names the end of the
    // result the table keeps: one that ended before the result kept here (a correction made
    // while the first result was on its way) leaves it to be sent. An invalid `ended`, from a
    // table that names none, removes it whatever its end.
    bool acknowledge(const QString &match_id, const QDateTime &ended = {});
    // Oldest first. A file that is not one of these is left alone.
    QList<UnsentResult> all() const;
    int count() const { return all().size(); }
    QString error() const { return error_; }

private:
    QString file_of(const QString &match_id) const;

    QString folder_;
    QString error_;
};
