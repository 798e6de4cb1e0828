// The match record on disk: the lines as written, failures reported, and reading back the
// last match of a folder, torn and damaged lines included.
#include "console/match_record.h"
#include "console/match_record_reader.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <array>
#include <optional>

using namespace test_support;

namespace {

// A fixed moment an hour east of Greenwich, so that the offset shows in every line.
QDateTime at(int hour, int minute, int second, int ms = 0) {
    // The offset is 3600 seconds, so the UTC names and ids lie an hour behind the times in the
    // lines: at(10, 0, 1) is written as 10:00:01.000+01:00, while the file it begins is named for
    // 09:00:01Z.
    return QDateTime(QDate(2026, 5, 9), QTime(hour, minute, second, ms), Qt::OffsetFromUTC, 3600);
}

// Blank pieces are dropped, among them the empty one that split() leaves after the final newline,
// so the size is the number of lines written. Text that does not parse still takes a place, as an
// empty object, and lookups in it then yield empty text or 0.
QList<QJsonObject> lines_of(const QString &path) {
    QList<QJsonObject> lines;
    for (const QByteArray &text : read_file(path).split('\n')) {
        if (!text.isEmpty()) {
            lines.append(QJsonDocument::fromJson(text).object());
        }
    }
    return lines;
}

// An empty string stands for no file as well as for several, so a test that expects a single
// record fails at its next comparison instead of reading whichever file comes first.
QString only_file_in(const QString &folder) {
    const QStringList files = QDir(folder).entryList(QDir::Files);
    return files.size() == 1 ? folder + QLatin1Char('/') + files.first() : QString();
}

// One line as the record writes it, for the fixtures of damaged files.
QByteArray record_line(const char *event, int left, int team1, int team2, int team = 0) {
    // The time is the same in every line made here, so a fixture's lines are told apart by their
    // order in the file and not by their times.
    QJsonObject line{{"time", "2026-05-09T10:00:00.000+01:00"},
                     {"event", event},
                     {"left", left},
                     {"team1", team1},
                     {"team2", team2}};
    // Team 0 means that the event belongs to no team. The key is then left out altogether, as the
    // tests of written lines expect of a pause.
    if (team != 0) {
        line.insert("team", team);
    }
    // The compact form holds no line breaks, which matters because a newline is what separates one
    // record line from the next.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

// The same line with blanks after its opening brace, `bytes` long before its newline.
QByteArray padded_to(const QByteArray &line, int bytes) {
    // `line` must end in its newline, which is not counted: a line of 100 bytes in all has 99
    // before the newline, so padding it to 65536 inserts 65437 blanks. They go in at index 1, just
    // behind the brace, where JSON ignores them. `bytes` must not be less than the line already
    // has.
    QByteArray padded = line;
    padded.insert(1, QByteArray(bytes - (line.size() - 1), ' '));
    return padded;
}

// An undo line as the record writes it: what it undid, and the scores after it.
QByteArray undo_line(const char *undid, int team, int team1, int team2) {
    // Unlike record_line(), the team is written even when it is 0, which is how the row about an
    // undo without its team gets its damaged line. The time is 30 seconds after that of
    // record_line(), so a reader that took a match's start from a later line would be noticed.
    QJsonObject line{{"time", "2026-05-09T10:00:30.000+01:00"},
                     {"event", "undo"},
                     {"undid", undid},
                     {"team", team},
                     {"left", 80},
                     {"team1", team1},
                     {"team2", team2}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot with a twin ending in
// _data once for each row the twin adds. The first group checks what MatchRecord writes, parsing
// the lines with lines_of(); the second feeds files to read_last_match(), some made by hand and
// some by MatchRecord itself. A failed QVERIFY or QCOMPARE leaves the running function at once, so
// a check that an optional holds a value must stand before the lines that dereference it.
class MatchRecordTest : public QObject {
    Q_OBJECT
private slots:
    void lines_of_a_match();
    void result_of_the_end_data();
    void result_of_the_end();
    void corrections_after_the_end_data();
    void corrections_after_the_end();
    void each_line_is_on_disk_when_written();
    void matches_begun_in_one_second_keep_their_order_data();
    void matches_begun_in_one_second_keep_their_order();
    void a_folder_that_cannot_be_made_is_reported_and_retried();
    void a_full_disk_is_reported();
    void the_user_folder_follows_the_data_home();

    void last_match_data();
    void last_match();
    void undos_read_back_data();
    void undos_read_back();
    void undo_and_camera_pause_lines();
    void the_start_names_the_match_and_its_teams();
    void renamed_during_the_match();
    void an_older_record_has_no_names();
    void newest_record_counts();
    void going_on_after_a_torn_line();
};

// Takes one match from start to reset through most kinds of event, then reads the file back as
// plain JSON, so that a change to a key or an event name shows here even if the reader were
// changed along with it.
void MatchRecordTest::lines_of_a_match() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("matches"));
    MatchRecord record(folder);
    QVERIFY(!record.match_under_way());
    // Between matches nothing is written, and no file appears.
    QVERIFY(record.write(MatchEvent::score, {300, 1, 0}, 1, at(10, 0, 0)));
    // write() answered true although it stored nothing: an event outside a match is no failure.
    // The folder is not made either until a match begins.
    QVERIFY(!QDir(folder).exists());

    // The start has 250 ms in it, which must survive in the line's time while the file name is cut
    // to whole seconds.
    QVERIFY(record.begin(MatchEvent::start, {90, 0, 0}, at(10, 0, 1, 250)));
    QVERIFY(record.match_under_way());
    QVERIFY(record.write(MatchEvent::prompt, {90, 0, 0}, 0, at(10, 0, 1, 251)));
    QVERIFY(record.write(MatchEvent::kickoff, {88, 0, 0}, 0, at(10, 0, 3)));
    QVERIFY(record.write(MatchEvent::goal, {80, 1, 0}, 1, at(10, 0, 11)));
    QVERIFY(record.write(MatchEvent::score, {75, 1, 1}, 2, at(10, 0, 16)));
    QVERIFY(record.write(MatchEvent::pause, {70, 1, 1}, 0, at(10, 0, 21)));
    QVERIFY(record.write(MatchEvent::resume, {70, 1, 1}, 0, at(10, 1, 0)));
    QVERIFY(record.write(MatchEvent::camera_lost, {69, 1, 1}, 0, at(10, 1, 1)));
    QVERIFY(record.write(MatchEvent::camera_back, {68, 1, 1}, 0, at(10, 1, 2)));
    QVERIFY(record.write(MatchEvent::clock, {67, 1, 1}, 0, at(10, 1, 3)));
    QVERIFY(record.write(MatchEvent::reset, {67, 1, 1}, 0, at(10, 1, 4)));
    // The reset is itself written as the last line of the match, and only then is the match no
    // longer under way.
    QVERIFY(!record.match_under_way());
    QVERIFY(record.error().isEmpty());

    const QString path = only_file_in(folder);
    // The name is the start in UTC, 10:00:01.250+01:00 becoming 09-00-01Z, with hyphens for the
    // colons.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("2026-05-09T09-00-01Z.jsonl"));
    const QList<QJsonObject> lines = lines_of(path);
    // The start and the ten writes after it. The score sent before the start is not among them.
    QCOMPARE(lines.size(), 11);
    const QJsonObject start = lines[0];
    // No team, no result; the match's id, and no field or names given.
    QCOMPARE(start.keys(), (QStringList{"event", "field", "left", "match_id", "team1", "team1_name",
                                        "team2", "team2_name", "time"}));
    // Comparing with a QJsonValue holding an empty text tells a key that is there but empty from
    // one that is missing, since a missing key gives an undefined value. toString() would return
    // an empty text for both.
    QCOMPARE(start.value("field"), QJsonValue(QString()));
    QCOMPARE(start.value("team1_name"), QJsonValue(QString()));
    QCOMPARE(start.value("team2_name"), QJsonValue(QString()));
    // With no field name the id begins directly with the UTC start, here without hyphens or
    // colons, followed by eight hex digits. The digits differ between matches, so the test checks
    // their form and then compares the whole with match_id().
    QVERIFY2(QRegularExpression(QStringLiteral("^20260509T090001Z-[0-9a-f]{8}$"))
                 .match(start.value("match_id").toString())
                 .hasMatch(),
             qPrintable(start.value("match_id").toString()));
    QCOMPARE(start.value("match_id").toString(), record.match_id());
    QCOMPARE(start.value("time").toString(), QStringLiteral("2026-05-09T10:00:01.250+01:00"));
    QCOMPARE(start.value("event").toString(), QStringLiteral("start"));
    QCOMPARE(start.value("left").toInt(), 90);
    // Index 3, after start, prompt and kickoff. The scores in a goal line already include the
    // goal: team 1 has 1 here.
    const QJsonObject goal = lines[3];
    QCOMPARE(goal.value("event").toString(), QStringLiteral("goal"));
    QCOMPARE(goal.value("team").toInt(), 1);
    QCOMPARE(goal.value("team1").toInt(), 1);
    QCOMPARE(goal.value("team2").toInt(), 0);
    QCOMPARE(goal.value("left").toInt(), 80);
    // A score set by hand has the same shape as a goal, with the team it concerns, and differs in
    // its event name.
    const QJsonObject by_hand = lines[4];
    QCOMPARE(by_hand.value("event").toString(), QStringLiteral("score"));
    QCOMPARE(by_hand.value("team").toInt(), 2);
    QCOMPARE(by_hand.value("team2").toInt(), 1);
    QStringList events;
    for (const QJsonObject &line : lines) {
        events.append(line.value("event").toString());
    }
    QCOMPARE(events, (QStringList{"start", "prompt", "kickoff", "goal", "score", "pause", "resume",
                                  "camera_lost", "camera_back", "clock", "reset"}));

    // The reset has ended the match: further events wait for the next start.
    QVERIFY(record.write(MatchEvent::goal, {60, 2, 1}, 1, at(10, 1, 5)));
    // Still eleven lines, although the write above returned true. The finished file is not touched
    // by events that come after the reset.
    QCOMPARE(lines_of(path).size(), 11);
}

void MatchRecordTest::result_of_the_end_data() {
    QTest::addColumn<int>("team1");
    QTest::addColumn<int>("team2");
    QTest::addColumn<QString>("result");
    QTest::newRow("team 1 ahead") << 2 << 1 << "team1";
    QTest::newRow("team 2 ahead") << 1 << 2 << "team2";
    // Compared as text, "10" would sort before "9" and team 2 would be named the winner.
    QTest::newRow("10 against 9 is a number, not a text") << 10 << 9 << "team1";
    QTest::newRow("draw") << 3 << 3 << "draw";
    QTest::newRow("no goal") << 0 << 0 << "draw";
}

// The end is given scores but no result: the record works the result out from the two scores and
// puts it in the end line.
void MatchRecordTest::result_of_the_end() {
    QFETCH(int, team1);
    QFETCH(int, team2);
    QFETCH(QString, result);
    QTemporaryDir dir;
    MatchRecord record(dir.path());
    QVERIFY(record.begin(MatchEvent::start, {30, 0, 0}, at(9, 0, 0)));
    QVERIFY(record.write(MatchEvent::end, {0, team1, team2}, 0, at(9, 0, 30)));
    QVERIFY(!record.match_under_way());
    // The scores jump from 0 : 0 straight to those of the end line, with no goals between, so the
    // result can come only from the scores handed over with the end itself.
    const QJsonObject end = lines_of(only_file_in(dir.path())).last();
    QCOMPARE(end.value("event").toString(), QStringLiteral("end"));
    QCOMPARE(end.value("result").toString(), result);
    QCOMPARE(end.value("left").toInt(), 0);
}

void MatchRecordTest::corrections_after_the_end_data() {
    // Each step after a match that ended 2 : 1: "up T", "down T" (a score triangle),
    // "undo goal T", "undo score T" (UNDO GOAL), "clock", "names", "start", "reset".
    QTest::addColumn<QStringList>("steps");
    // Empty where the steps must leave the ended file as it was; the end looked at is then the one
    // from the whistle.
    QTest::addColumn<QStringList>("appended"); // the events added to the ended match's file
    QTest::addColumn<int>("team1");            // at its last end
    QTest::addColumn<int>("team2");
    QTest::addColumn<QString>("result");
    QTest::newRow("triangle down")
        << QStringList{"down 1"} << QStringList{"score", "end"} << 1 << 1 << "draw";
    QTest::newRow("triangle up") << QStringList{"up 2"} << QStringList{"score", "end"} << 2 << 2
                                 << "draw";
    QTest::newRow("undo of a goal")
        << QStringList{"undo goal 1"} << QStringList{"undo", "end"} << 1 << 1 << "draw";
    // Starting from 2 : 1, taking one from team 2 leaves 2 : 0, so the winner stays the same but a
    // new end line is written all the same.
    QTest::newRow("undo of a raise")
        << QStringList{"undo score 2"} << QStringList{"undo", "end"} << 2 << 0 << "team1";
    // The first step makes it 1 : 1 and the second 0 : 1. Each correction brings an end of its
    // own, so the file holds three ends in total and the last one counts.
    QTest::newRow("two corrections in a row")
        << QStringList{"down 1", "down 1"} << QStringList{"score", "end", "score", "end"} << 0 << 1
        << "team2";
    // The raise after the start belongs to the new match. The old file therefore keeps the 1 : 1
    // of the step before the start.
    QTest::newRow("the next start closes it") << QStringList{"down 1", "start", "up 2"}
                                              << QStringList{"score", "end"} << 1 << 1 << "draw";
    // The reset closes the result without adding a line to the file, and the lowered score that
    // follows finds nothing left to correct.
    QTest::newRow("a reset closes it")
        << QStringList{"reset", "down 1"} << QStringList{} << 2 << 1 << "team1";
    QTest::newRow("only the score is corrected")
        << QStringList{"clock", "names"} << QStringList{} << 2 << 1 << "team1";
}

// Plays the steps of a row against a match that ended 2 : 1, keeping its own copy of the scores,
// then compares what was added to the ended file with the row.
void MatchRecordTest::corrections_after_the_end() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, appended);
    QFETCH(int, team1);
    QFETCH(int, team2);
    QFETCH(QString, result);
    QTemporaryDir dir;
    MatchRecord record(dir.path());
    QVERIFY(record.begin(MatchEvent::start, {60, 0, 0}, at(10, 0, 0)));
    QVERIFY(record.write(MatchEvent::goal, {50, 1, 0}, 1, at(10, 0, 10)));
    QVERIFY(record.write(MatchEvent::score, {40, 1, 1}, 2, at(10, 0, 20)));
    QVERIFY(record.write(MatchEvent::goal, {30, 2, 1}, 1, at(10, 0, 30)));
    QVERIFY(record.write(MatchEvent::end, {0, 2, 1}, 0, at(10, 1, 0)));
    QVERIFY(!record.match_under_way());
    // After an end the match is no longer under way but its result is still open: in this state a
    // change of score is written, together with a fresh end. A reset or the next start leaves it.
    QVERIFY(record.result_open());
    const QString ended = record.path();
    // The bytes and not the parsed lines are kept, so that even a rewrite that means the same
    // would be noticed below.
    const QByteArray before = read_file(ended);

    std::array<int, 2> scores{2, 1};
    // Each step gets a second of its own, 10:02:01 for the first, so that the time in the last end
    // line shows which step wrote it.
    int second = 0;
    QDateTime corrected_at; // of the last correction of the ended match
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QDateTime now = at(10, 2, ++second);
        // The team is the last word of a step: "undo goal 1" gives 1. Words such as "clock" are
        // not numbers and give 0, the value for no team.
        const int team = words.last().toInt();
        if (words[0] == QLatin1String("start")) {
            // The new match starts from 0 : 0, so "up 2" after it means 0 : 1 and not one more
            // than the old result.
            scores = {0, 0};
            QVERIFY(record.begin(MatchEvent::start, {60, 0, 0}, now));
            continue;
        }
        std::optional<MatchEvent> event;
        if (words[0] == QLatin1String("up") || words[0] == QLatin1String("down")) {
            scores[team - 1] += words[0] == QLatin1String("up") ? 1 : -1;
            event = MatchEvent::score;
        } else if (words[0] == QLatin1String("undo")) {
            // An undo takes a point off the team either way. Whether a goal or a raised score is
            // undone changes the event written, not the sum.
            --scores[team - 1];
            event =
                words[1] == QLatin1String("goal") ? MatchEvent::undo_goal : MatchEvent::undo_score;
        } else {
            // The remaining words, "clock", "names" and "reset", are passed on as event names. The
            // result is dereferenced unchecked, so a new step word must be one that event_named()
            // knows.
            event = *event_named(words[0]);
        }
        // Asked before the write, because the write may itself change whether the result is open.
        // For the raise in a new match this is false, which keeps corrected_at at the last change
        // to the old one.
        const bool correcting = record.result_open() && corrects_the_score(*event);
        QVERIFY(record.write(*event, {0, scores[0], scores[1]}, team, now));
        // A correction hands both its lines on, the new end last.
        if (correcting) {
            corrected_at = now;
            // The correction and the new end come as a pair, in the order of the file. A caller
            // that passed on just one of them would miss either the cause or the result.
            QCOMPARE(record.last_lines().size(), 2);
            QCOMPARE(QJsonDocument::fromJson(record.last_lines().last())
                         .object()
                         .value("event")
                         .toString(),
                     QStringLiteral("end"));
        }
    }

    // Only appended to: every line before stays as it was, and the file ends with its result.
    const QByteArray after = read_file(ended);
    QVERIFY(after.startsWith(before));
    const QList<QJsonObject> lines = lines_of(ended);
    QStringList events;
    // The first five lines are the start, goal, score, goal and end written above; what follows
    // them was added by the steps.
    for (int i = 5; i < lines.size(); ++i) {
        events.append(lines[i].value("event").toString());
    }
    QCOMPARE(events, appended);
    const QJsonObject end = lines.last();
    QCOMPARE(end.value("event").toString(), QStringLiteral("end"));
    QCOMPARE(end.value("result").toString(), result);
    QCOMPARE(end.value("team1").toInt(), team1);
    QCOMPARE(end.value("team2").toInt(), team2);
    QCOMPARE(end.value("left").toInt(), 0);
    // The time of the last correction, not of the whistle.
    QCOMPARE(QDateTime::fromString(end.value("time").toString(), Qt::ISODateWithMs),
             appended.isEmpty() ? at(10, 1, 0) : corrected_at);
    // A new match has a file of its own, which the old match's corrections never reach.
    if (steps.contains(QStringLiteral("start"))) {
        QVERIFY(record.path() != ended);
        const QList<QJsonObject> next = lines_of(record.path());
        // The start and the raised score, with no end after it: during a match a change of score
        // is an ordinary line and closes nothing.
        QCOMPARE(next.size(), 2);
        QCOMPARE(next[1].value("event").toString(), QStringLiteral("score"));
        QVERIFY(record.match_under_way());
    }
}

// The file is read while the record is still in use, so a line held back in a buffer until the
// record is closed would be missing here.
void MatchRecordTest::each_line_is_on_disk_when_written() {
    QTemporaryDir dir;
    MatchRecord record(dir.path());
    QVERIFY(record.begin(MatchEvent::start, {300, 0, 0}, at(9, 0, 0)));
    // Read through a file of its own, as another process after a kill would.
    for (int left = 299; left > 295; --left) {
        // The second is counted from the time left: 299 left is second 1. With the start that
        // makes 301 - 299 = 2 lines, and 5 after the last round at 296.
        QVERIFY(record.write(MatchEvent::clock, {left, 0, 0}, 0, at(9, 0, 300 - left)));
        const QList<QJsonObject> lines = lines_of(record.path());
        QCOMPARE(lines.last().value("left").toInt(), left);
        QCOMPARE(lines.size(), 301 - left);
    }
}

void MatchRecordTest::matches_begun_in_one_second_keep_their_order_data() {
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::newRow("a second apart") << "2026-05-09T09-00-01Z.jsonl"
                                    << "2026-05-09T09-00-02Z.jsonl";
    // Plain text order would get this wrong: the names differ first at "." against "-", and "-"
    // sorts lower, putting the second match before the first.
    QTest::newRow("second in the same second") << "2026-05-09T09-00-01Z.jsonl"
                                               << "2026-05-09T09-00-01Z-2.jsonl";
    // The count is compared as a number. As text, "-10" would come before "-9".
    QTest::newRow("tenth in the same second") << "2026-05-09T09-00-01Z-9.jsonl"
                                              << "2026-05-09T09-00-01Z-10.jsonl";
    // The time decides first; the count matters only between names with the same second.
    QTest::newRow("a later second beats a count") << "2026-05-09T09-00-01Z-3.jsonl"
                                                  << "2026-05-09T09-00-02Z.jsonl";
    QTest::newRow("across a year") << "2026-12-31T23-59-59Z.jsonl"
                                   << "2027-01-01T00-00-00Z.jsonl";
}

void MatchRecordTest::matches_begun_in_one_second_keep_their_order() {
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    // Both directions are checked, since a function that always answered true would pass the first
    // alone.
    QVERIFY(begun_before(earlier, later));
    QVERIFY(!begun_before(later, earlier));
}

void MatchRecordTest::a_folder_that_cannot_be_made_is_reported_and_retried() {
    QTemporaryDir dir;
    // A file where the folder should be: no user, root included, can create the folder.
    const QString folder = dir.filePath(QStringLiteral("matches"));
    write_file(folder, "not a folder");
    MatchRecord record(folder);
    // begin() reports the failure by its return value, yet the match counts as begun, as the
    // checks below show.
    QVERIFY(!record.begin(MatchEvent::start, {60, 0, 0}, at(9, 0, 0)));
    QVERIFY2(record.error().contains(folder), qPrintable(record.error()));
    QCOMPARE(record.short_error(), QStringLiteral("cannot create its folder"));
    // The match goes on regardless, and every line reports the failure again.
    QVERIFY(record.match_under_way());
    QVERIFY(!record.write(MatchEvent::goal, {50, 1, 0}, 1, at(9, 0, 10)));
    QVERIFY(!record.error().isEmpty());

    // Once the folder can be made, the record picks up with the next line.
    QVERIFY(QFile::remove(folder));
    // No call is needed to recover: the next write tries the folder again, and its success clears
    // the error.
    QVERIFY(record.write(MatchEvent::clock, {49, 1, 0}, 0, at(9, 0, 11)));
    QVERIFY(record.error().isEmpty());
    const QList<QJsonObject> lines = lines_of(only_file_in(folder));
    // The start and the goal that failed are lost and are not written later, so the file begins in
    // the middle of the match, with the clock line.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value("left").toInt(), 49);
}

void MatchRecordTest::a_full_disk_is_reported() {
    // /dev/full takes the open and refuses every byte with "No space left on device".
    MatchRecord record(QStringLiteral("/dev"));
    // The file is named directly through go_on_in(), because begin() would choose a name of its
    // own inside the folder. Opening succeeds here, so the failure comes from the writing, a
    // different case from the folder that cannot be made.
    QVERIFY(!record.go_on_in(QStringLiteral("/dev/full"), QString(), {60, 0, 0}, at(9, 0, 0)));
    QVERIFY2(record.error().contains(QStringLiteral("/dev/full")), qPrintable(record.error()));
    QCOMPARE(record.short_error(),
             QStringLiteral("cannot write to its file: No space left on device"));
    QVERIFY(!record.write(MatchEvent::goal, {50, 1, 0}, 1, at(9, 0, 10)));
    QVERIFY(record.match_under_way());
    // The end closes the match even though its line could not be written; a failing disk does not
    // keep a match running.
    QVERIFY(!record.write(MatchEvent::end, {0, 1, 0}, 0, at(9, 1, 0)));
    QVERIFY(!record.match_under_way());
    // A correction after the end fails as any line does, its new end too.
    QVERIFY(!record.write(MatchEvent::score, {0, 0, 0}, 1, at(9, 1, 10)));
    // Both lines are still handed on although neither reached the file, so last_lines() tells what
    // was to be written and the return value whether it was.
    QCOMPARE(record.last_lines().size(), 2);
    QCOMPARE(record.short_error(),
             QStringLiteral("cannot write to its file: No space left on device"));
}

void MatchRecordTest::the_user_folder_follows_the_data_home() {
    // Checked first, because with an empty value the prefix below would be just "/", which every
    // absolute path begins with.
    const QString data_home = qEnvironmentVariable("XDG_DATA_HOME");
    QVERIFY2(!data_home.isEmpty(), "the tests must run with a private XDG_DATA_HOME");
    QVERIFY2(MatchRecord::user_folder().startsWith(data_home + QLatin1Char('/')),
             qPrintable(MatchRecord::user_folder()));
    QVERIFY(MatchRecord::user_folder().endsWith(QStringLiteral("/matches")));
}

void MatchRecordTest::last_match_data() {
    QTest::addColumn<QByteArray>("file"); // null: no record at all
    QTest::addColumn<bool>("unfinished");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("team1");
    QTest::addColumn<int>("team2");
    QTest::addColumn<int>("last_scorer");
    QTest::addColumn<QList<int>>("noted_lines");

    const QByteArray kicked_off = record_line("start", 120, 0, 0) +
                                  record_line("prompt", 120, 0, 0) +
                                  record_line("kickoff", 118, 0, 0);
    const QByteArray first_goal = kicked_off + record_line("goal", 100, 1, 0, 1);
    const QByteArray clock = record_line("clock", 99, 1, 0);

    // A null QByteArray makes no file, while the empty but not null one in the next row makes a
    // file of no bytes. Both must read as no match and without a note.
    QTest::newRow("no record") << QByteArray() << false << 0 << 0 << 0 << 0 << QList<int>{};
    QTest::newRow("empty file") << QByteArray("") << false << 0 << 0 << 0 << 0 << QList<int>{};
    QTest::newRow("ended") << first_goal + record_line("end", 0, 1, 0) << false << 0 << 0 << 0 << 0
                           << QList<int>{};
    QTest::newRow("reset") << first_goal + record_line("reset", 90, 1, 0) << false << 0 << 0 << 0
                           << 0 << QList<int>{};
    // Corrected after the end: still over, whether or not the new end was written.
    QTest::newRow("corrected after the end")
        << first_goal + record_line("end", 0, 1, 0) + record_line("score", 0, 0, 0, 1) +
               record_line("end", 0, 0, 0)
        << false << 0 << 0 << 0 << 0 << QList<int>{};
    // Once an end has been read, a later line does not reopen the match, even if the program was
    // killed between the correction and its new end.
    QTest::newRow("a correction whose new end was lost")
        << first_goal + record_line("end", 0, 1, 0) + undo_line("goal", 1, 0, 0) << false << 0 << 0
        << 0 << 0 << QList<int>{};
    QTest::newRow("a correction whose new end was torn")
        << first_goal + record_line("end", 0, 1, 0) + record_line("score", 0, 1, 1, 2) +
               record_line("end", 0, 1, 1).left(30)
        << false << 0 << 0 << 0 << 0 << QList<int>{7};
    QTest::newRow("killed after the first goal")
        << first_goal + clock << true << 99 << 1 << 0 << 1 << QList<int>{};
    QTest::newRow("paused, then killed")
        << first_goal + record_line("pause", 97, 1, 0) << true << 97 << 1 << 0 << 1 << QList<int>{};
    // The scores come from the last line, 1 : 4, but the last scorer remains team 1 from the goal,
    // although the score by hand names team 2.
    QTest::newRow("score by hand after the goal") << first_goal + record_line("score", 95, 1, 4, 2)
                                                  << true << 95 << 1 << 4 << 1 << QList<int>{};
    QTest::newRow("no goal yet") << kicked_off << true << 118 << 0 << 0 << 0 << QList<int>{};
    QTest::newRow("last line torn")
        << first_goal + clock + QByteArray(R"({"time":"2026-05-09T10:00:00.000+01:00","ev)") << true
        << 99 << 1 << 0 << 1 << QList<int>{6};
    // Cut after 30 bytes the line no longer tells that the match ended, so the state of the clock
    // line before it is offered: 99 left at 1 : 0.
    QTest::newRow("end line torn: the match comes back")
        << first_goal + clock + record_line("end", 0, 1, 0).left(30) << true << 99 << 1 << 0 << 1
        << QList<int>{6};
    // The length must be given, because the first byte is zero and would otherwise end the text at
    // once. The six bytes before the newline are noted as one line.
    QTest::newRow("binary garbage at the end") << first_goal + QByteArray("\x00\xff\xfe{[\x01\n", 7)
                                               << true << 100 << 1 << 0 << 1 << QList<int>{5};
    QTest::newRow("damaged line in the middle")
        << kicked_off + QByteArray("not json\n") + record_line("goal", 100, 0, 1, 2) << true << 100
        << 0 << 1 << 2 << QList<int>{4};
    QTest::newRow("lines that are JSON but not the record's")
        << first_goal + QByteArray("[1,2,3]\n") + record_line("dance", 90, 1, 0) +
               record_line("clock", 90, 1, 100) + record_line("clock", 90, -1, 0) +
               QByteArray(R"({"time":"x","event":"clock","left":"90","team1":1,"team2":0})"
                          "\n") +
               record_line("goal", 90, 2, 0, 3) + record_line("goal", 90, 1, 1, 2)
        << true << 90 << 1 << 1 << 2 << QList<int>{5, 6, 7, 8, 9, 10};
    // The blank lines still count when lines are numbered from the file, but they bring no note.
    QTest::newRow("blank lines are no damage")
        << first_goal + "\n\n" + clock << true << 99 << 1 << 0 << 1 << QList<int>{};
    QTest::newRow("nothing readable")
        << QByteArray("{\"ti") << false << 0 << 0 << 0 << 0 << QList<int>{1};

    // No more time is left than the match had at its start, nor than the clock holds.
    QTest::newRow("time left beyond the match's length")
        << first_goal + record_line("clock", 1000000000, 1, 0) << true << 120 << 1 << 0 << 1
        << QList<int>{};
    QTest::newRow("time left below zero")
        << first_goal + record_line("pause", -5, 1, 0) << true << 0 << 1 << 0 << 1 << QList<int>{};
    // The start is itself cut to the clock's longest, 3659, and that then limits the 999999999
    // after it.
    QTest::newRow("a start longer than the clock holds")
        << record_line("start", 1000000000, 0, 0) + record_line("clock", 999999999, 0, 0) << true
        << 3659 << 0 << 0 << 0 << QList<int>{};
    QTest::newRow("no start line: the clock's longest")
        << record_line("clock", 1000000000, 2, 0) << true << 3659 << 2 << 0 << 0 << QList<int>{};

    // Lines are read up to 64 KB each, and no further.
    QTest::newRow("a line of 64 KB is read")
        << first_goal + padded_to(record_line("clock", 99, 1, 0), 64 * 1024) << true << 99 << 1 << 0
        << 1 << QList<int>{};
    QTest::newRow("a line of 64 KB and a byte is left out")
        << first_goal + padded_to(record_line("clock", 99, 1, 0), 64 * 1024 + 1) +
               record_line("clock", 98, 1, 0)
        << true << 98 << 1 << 0 << 1 << QList<int>{5};
    // However long it is, a stretch without a newline is one line and brings one note, not one for
    // each piece read.
    QTest::newRow("a megabyte without a line end")
        << first_goal + QByteArray(1024 * 1024, 'x') << true << 100 << 1 << 0 << 1 << QList<int>{5};
}

void MatchRecordTest::last_match() {
    QFETCH(QByteArray, file);
    QFETCH(bool, unfinished);
    QFETCH(int, left);
    QFETCH(int, team1);
    QFETCH(int, team2);
    QFETCH(int, last_scorer);
    QFETCH(QList<int>, noted_lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2026-05-09T09-00-00Z.jsonl"));
    // The null case leaves the folder empty; an empty but not null value goes on to write an empty
    // file.
    if (!file.isNull()) {
        write_file(path, file);
    }

    const RecordReading reading = read_last_match(dir.path());
    QCOMPARE(reading.unfinished.has_value(), unfinished);
    // The details are compared only for an unfinished match. For the other rows the columns hold
    // zeros that are never looked at.
    if (unfinished) {
        QCOMPARE(reading.unfinished->path, path);
        QCOMPARE(reading.unfinished->moment.seconds_left, left);
        QCOMPARE(reading.unfinished->moment.team1, team1);
        QCOMPARE(reading.unfinished->moment.team2, team2);
        QCOMPARE(reading.unfinished->last_scorer, last_scorer);
    }
    // The numbers of notes are compared first, so that the loop can index the notes by the row's
    // list.
    QCOMPARE(reading.notes.size(), noted_lines.size());
    for (int i = 0; i < noted_lines.size(); ++i) {
        QVERIFY2(reading.notes[i].contains(path), qPrintable(reading.notes[i]));
        QVERIFY2(reading.notes[i].contains(QStringLiteral("line %1 ").arg(noted_lines[i])),
                 qPrintable(reading.notes[i]));
    }
}

// In `standing` the goals appear in the order they were counted, each as its cause and team. It is
// compared apart from the scores, because a score can be changed by hand without a goal being
// added or removed.
void MatchRecordTest::undos_read_back_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("team1");
    QTest::addColumn<int>("team2");
    QTest::addColumn<int>("last_scorer");
    QTest::addColumn<QString>("standing"); // the goals that stand: "goal 1 score 2 ..."
    QTest::addColumn<int>("damaged_line"); // 0: none

    const QByteArray started = record_line("start", 120, 0, 0) + record_line("kickoff", 118, 0, 0);
    const QByteArray two_goals =
        started + record_line("goal", 100, 1, 0, 1) + record_line("goal", 90, 1, 1, 2);
    QTest::newRow("the last goal undone")
        << two_goals + undo_line("goal", 2, 1, 0) << 1 << 0 << 1 << "goal 1" << 0;
    // Undone from the last to the first, the list ends empty and the last scorer goes back to 0,
    // no team.
    QTest::newRow("both undone: no last scorer")
        << two_goals + undo_line("goal", 2, 1, 0) + undo_line("goal", 1, 0, 0) << 0 << 0 << 0 << ""
        << 0;
    QTest::newRow("undone, then a goal again")
        << two_goals + undo_line("goal", 2, 1, 0) + record_line("goal", 70, 2, 0, 1) << 2 << 0 << 1
        << "goal 1 goal 1" << 0;
    // The hand-raised score, 1 : 1 to 1 : 2, joins the list behind the two goals, and undoing it
    // takes off that entry and leaves both goals standing.
    QTest::newRow("a score raised by hand undone")
        << two_goals + record_line("score", 85, 1, 2, 2) + undo_line("score", 2, 1, 1) << 1 << 1
        << 2 << "goal 1 goal 2" << 0;
    // Lowering team 1 from 1 to 0 neither adds an entry nor removes team 1's goal. After the undo
    // of team 2's goal the scores are 0 : 0 while "goal 1" still stands, so the list cannot be
    // derived from the scores.
    QTest::newRow("a score lowered by hand is no goal")
        << two_goals + record_line("score", 85, 0, 1, 1) + undo_line("goal", 2, 0, 0) << 0 << 0 << 1
        << "goal 1" << 0;
    // An undo that finds an empty list is accepted without a note, and the clock line behind it is
    // still read.
    QTest::newRow("an undo with nothing to undo")
        << started + undo_line("goal", 1, 0, 0) + record_line("clock", 79, 0, 0) << 0 << 0 << 0
        << "" << 0;
    QTest::newRow("an undo of something unknown is damage")
        << two_goals + undo_line("dance", 2, 1, 0) << 1 << 1 << 2 << "goal 1 goal 2" << 5;
    QTest::newRow("an undo without its team is damage")
        << two_goals + undo_line("goal", 0, 1, 0) << 1 << 1 << 2 << "goal 1 goal 2" << 5;
}

void MatchRecordTest::undos_read_back() {
    QFETCH(QByteArray, file);
    QFETCH(int, team1);
    QFETCH(int, team2);
    QFETCH(int, last_scorer);
    QFETCH(QString, standing);
    QFETCH(int, damaged_line);
    QTemporaryDir dir;
    write_file(dir.filePath(QStringLiteral("2026-05-09T09-00-00Z.jsonl")), file);

    const RecordReading reading = read_last_match(dir.path());
    // Every row describes a match without an end, so the match must come back even where a line is
    // damaged. The dereferences below rely on this check.
    QVERIFY(reading.unfinished);
    QCOMPARE(reading.unfinished->moment.team1, team1);
    QCOMPARE(reading.unfinished->moment.team2, team2);
    QCOMPARE(reading.unfinished->last_scorer, last_scorer);
    QStringList goals;
    for (const CountedGoal &goal : reading.unfinished->goals) {
        // Causes other than a goal are shown as "score", the other cause that the rows expect in
        // the list.
        goals << QStringLiteral("%1 %2")
                     .arg(goal.cause == MatchEvent::goal ? "goal" : "score")
                     .arg(static_cast<int>(goal.team));
    }
    QCOMPARE(goals.join(QLatin1Char(' ')), standing);
    // The rows hold at most one damaged line, so the number doubles as a yes or no.
    QCOMPARE(reading.notes.size(), damaged_line ? 1 : 0);
    if (damaged_line) {
        QVERIFY2(reading.notes[0].contains(QStringLiteral("line %1 ").arg(damaged_line)),
                 qPrintable(reading.notes[0]));
    }
    // The match's own start, as its first line tells it.
    QCOMPARE(reading.unfinished->begun, at(10, 0, 0));
}

void MatchRecordTest::undo_and_camera_pause_lines() {
    QTemporaryDir dir;
    MatchRecord record(dir.path());
    QVERIFY(record.begin(MatchEvent::start, {90, 0, 0}, at(10, 0, 0)));
    // A pause caused by the camera goes out under the plain name "pause" with a cause beside it,
    // so a reader that knows only pauses still understands the line.
    QVERIFY(record.write(MatchEvent::camera_pause, {80, 1, 0}, 0, at(10, 0, 10)));
    QVERIFY(record.write(MatchEvent::undo_goal, {80, 0, 0}, 1, at(10, 0, 11)));
    QVERIFY(record.write(MatchEvent::undo_score, {80, 0, 0}, 2, at(10, 0, 12)));
    const QList<QJsonObject> lines = lines_of(only_file_in(dir.path()));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1].value("event").toString(), QStringLiteral("pause"));
    QCOMPARE(lines[1].value("cause").toString(), QStringLiteral("camera"));
    QVERIFY(!lines[1].contains("team"));
    for (int i : {2, 3}) {
        QCOMPARE(lines[i].value("event").toString(), QStringLiteral("undo"));
        QCOMPARE(lines[i].value("undid").toString(),
                 i == 2 ? QStringLiteral("goal") : QStringLiteral("score"));
        QCOMPARE(lines[i].value("team").toInt(), i == 2 ? 1 : 2);
        QVERIFY(!lines[i].contains("cause"));
    }
}

void MatchRecordTest::newest_record_counts() {
    QTemporaryDir dir;
    const QByteArray unfinished = record_line("start", 60, 0, 0) + record_line("goal", 50, 1, 0, 1);
    const QByteArray finished = unfinished + record_line("end", 0, 1, 0);
    // Only the last match comes back: an older one cut short stays in the past.
    write_file(dir.filePath("2026-05-09T09-00-00Z.jsonl"), unfinished);
    write_file(dir.filePath("2026-05-09T09-10-00Z.jsonl"), finished);
    // The newest file has an end, and the search stops there: the unfinished match of ten minutes
    // earlier is not offered in its place.
    QVERIFY(!read_last_match(dir.path()).unfinished);

    // Named as the second match of the same second, this file is newer than the one without a
    // count, and so becomes the last match.
    write_file(dir.filePath("2026-05-09T09-10-00Z-2.jsonl"), unfinished);
    // A file that is not named as a record is passed over without a note, even though its name
    // sorts after those beginning with a digit.
    write_file(dir.filePath("notes.txt"), "not a record");
    const RecordReading reading = read_last_match(dir.path());
    QVERIFY(reading.unfinished);
    QCOMPARE(reading.unfinished->path, dir.filePath("2026-05-09T09-10-00Z-2.jsonl"));
    QVERIFY(reading.notes.isEmpty());
}

void MatchRecordTest::going_on_after_a_torn_line() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2026-05-09T09-00-00Z.jsonl"));
    // The third line breaks off in its time and has no newline, as when writing was cut short.
    // Anything appended directly would run into the fragment and be lost with it.
    write_file(path, record_line("start", 60, 0, 0) + record_line("goal", 50, 1, 0, 1) +
                         QByteArray(R"({"time":"2026-05-09T10:00:11)"));
    RecordReading reading = read_last_match(dir.path());
    QVERIFY(reading.unfinished);
    QCOMPARE(reading.notes.size(), 1);

    MatchRecord record(dir.path());
    // The id and the moment come from the reading, so the record continues the same match in the
    // same file. This call adds a line of its own, the "restored" checked below.
    QVERIFY(record.go_on_in(path, reading.unfinished->match_id, reading.unfinished->moment,
                            at(11, 0, 0)));
    QVERIFY(record.write(MatchEvent::resume, {50, 1, 0}, 0, at(11, 0, 5)));
    QVERIFY(record.write(MatchEvent::goal, {45, 1, 1}, 2, at(11, 0, 10)));

    // The torn fragment stays a line of its own: everything after it reads.
    reading = read_last_match(dir.path());
    // One note still, as before going on: neither the lines added nor the join with the fragment
    // brought new damage.
    QCOMPARE(reading.notes.size(), 1);
    QVERIFY2(reading.notes.first().contains(QStringLiteral("line 3 ")),
             qPrintable(reading.notes.first()));
    QVERIFY(reading.unfinished);
    QCOMPARE(reading.unfinished->moment.seconds_left, 45);
    QCOMPARE(reading.unfinished->moment.team2, 1);
    QCOMPARE(reading.unfinished->last_scorer, 2);
    // Split by hand to look at the places in the file: index 2 is the fragment, ended by a newline
    // before anything was added, and index 3 the line go_on_in() wrote.
    const QByteArrayList texts = read_file(path).split('\n');
    QCOMPARE(QJsonDocument::fromJson(texts[3]).object().value("event").toString(),
             QStringLiteral("restored"));
    // The time left is the 50 of the goal line, the last one that could be read.
    QCOMPARE(QJsonDocument::fromJson(texts[3]).object().value("left").toInt(), 50);
}

void MatchRecordTest::the_start_names_the_match_and_its_teams() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("matches"));
    MatchRecord record(folder, QStringLiteral("Field B"));
    // Given between matches: nothing is written until the start carries them.
    QVERIFY(record.name_teams({QStringLiteral("번개 로봇"), QStringLiteral("=SUM(1)")}, {}));
    QVERIFY(!QDir(folder).exists());
    QVERIFY(record.begin(MatchEvent::start, {300, 0, 0}, at(10, 0, 1)));
    // Ends the first match so that the next begin() opens a second one. The start below is given
    // the same time on purpose, so that time and field cannot tell the two ids apart.
    QVERIFY(record.write(MatchEvent::reset, {250, 0, 0}, 0, at(10, 0, 51)));
    const QString first_id = record.match_id();
    // A second match begun in the same second, on a field of the same name, is another one.
    QVERIFY(record.begin(MatchEvent::start, {300, 0, 0}, at(10, 0, 1)));
    QVERIFY(record.match_id() != first_id);

    // The first match keeps the name without a count, so this path leads to its file and not to
    // that of the second.
    const QJsonObject start = lines_of(QDir(folder).filePath("2026-05-09T09-00-01Z.jsonl"))[0];
    QCOMPARE(start.value("field").toString(), QStringLiteral("Field B"));
    QCOMPARE(start.value("team1_name").toString(), QStringLiteral("번개 로봇"));
    // The name is stored exactly as given, the leading "=" included.
    QCOMPARE(start.value("team2_name").toString(), QStringLiteral("=SUM(1)"));
    QCOMPARE(start.value("match_id").toString(), first_id);
    QVERIFY2(QRegularExpression(QStringLiteral("^Field B-20260509T090001Z-[0-9a-f]{8}$"))
                 .match(first_id)
                 .hasMatch(),
             qPrintable(first_id));

    const RecordReading reading = read_last_match(folder);
    QVERIFY(reading.unfinished);
    // Of the two files the second counts as the last, so the id read back is the one the record
    // holds now.
    QCOMPARE(reading.unfinished->match_id, record.match_id());
    QVERIFY(reading.unfinished->names);
    // The names were given once, before the first match. That the second has them too shows that
    // they stay with the record from match to match.
    QCOMPARE(*reading.unfinished->names,
             (TeamNames{QStringLiteral("번개 로봇"), QStringLiteral("=SUM(1)")}));
}

void MatchRecordTest::renamed_during_the_match() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("matches"));
    MatchRecord record(folder);
    QVERIFY(record.begin(MatchEvent::start, {120, 0, 0}, at(10, 0, 0)));
    QVERIFY(record.write(MatchEvent::goal, {100, 1, 0}, 1, at(10, 0, 20)));
    // During a match the names go out at once as a line of their own, with the time left and the
    // scores of the moment, so that the line also serves as the latest state of the match.
    QVERIFY(record.name_teams({QStringLiteral("Eagles"), QString()}, {95, 1, 0}, at(10, 0, 25)));
    // The same names again are no change, and no line.
    QVERIFY(record.name_teams({QStringLiteral("Eagles"), QString()}, {94, 1, 0}, at(10, 0, 26)));
    QVERIFY(record.name_teams({QStringLiteral("Eagles"), QStringLiteral("Owls")}, {90, 1, 0},
                              at(10, 0, 30)));

    const QList<QJsonObject> lines = lines_of(record.path());
    // The start, the goal and two lines of names; the repeated names at 94 left added none.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[2].value("event").toString(), QStringLiteral("names"));
    QCOMPARE(lines[2].value("team1_name").toString(), QStringLiteral("Eagles"));
    QCOMPARE(lines[2].value("team2_name").toString(), QString());
    QCOMPARE(lines[2].value("left").toInt(), 95);
    QCOMPARE(lines[2].value("team1").toInt(), 1);
    QCOMPARE(lines[3].value("team2_name").toString(), QStringLiteral("Owls"));

    // The match taken up has the names given last, and its goal still stands.
    const RecordReading reading = read_last_match(folder);
    QVERIFY(reading.notes.isEmpty());
    QVERIFY(reading.unfinished);
    QCOMPARE(*reading.unfinished->names,
             (TeamNames{QStringLiteral("Eagles"), QStringLiteral("Owls")}));
    // A line of names carries scores too, but it is no goal: the list keeps its single entry while
    // the time left moves on to the 90 of the last line.
    QCOMPARE(reading.unfinished->goals.size(), std::size_t(1));
    QCOMPARE(reading.unfinished->moment.seconds_left, 90);
}

void MatchRecordTest::an_older_record_has_no_names() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2026-05-09T09-00-00Z.jsonl"));
    // Outside input all the same: a name that is not text, or too long, is tidied.
    write_file(path, record_line("start", 300, 0, 0) + record_line("goal", 280, 1, 0, 1));
    RecordReading reading = read_last_match(dir.path());
    QVERIFY(reading.notes.isEmpty());
    QVERIFY(reading.unfinished);
    // Without the name keys `names` holds nothing at all, which is different from names that were
    // given and are empty, as in the second half of this test.
    QVERIFY(!reading.unfinished->names);
    QVERIFY(reading.unfinished->match_id.isEmpty());

    // In the raw string the escapes reach the JSON parser as written, so the name really contains
    // a zero character and a newline. Both turn into blanks, blanks at the front go, runs of them
    // shrink to one, and the long tail is cut. The 7 for team 1 is not text and becomes an empty
    // name, without costing the line or the other name.
    write_file(path, R"({"event":"start","left":300,"team1":0,"team2":0,"team1_name":7,)"
                     R"("team2_name":"  a\u0000b\nc   dddddddddddddddddddddddd",)"
                     R"("time":"2026-05-09T10:00:00.000+01:00"})"
                     "\n");
    reading = read_last_match(dir.path());
    QVERIFY(reading.unfinished);
    QCOMPARE(*reading.unfinished->names,
             (TeamNames{QString(), QStringLiteral("a b c dddddddddddddd")}));
}

// Runs the slots with a core application and no window system, so no display is needed. The
// include after it brings in the meta-object code that Q_OBJECT requires for a class defined in a
// source file.
QTEST_GUILESS_MAIN(MatchRecordTest)
#include "test_match_record.moc"
