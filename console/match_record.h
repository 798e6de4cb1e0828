#pragma once

#include "common/match_state.h"
#include "common/team_names.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

// The name of each event in the record.
QString event_name(MatchEvent event);
std::optional<MatchEvent> event_named(const QString &name);
// After these the match is over and its record is complete.
bool ends_the_match(MatchEvent event);
// A change of the score by hand, or an undo: made after the end, it corrects the result.
bool corrects_the_score(MatchEvent event);

// The match clock and the score at the moment of an event.
struct MatchMoment {
    int seconds_left = 0;
    int team1 = 0;
    int team2 = 0;
};

// The record of the matches on disk: one file per match in one folder, one JSON object per
// line. Every line is handed to the system as it is written, so a process killed at any moment
// leaves every line written before that on disk. A line that cannot be written is reported to
// the caller and changes nothing else: the match goes on whatever the disk does.
class MatchRecord {
public:
    // The folder under the user's data folder.
    static QString user_folder();

    // `field`: the name of the field at a tournament, written into each match's start; empty
    // when it has none.
    explicit MatchRecord(QString folder, QString field = QString());

    // Starts the record of a new match in a new file named after `now`, with a match id of
    // its own and the teams' names.
    bool begin(MatchEvent event, const MatchMoment &moment,
               const QDateTime &now = QDateTime::currentDateTime());
    // Goes on with the record of an unfinished match, in its own file, under its own id.
    bool go_on_in(const QString &path, const QString &match_id, const MatchMoment &moment,
                  const QDateTime &now = QDateTime::currentDateTime());
    // The teams' names from now on. During a match they are written at once, in a line of
    // their own; between matches they go into the next start.
    bool name_teams(const TeamNames &names, const MatchMoment &moment,
                    const QDateTime &now = QDateTime::currentDateTime());
    // Appends a line to the match under way; `team` is the scorer of a goal or the team whose
    // score was changed by hand. A match that ends closes its file. Until the next match
    // begins or a reset, the result can still be corrected: a change of the score or an undo
    // goes into that match's file, followed by a new end with the corrected result, so that
    // the file still ends with its result. Any other line does nothing, successfully, while
    // no match is under way.
    bool write(MatchEvent event, const MatchMoment &moment, int team = 0,
               const QDateTime &now = QDateTime::currentDateTime());

    bool match_under_way() const { return stage_ == Stage::under_way; }
    // A match has ended and its result may still be corrected.
    bool result_open() const { return stage_ == Stage::result_open; }
    // The lines written or tried by the last call, without their line ends, in order: none
    // when it wrote nothing, two for a correction of a result.
    const QList<QByteArray> &last_lines() const { return last_lines_; }
    // The file of the match under way, or of the last one; empty before the first.
    QString path() const { return path_; }
    // The id of the match under way, or of the last one; unique across fields and runs.
    QString match_id() const { return match_id_; }
    const TeamNames &team_names() const { return names_; }
    // The id for a match of `field` begun at `now`: the field's name, the moment in universal
    // time and a random part, so that two fields with one name, or clocks set alike, still
    // give two ids.
    static QString new_match_id(const QString &field, const QDateTime &now);
    // Why the last line could not be written, with the file or folder; empty when it was.
    QString error() const { return error_; }
    // The same in a few words, without the place, in the language of the translation.
    QString short_error() const { return short_error_; }
    // The folder or file of the last failure.
    QString error_place() const { return error_place_; }

private:
    bool open();
    bool write_line(MatchEvent event, const MatchMoment &moment, int team, const QDateTime &now);
    bool append(const QByteArray &line);
    QString new_file_name(const QDateTime &now) const;
    void fail(const QString &error, const QString &short_error, const QString &place,
              const QString &why);

    QString folder_;
    QString field_;
    enum class Stage { between, under_way, result_open };
    Stage stage_ = Stage::between;
    QString path_;
    QString match_id_;
    TeamNames names_;
    QList<QByteArray> last_lines_;
    QFile file_;
    // The file may end in the middle of a line: a crash, or a write cut short.
    bool may_end_mid_line_ = false;
    QString error_;
    QString short_error_;
    QString error_place_;
};
