// The live page's server: plain HTTP and a WebSocket on one port, read-only, against real
// sockets on a loopback address.
#include "common/board_state.h"
#include "console/board_server.h"
#include "console/match_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

// addColumn and QFETCH pass these enums through Qt's metatype system. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(MatchPhase)
Q_DECLARE_METATYPE(LastScorer)
Q_DECLARE_METATYPE(RefereeState)

namespace {

// Server binds to this address and exchange connects to it, but Watcher spells it out again in its
// URL, so the two must change together.
const QHostAddress loopback(QStringLiteral("127.0.27.1"));

// The whole answer to `request`, as the server sent it before closing.
QByteArray exchange(quint16 port, const QByteArray &request) {
    QTcpSocket socket;
    socket.connectToHost(loopback, port);
    // This wait blocks without turning the event loop. It still succeeds, because the system
    // completes a TCP connection to a listening port before the server accepts it.
    if (!socket.waitForConnected(5000)) {
        // With no connection the answer is empty, so its status line is empty too and the caller's
        // comparison fails.
        return {};
    }
    // write() only queues the bytes. They leave while qWaitFor turns the event loop, which the
    // server object on this same thread needs as well.
    socket.write(request);
    QByteArray answer;
    // Whatever came by then: the caller compares it.
    (void)QTest::qWaitFor(
        [&] {
            // Each check drains what has come, and the server's close marks the end of the answer.
            // An answer left open therefore costs the full five seconds and comes back as far as
            // it got.
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    // The last read picks up bytes that arrived after the final check.
    return answer + socket.readAll();
}

// The protocol version stays in: an answer that begins "HTTP/1.1 200 OK\r\n" gives "HTTP/1.1 200
// OK".
QByteArray status_of(const QByteArray &answer) {
    return answer.left(answer.indexOf("\r\n"));
}

// Needs an answer with a complete head. The 4 skips the blank line's "\r\n\r\n", so what is left
// is exactly the body.
QByteArray body_of(const QByteArray &answer) {
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

// The path goes into the request line as it is, with no encoding or tidying.
QByteArray get(quint16 port, const QByteArray &path) {
    return exchange(port, "GET " + path + " HTTP/1.1\r\nHost: board\r\n\r\n");
}

// A watcher on the feed that keeps every message it got.
struct Watcher {
    QWebSocket socket;
    QList<QJsonObject> messages;

    // The handler is connected before the socket opens, so the message sent on joining can't be
    // missed. The constructor returns before the handshake is done, so a test waits for a message
    // before it relies on the connection.
    explicit Watcher(quint16 port) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            // Text that is not a JSON object is kept as an empty object, so it still counts as a
            // message and then fails the comparison of its fields.
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        socket.open(QUrl(QStringLiteral("ws://127.0.27.1:%1/ws").arg(port)));
    }
    // Counts all messages since the socket opened, not new ones: after one message, waiting for 3
    // means waiting for two more.
    bool wait_for_messages(int count) {
        return QTest::qWaitFor([&] { return messages.size() >= count; }, 5000);
    }
};

// The order of the members matters. The server's constructor takes the state and the records path,
// so both are declared before it, and they outlive it because members are destroyed in reverse
// order.
struct Server {
    BoardState state;
    QTemporaryDir records;
    BoardServer server;

    explicit Server(int least_gap_ms = BoardServer::default_least_gap_ms)
        : server(state, records.path(), least_gap_ms) {}

    // Port 0 asks the system for a free port, so tests don't collide. The number is known once
    // listening has begun, so port() is of use only after start() has succeeded.
    bool start() { return server.listen({loopback, 0}); }
    quint16 port() const { return server.address().port; }
};

} // namespace

// QtTest finds the private slots through the meta-object and runs them in the order declared. A
// slot whose name ends in _data is not a test itself: it fills the rows for the slot of the same
// name, which then runs once for each row. Tests that need a server build their own, so no state
// passes from one to the next.
class BoardServerTest : public QObject {
    Q_OBJECT
private slots:
    void listen_addresses_data();
    void listen_addresses();
    void a_port_in_use_is_refused_with_its_reason();
    void watcher_gets_the_state_at_once_and_each_change();
    void changes_in_a_burst_reach_a_watcher_as_their_last_state();
    void watcher_is_told_once_a_second_of_a_quiet_match();
    void watcher_that_stops_reading_is_passed_over();
    void message_from_a_watcher_closes_its_connection();
    void state_json_for_each_phase_data();
    void state_json_for_each_phase();
    void refused_methods_and_paths_data();
    void refused_methods_and_paths();
    void page_lists_the_matches_of_today_newest_first();
};

void BoardServerTest::listen_addresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::newRow("loopback") << "127.0.0.1:8080"
                              << "127.0.0.1" << 8080;
    QTest::newRow("everywhere") << "0.0.0.0:80"
                                << "0.0.0.0" << 80;
    QTest::newRow("IPv6 in brackets") << "[::1]:9000"
                                      << "::1" << 9000;
    QTest::newRow("highest port") << "127.0.0.2:65535"
                                  << "127.0.0.2" << 65535;
    // Refused as text, although listen() itself takes port 0, as Server::start does. In the
    // refused rows the port column is filler that the test does not read.
    QTest::newRow("port 0") << "127.0.0.1:0"
                            << "" << 0;
    // One above the highest 16-bit port, 65535, which the row above accepts.
    QTest::newRow("port too high") << "127.0.0.1:65536"
                                   << "" << 0;
    QTest::newRow("no port") << "127.0.0.1"
                             << "" << 0;
    QTest::newRow("host name") << "localhost:8080"
                               << "" << 0;
    QTest::newRow("not an address") << "300.1.1.1:8080"
                                    << "" << 0;
    // "::1:8080" is a valid IPv6 address as a whole, so the port can't be told from the address
    // without brackets.
    QTest::newRow("IPv6 bare") << "::1:8080"
                               << "" << 0;
    QTest::newRow("path after it") << "127.0.0.1:8080/x"
                                   << "" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
}

void BoardServerTest::listen_addresses() {
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(int, port);
    const auto parsed = parse_listen_address(text);
    // Acceptance is checked first, for both kinds of row; the address and port are compared only
    // where there is a parsed value to read.
    QCOMPARE(parsed.has_value(), !address.isEmpty());
    if (parsed) {
        QCOMPARE(parsed->address, QHostAddress(address));
        QCOMPARE(int(parsed->port), port);
    }
}

void BoardServerTest::a_port_in_use_is_refused_with_its_reason() {
    Server first;
    QVERIFY(first.start());
    Server second;
    // The second server asks for the very address and port the first one holds. The failure must
    // show in all three ways: the return value, is_listening() and a reason. The wording of the
    // reason is left open.
    QVERIFY(!second.server.listen({loopback, first.port()}));
    QVERIFY(!second.server.is_listening());
    QVERIFY(!second.server.error().isEmpty());
    // The first goes on serving.
    QCOMPARE(status_of(get(first.port(), "/state.json")), QByteArray("HTTP/1.1 200 OK"));
}

void BoardServerTest::watcher_gets_the_state_at_once_and_each_change() {
    Server s;
    QVERIFY(s.start());
    BoardView view;
    view.scores = {2, 1};
    // Shown before anyone watches, so the first message has to come from joining and not from a
    // change.
    s.state.show(view);
    Watcher watcher(s.port());
    QVERIFY(watcher.wait_for_messages(1));
    // Compares the whole object, seq included: the feed and the state must tell the same thing.
    QCOMPARE(watcher.messages[0], s.state.json());
    QCOMPARE(s.server.client_count(), 1);

    // Later than the least gap after the first message, so it goes at once.
    QTest::qWait(BoardServer::default_least_gap_ms + 20);
    view.scores = {3, 1};
    s.state.show(view);
    // The second message must be the change itself. The wait above has to stay well under a
    // second, or the repeat sent in a quiet match could take its place in the list.
    QVERIFY(watcher.wait_for_messages(2));
    QCOMPARE(watcher.messages[1].value("teams").toArray()[0].toObject().value("score").toInt(), 3);
    QCOMPARE(watcher.messages[1].value("seq").toInt(),
             watcher.messages[0].value("seq").toInt() + 1);

    watcher.socket.close();
    // Closing takes an exchange with the server, so the count drops some time after close()
    // returns.
    QVERIFY(QTest::qWaitFor([&] { return s.server.client_count() == 0; }, 5000));
}

void BoardServerTest::changes_in_a_burst_reach_a_watcher_as_their_last_state() {
    Server s;
    QVERIFY(s.start());
    Watcher watcher(s.port());
    QVERIFY(watcher.wait_for_messages(1));
    BoardView view;
    // The loop does not return to the event loop, so the fifty changes come in quick succession.
    // Each value differs from the one before, so each counts as a change.
    for (int i = 1; i <= 50; ++i) {
        view.seconds_left = i;
        s.state.show(view);
    }
    // Waits for the last value and not for a number of messages, because that number depends on
    // timing.
    QVERIFY(
        QTest::qWaitFor([&] { return watcher.messages.last().value("left").toInt() == 50; }, 5000));
    // Fifty changes within a gap are told in a message or two, not fifty.
    QVERIFY2(watcher.messages.size() <= 3, qPrintable(QString::number(watcher.messages.size())));
    // seq counts changes of the state, not messages sent, so it reaches 50 although most of the
    // states were not sent.
    QCOMPARE(watcher.messages.last().value("seq").toInt(), 50);
}

void BoardServerTest::watcher_is_told_once_a_second_of_a_quiet_match() {
    Server s;
    QVERIFY(s.start());
    Watcher watcher(s.port());
    QVERIFY(watcher.wait_for_messages(1));
    // Nothing changes; the page still hears from the program, so it knows the link is up.
    QVERIFY(watcher.wait_for_messages(3));
    // The first message came on joining and the next two are repeats, about two seconds in all.
    // They are equal down to seq, so a repeat must not count as a change.
    QCOMPARE(watcher.messages[2], watcher.messages[0]);
}

void BoardServerTest::watcher_that_stops_reading_is_passed_over() {
    Server s(0); // every change a message of its own
    QVERIFY(s.start());
    // A plain socket, because the test has to hold back reading, which QWebSocket does by itself.
    // The upgrade request is therefore written by hand.
    QTcpSocket stuck;
    stuck.connectToHost(loopback, s.port());
    QVERIFY(stuck.waitForConnected(5000));
    stuck.write("GET /ws HTTP/1.1\r\nHost: board\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // The server counts the client once the upgrade is done; only then does the test limit its
    // reading.
    QVERIFY(QTest::qWaitFor([&] { return s.server.client_count() == 1; }, 5000));
    // It reads no more than this: the rest waits in the system, then in the server.
    stuck.setReadBufferSize(4096);
    // A second, normal watcher shows that the stalled one does not hold up the others.
    Watcher reading(s.port());
    QVERIFY(reading.wait_for_messages(1));

    // Far more than the system holds for a socket that is not read.
    constexpr int changes = 100000;
    BoardView view;
    qint64 most_waiting = 0;
    for (int i = 1; i <= changes; ++i) {
        view.seconds_left = i;
        s.state.show(view);
        // Measured after each change, before the event loop can drain anything, so the peak is not
        // missed.
        most_waiting = std::max(most_waiting, s.server.longest_queue_bytes());
        // Gives the sockets a turn to move bytes, a hundred times in all. Without it the normal
        // watcher would get nothing until the loop ended.
        if (i % 1000 == 0) {
            QCoreApplication::processEvents();
        }
    }
    // Taken after the loop, when seq and seconds_left both have their six digits, so no earlier
    // message of the loop is longer.
    const qint64 one_message = s.state.json_text().size() + 8;
    // The queue may pass its limit by two messages at most, however many changes there were. A
    // server that queued every state would go far beyond that.
    QVERIFY2(most_waiting <= BoardServer::full_queue_bytes + 2 * one_message,
             qPrintable(QString::number(most_waiting)));
    // Searched for in the raw stream, which works because a server sends WebSocket frames
    // unmasked. The comma keeps a longer number from matching, and it is there because "teams" and
    // "v" follow seq in the sorted keys.
    const QByteArray last = "\"seq\":" + QByteArray::number(changes) + ",";
    QVERIFY(QTest::qWaitFor([&] { return reading.messages.last().value("seq").toInt() == changes; },
                            10000));

    // Once it reads again it is brought up to the state of that moment.
    stuck.setReadBufferSize(0);
    QByteArray got;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Gathers everything, starting with the answer to the upgrade and the older states,
            // because the text looked for may be split between two reads.
            got += stuck.readAll();
            return got.contains(last);
        },
        20000));
}

void BoardServerTest::message_from_a_watcher_closes_its_connection() {
    Server s;
    QVERIFY(s.start());
    Watcher watcher(s.port());
    QVERIFY(watcher.wait_for_messages(1));
    // The feed goes one way. A text that looks like a command must not be obeyed, and the sender
    // loses its connection.
    watcher.socket.sendTextMessage(QStringLiteral("{\"reset\":true}"));
    QVERIFY(QTest::qWaitFor(
        [&] { return watcher.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    // The code comes from the server's close frame, so it shows a deliberate refusal and not a
    // dropped connection.
    QCOMPARE(watcher.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QVERIFY(QTest::qWaitFor([&] { return s.server.client_count() == 0; }, 5000));
}

// Neighbouring rows differ in what decides the phase. Idle and result both have a match that is
// not running, and start_flag 0 or 1 tells them apart. Playing and goal both have a scorer, and
// the referee's state decides.
void BoardServerTest::state_json_for_each_phase_data() {
    QTest::addColumn<MatchPhase>("match");
    QTest::addColumn<int>("start_flag");
    QTest::addColumn<LastScorer>("scorer");
    QTest::addColumn<RefereeState>("referee");
    QTest::addColumn<bool>("kickoff_shown");
    QTest::addColumn<QString>("phase");
    QTest::newRow("idle") << MatchPhase::not_running << 0 << LastScorer::none
                          << RefereeState::waiting_for_ball << false << "idle";
    QTest::newRow("waiting") << MatchPhase::running << 1 << LastScorer::none
                             << RefereeState::waiting_for_ball << false << "waiting";
    QTest::newRow("kickoff") << MatchPhase::running << 1 << LastScorer::none
                             << RefereeState::in_play << true << "kickoff";
    QTest::newRow("playing") << MatchPhase::running << 1 << LastScorer::team2
                             << RefereeState::in_play << false << "playing";
    QTest::newRow("paused") << MatchPhase::paused << 0 << LastScorer::none << RefereeState::in_play
                            << false << "paused";
    QTest::newRow("goal") << MatchPhase::running << 1 << LastScorer::team1
                          << RefereeState::waiting_for_ball << false << "goal";
    QTest::newRow("result") << MatchPhase::not_running << 1 << LastScorer::team1
                            << RefereeState::waiting_for_ball << false << "result";
}

void BoardServerTest::state_json_for_each_phase() {
    QFETCH(MatchPhase, match);
    QFETCH(int, start_flag);
    QFETCH(LastScorer, scorer);
    QFETCH(RefereeState, referee);
    QFETCH(bool, kickoff_shown);
    QFETCH(QString, phase);
    Server s;
    QVERIFY(s.start());
    GameFlags flags;
    // The phase of the match travels in cam_calibration_flag and the last scorer in text_flag,
    // whatever the names suggest.
    flags.cam_calibration_flag = match;
    flags.start_flag = start_flag;
    flags.text_flag = scorer;
    BoardView view;
    view.phase = board_phase(flags, referee, kickoff_shown);
    // Separate from the phase: waiting, kickoff, playing and goal all have running true.
    view.running = match == MatchPhase::running;
    view.scorer = static_cast<int>(scorer);
    view.scores = {4, 2};
    view.seconds_left = 77;
    s.state.show(view);

    const QByteArray answer = get(s.port(), "/state.json");
    QCOMPARE(status_of(answer), QByteArray("HTTP/1.1 200 OK"));
    // The line breaks on both sides pin the whole header line, so an added charset would fail
    // here.
    QVERIFY(answer.contains("\r\nContent-Type: application/json\r\n"));
    // A body that is not JSON gives an empty object, and the check of "v" then fails with 0
    // instead of 1.
    const QJsonObject json = QJsonDocument::fromJson(body_of(answer)).object();
    QCOMPARE(json.value("v").toInt(), 1);
    QCOMPARE(json.value("phase").toString(), phase);
    QCOMPARE(json.value("running").toBool(), match == MatchPhase::running);
    QCOMPARE(json.value("scorer").toInt(), static_cast<int>(scorer));
    QCOMPARE(json.value("left").toInt(), 77);
    QCOMPARE(json.value("teams").toArray()[0].toObject().value("score").toInt(), 4);
    QCOMPARE(json.value("teams").toArray()[1].toObject().value("score").toInt(), 2);
}

// The rows fix the order of the checks: the path first, then the method, then the upgrade. So POST
// to a known path is 405, POST to an unknown one is 404, and a plain GET of /ws gets as far as
// 426.
void BoardServerTest::refused_methods_and_paths_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    const QByteArray tail = " HTTP/1.1\r\nHost: board\r\n\r\n";
    QTest::newRow("GET /") << "GET /" + tail << QByteArray("200 OK");
    QTest::newRow("GET /state.json with a query")
        << "GET /state.json?t=1" + tail << QByteArray("200 OK");
    QTest::newRow("GET /feed.js") << "GET /feed.js" + tail << QByteArray("200 OK");
    QTest::newRow("POST /") << "POST /" + tail << QByteArray("405 Method Not Allowed");
    QTest::newRow("POST /feed.js")
        << "POST /feed.js" + tail << QByteArray("405 Method Not Allowed");
    QTest::newRow("PUT /state.json")
        << "PUT /state.json" + tail << QByteArray("405 Method Not Allowed");
    QTest::newRow("DELETE /ws") << "DELETE /ws" + tail << QByteArray("405 Method Not Allowed");
    QTest::newRow("HEAD /") << "HEAD /" + tail << QByteArray("405 Method Not Allowed");
    QTest::newRow("upgrade by POST")
        << QByteArray("POST /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n")
        << QByteArray("405 Method Not Allowed");
    QTest::newRow("GET /ws without an upgrade")
        << "GET /ws" + tail << QByteArray("426 Upgrade Required");
    QTest::newRow("GET /index.html") << "GET /index.html" + tail << QByteArray("404 Not Found");
    // The path is matched as sent and not resolved against a folder, so climbing out of one finds
    // nothing.
    QTest::newRow("GET a file by a climb")
        << "GET /../camera.ini" + tail << QByteArray("404 Not Found");
    QTest::newRow("GET /state.json/") << "GET /state.json/" + tail << QByteArray("404 Not Found");
    QTest::newRow("POST elsewhere") << "POST /cgi-bin/x" + tail << QByteArray("404 Not Found");
    QTest::newRow("upgrade elsewhere")
        << QByteArray("GET /feed HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n")
        << QByteArray("404 Not Found");
    QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n") << QByteArray("400 Bad Request");
    // This request has no line end at all. The server must refuse it by its size, without waiting
    // for the head to finish.
    QTest::newRow("head too long")
        << "GET /" + QByteArray(9000, 'a') << QByteArray("431 Request Header Fields Too Large");
}

void BoardServerTest::refused_methods_and_paths() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    Server s;
    QVERIFY(s.start());
    // exchange returns when the server closes, so each of these answers, refusals included, must
    // end with a close.
    const QByteArray answer = exchange(s.port(), request);
    QCOMPARE(status_of(answer), "HTTP/1.1 " + status);
    if (request.startsWith("GET /feed.js")) {
        QVERIFY(answer.contains("function followFeed(show)"));
    }
    // HTTP requires a 405 to name the methods that are allowed.
    if (status.startsWith("405")) {
        QVERIFY(answer.contains("\r\nAllow: GET\r\n"));
    }
    // Whatever came, the server goes on answering.
    QCOMPARE(status_of(get(s.port(), "/state.json")), QByteArray("HTTP/1.1 200 OK"));
}

void BoardServerTest::page_lists_the_matches_of_today_newest_first() {
    Server s;
    QVERIFY(s.start());
    const QDateTime now = QDateTime::currentDateTime();
    // Fixed at 00:00:30 today, so the times on the page don't depend on when the test runs.
    const QDateTime morning(now.date(), QTime(0, 0, 30));
    // Writes into the folder the server was given, after the server started, so the page must show
    // records made since then.
    MatchRecord record(s.records.path());
    // Yesterday's match, begun and ended at midnight's edge: not today's.
    QVERIFY(record.begin(MatchEvent::start, {300, 0, 0}, morning.addDays(-1).addSecs(-60)));
    // The match began 60 seconds before this goal, on the date before. Its 9 : 0 appears in no
    // other match, so one search can prove it absent.
    QVERIFY(record.write(MatchEvent::goal, {200, 9, 0}, 1, morning.addDays(-1)));
    QVERIFY(record.write(MatchEvent::end, {0, 9, 0}, 0, morning.addDays(-1)));
    // Two of today: one played out, one reset; and one under way.
    QVERIFY(record.begin(MatchEvent::start, {300, 0, 0}, morning));
    // The braces hold the seconds left and the two scores: 50 seconds into a match of 300 leaves
    // 250, with team 2 ahead 0 : 1.
    QVERIFY(record.write(MatchEvent::goal, {250, 0, 1}, 2, morning.addSecs(50)));
    QVERIFY(record.write(MatchEvent::end, {0, 0, 1}, 0, morning.addSecs(300)));
    // Corrected under the result card: listed with its corrected result.
    QVERIFY(record.write(MatchEvent::score, {0, 1, 1}, 1, morning.addSecs(320)));
    // The reset one had names, markup in one of them: shown as typed, never as markup.
    QVERIFY(record.name_teams({QStringLiteral("<b>Eagles</b>"), QStringLiteral("번개")}, {}));
    // Names are set before begin() and cleared before the next match, so they belong to this one
    // alone. 600 seconds after 00:00:30 is 00:10:30, listed as 00:10.
    QVERIFY(record.begin(MatchEvent::start, {300, 0, 0}, morning.addSecs(600)));
    QVERIFY(record.write(MatchEvent::goal, {250, 1, 0}, 1, morning.addSecs(650)));
    QVERIFY(record.write(MatchEvent::reset, {240, 1, 0}, 0, morning.addSecs(660)));
    QVERIFY(record.name_teams({}, {}));
    // Has no end or reset after it, which is what makes it "Not finished".
    QVERIFY(record.begin(MatchEvent::start, {300, 0, 0}, morning.addSecs(1200)));
    QVERIFY(record.write(MatchEvent::goal, {250, 2, 0}, 1, morning.addSecs(1250)));

    const QByteArray answer = get(s.port(), "/");
    QCOMPARE(status_of(answer), QByteArray("HTTP/1.1 200 OK"));
    QVERIFY(answer.contains("\r\nContent-Type: text/html; charset=utf-8\r\n"));
    const QByteArray page = body_of(answer);
    const int under_way = page.indexOf("<td>00:20</td><td>2 : 0</td><td>Not finished</td>");
    const int reset = page.indexOf(
        QStringLiteral("<td>00:10</td><td>&lt;b&gt;Eagles&lt;/b&gt; 1 : 0 번개</td><td>Reset</td>")
            .toUtf8());
    // 0 : 1 at the end became 1 : 1 by the correction, so the result must turn from a win into a
    // draw.
    const int played = page.indexOf("<td>00:00</td><td>1 : 1</td><td>Draw</td>");
    // indexOf gives -1 for a missing row, and this chain then fails too, so it checks presence and
    // order together.
    QVERIFY2(under_way > 0 && reset > under_way && played > reset, page.constData());
    QVERIFY(!page.contains("9 : 0"));
    QVERIFY(!page.contains("<b>Eagles"));
}

// Makes a main() with a QCoreApplication: an event loop for the sockets, but no display needed.
// The .moc is included below because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(BoardServerTest)
#include "test_board_server.moc"
