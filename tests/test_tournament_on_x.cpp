// A tournament as a school runs it: a private broker, two field programs each against its own
// simulated camera on its own X server, and the central table's program (--results) on a third,
// all over loopback. The central table is read through its own page's feed.
#include "tests/support/camera_simulator.h"
#include "tests/support/headless_browser.h"
#include "tests/support/mqtt_broker.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"
#include "tournament/tournament_topics.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace test_support;

namespace {

const QString broker_host = QStringLiteral("127.0.28.10");
constexpr quint16 central_port = 8080;
// Where the table of the test running now serves its page: each test has its own.
QString central_host;
constexpr int central_wait_ms = 15000;

// Drains the programs' output while the test's own event loop runs.
bool wait_for(const std::function<bool()> &done, int timeout_ms,
              const QList<ProgramOnX *> &programs) {
    return QTest::qWaitFor(
        [&] {
            for (ProgramOnX *program : programs) {
                program->wait_until([] { return true; }, 0);
            }
            return done();
        },
        timeout_ms);
}

// The central table as its page's feed has it now; empty when the page does not answer.
QJsonObject central_feed() {
    QTcpSocket socket;
    socket.connectToHost(central_host, central_port);
    if (!socket.waitForConnected(2000)) {
        return {};
    }
    socket.write("GET /state.json HTTP/1.1\r\nHost: central\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(2000)) {
        answer += socket.readAll();
    }
    answer += socket.readAll();
    return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
}

QJsonObject field_in(const QJsonObject &feed, const QString &name) {
    for (const QJsonValue &field : feed.value("fields").toArray()) {
        if (field.toObject().value("name").toString() == name) {
            return field.toObject();
        }
    }
    return {};
}

QStringList result_ids(const QJsonObject &feed) {
    QStringList ids;
    for (const QJsonValue &result : feed.value("results").toArray()) {
        ids.append(result.toObject().value("match_id").toString());
    }
    return ids;
}

// The id in the start line of each match record of `folder`.
QStringList recorded_ids(const QString &folder) {
    QStringList ids;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.jsonl")})) {
        const QJsonObject start =
            QJsonDocument::fromJson(read_file(file.filePath()).split('\n').value(0)).object();
        ids.append(start.value("match_id").toString());
    }
    return ids;
}

bool record_ended(const QString &folder) {
    const QList<QJsonObject> lines = newest_record(folder);
    return !lines.isEmpty() && lines.last().value("event").toString() == QLatin1String("end");
}

struct Goal {
    qint64 at_ms; // the record's time of the goal
    QString scores;
};

QList<Goal> recorded_goals(const QString &folder) {
    QList<Goal> goals;
    for (const QJsonObject &line : newest_record(folder)) {
        if (line.value("event").toString() == QLatin1String("goal")) {
            goals.append({QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs)
                              .toMSecsSinceEpoch(),
                          QStringLiteral("%1:%2")
                              .arg(line.value("team1").toInt())
                              .arg(line.value("team2").toInt())});
        }
    }
    return goals;
}

// One field: its X server, its camera and its program, pointed at the broker.
struct FieldOnX {
    XvfbServer x;
    std::unique_ptr<CameraSimulator> camera;
    std::unique_ptr<ProgramOnX> program;

    FieldOnX(const QString &camera_host, const MqttBroker &broker, const QString &name) {
        camera = std::make_unique<CameraSimulator>(
            QStringList{QStringLiteral("--host"), camera_host, QStringLiteral("--script"),
                        QStringLiteral("match"), QStringLiteral("--fps"), QStringLiteral("50")});
        program = std::make_unique<ProgramOnX>(x.display(), camera_host);
        program->set_environment(QStringLiteral("VEXLO_TOURNAMENT_BROKER"), broker.url());
        program->set_environment(QStringLiteral("VEXLO_FIELD"), name);
    }
    // Before start: the teams' names, as the game page keeps them.
    void name_teams(const QString &team1, const QString &team2) {
        const QDir home(QFileInfo(program->record_folder()).path() + QStringLiteral("/../.."));
        QSettings settings(home.filePath(QStringLiteral("config/vexlo-cup/settings.conf")),
                           QSettings::NativeFormat);
        settings.setValue(QStringLiteral("teams/team1_name"), team1);
        settings.setValue(QStringLiteral("teams/team2_name"), team2);
    }
    QString unsent_folder() const {
        return QFileInfo(program->record_folder()).path() + QStringLiteral("/tournament/unsent");
    }
    // Up to the running clock of a match of `seconds`.
    bool start_match(int seconds, QByteArray &failure) {
        Operator op(*program);
        const bool started = op.press_play() && op.close_help();
        if (started) {
            op.set_clock(0, seconds);
        }
        if (!started || !op.press_start()) {
            failure = op.failure();
            return false;
        }
        return true;
    }
};

// The central table's program on its own X server.
struct CentralOnX {
    XvfbServer x;
    ProgramOnX program;

    CentralOnX(const MqttBroker &broker, const QString &host)
        : program(x.display(), QStringLiteral("0.0.0.0")) {
        central_host = host;
        program.set_arguments({QStringLiteral("--results")});
        program.set_environment(QStringLiteral("VEXLO_TOURNAMENT_BROKER"), broker.url());
        program.set_environment(QStringLiteral("VEXLO_BOARD_LISTEN"),
                                QStringLiteral("%1:%2").arg(central_host).arg(central_port));
    }
    bool start() {
        return program.start(20000, QStringLiteral("AI Vexlo Cup results")) &&
               QTest::qWaitFor([] { return !central_feed().isEmpty(); }, central_wait_ms);
    }
    // XDG_DATA_HOME of the table's program.
    QString data_home() const {
        return QFileInfo(QFileInfo(program.record_folder()).path()).path();
    }
    QString archive() const {
        return QFileInfo(program.record_folder()).path() +
               QStringLiteral("/tournament/results.jsonl");
    }
};

// Saved where the developer asks for pictures, to be looked at.
void keep_screenshot(const CentralOnX &central, const QString &name) {
    const QString folder = qEnvironmentVariable("VEXLO_TEST_SHOTS");
    if (!folder.isEmpty()) {
        screenshot(central.x.display(), central.program.main_window().id)
            .save(folder + QLatin1Char('/') + name);
    }
}

} // namespace

class TournamentOnXTest : public QObject {
    Q_OBJECT
private slots:
    void two_fields_on_the_central_table();
    void a_result_from_while_the_broker_was_down_arrives_once();
    void two_programs_claiming_one_field_are_warned_of();
};

void TournamentOnXTest::two_fields_on_the_central_table() {
    MqttBroker broker(broker_host, 18841);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    FieldOnX a(QStringLiteral("127.0.28.11"), broker, QStringLiteral("Field A"));
    FieldOnX b(QStringLiteral("127.0.28.12"), broker, QStringLiteral("경기장 B"));
    a.name_teams(QStringLiteral("Tigers"), QStringLiteral("독수리"));
    // A name a spreadsheet would take for a formula.
    b.name_teams(QStringLiteral("=Robots"), QString());
    for (FieldOnX *field : {&a, &b}) {
        QVERIFY2(field->camera->start(), qPrintable(field->camera->error_text()));
        QVERIFY(field->program->start());
    }
    // Connected before the table exists: what it shows at first comes retained from the broker.
    TopicRecorder watcher(broker, QStringLiteral("vexlo/v1/field/+/online"));
    QVERIFY(wait_for([&] { return watcher.heard().size() >= 2; }, central_wait_ms,
                     {a.program.get(), b.program.get()}));
    CentralOnX central(broker, QStringLiteral("127.0.28.13"));
    QVERIFY(central.start());
    const QList<ProgramOnX *> programs{a.program.get(), b.program.get(), &central.program};
    QVERIFY(wait_for(
        [&] {
            const QJsonObject feed = central_feed();
            return field_in(feed, "Field A").value("online").toBool() &&
                   field_in(feed, QStringLiteral("경기장 B")).value("online").toBool() &&
                   field_in(feed, "Field A").value("phase").toString() == QLatin1String("idle");
        },
        central_wait_ms, programs));

    // The table's own feed, as a page gets it, with the moment each message came.
    QList<std::pair<qint64, QJsonObject>> heard;
    QWebSocket feed;
    connect(&feed, &QWebSocket::textMessageReceived, this, [&](const QString &text) {
        heard.append(
            {QDateTime::currentMSecsSinceEpoch(), QJsonDocument::fromJson(text.toUtf8()).object()});
    });
    feed.open(QUrl(QStringLiteral("ws://%1:%2/ws").arg(central_host).arg(central_port)));

    QByteArray failure;
    constexpr int match_seconds = 30;
    QVERIFY2(a.start_match(match_seconds, failure), failure.constData());
    QVERIFY2(b.start_match(match_seconds, failure), failure.constData());
    bool shot_taken = false;
    QVERIFY(wait_for(
        [&] {
            if (!shot_taken && !recorded_goals(a.program->record_folder()).isEmpty() &&
                !recorded_goals(b.program->record_folder()).isEmpty()) {
                // Both fields live, with goals on the board.
                QTest::qWait(500);
                keep_screenshot(central, QStringLiteral("tournament-results-live.png"));
                shot_taken = true;
            }
            return record_ended(a.program->record_folder()) &&
                   record_ended(b.program->record_folder());
        },
        (match_seconds + 30) * 1000, programs));

    // Both results on the table, each once, under the ids of the fields' own records.
    QStringList expected =
        recorded_ids(a.program->record_folder()) + recorded_ids(b.program->record_folder());
    expected.sort();
    QVERIFY(wait_for(
        [&] {
            QStringList ids = result_ids(central_feed());
            ids.sort();
            return ids == expected;
        },
        central_wait_ms, programs));
    // With the names the fields gave their teams.
    for (const QJsonValue &value : central_feed().value("results").toArray()) {
        const QJsonObject result = value.toObject();
        const bool on_a = result.value("field").toString() == QLatin1String("Field A");
        QCOMPARE(result.value("team1").toString(),
                 on_a ? QStringLiteral("Tigers") : QStringLiteral("=Robots"));
        QCOMPARE(result.value("team2").toString(), on_a ? QStringLiteral("독수리") : QString());
    }
    // Acknowledged: neither field owes the table anything.
    QVERIFY(wait_for(
        [&] { return QDir(a.unsent_folder()).isEmpty() && QDir(b.unsent_folder()).isEmpty(); },
        central_wait_ms, programs));
    keep_screenshot(central, QStringLiteral("tournament-results.png"));
    // The table's spreadsheet holds the rows of both fields' own records, no more, no less.
    const auto csv_rows = [](const QString &from, const QString &data_home = {}) {
        QTemporaryDir dir;
        QProcessEnvironment environment = program_environment();
        if (!data_home.isEmpty()) {
            environment.insert(QStringLiteral("XDG_DATA_HOME"), data_home);
        }
        const ProgramRun run =
            run_program(dir.path(), 20000, environment, {QStringLiteral("--export-csv"), from});
        QStringList rows = QString::fromUtf8(run.out).split(QStringLiteral("\r\n"));
        rows.removeFirst(); // the header
        rows.removeAll(QString());
        rows.sort();
        return rows;
    };
    QStringList from_fields =
        csv_rows(a.program->record_folder()) + csv_rows(b.program->record_folder());
    from_fields.sort();
    QCOMPARE(from_fields.size(), 2);
    QVERIFY2(from_fields.join('\n').contains(QStringLiteral(",'=Robots,")),
             qPrintable(from_fields.join('\n')));
    QCOMPARE(csv_rows(QStringLiteral("--results"), central.data_home()), from_fields);

    // From each goal on field A to the table's feed: told, not judged.
    QList<qint64> delays;
    for (const Goal &goal : recorded_goals(a.program->record_folder())) {
        for (const auto &[at, message] : heard) {
            const QJsonArray scores = field_in(message, "Field A").value("scores").toArray();
            const QString shown =
                QStringLiteral("%1:%2").arg(scores.at(0).toInt()).arg(scores.at(1).toInt());
            if (at >= goal.at_ms - 50 && shown == goal.scores) {
                delays.append(at - goal.at_ms);
                break;
            }
        }
    }
    std::sort(delays.begin(), delays.end());
    qInfo("goal on a field to the central table, median of %d goals: %lld ms", int(delays.size()),
          delays.value(delays.size() / 2));
    QVERIFY(!delays.isEmpty());

    // A field that vanishes without a word is offline at once, by the broker's will.
    b.program->kill();
    QVERIFY(wait_for(
        [&] {
            return !field_in(central_feed(), QStringLiteral("경기장 B")).value("online").toBool();
        },
        central_wait_ms, programs.mid(0, 1) + programs.mid(2)));
    QVERIFY(field_in(central_feed(), "Field A").value("online").toBool());
}

void TournamentOnXTest::a_result_from_while_the_broker_was_down_arrives_once() {
    MqttBroker broker(broker_host, 18842);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    FieldOnX a(QStringLiteral("127.0.28.14"), broker, QStringLiteral("Field C"));
    QVERIFY2(a.camera->start(), qPrintable(a.camera->error_text()));
    QVERIFY(a.program->start());
    CentralOnX central(broker, QStringLiteral("127.0.28.17"));
    QVERIFY(central.start());
    const QList<ProgramOnX *> programs{a.program.get(), &central.program};
    QVERIFY(wait_for([&] { return field_in(central_feed(), "Field C").value("online").toBool(); },
                     central_wait_ms, programs));

    broker.stop();
    QByteArray failure;
    QVERIFY2(a.start_match(8, failure), failure.constData());
    QVERIFY(wait_for([&] { return record_ended(a.program->record_folder()); }, 40000, programs));
    // Kept on disk while nobody can take it: written just after the record's last line, so
    // looked for once that line is there.
    QVERIFY(wait_for([&] { return QDir(a.unsent_folder()).entryList(QDir::Files).size() == 1; },
                     central_wait_ms, programs));
    QVERIFY(a.program->standard_error().contains("vexlo-cup: tournament broker 127.0.28.10:18842"));

    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    const QStringList expected = recorded_ids(a.program->record_folder());
    QVERIFY(wait_for([&] { return result_ids(central_feed()) == expected; }, 60000, programs));
    QVERIFY(wait_for([&] { return QDir(a.unsent_folder()).isEmpty(); }, central_wait_ms, programs));
    // Once on the table and once in its archive, however often it was sent.
    QCOMPARE(result_ids(central_feed()), expected);
    QCOMPARE(read_file(central.archive()).count('\n'), 1);
    // Nobody's password or camera went out on the page.
    QVERIFY(!QJsonDocument(central_feed()).toJson().contains("plork"));

    // Corrected under the result card: the corrected result takes the first's place on the
    // table, follows it in the archive, and is acknowledged too.
    const auto score1 = [] {
        return central_feed().value("results").toArray().at(0).toObject().value("score1").toInt(-1);
    };
    const int first = score1();
    QVERIFY(first >= 0);
    a.program->click(game_page_centre(*a.program, "team1_up_btn"));
    QVERIFY(wait_for([&] { return score1() == first + 1; }, central_wait_ms, programs));
    QCOMPARE(result_ids(central_feed()), expected);
    QCOMPARE(read_file(central.archive()).count('\n'), 2);
    QVERIFY(wait_for([&] { return QDir(a.unsent_folder()).isEmpty(); }, central_wait_ms, programs));
}

void TournamentOnXTest::two_programs_claiming_one_field_are_warned_of() {
    MqttBroker broker(broker_host, 18843);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    CentralOnX central(broker, QStringLiteral("127.0.28.18"));
    QVERIFY(central.start());
    // No camera needed: the programs only have to be there.
    FieldOnX first(QStringLiteral("127.0.28.15"), broker, QStringLiteral("Field D"));
    QVERIFY(first.program->start());
    const QList<ProgramOnX *> programs{first.program.get(), &central.program};
    QVERIFY(wait_for([&] { return field_in(central_feed(), "Field D").value("online").toBool(); },
                     central_wait_ms, programs));
    QVERIFY(!field_in(central_feed(), "Field D").value("claimed_twice").toBool());
    FieldOnX second(QStringLiteral("127.0.28.16"), broker, QStringLiteral("Field D"));
    QVERIFY(second.program->start());
    QVERIFY(wait_for(
        [&] { return field_in(central_feed(), "Field D").value("claimed_twice").toBool(); },
        central_wait_ms, programs + QList<ProgramOnX *>{second.program.get()}));
    // Both stay connected: each run has a client id of its own.
    QVERIFY(!broker.log().contains("already connected"));
    // The table's page says so too, in a browser.
    HeadlessBrowser browser;
    QVERIFY2(browser.open(QStringLiteral("http://%1:%2/").arg(central_host).arg(central_port)),
             qPrintable(browser.error()));
    QVERIFY2(browser.wait_for(QStringLiteral("document.getElementById('link').textContent === "
                                             "'live' && document.querySelector('.warning') && "
                                             "document.querySelector('.field h2').textContent "
                                             "=== 'Field D'"),
                              central_wait_ms),
             qPrintable(browser.error()));
    // One of them closes: the other is the field, and the warning goes.
    second.program->kill();
    QVERIFY(wait_for(
        [&] {
            const QJsonObject field = field_in(central_feed(), "Field D");
            return field.value("online").toBool() && !field.value("claimed_twice").toBool();
        },
        central_wait_ms, programs));
}

QTEST_MAIN(TournamentOnXTest)
#include "test_tournament_on_x.moc"
