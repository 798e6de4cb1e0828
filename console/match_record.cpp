/*
 * Turns match events into JSON lines and carries them to the file of their match. begin and
 * go_on_in pick the file and the id, then write decides from stage_ whether an event reaches the
 * disk; write_line builds the text, open opens the file unless it is open already, and append puts
 * the bytes in it. The line that ends a match closes the file and moves stage_ on, and a later
 * correction of the result opens the same file again by the same path. A failure comes back as
 * false, while its texts stay until an append succeeds.
 */
#include "console/match_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <unistd.h>

#include <utility>

namespace {

struct EventName {
    MatchEvent event;
    const char *name;
};

// The order matters, because event_named returns the first entry that fits: "pause" reads back as
// pause, not camera_pause, and "undo" reads back as undo_goal even when a score was undone.
const EventName event_names[] = {
    {MatchEvent::start, "start"},
    {MatchEvent::pause, "pause"},
    {MatchEvent::resume, "resume"},
    {MatchEvent::reset, "reset"},
    {MatchEvent::kickoff, "kickoff"},
    {MatchEvent::prompt, "prompt"},
    {MatchEvent::goal, "goal"},
    {MatchEvent::score, "score"},
    {MatchEvent::clock, "clock"},
    {MatchEvent::end, "end"},
    {MatchEvent::camera_lost, "camera_lost"},
    {MatchEvent::camera_back, "camera_back"},
    {MatchEvent::restored, "restored"},
    {MatchEvent::names, "names"},
    // Read back as the events above; the line's "cause" or "undid" tells them apart.
    {MatchEvent::camera_pause, "pause"},
    {MatchEvent::undo_goal, "undo"},
    {MatchEvent::undo_score, "undo"},
};

QString result_of(const MatchMoment &moment) {
    if (moment.team1 > moment.team2) {
        return QStringLiteral("team1");
    }
    return moment.team1 < moment.team2 ? QStringLiteral("team2") : QStringLiteral("draw");
}

// The time is converted to a fixed offset first, since Qt writes a plain local time without its
// offset and the moment would then be ambiguous to a reader in another time zone.
QJsonObject line_of(MatchEvent event, const MatchMoment &moment, int team, const QDateTime &now) {
    QJsonObject line{
        {QStringLiteral("time"),
         now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs)},
        {QStringLiteral("event"), event_name(event)},
        {QStringLiteral("left"), moment.seconds_left},
        {QStringLiteral("team1"), moment.team1},
        {QStringLiteral("team2"), moment.team2},
    };
    if (event == MatchEvent::goal || event == MatchEvent::score || event == MatchEvent::undo_goal ||
        event == MatchEvent::undo_score) {
        line.insert(QStringLiteral("team"), team);
    }
    if (event == MatchEvent::camera_pause) {
        line.insert(QStringLiteral("cause"), QStringLiteral("camera"));
    }
    if (event == MatchEvent::undo_goal || event == MatchEvent::undo_score) {
        line.insert(QStringLiteral("undid"), event == MatchEvent::undo_goal
                                                 ? QStringLiteral("goal")
                                                 : QStringLiteral("score"));
    }
    // The result is worked out afresh for each end line. If a match ends 3 to 2 and a goal of
    // team1 is then undone, the first end says team1 and the second, at 2 to 2, says draw.
    if (event == MatchEvent::end) {
        line.insert(QStringLiteral("result"), result_of(moment));
    }
    return line;
}

void insert_names(QJsonObject &line, const TeamNames &names) {
    line.insert(QStringLiteral("team1_name"), names[0]);
    line.insert(QStringLiteral("team2_name"), names[1]);
}

// True when the last byte is not a line end, as after a line cut short by a power failure. An
// empty file, or one that cannot be opened, gives false; the size check also keeps the seek below
// from going to -1.
bool ends_mid_line(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
        return false;
    }
    file.seek(file.size() - 1);
    return file.read(1) != "\n";
}

} // namespace

QString event_name(MatchEvent event) {
    for (const EventName &known : event_names) {
        if (known.event == event) {
            return QString::fromLatin1(known.name);
        }
    }
    return {};
}

std::optional<MatchEvent> event_named(const QString &name) {
    for (const EventName &known : event_names) {
        if (name == QLatin1String(known.name)) {
            return known.event;
        }
    }
    return std::nullopt;
}

bool ends_the_match(MatchEvent event) {
    return event == MatchEvent::end || event == MatchEvent::reset;
}

bool corrects_the_score(MatchEvent event) {
    return event == MatchEvent::score || event == MatchEvent::undo_goal ||
           event == MatchEvent::undo_score;
}

QString MatchRecord::user_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/matches");
}

MatchRecord::MatchRecord(QString folder, QString field)
    : folder_(std::move(folder)), field_(std::move(field)) {}

QString MatchRecord::new_match_id(const QString &field, const QDateTime &now) {
    const QString moment = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // Eight hex digits, padded with zeros: 255 becomes 000000ff.
    const QString random =
        QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return field.isEmpty() ? moment + QLatin1Char('-') + random
                           : field + QLatin1Char('-') + moment + QLatin1Char('-') + random;
}

bool MatchRecord::begin(MatchEvent event, const MatchMoment &moment, const QDateTime &now) {
    // open returns early while a file is open, so without this close the new match's lines would
    // go into the file of the match before.
    file_.close();
    path_ = new_file_name(now);
    // Set before the write below, which does nothing while no match is under way.
    stage_ = Stage::under_way;
    match_id_ = new_match_id(field_, now);
    // new_file_name gave a name that no file had, so there is no torn line to step over.
    may_end_mid_line_ = false;
    return write(event, moment, 0, now);
}

bool MatchRecord::go_on_in(const QString &path, const QString &match_id, const MatchMoment &moment,
                           const QDateTime &now) {
    file_.close();
    path_ = path;
    stage_ = Stage::under_way;
    match_id_ = match_id;
    may_end_mid_line_ = ends_mid_line(path);
    return write(MatchEvent::restored, moment, 0, now);
}

bool MatchRecord::name_teams(const TeamNames &names, const MatchMoment &moment,
                             const QDateTime &now) {
    if (names == names_) {
        return true;
    }
    // Stored before the write, because write_line takes the names from here and not from a
    // parameter.
    names_ = names;
    return write(MatchEvent::names, moment, 0, now);
}

bool MatchRecord::write(MatchEvent event, const MatchMoment &moment, int team,
                        const QDateTime &now) {
    // Cleared here and not in write_line, so that a correction keeps both of its lines.
    last_lines_.clear();
    if (result_open()) {
        if (!corrects_the_score(event)) {
            // A reset clears the page of the ended match: its result is final from now on.
            if (event == MatchEvent::reset) {
                stage_ = Stage::between;
            }
            return true;
        }
        // Both lines are tried even if the first fails: the end is the line readers go by.
        const bool corrected = write_line(event, moment, team, now);
        // The end has to stand left of the &&: with corrected first, a failed correction would
        // skip it. Its time left is 0 whatever the moment says.
        return write_line(MatchEvent::end, {0, moment.team1, moment.team2}, 0, now) && corrected;
    }
    if (!match_under_way()) {
        return true;
    }
    return write_line(event, moment, team, now);
}

bool MatchRecord::write_line(MatchEvent event, const MatchMoment &moment, int team,
                             const QDateTime &now) {
    QJsonObject line = line_of(event, moment, team, now);
    if (event == MatchEvent::start) {
        line.insert(QStringLiteral("match_id"), match_id_);
        line.insert(QStringLiteral("field"), field_);
        insert_names(line, names_);
    } else if (event == MatchEvent::names) {
        insert_names(line, names_);
    }
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact);
    last_lines_.append(text);
    const bool written = open() && append(text + '\n');
    // Every line but the clock's is worth the wait for the disk: after a power cut the match
    // comes back at its last goal at worst, a few seconds early.
    if (written && event != MatchEvent::clock) {
        ::fdatasync(file_.handle());
    }
    // The stage moves on even when the line could not be written, so a full disk cannot keep a
    // finished match under way.
    if (ends_the_match(event)) {
        file_.close();
        stage_ = event == MatchEvent::end ? Stage::result_open : Stage::between;
    }
    return written;
}

bool MatchRecord::open() {
    if (file_.isOpen()) {
        return true;
    }
    if (!QDir().mkpath(folder_)) {
        fail(QStringLiteral("cannot create the folder ") + folder_,
             QCoreApplication::translate("MatchRecord", "cannot create its folder"), folder_,
             QString());
        return false;
    }
    // Append mode adds to what the file already holds, which go_on_in and corrections depend on.
    file_.setFileName(path_);
    // Unbuffered: each line goes to the system in the call that writes it.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        fail(QStringLiteral("cannot open ") + path_,
             QCoreApplication::translate("MatchRecord", "cannot open its file"), path_,
             file_.errorString());
        return false;
    }
    return true;
}

bool MatchRecord::append(const QByteArray &line) {
    // A line after a torn one starts on a line of its own, so that it stays readable.
    const QByteArray bytes = may_end_mid_line_ ? '\n' + line : line;
    const qint64 written = file_.write(bytes);
    // Covers both an error, reported as -1, and a write that took only part of the bytes.
    if (written != bytes.size()) {
        // Called before the close below, which resets the file's error text.
        fail(QStringLiteral("cannot write to ") + path_,
             QCoreApplication::translate("MatchRecord", "cannot write to its file"), path_,
             file_.errorString());
        may_end_mid_line_ = true;
        // Opened afresh for the next line: a full disk may have room again by then.
        file_.close();
        return false;
    }
    may_end_mid_line_ = false;
    error_.clear();
    short_error_.clear();
    return true;
}

void MatchRecord::fail(const QString &error, const QString &short_error, const QString &place,
                       const QString &why) {
    error_ = error;
    short_error_ = short_error;
    error_place_ = place;
    if (!why.isEmpty()) {
        error_ += QStringLiteral(": ") + why;
        short_error_ += QStringLiteral(": ") + why;
    }
}

QString MatchRecord::new_file_name(const QDateTime &now) const {
    // Universal time: names sort in the order the matches began, summer time or not.
    const QString stem = folder_ + QLatin1Char('/') +
                         now.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss'Z'"));
    QString name = stem + QStringLiteral(".jsonl");
    // The first match begun in a second gets the plain name, the second gets -2 and the third -3.
    for (int n = 2; QFile::exists(name); ++n) {
        name = stem + QStringLiteral("-%1.jsonl").arg(n);
    }
    return name;
}
