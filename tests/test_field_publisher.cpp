// A field's publisher against a private broker: the retained state and presence, the record's
// lines, results kept until the central table acknowledges them and sent again at the next
// connection, a broker that is down, drops us or refuses the login.
#include "common/board_state.h"
#include "tests/support/mqtt_broker.h"
#include "tests/support/test_support.h"
#include "tournament/field_publisher.h"
#include "tournament/match_result.h"
#include "tournament/tournament_payloads.h"
#include "tournament/tournament_status_view.h"
#include "tournament/tournament_topics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace test_support;
using tournament_topics::Kind;

// Runs a FieldPublisher against a broker on a loopback address and checks what other clients of
// that broker hear. Each test makes an MqttBroker on a port of its own and a Field whose publisher
// connects to it, then waits with a deadline for a link status or for payloads collected by a
// TopicRecorder. Input enters through the Field's BoardState or through record_line, and a result
// leaves the unsent folder when an acknowledgement is published on the field's ack topic. Tests
// that count events or results subscribe their recorder first, since only the state and presence
// are retained for late listeners.
Q_DECLARE_METATYPE(BrokerStatus)

namespace {

const QString broker_host = QStringLiteral("127.0.28.1");
// A deadline, not a delay: QTest::qWaitFor returns as soon as its condition holds. Waits that also
// span a reconnection add 30000, which makes 40 seconds.
constexpr int wait_ms = 10000;
const QString field = QStringLiteral("Field A");

QString topic(Kind kind) {
    return tournament_topics::field_topic(field, kind);
}

// Without a user and password the settings carry empty ones, which is how every test but the login
// one connects. The broker need not be running yet, as only its address is read.
TournamentSettings settings_for(const MqttBroker &broker, const QString &user = {},
                                const QString &password = {}) {
    TournamentSettings settings;
    settings.broker = broker.address();
    settings.user = user;
    settings.password = password;
    settings.field = field;
    return settings;
}

// Only the phase and the scores differ from a default BoardView, so tests tell one published state
// from another by its scores.
BoardView view_with_scores(int team1, int team2) {
    BoardView view;
    view.phase = BoardPhase::playing;
    view.scores = {team1, team2};
    return view;
}

// Raw text rather than built JSON, because record_lines_go_out_as_written compares the published
// bytes with it.
const QByteArray start_line =
    R"({"event":"start","left":60,"team1":0,"team2":0,"time":"2026-05-09T10:00:01.250+01:00"})";
const QByteArray end_line =
    R"({"event":"end","left":0,"result":"team1","team1":1,"team2":0,"time":"2026-05-09T10:01:01.262+01:00"})";

// A finished match's record in `folder`, as the game page leaves it.
QString finished_record(const QString &folder, const QString &stem) {
    // The stem matters: the tests expect it back as the match id. The lines inside are the same
    // for every record, so two matches differ only by their file names.
    const QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".jsonl");
    write_file(path, start_line + '\n' + end_line + '\n');
    return path;
}

// The board's snapshot in a published state, without the field's name and run.
QJsonObject state_of(const QByteArray &payload) {
    // Both names are added on publishing and are not in BoardState::json(), so they must go before
    // the two can be compared. A payload that is not a JSON object gives an empty object, not an
    // error.
    QJsonObject state = QJsonDocument::fromJson(payload).object();
    state.remove(QStringLiteral("field"));
    state.remove(QStringLiteral("run"));
    return state;
}

// Gives an empty string when the payload has no match id, so a comparison with a real id then
// fails.
QString match_id_of(const QByteArray &payload) {
    return QJsonDocument::fromJson(payload).object().value(QStringLiteral("match_id")).toString();
}

// The field program's parts: the board it publishes and the folders it keeps.
struct Field {
    QTemporaryDir dir;
    BoardState state;
    // Declared last so that it is destroyed first, while the board state and the folder it was
    // given still exist. It is null until start() has run, and wait_for dereferences it.
    std::unique_ptr<FieldPublisher> publisher;

    // Only names the folder and does not create it, which lets a test move another Field's folder
    // to this place before start().
    QString unsent_folder() const { return dir.filePath(QStringLiteral("unsent")); }
    // Kept apart from construction so that a test can set the board or prepare the unsent folder
    // before the publisher first sees them.
    void start(const TournamentSettings &settings) {
        publisher = std::make_unique<FieldPublisher>(settings, field, state, unsent_folder());
    }
    // Processes events while it polls, which the publisher needs to make any progress. It looks at
    // the status of the moment, so a status that comes and goes between two polls can be missed.
    bool wait_for(BrokerStatus status) const {
        return QTest::qWaitFor([&] { return publisher->link().status() == status; }, wait_ms);
    }
};

} // namespace

class FieldPublisherTest : public QObject {
    Q_OBJECT
private slots:
    void state_and_presence_are_retained();
    void a_burst_of_changes_is_thinned_to_its_last_state();
    void record_lines_go_out_as_written();
    void a_result_is_sent_until_acknowledged();
    void a_result_of_a_match_played_while_the_broker_was_down();
    void a_correction_outlives_the_first_result_s_acknowledgement();
    void a_table_coming_online_gets_what_it_missed();
    void the_broker_login_data();
    void the_broker_login();
    void a_broker_that_goes_away_is_tried_again();
};

void FieldPublisherTest::state_and_presence_are_retained() {
    MqttBroker broker(broker_host, 18831);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    Field a;
    // Shown before the publisher exists, so the 2:1 can only go out as the state found at
    // connection, not as a change heard later.
    a.state.show(view_with_scores(2, 1));
    a.start(settings_for(broker));
    QVERIFY(a.wait_for(BrokerStatus::connected));
    QVERIFY(a.publisher->run_id().startsWith(QStringLiteral("vexlo-Field A-")));

    // A watcher that comes later gets both from the broker.
    TopicRecorder watcher(broker, QStringLiteral("vexlo/#"));
    // Waits for both topics together, so the order in which the two retained messages arrive does
    // not matter.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !watcher.payloads(topic(Kind::state)).isEmpty() &&
                   !watcher.payloads(topic(Kind::online)).isEmpty();
        },
        wait_ms));
    QCOMPARE(state_of(watcher.payloads(topic(Kind::state)).last()), a.state.json());
    const QJsonObject whose =
        QJsonDocument::fromJson(watcher.payloads(topic(Kind::state)).last()).object();
    QCOMPARE(whose.value("field").toString(), field);
    QCOMPARE(whose.value("run").toString(), a.publisher->run_id());
    const std::optional<Presence> online =
        parse_presence(watcher.payloads(topic(Kind::online)).last());
    QVERIFY(online && online->online);
    QCOMPARE(online->run, a.publisher->run_id());

    // A goodbye leaves "offline" behind, retained, for the same run.
    a.publisher->close();
    // The first payload is the retained "online" and the second the goodbye, so last() below reads
    // the goodbye.
    QVERIFY(QTest::qWaitFor([&] { return watcher.payloads(topic(Kind::online)).size() == 2; },
                            wait_ms));
    const std::optional<Presence> offline =
        parse_presence(watcher.payloads(topic(Kind::online)).last());
    QVERIFY(offline && !offline->online);
    QCOMPARE(offline->run, a.publisher->run_id());
    // This recorder subscribes after the goodbye was heard, so what it receives is the broker's
    // retained copy. Encoding the parsed presence again must give the same bytes.
    TopicRecorder later(broker, topic(Kind::online));
    QVERIFY(
        QTest::qWaitFor([&] { return !later.payloads(topic(Kind::online)).isEmpty(); }, wait_ms));
    QCOMPARE(later.payloads(topic(Kind::online)).last(), presence_payload(*offline));
}

void FieldPublisherTest::a_burst_of_changes_is_thinned_to_its_last_state() {
    MqttBroker broker(broker_host, 18832);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    TopicRecorder watcher(broker, topic(Kind::state));
    QVERIFY(watcher.wait_until_subscribed());
    Field a;
    a.start(settings_for(broker));
    QVERIFY(a.wait_for(BrokerStatus::connected));
    // The state sent on connecting is awaited and then cleared, so that the count below covers the
    // burst alone.
    QVERIFY(
        QTest::qWaitFor([&] { return !watcher.payloads(topic(Kind::state)).isEmpty(); }, wait_ms));
    watcher.clear();
    // Thirty changes in one go, as fast as the page could make them.
    for (int i = 1; i <= 30; ++i) {
        // The loop never returns to the event loop, so the changes from 1:0 to 30:0 come without a
        // pause and the last one is 30:0.
        a.state.show(view_with_scores(i, 0));
    }
    const QJsonObject last = a.state.json();
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<QByteArray> heard = watcher.payloads(topic(Kind::state));
            return !heard.isEmpty() && state_of(heard.last()) == last;
        },
        wait_ms));
    // Let anything still held back arrive.
    QTest::qWait(3 * FieldPublisher::least_gap_ms);
    const QList<QByteArray> heard = watcher.payloads(topic(Kind::state));
    // The wait above ends once 30:0 is heard, so surplus messages could only be counted after the
    // extra pause. The exact number depends on timing, hence a bound: at most 3 messages for 30
    // changes, with 30:0 still the last.
    QVERIFY2(heard.size() <= 3, qPrintable(QString::number(heard.size())));
    QCOMPARE(state_of(heard.last()), last);
}

void FieldPublisherTest::record_lines_go_out_as_written() {
    MqttBroker broker(broker_host, 18833);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    TopicRecorder watcher(broker, topic(Kind::event));
    QVERIFY(watcher.wait_until_subscribed());
    Field a;
    a.start(settings_for(broker));
    QVERIFY(a.wait_for(BrokerStatus::connected));
    const QByteArray goal =
        R"({"event":"goal","left":47,"team":1,"team1":1,"team2":0,"time":"2026-05-09T10:00:14.031+01:00"})";
    for (const QByteArray &line : {start_line, goal}) {
        // No file is ever written at this path: lines that do not end a match go out without their
        // record being there.
        a.publisher->record_line(line, a.dir.filePath(QStringLiteral("record.jsonl")));
    }
    QVERIFY(
        QTest::qWaitFor([&] { return watcher.payloads(topic(Kind::event)).size() == 2; }, wait_ms));
    // Comparing the whole lists checks the order as well as the bytes.
    QCOMPARE(watcher.payloads(topic(Kind::event)), (QList<QByteArray>{start_line, goal}));
    // No line but an ending one makes a result.
    QCOMPARE(a.publisher->unsent_count(), 0);
}

void FieldPublisherTest::a_result_is_sent_until_acknowledged() {
    MqttBroker broker(broker_host, 18834);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    TopicRecorder watcher(broker, topic(Kind::result));
    QVERIFY(watcher.wait_until_subscribed());
    Field a;
    a.start(settings_for(broker));
    QVERIFY(a.wait_for(BrokerStatus::connected));
    // finished_record writes the file while the arguments are evaluated, so the record is complete
    // on disk before the publisher is told of its ending line.
    a.publisher->record_line(end_line, finished_record(a.dir.path(), "2026-05-09T09-00-01Z"));
    QVERIFY(QTest::qWaitFor([&] { return watcher.payloads(topic(Kind::result)).size() == 1; },
                            wait_ms));
    const QString match_id = match_id_of(watcher.payloads(topic(Kind::result)).first());
    QCOMPARE(match_id, QStringLiteral("2026-05-09T09-00-01Z"));
    // Sending alone does not remove a result; it still counts as unsent until the acknowledgement.
    QCOMPARE(a.publisher->unsent_count(), 1);

    // Unacknowledged, it goes again at the next connection.
    broker.stop();
    // The publisher must have noticed the loss before the broker returns, so that what follows is
    // really a new connection.
    QVERIFY(a.wait_for(BrokerStatus::connecting));
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    // The watcher lost its connection with the broker too, and can hear the second sending only
    // once it is subscribed again.
    QVERIFY(watcher.wait_until_subscribed());
    // The payload from before the restart is still in the recorder, so the repeat makes two. The
    // longer deadline leaves time for the publisher's next attempt to connect.
    QVERIFY(QTest::qWaitFor([&] { return watcher.payloads(topic(Kind::result)).size() == 2; },
                            wait_ms + 30000));
    QCOMPARE(match_id_of(watcher.payloads(topic(Kind::result)).last()), match_id);

    // Acknowledged: it is off the disk and never sent again.
    QVERIFY(
        watcher.link().publish(tournament_topics::ack_topic(field), ack_payload(match_id), false));
    QVERIFY(QTest::qWaitFor([&] { return a.publisher->unsent_count() == 0; }, wait_ms));
    // A new UnsentResults on the same folder shows what is on disk, independently of the
    // publisher's own count.
    QCOMPARE(UnsentResults(a.unsent_folder()).count(), 0);
    // The first publisher is gone before the next recorder subscribes, so any result heard from
    // here on would come from the second one or be a retained copy.
    a.publisher.reset();
    TopicRecorder everything(broker, QStringLiteral("vexlo/v1/field/Field A/#"));
    QVERIFY(everything.wait_until_subscribed());
    Field again;
    // Gives the second Field exactly what the first left behind, as if the program had been
    // started again on the same folder.
    QVERIFY(QDir().rename(a.unsent_folder(), again.unsent_folder()));
    again.start(settings_for(broker));
    QVERIFY(again.wait_for(BrokerStatus::connected));
    // A line written after connecting comes after anything sent on connecting.
    again.publisher->record_line(start_line, again.dir.filePath(QStringLiteral("r.jsonl")));
    QVERIFY(QTest::qWaitFor([&] { return !everything.payloads(topic(Kind::event)).isEmpty(); },
                            wait_ms));
    // An absence cannot be waited for, so the event line serves as the marker: once it has
    // arrived, a result sent on connecting would have arrived before it.
    QCOMPARE(everything.payloads(topic(Kind::result)).size(), 0);
}

void FieldPublisherTest::a_result_of_a_match_played_while_the_broker_was_down() {
    // Constructed but not started: the settings need its address, while nothing listens there yet.
    MqttBroker broker(broker_host, 18835);
    Field a;
    a.start(settings_for(broker));
    // The match goes on without it: the result waits on disk.
    a.publisher->record_line(end_line, finished_record(a.dir.path(), "2026-05-09T09-30-00Z"));
    // Nothing is waited for here: the count, the connecting status and its cause must already be
    // in place when start and record_line return.
    QCOMPARE(a.publisher->unsent_count(), 1);
    QCOMPARE(a.publisher->link().status(), BrokerStatus::connecting);
    QVERIFY(!a.publisher->link().cause().isEmpty());
    QCOMPARE(TournamentStatusView::words(*a.publisher),
             QStringLiteral("Tournament · Field A: connecting… · unsent results 1"));

    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    TopicRecorder watcher(broker, topic(Kind::result));
    QVERIFY(watcher.wait_until_subscribed());
    QVERIFY(QTest::qWaitFor([&] { return !watcher.payloads(topic(Kind::result)).isEmpty(); },
                            wait_ms + 30000));
    QCOMPARE(match_id_of(watcher.payloads(topic(Kind::result)).first()),
             QStringLiteral("2026-05-09T09-30-00Z"));
    QVERIFY(watcher.link().publish(tournament_topics::ack_topic(field),
                                   ack_payload(QStringLiteral("2026-05-09T09-30-00Z")), false));
    QVERIFY(QTest::qWaitFor([&] { return a.publisher->unsent_count() == 0; }, wait_ms));
    QCOMPARE(watcher.payloads(topic(Kind::result)).size(), 1);
    // The unsent part of the text disappears at zero instead of showing "unsent results 0".
    QCOMPARE(TournamentStatusView::words(*a.publisher),
             QStringLiteral("Tournament · Field A: connected"));
}

void FieldPublisherTest::a_correction_outlives_the_first_result_s_acknowledgement() {
    MqttBroker broker(broker_host, 18839);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    TopicRecorder table(broker, topic(Kind::result));
    QVERIFY(table.wait_until_subscribed());
    Field a;
    a.start(settings_for(broker));
    QVERIFY(a.wait_for(BrokerStatus::connected));
    const QString record = finished_record(a.dir.path(), "2026-05-09T09-00-01Z");
    a.publisher->record_line(end_line, record);
    // Corrected under the result card before the table's acknowledgement came back.
    const QByteArray correction =
        R"({"event":"end","left":0,"result":"draw","team1":1,"team2":1,"time":"2026-05-09T10:01:21.262+01:00"})";
    // The correction is a second ending line after the first, in the same file. The path stays the
    // same, so both results carry the same match id.
    write_file(record, start_line + '\n' + end_line + '\n' + correction + '\n');
    a.publisher->record_line(correction, record);
    // Another match's result, acknowledged after the first one's: once that is gone, the
    // acknowledgement before it has been handled.
    a.publisher->record_line(end_line, finished_record(a.dir.path(), "2026-05-09T09-30-00Z"));
    QVERIFY(
        QTest::qWaitFor([&] { return table.payloads(topic(Kind::result)).size() == 3; }, wait_ms));
    // Three payloads were sent but two are kept: the correction took the place of the first result
    // of its match, and the other match has its own.
    QCOMPARE(a.publisher->unsent_count(), 2);
    const auto ended_of = [](const QByteArray &payload) {
        return parse_result_payload(payload)->ended;
    };
    const QList<QByteArray> sent = table.payloads(topic(Kind::result));
    QCOMPARE(match_id_of(sent[1]), match_id_of(sent[0]));
    // The match id alone cannot tell a result from its correction, so the ending time goes along:
    // 10:01:01.262 for the first, 10:01:21.262 for the correction.
    const auto acknowledge = [&](const QByteArray &payload) {
        return table.link().publish(tournament_topics::ack_topic(field),
                                    ack_payload(match_id_of(payload), ended_of(payload)), false);
    };
    QVERIFY(acknowledge(sent[0]));
    QVERIFY(acknowledge(sent[2]));
    // The first acknowledgement names an ending time no longer kept for that match and removes
    // nothing; the second removes the other match, so 2 becomes 1. The count alone would not show
    // which one stayed, so the kept payload is compared as well.
    QVERIFY(QTest::qWaitFor([&] { return a.publisher->unsent_count() == 1; }, wait_ms));
    const QList<UnsentResult> kept = UnsentResults(a.unsent_folder()).all();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().payload, sent[1]);
    // Team 2 has 1 in the correction and 0 in the first result.
    QCOMPARE(parse_result_payload(kept.first().payload)->scores[1], 1);

    // The correction's own acknowledgement removes it.
    QVERIFY(acknowledge(sent[1]));
    QVERIFY(QTest::qWaitFor([&] { return a.publisher->unsent_count() == 0; }, wait_ms));
}

void FieldPublisherTest::a_table_coming_online_gets_what_it_missed() {
    MqttBroker broker(broker_host, 18836);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    Field a;
    a.start(settings_for(broker));
    QVERIFY(a.wait_for(BrokerStatus::connected));
    // Sent while no table listened.
    a.publisher->record_line(end_line, finished_record(a.dir.path(), "2026-05-09T11-00-00Z"));
    TopicRecorder table(broker, topic(Kind::result));
    QVERIFY(table.wait_until_subscribed());
    // The table subscribes before it announces itself, so that results sent in answer to its
    // presence find it listening.
    QVERIFY(table.link().publish(QLatin1String(tournament_topics::central_online),
                                 presence_payload({true, QStringLiteral("table")}), true));
    QVERIFY(
        QTest::qWaitFor([&] { return table.payloads(topic(Kind::result)).size() == 1; }, wait_ms));
    QCOMPARE(match_id_of(table.payloads(topic(Kind::result)).first()),
             QStringLiteral("2026-05-09T11-00-00Z"));
}

void FieldPublisherTest::the_broker_login_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Q_DECLARE_METATYPE at the top lets this enum travel in the test table's QVariant cells.
    QTest::addColumn<BrokerStatus>("status");
    QTest::newRow("the right one") << "field"
                                   << "s3cret word" << BrokerStatus::connected;
    QTest::newRow("a wrong password") << "field"
                                      << "guess" << BrokerStatus::refused;
    QTest::newRow("no login") << ""
                              << "" << BrokerStatus::refused;
}

void FieldPublisherTest::the_broker_login() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(BrokerStatus, status);
    MqttBroker broker(broker_host, 18837);
    // The login is set before the broker starts. The rows can share one port because each row's
    // broker is destroyed before the next row runs.
    QVERIFY(broker.require_login(QStringLiteral("field"), QStringLiteral("s3cret word")));
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    Field a;
    a.start(settings_for(broker, user, password));
    QVERIFY(a.wait_for(status));
    if (status == BrokerStatus::refused) {
        QVERIFY2(a.publisher->link().cause().contains(QLatin1String("not authorised")),
                 qPrintable(a.publisher->link().cause()));
        // Refused it stays, through the broker's closing of the connection.
        QTest::qWait(300);
        // Unlike a lost connection, which goes back to connecting, a refusal must not be
        // overwritten when the broker then closes the link.
        QCOMPARE(a.publisher->link().status(), BrokerStatus::refused);
    }
    // Checked for every row, connected or refused: the cause is text for people to read and must
    // not carry the password.
    QVERIFY(!a.publisher->link().cause().contains(QLatin1String("s3cret")));
}

void FieldPublisherTest::a_broker_that_goes_away_is_tried_again() {
    MqttBroker broker(broker_host, 18838);
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    Field a;
    a.start(settings_for(broker));
    QVERIFY(a.wait_for(BrokerStatus::connected));
    // Empty while connected, so the cause checked after the stop can only come from the lost
    // connection.
    QVERIFY(a.publisher->link().cause().isEmpty());
    broker.stop();
    QVERIFY(a.wait_for(BrokerStatus::connecting));
    QVERIFY2(a.publisher->link().cause().contains(QLatin1String("closed the connection")),
             qPrintable(a.publisher->link().cause()));
    // Changes meanwhile are not kept: the state of the moment goes at the next connection.
    a.state.show(view_with_scores(3, 3));
    QVERIFY2(broker.start(), qPrintable(broker.error_text()));
    // The state is retained, so it does not matter whether this watcher or the publisher reaches
    // the restarted broker first.
    TopicRecorder watcher(broker, topic(Kind::state));
    QVERIFY(a.wait_for(BrokerStatus::connected));
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<QByteArray> heard = watcher.payloads(topic(Kind::state));
            // The 3:3 was shown while the broker was down, so hearing it proves that the current
            // state is sent on reconnecting.
            return !heard.isEmpty() && state_of(heard.last()) == a.state.json();
        },
        wait_ms));
}

// A QCoreApplication is enough: it supplies the event loop the waits need, and
// TournamentStatusView::words is called without creating a view.
QTEST_GUILESS_MAIN(FieldPublisherTest)
#include "test_field_publisher.moc"
