// A tournament's rules without a broker: field names in topics, topics read back, the broker's
// URL, the settings and their overrides, the small payloads, the results kept until
// acknowledged and a match's result from its record.
#include "common/startup_error.h"
#include "tests/support/test_support.h"
#include "tournament/match_result.h"
#include "tournament/tournament_payloads.h"
#include "tournament/tournament_settings.h"
#include "tournament/tournament_topics.h"
#include "tournament/unsent_results.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace test_support;
using tournament_topics::Kind;

// Checks the tournament's text and file formats by feeding strings, JSON payloads and temporary
// files to its parsers and comparing what comes back. A function ending in _data fills a table,
// and Qt Test then runs the slot of the same name once for each row, which reads its columns with
// QFETCH. Several tests go round: what one function writes another parses, and the parsed value is
// written again to be compared with the first text. The tests share the process environment, so
// init() clears it before each row, while files live in a temporary folder of one run. Kind is
// registered as a metatype because a table column holds it.
Q_DECLARE_METATYPE(tournament_topics::Kind)

class TournamentProtocolTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void field_names_that_a_topic_cannot_carry_data();
    void field_names_that_a_topic_cannot_carry();
    void topics_read_back_data();
    void topics_read_back();
    void broker_urls_data();
    void broker_urls();
    void settings_come_from_the_file_and_the_run();
    void a_bad_broker_or_field_ends_start_up_data();
    void a_bad_broker_or_field_ends_start_up();
    void a_password_makes_the_file_private();
    void payloads_read_back_data();
    void payloads_read_back();
    void results_are_kept_until_acknowledged();
    void an_acknowledgement_removes_only_an_end_it_names_data();
    void an_acknowledgement_removes_only_an_end_it_names();
    void stray_files_are_not_sent();
    void result_of_a_record_data();
    void result_of_a_record();
    void result_payloads_from_outside_data();
    void result_payloads_from_outside();
};

// Qt Test calls this before each row of a table as well as before each plain test. Without it a
// broker or field set by an earlier row, or by the shell that started the tests, would win over
// the settings file and change what the next test loads.
void TournamentProtocolTest::init() {
    qunsetenv("VEXLO_TOURNAMENT_BROKER");
    qunsetenv("VEXLO_FIELD");
}

void TournamentProtocolTest::field_names_that_a_topic_cannot_carry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fits");
    QTest::newRow("plain") << "Field A" << true;
    QTest::newRow("Korean") << QStringLiteral("경기장 1") << true;
    // A dollar sign has a special meaning in MQTT only at the start of a whole topic. A field name
    // comes after "vexlo/v1/field/", so it may hold one.
    QTest::newRow("dollar inside") << "a$b" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash, a second level") << "a/b" << false;
    QTest::newRow("plus, a wildcard") << "a+" << false;
    QTest::newRow("hash, a wildcard") << "#" << false;
    QTest::newRow("blank at the end") << "A " << false;
    QTest::newRow("line break") << "A\nB" << false;
    // The string is built from a QChar because a "\0" literal would be read as a C string that
    // ends at once, and the row would only test the empty name a second time.
    QTest::newRow("nul") << QString(QChar(0)) << false;
    // This row and the next stand on both sides of the limit: exactly longest_field_name
    // characters fit, one more does not.
    QTest::newRow("longest") << QString(tournament_topics::longest_field_name, QLatin1Char('x'))
                             << true;
    QTest::newRow("too long") << QString(tournament_topics::longest_field_name + 1,
                                         QLatin1Char('x'))
                              << false;
}

void TournamentProtocolTest::field_names_that_a_topic_cannot_carry() {
    QFETCH(QString, name);
    QFETCH(bool, fits);
    // The function answers with a description of the problem, so an empty text means that the name
    // can be used. Only whether there is a problem is compared here, not its wording.
    QCOMPARE(tournament_topics::field_name_problem(name).isEmpty(), fits);
}

void TournamentProtocolTest::topics_read_back_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("is_field_topic");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("state") << "vexlo/v1/field/A/state" << true << "A" << Kind::state;
    QTest::newRow("event") << "vexlo/v1/field/A/event" << true << "A" << Kind::event;
    QTest::newRow("result") << "vexlo/v1/field/B 2/result" << true << "B 2" << Kind::result;
    QTest::newRow("online") << QStringLiteral("vexlo/v1/field/경기장/online") << true
                            << QStringLiteral("경기장") << Kind::online;
    // In the rows that are refused, the field and kind columns are fillers: topics_read_back()
    // compares them only when the topic was parsed.
    QTest::newRow("unknown kind") << "vexlo/v1/field/A/score" << false << "" << Kind::state;
    QTest::newRow("one level more") << "vexlo/v1/field/A/state/x" << false << "" << Kind::state;
    // Two slashes in a row make an empty level. The topic still has five levels, so counting them
    // is not enough and the empty field name must be refused as well.
    QTest::newRow("no field") << "vexlo/v1/field//state" << false << "" << Kind::state;
    QTest::newRow("another version") << "vexlo/v2/field/A/state" << false << "" << Kind::state;
    // This topic also has five levels, as a field's topic does. It is told apart by its third
    // level, "central" in place of "field".
    QTest::newRow("the table's own") << "vexlo/v1/central/ack/A" << false << "" << Kind::state;
}

void TournamentProtocolTest::topics_read_back() {
    QFETCH(QString, topic);
    QFETCH(bool, is_field_topic);
    QFETCH(QString, field);
    QFETCH(Kind, kind);
    const auto parsed = tournament_topics::parse_field_topic(topic);
    QCOMPARE(parsed.has_value(), is_field_topic);
    if (parsed) {
        QCOMPARE(parsed->field, field);
        QCOMPARE(parsed->kind, kind);
        // The topic a field publishes on is the one read back.
        QCOMPARE(tournament_topics::field_topic(field, kind), topic);
    }
}

void TournamentProtocolTest::broker_urls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("address and port")
        << "mqtt://192.168.1.10:1884" << true << "192.168.1.10" << 1884;
    // With no port given the parser fills in 1883, the usual port of MQTT without encryption.
    QTest::newRow("no port") << "mqtt://broker.lan" << true << "broker.lan" << 1883;
    QTest::newRow("blanks around") << "  mqtt://10.0.0.1:1883 " << true << "10.0.0.1" << 1883;
    // The brackets only separate an IPv6 address from the port in a URL. The host comes back
    // without them, as "::1".
    QTest::newRow("IPv6") << "mqtt://[::1]:1999" << true << "::1" << 1999;
    // A lone slash after the port counts as no path and is accepted, while "/x" further down is
    // refused. The row also holds the lowest port taken, 1.
    QTest::newRow("trailing slash") << "mqtt://h:1/" << true << "h" << 1;
    QTest::newRow("another scheme") << "http://h:1883" << false << "" << 0;
    QTest::newRow("no scheme") << "h:1883" << false << "" << 0;
    QTest::newRow("a user in it") << "mqtt://u:p@h:1883" << false << "" << 0;
    QTest::newRow("a path") << "mqtt://h:1883/x" << false << "" << 0;
    QTest::newRow("a query") << "mqtt://h:1883?a=b" << false << "" << 0;
    QTest::newRow("port 0") << "mqtt://h:0" << false << "" << 0;
    // One more than a 16-bit port can hold. The range has to be checked before the number is
    // narrowed, since 65536 cut to 16 bits would become 0.
    QTest::newRow("port too large") << "mqtt://h:65536" << false << "" << 0;
    QTest::newRow("no host") << "mqtt://:1883" << false << "" << 0;
}

void TournamentProtocolTest::broker_urls() {
    QFETCH(QString, url);
    QFETCH(bool, valid);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString problem;
    const std::optional<BrokerAddress> address = parse_broker_url(url, &problem);
    QCOMPARE(address.has_value(), valid);
    // The two outputs go together: a problem is written exactly when no address is returned, so a
    // caller can rely on either one.
    QCOMPARE(problem.isEmpty(), valid);
    if (address) {
        QCOMPARE(address->host, host);
        QCOMPARE(int(address->port), port);
    }
}

void TournamentProtocolTest::settings_come_from_the_file_and_the_run() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.conf"));
    // Nothing said: no tournament.
    QVERIFY(!TournamentSettings::load(file, true).broker);
    {
        // QSettings may hold its values in memory until it is destroyed. The block ends its life,
        // so the file is complete before load() reads it.
        QSettings settings(file, QSettings::NativeFormat);
        settings.setValue(QStringLiteral("tournament/broker"), "mqtt://10.1.1.1:1883");
        settings.setValue(QStringLiteral("tournament/field"), QStringLiteral("경기장 1"));
        settings.setValue(QStringLiteral("tournament/user"), "teacher");
    }
    TournamentSettings read = TournamentSettings::load(file, true);
    // The test for a value comes first because an empty optional must not be dereferenced. The
    // parentheses round BrokerAddress are needed too: the macro would take the comma within the
    // braces as a separator between its arguments.
    QVERIFY(read.broker && *read.broker == (BrokerAddress{"10.1.1.1", 1883}));
    QCOMPARE(read.field, QStringLiteral("경기장 1"));
    QCOMPARE(read.user, QStringLiteral("teacher"));
    // One run's variables win over the file.
    qputenv("VEXLO_TOURNAMENT_BROKER", "mqtt://127.0.0.1:2000");
    qputenv("VEXLO_FIELD", "B");
    read = TournamentSettings::load(file, true);
    QVERIFY(read.broker && *read.broker == (BrokerAddress{"127.0.0.1", 2000}));
    QCOMPARE(read.field, QStringLiteral("B"));
    // An empty variable turns the tournament off for the run.
    qputenv("VEXLO_TOURNAMENT_BROKER", "");
    QVERIFY(!TournamentSettings::load(file, true).broker);
}

// The named column is the text that the error has to begin with, and an empty one means that
// start-up goes on. With as_field false the settings are loaded for the table, which accepts an
// empty field name.
void TournamentProtocolTest::a_bad_broker_or_field_ends_start_up_data() {
    QTest::addColumn<QByteArray>("broker");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("as_field");
    QTest::addColumn<QString>("named");
    QTest::newRow("not a URL") << QByteArray("broker:1883") << QByteArray("A") << true
                               << "VEXLO_TOURNAMENT_BROKER 'broker:1883' is not mqtt://HOST:PORT";
    // The message describes the URL instead of quoting it, unlike the row above, because the
    // quoted text would carry the password into the error.
    QTest::newRow("a password in the URL")
        << QByteArray("mqtt://u:secret@h") << QByteArray("A") << true
        << "VEXLO_TOURNAMENT_BROKER (a URL with a user part) holds a user or password";
    QTest::newRow("a wildcard in the field") << QByteArray("mqtt://h") << QByteArray("A#") << true
                                             << "VEXLO_FIELD: the field name holds '#'";
    QTest::newRow("no field") << QByteArray("mqtt://h") << QByteArray("") << true
                              << "VEXLO_FIELD: the field name is empty";
    QTest::newRow("the table needs no field")
        << QByteArray("mqtt://h") << QByteArray("") << false << "";
}

void TournamentProtocolTest::a_bad_broker_or_field_ends_start_up() {
    QFETCH(QByteArray, broker);
    QFETCH(QByteArray, field);
    QFETCH(bool, as_field);
    QFETCH(QString, named);
    QTemporaryDir dir;
    qputenv("VEXLO_TOURNAMENT_BROKER", broker);
    qputenv("VEXLO_FIELD", field);
    QString error;
    try {
        // The file does not exist, so the broker and field come from the environment alone. The
        // returned settings are dropped, since the row is about whether the call throws.
        TournamentSettings::load(dir.filePath(QStringLiteral("s.conf")), as_field);
    } catch (const StartupError &failure) {
        error = QString::fromStdString(failure.what());
    }
    // The empty case is handled apart because startsWith() is true for an empty prefix, which
    // would let a row that expects no error pass with one.
    QVERIFY2(named.isEmpty() ? error.isEmpty() : error.startsWith(named), qPrintable(error));
    QVERIFY(!error.contains(QLatin1String("secret")));
}

void TournamentProtocolTest::a_password_makes_the_file_private() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.conf"));
    {
        QSettings settings(file, QSettings::NativeFormat);
        settings.setValue(QStringLiteral("tournament/broker"), "mqtt://h");
        settings.setValue(QStringLiteral("tournament/field"), "A");
        // The semicolon and the equals sign have meanings of their own in an INI-style file. The
        // value has to be quoted when written and come back whole, not cut at the semicolon.
        settings.setValue(QStringLiteral("tournament/password"), "pw; with = signs");
    }
    // The permissions are opened only after the block above has written the file. Group and others
    // can then read it, which is the state that load() must notice and narrow.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    QString note;
    const TournamentSettings read = TournamentSettings::load(file, true, &note);
    QCOMPARE(read.password, QStringLiteral("pw; with = signs"));
    // The mask leaves just the two read bits that were opened above, so the comparison with an
    // empty set says that both are gone, whatever the owner may do.
    QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    QVERIFY2(note.contains(QLatin1String("readable by its owner alone")), qPrintable(note));
    QVERIFY(!note.contains(read.password));
    // Private already: nothing to say.
    TournamentSettings::load(file, true, &note);
    // The note still holds the first call's text when it is passed in again, so load() must also
    // empty it when there is nothing to report.
    QVERIFY2(note.isEmpty(), qPrintable(note));
}

void TournamentProtocolTest::payloads_read_back_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("is_presence");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("match_id");
    QTest::addColumn<QString>("ended"); // of an acknowledgement
    const QDateTime end = QDateTime::fromString("2026-05-09T10:05:01.262+01:00", Qt::ISODateWithMs);
    QTest::newRow("online") << presence_payload({true, "r1"}) << true << true << ""
                            << "";
    QTest::newRow("offline") << presence_payload({false, "r1"}) << true << false << ""
                             << "";
    QTest::newRow("a bare word") << QByteArray("online") << false << false << ""
                                 << "";
    QTest::newRow("an unknown status")
        << QByteArray(R"({"status":"away","run":"r"})") << false << false << ""
        << "";
    QTest::newRow("no run") << QByteArray(R"({"status":"online"})") << false << false << ""
                            << "";
    QTest::newRow("ack") << ack_payload(QStringLiteral("A/2026-05-09T10-00-01Z"), end) << false
                         << false << "A/2026-05-09T10-00-01Z"
                         << "2026-05-09T10:05:01.262+01:00";
    // An acknowledgement without "ended" is valid and comes back with an invalid time, which
    // payloads_read_back() turns into the empty text of this row.
    QTest::newRow("ack of an older table")
        << QByteArray(R"({"match_id":"A/1"})") << false << false << "A/1"
        << "";
    QTest::newRow("ack of a number") << QByteArray(R"({"match_id":5})") << false << false << ""
                                     << "";
    // An end that is present but unreadable makes the whole acknowledgement invalid. If it were
    // read as missing, the message would count as one that names no end, and such a message
    // removes the kept result whatever its time.
    QTest::newRow("ack with an end that is no time")
        << QByteArray(R"({"match_id":"A/1","ended":"soon"})") << false << false << ""
        << "";
    QTest::newRow("ack with a number for its end")
        << QByteArray(R"({"match_id":"A/1","ended":5})") << false << false << ""
        << "";
}

void TournamentProtocolTest::payloads_read_back() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, is_presence);
    QFETCH(bool, online);
    QFETCH(QString, match_id);
    // Each payload goes through both parsers, whichever kind it is. A presence must therefore not
    // pass as an acknowledgement, nor the other way round.
    const std::optional<Presence> presence = parse_presence(payload);
    QCOMPARE(presence.has_value(), is_presence);
    if (presence) {
        QCOMPARE(presence->online, online);
        QCOMPARE(presence->run, QStringLiteral("r1"));
    }
    QFETCH(QString, ended);
    const std::optional<Acknowledgement> ack = parse_acknowledgement(payload);
    QCOMPARE(ack.has_value(), !match_id.isEmpty());
    if (ack) {
        QCOMPARE(ack->match_id, match_id);
        // Written as the result writes it, its UTC offset kept.
        QCOMPARE(ack->ended.isValid() ? payload_time_text(ack->ended) : QString(), ended);
    }
}

void TournamentProtocolTest::results_are_kept_until_acknowledged() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("unsent"));
    // Ids with the characters a field name may hold, a path's included.
    const QString first = QStringLiteral("../경기장 1/2026-05-09T10-00-01Z");
    // This id already holds the text "%2F", the form a slash takes in the file names. The percent
    // sign has to survive as well, or the id read back would differ from the one kept.
    const QString second = QStringLiteral("B%2F/2026-05-09T10-10-01Z");
    // An acknowledgement serves as the payload here because it carries the match_id, which is
    // enough for the store to find the result again.
    const auto payload = [](const QString &id) { return ack_payload(id); };
    {
        // The first store is destroyed at the end of this block, so the one created after it can
        // know the results only from the files. The folder does not exist before this point, and
        // an absent one counts as empty.
        UnsentResults unsent(folder);
        QCOMPARE(unsent.count(), 0);
        QVERIFY(unsent.keep({first, payload(first)}));
        QVERIFY(unsent.keep({second, payload(second)}));
        // Kept again: replaced, not doubled.
        QVERIFY(unsent.keep({first, payload(first)}));
    }
    // What another run finds.
    UnsentResults unsent(folder);
    const QList<UnsentResult> all = unsent.all();
    QCOMPARE(all.size(), 2);
    QStringList ids;
    for (const UnsentResult &result : all) {
        QCOMPARE(result.payload, payload(result.match_id));
        ids.append(result.match_id);
    }
    // The order in which the store lists its results is not part of what is tested. After sorting,
    // the id that starts with a dot comes before the one that starts with B.
    ids.sort();
    QCOMPARE(ids, (QStringList{first, second}));
    // Every file in the folder itself: no id made a path of its own.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    // The first id starts with "../", so used as a path it would have left something beside the
    // folder. Finding "unsent" alone shows that the id stayed within a file name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("unsent")});

    // No end is given here, so the result is removed whatever its time. The answer is true only
    // when something was removed.
    QVERIFY(unsent.acknowledge(first));
    QVERIFY(!unsent.acknowledge(first)); // a second acknowledgement changes nothing
    QVERIFY(!unsent.acknowledge(QStringLiteral("never sent")));
    QCOMPARE(unsent.all().size(), 1);
    QCOMPARE(unsent.all().first().match_id, second);
}

void TournamentProtocolTest::an_acknowledgement_removes_only_an_end_it_names_data() {
    // The result kept is a correction that ended 20 s after the match's first result.
    QTest::addColumn<QByteArray>("ack");
    QTest::addColumn<bool>("removed");
    const QDateTime first =
        QDateTime::fromString("2026-05-09T10:05:01.262+01:00", Qt::ISODateWithMs);
    // This gives 10:05:21.262, the same end that the test below writes into the result it keeps.
    // The two have to be changed together.
    const QDateTime corrected = first.addSecs(20);
    const QString id = QStringLiteral("A/1");
    QTest::newRow("of the first result, come late") << ack_payload(id, first) << false;
    QTest::newRow("a millisecond before the correction")
        << ack_payload(id, corrected.addMSecs(-1)) << false;
    QTest::newRow("of the correction") << ack_payload(id, corrected) << true;
    // The same instant written as 04:05:21.262-05:00. Ends are compared as points in time, so a
    // different offset must not make it look earlier.
    QTest::newRow("of the correction, another UTC offset")
        << ack_payload(id, corrected.toOffsetFromUtc(-5 * 3600)) << true;
    // This acknowledgement names 10:05:41.262, after the kept end. A result goes when the end
    // named is the same as its own or later, and stays when it is earlier.
    QTest::newRow("of a later correction") << ack_payload(id, corrected.addSecs(20)) << true;
    QTest::newRow("of an older table, naming no end") << ack_payload(id) << true;
}

void TournamentProtocolTest::an_acknowledgement_removes_only_an_end_it_names() {
    QFETCH(QByteArray, ack);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    UnsentResults unsent(dir.path());
    MatchRow correction;
    correction.match_id = QStringLiteral("A/1");
    correction.field = QStringLiteral("A");
    correction.started = QDateTime::fromString("2026-05-09T10:00:01.250+01:00", Qt::ISODateWithMs);
    correction.ended = QDateTime::fromString("2026-05-09T10:05:21.262+01:00", Qt::ISODateWithMs);
    correction.scores = {1, 0};
    correction.status = MatchStatus::complete;
    // keep() receives only an id and a payload, so the end that acknowledge() compares with has to
    // come from the "ended" inside this payload.
    QVERIFY(unsent.keep({correction.match_id, result_payload(correction)}));
    const std::optional<Acknowledgement> taken = parse_acknowledgement(ack);
    QVERIFY(taken);
    QCOMPARE(unsent.acknowledge(taken->match_id, taken->ended), removed);
    QCOMPARE(unsent.count(), removed ? 0 : 1);
}

void TournamentProtocolTest::stray_files_are_not_sent() {
    QTemporaryDir dir;
    UnsentResults unsent(dir.path());
    QVERIFY(unsent.keep({QStringLiteral("A/1"), ack_payload(QStringLiteral("A/1"))}));
    // A copy under another name, a file that is no result, one of another id.
    QFile::copy(dir.filePath(QStringLiteral("A%2F1.json")), dir.filePath(QStringLiteral("x.json")));
    write_file(dir.filePath(QStringLiteral("y.json")), "not json");
    write_file(dir.filePath(QStringLiteral("z.json")), ack_payload(QStringLiteral("other")));
    // A folder can also have a name ending in .json, so the name alone does not make an entry a
    // result.
    QDir(dir.path()).mkdir(QStringLiteral("w.json"));
    const QList<UnsentResult> all = unsent.all();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().match_id, QStringLiteral("A/1"));
}

void TournamentProtocolTest::result_of_a_record_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("has_result");
    QTest::addColumn<QString>("match_id");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("scores");
    QTest::addColumn<int>("goals");
    QTest::addColumn<int>("undone");
    QTest::addColumn<QString>("result");
    const QByteArray start =
        R"({"event":"start","field":"A","match_id":"A-20260509T090001Z-0a1b2c3d","team1_name":"Tigers","team2_name":"독수리","left":300,"team1":0,"team2":0,"time":"2026-05-09T10:00:01.250+01:00"})"
        "\n";
    const QByteArray goal1 =
        R"({"event":"goal","left":287,"team":1,"team1":1,"team2":0,"time":"2026-05-09T10:00:14.031+01:00"})"
        "\n";
    const QByteArray by_hand2 =
        R"({"event":"score","left":200,"team":2,"team1":1,"team2":1,"time":"2026-05-09T10:01:40.000+01:00"})"
        "\n";
    const QByteArray undo =
        R"({"event":"undo","left":190,"team":2,"undid":"score","team1":1,"team2":0,"time":"2026-05-09T10:01:50.000+01:00"})"
        "\n";
    const QByteArray end =
        R"({"event":"end","left":0,"result":"team1","team1":1,"team2":0,"time":"2026-05-09T10:05:01.262+01:00"})"
        "\n";
    const QByteArray reset =
        R"({"event":"reset","left":100,"team1":1,"team2":0,"time":"2026-05-09T10:03:20.000+01:00"})"
        "\n";
    const QString id = QStringLiteral("A-20260509T090001Z-0a1b2c3d");
    // The score goes 0:0, 1:0 by the goal, 1:1 by hand and back to 1:0 by the undo. Only the
    // "goal" line counts as a goal, so goals is 1, and undone is 1 for the undo.
    QTest::newRow("complete, a goal undone")
        << start + goal1 + by_hand2 + undo + end << true << id << QStringLiteral("Tigers:독수리")
        << "1:0" << 1 << 1 << "team1";
    // A reset also closes a match and leaves a result to send. It keeps the score reached, 1:0,
    // but names no winner, so the result text is empty.
    QTest::newRow("reset") << start + goal1 + reset << true << id << QStringLiteral("Tigers:독수리")
                           << "1:0" << 1 << 0 << "";
    // The broken line is skipped and reading goes on after it, so the goal that follows still
    // counts.
    QTest::newRow("a torn line inside")
        << start + "{\"event\":\"go\n" + goal1 + end << true << id
        << QStringLiteral("Tigers:독수리") << "1:0" << 1 << 0 << "team1";
    // With no match_id in the record, the id is the file's name without .jsonl. The names stay
    // empty, which joined gives ":". The score 1:0 comes from the end line, while goals stays 0
    // because there is no goal line.
    QTest::newRow("older record, no id")
        << QByteArray(
               R"({"event":"start","left":300,"team1":0,"team2":0,"time":"2026-05-09T10:00:01.250+01:00"})"
               "\n") +
               end
        << true << "2026-05-09T09-00-01Z"
        << ":"
        << "1:0" << 0 << 0 << "team1";
    // Without an end or a reset the match may still be going on, so the record gives no result,
    // even though a score is known.
    QTest::newRow("not ended") << start + goal1 << false << ""
                               << ""
                               << "" << 0 << 0 << "";
    QTest::newRow("empty") << QByteArray() << false << ""
                           << ""
                           << "" << 0 << 0 << "";
}

void TournamentProtocolTest::result_of_a_record() {
    QFETCH(QByteArray, lines);
    QFETCH(bool, has_result);
    QFETCH(QString, match_id);
    QFETCH(QString, names);
    QFETCH(QString, scores);
    QFETCH(int, goals);
    QFETCH(int, undone);
    QFETCH(QString, result);
    QTemporaryDir dir;
    // The name matters: the row for an older record expects its match_id to be taken from it.
    const QString record = dir.filePath(QStringLiteral("2026-05-09T09-00-01Z.jsonl"));
    write_file(record, lines);
    // The field is passed in because an older record does not name one. In that row the "A"
    // checked below can come only from this argument.
    const std::optional<UnsentResult> unsent = unsent_result_of_record(record, QStringLiteral("A"));
    QCOMPARE(unsent.has_value(), has_result);
    if (!unsent) {
        return;
    }
    QCOMPARE(unsent->match_id, match_id);
    // What the table reads is what the field sent.
    const std::optional<MatchRow> read = parse_result_payload(unsent->payload);
    QVERIFY(read);
    QCOMPARE(read->match_id, match_id);
    QCOMPARE(read->field, QStringLiteral("A"));
    QCOMPARE(read->names[0] + QLatin1Char(':') + read->names[1], names);
    QCOMPARE(QStringLiteral("%1:%2").arg(read->scores[0]).arg(read->scores[1]), scores);
    QCOMPARE(read->goals, goals);
    QCOMPARE(read->undone, undone);
    QCOMPARE(read->result(), result);
    QCOMPARE(read->started,
             QDateTime::fromString("2026-05-09T10:00:01.250+01:00", Qt::ISODateWithMs));
    // Two QDateTime values are equal when they mean the same instant, whatever their offsets. The
    // offset is therefore checked by itself: 3600 seconds is the +01:00 of the record.
    QCOMPARE(read->started.offsetFromUtc(), 3600);
    // Writing the parsed row again must give the same bytes, so nothing that the payload carries
    // is lost or altered by reading it.
    QCOMPARE(result_payload(*read), unsent->payload);
}

void TournamentProtocolTest::result_payloads_from_outside_data() {
    QTest::addColumn<QByteArray>("change"); // "key=json value", or "-key" to leave it out
    QTest::addColumn<bool>("taken");
    QTest::newRow("as sent") << QByteArray() << true;
    QTest::newRow("no id") << QByteArray("-match_id") << false;
    QTest::newRow("empty id") << QByteArray(R"(match_id="")") << false;
    QTest::newRow("score over 99") << QByteArray("score1=100") << false;
    QTest::newRow("negative score") << QByteArray("score2=-1") << false;
    // The digits are in quotes, so this is a JSON string. It must be refused, not converted to the
    // number 3.
    QTest::newRow("score as text") << QByteArray(R"(score2="3")") << false;
    QTest::newRow("fractional goals") << QByteArray("goals=1.5") << false;
    QTest::newRow("unknown status") << QByteArray(R"(status="unfinished")") << false;
    QTest::newRow("no end time") << QByteArray("-ended") << false;
    QTest::newRow("bad start time") << QByteArray(R"(started="yesterday")") << false;
    // A name that is too long does not cost the match its result: the payload is taken and the
    // name is shortened to at most longest_team_name.
    QTest::newRow("a long name is tidied")
        << QByteArray(R"(team1="aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")") << true;
}

void TournamentProtocolTest::result_payloads_from_outside() {
    QFETCH(QByteArray, change);
    QFETCH(bool, taken);
    MatchRow result;
    result.match_id = QStringLiteral("A-1");
    result.field = QStringLiteral("A");
    result.started = QDateTime::fromString("2026-05-09T10:00:01.250+01:00", Qt::ISODateWithMs);
    result.ended = result.started.addSecs(300);
    result.scores = {2, 1};
    result.goals = 3;
    result.status = MatchStatus::complete;
    // The object starts from a valid payload made by result_payload(), so each row differs from
    // what a field sends in one key at most, and a refusal can be put down to that key.
    QJsonObject object = QJsonDocument::fromJson(result_payload(result)).object();
    if (change.startsWith('-')) {
        object.remove(QString::fromUtf8(change.mid(1)));
    } else if (!change.isEmpty()) {
        const int equals = change.indexOf('=');
        // The value is wrapped in brackets because a JSON document is read here as an array or an
        // object. "score1=100" becomes [100], and its first element is stored under score1 as a
        // number.
        object.insert(QString::fromUtf8(change.left(equals)),
                      QJsonDocument::fromJson("[" + change.mid(equals + 1) + "]").array().at(0));
    }
    const std::optional<MatchRow> read =
        parse_result_payload(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QCOMPARE(read.has_value(), taken);
    if (read) {
        QVERIFY(read->names[0].size() <= longest_team_name);
    }
}

// This main creates a QCoreApplication and no graphical one, so the tests run without a display.
QTEST_GUILESS_MAIN(TournamentProtocolTest)
#include "test_tournament_protocol.moc"
