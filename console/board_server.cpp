/*
 * Serves a read-only live page over HTTP and WebSocket from one listening port. A new TCP
 * connection is held until its request head is complete, then either answered once and closed, or
 * handed unread to the WebSocket server, which returns it as a client. Changes of the feed go out
 * to the clients at least least_gap_ms_ apart, and a repeating tick sends the current text when
 * nothing changes. Each message is the feed's whole text, so a slow client can miss some and still
 * catch up with the latest.
 */
#include "console/board_server.h"

#include "common/board_state.h"
#include "console/match_record_reader.h"

#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <utility>

// The page is compiled into the core library, which nothing pulls in unless it is registered;
// outside any namespace, as Qt's registration needs.
static void register_board_page() {
    // A static local is initialised once, so both constructors that need the page can call this
    // freely.
    static const bool registered = [] {
        Q_INIT_RESOURCE(board_page);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// A request's head that is not complete within these is dropped: nothing the page sends comes
// near them.
constexpr int longest_head_bytes = 8 * 1024;
constexpr int head_wait_ms = 5000;

struct RequestHead {
    QByteArray method;
    QByteArray path;
    bool upgrade_to_websocket = false;
};

// Takes the head without its closing blank line. Splitting at '\n' leaves a '\r' on each line,
// which trimmed() removes. The request line must have exactly three parts, so "GET /?x=1 HTTP/1.1"
// gives method GET and path "/", while a line without a version gives nullopt.
std::optional<RequestHead> parse_head(const QByteArray &head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1.")) {
        return std::nullopt;
    }
    RequestHead parsed{request[0], request[1], false};
    const int query = parsed.path.indexOf('?');
    if (query >= 0) {
        parsed.path.truncate(query);
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        // Header names and this value are compared in lower case, as clients vary in how they
        // write them. A colon at position 0 means no name, and the line is passed over.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "upgrade" &&
            line.mid(colon + 1).trimmed().toLower() == "websocket") {
            parsed.upgrade_to_websocket = true;
        }
    }
    return parsed;
}

QString html_escaped(const QString &text) {
    return text.toHtmlEscaped();
}

QString outcome_words(const QString &outcome) {
    if (outcome == QLatin1String("team1")) {
        return QStringLiteral("Team 1 won");
    }
    if (outcome == QLatin1String("team2")) {
        return QStringLiteral("Team 2 won");
    }
    if (outcome == QLatin1String("draw")) {
        return QStringLiteral("Draw");
    }
    if (outcome == QLatin1String("reset")) {
        return QStringLiteral("Reset");
    }
    return QStringLiteral("Not finished");
}

// The table rows for the page, already escaped and in UTF-8. An empty list still gives one row,
// spanning the three columns.
QByteArray match_rows(const QList<PlayedMatch> &matches) {
    if (matches.isEmpty()) {
        return "<tr><td colspan=\"3\">No match yet today</td></tr>";
    }
    QString rows;
    for (const PlayedMatch &match : matches) {
        // Each name beside its score, when the teams had names.
        const QString name1 =
            match.names[0].isEmpty() ? QString() : match.names[0] + QLatin1Char(' ');
        const QString name2 =
            match.names[1].isEmpty() ? QString() : QLatin1Char(' ') + match.names[1];
        // One arg() call with all the strings fills the places in a single pass, so a team name
        // that contains "%1" is not taken for a place. With names A and B and a score of 3 to 2
        // the middle cell reads "A 3 : 2 B".
        rows += QStringLiteral("<tr><td>%1</td><td>%2%3 : %4%5</td><td>%6</td></tr>\n")
                    .arg(html_escaped(match.begun.toString(QStringLiteral("HH:mm"))),
                         html_escaped(name1), QString::number(match.team1),
                         QString::number(match.team2), html_escaped(name2),
                         html_escaped(outcome_words(match.outcome)));
    }
    return rows.toUtf8();
}

// The first IPv4 address of an interface that is up, running and not loopback, in the order the
// system lists them; with none, the loopback address.
QString machine_address() {
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                return entry.ip().toString();
            }
        }
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace

QString page_url(const ListenAddress &at) {
    // A wildcard address is good for listening but not for opening in a browser, so a concrete
    // address of this machine stands in for it.
    const bool everywhere = at.address == QHostAddress::Any ||
                            at.address == QHostAddress::AnyIPv4 ||
                            at.address == QHostAddress::AnyIPv6;
    QString host = everywhere ? machine_address() : at.address.toString();
    // An IPv6 address holds colons itself and needs brackets, or the port could not be told from
    // it.
    if (host.contains(QLatin1Char(':'))) {
        host = QLatin1Char('[') + host + QLatin1Char(']');
    }
    return QStringLiteral("http://%1:%2/").arg(host).arg(at.port);
}

std::optional<ListenAddress> parse_listen_address(const QString &text) {
    // Group 1 is a bracketed address, group 2 a bare dotted one, group 3 the port. Five digits at
    // most keep toInt() from overflowing.
    static const QRegularExpression form(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([0-9.]+)):([0-9]{1,5})$"));
    const auto match = form.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QHostAddress address(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    const int port = match.captured(3).toInt();
    // The form checks only the characters: a port of 70000 passes it and is refused here, as is
    // port 0 or an address QHostAddress cannot parse.
    if (address.isNull() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return ListenAddress{address, static_cast<quint16>(port)};
}

MatchFeed::MatchFeed(const BoardState &state, QString record_folder, QObject *parent)
    : LiveFeed(parent), state_(state), record_folder_(std::move(record_folder)) {
    register_board_page();
    // Signal to signal: whoever listens to the feed hears of each change of the board.
    connect(&state_, &BoardState::changed, this, &LiveFeed::changed);
}

QByteArray MatchFeed::feed_text() const {
    return state_.json_text();
}

// feed_ is bound to *own_feed_, so own_feed_ has to stay declared before feed_ in the class,
// members being initialised in that order.
BoardServer::BoardServer(const BoardState &state, QString record_folder, int least_gap_ms,
                         QObject *parent)
    : QObject(parent), own_feed_(std::make_unique<MatchFeed>(state, std::move(record_folder))),
      feed_(*own_feed_), least_gap_ms_(least_gap_ms) {
    set_up();
}

// The feed remains the caller's and must outlive this server, which keeps reading from it.
BoardServer::BoardServer(const LiveFeed &feed, int least_gap_ms, QObject *parent)
    : QObject(parent), feed_(feed), least_gap_ms_(least_gap_ms) {
    set_up();
}

void BoardServer::set_up() {
    register_board_page();
    // This server never listens itself; it only does the handshake on sockets that read_request()
    // passes to it.
    websockets_ =
        new QWebSocketServer(QStringLiteral("vexlo-cup"), QWebSocketServer::NonSecureMode, this);
    connect(&tcp_, &QTcpServer::newConnection, this, &BoardServer::take_connection);
    connect(websockets_, &QWebSocketServer::newConnection, this, &BoardServer::take_client);
    connect(&feed_, &LiveFeed::changed, this, &BoardServer::state_changed);
    gap_timer_.setSingleShot(true);
    connect(&gap_timer_, &QTimer::timeout, this, &BoardServer::send_to_all);
    tick_timer_.setInterval(tick_ms);
    connect(&tick_timer_, &QTimer::timeout, this, &BoardServer::send_to_all);
    // Started here so that the first change has a time to measure from.
    since_last_send_.start();
}

BoardServer::~BoardServer() {
    close();
}

// Listening anew drops the present clients first. On failure the server stays closed, with the
// reason in error_ and port_in_use_.
bool BoardServer::listen(const ListenAddress &at) {
    close();
    if (!tcp_.listen(at.address, at.port)) {
        error_ = tcp_.errorString();
        port_in_use_ = tcp_.serverError() == QAbstractSocket::AddressInUseError;
        return false;
    }
    error_.clear();
    port_in_use_ = false;
    tick_timer_.start();
    return true;
}

void BoardServer::close() {
    tcp_.close();
    tick_timer_.stop();
    gap_timer_.stop();
    for (const Client &client : std::as_const(clients_)) {
        // Disconnected before abort(), which can emit disconnected at once: drop_client() would
        // then take entries out of clients_ during this loop.
        client.socket->disconnect(this);
        client.socket->abort();
        client.socket->deleteLater();
    }
    clients_.clear();
}

qint64 BoardServer::longest_queue_bytes() const {
    qint64 bytes = 0;
    for (const Client &client : clients_) {
        bytes = std::max(bytes, client.socket->bytesToWrite());
    }
    return bytes;
}

void BoardServer::take_connection() {
    // One newConnection signal can stand for several waiting connections, so all are taken.
    while (QTcpSocket *socket = tcp_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read_request(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its request is not waited for.
        QTimer::singleShot(head_wait_ms, socket, [this, socket] {
            // The parent tells who holds the socket: read_request() clears it on handing the
            // socket over, so a WebSocket client is spared. An answered socket still open by then
            // is aborted too. With the socket as context, the timer does nothing once the socket
            // is gone.
            if (socket->parent() == &tcp_) {
                socket->abort();
            }
        });
    }
}

// Runs at each arrival of data until the head's blank line is there. As peeking consumes nothing,
// each run sees the request from its start.
void BoardServer::read_request(QTcpSocket *socket) {
    // Peeked, not read: the WebSocket server reads the upgrade request itself.
    const QByteArray seen = socket->peek(longest_head_bytes);
    const int end = seen.indexOf("\r\n\r\n");
    if (end < 0) {
        // peek() returns at most longest_head_bytes, so reaching that size without a blank line
        // means the head is too long.
        if (seen.size() >= longest_head_bytes) {
            socket->disconnect(this);
            socket->readAll();
            answer(socket, "431 Request Header Fields Too Large", "text/plain", "Too large\n");
        }
        return;
    }
    const auto head = parse_head(seen.left(end));
    // The request is decided from here on; data arriving later must not start a second answer.
    socket->disconnect(this);
    if (head && head->path == "/ws" && head->method == "GET" && head->upgrade_to_websocket) {
        if (clients_.size() >= most_clients) {
            socket->readAll();
            answer(socket, "503 Service Unavailable", "text/plain", "Too many watchers\n");
            return;
        }
        // Out of this server's hands, the request unread: the WebSocket server takes it.
        socket->disconnect();
        socket->setParent(nullptr);
        websockets_->handleConnection(socket);
        return;
    }
    socket->readAll();
    if (!head) {
        answer(socket, "400 Bad Request", "text/plain", "Bad request\n");
        return;
    }
    // The order of the checks sets the answer: an unknown path is 404 whatever the method, a POST
    // to /ws is 405, and a GET to /ws without the upgrade is 426.
    const bool known = head->path == "/" || head->path == "/state.json" ||
                       head->path == "/feed.js" || head->path == "/ws";
    if (!known) {
        answer(socket, "404 Not Found", "text/plain", "Not found\n");
    } else if (head->method != "GET") {
        answer(socket, "405 Method Not Allowed", "text/plain", "Read-only\n", "Allow: GET\r\n");
    } else if (head->path == "/ws") {
        answer(socket, "426 Upgrade Required", "text/plain", "WebSocket only\n",
               "Upgrade: websocket\r\n");
    } else if (head->path == "/state.json") {
        answer(socket, "200 OK", "application/json", feed_.feed_text());
    } else if (head->path == "/feed.js") {
        answer(socket, "200 OK", "text/javascript; charset=utf-8", feed_script());
    } else {
        answer(socket, "200 OK", "text/html; charset=utf-8", feed_.page());
    }
}

// Each of extra_headers must end in "\r\n", since the blank line that ends the head follows
// directly. Content-Length counts the body's bytes, so text has to come already encoded.
void BoardServer::answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &type,
                         const QByteArray &body, const QByteArray &extra_headers) {
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nCache-Control: no-store\r\nConnection: close\r\n" + extra_headers + "\r\n" +
                  body);
    // Closed once the answer is out.
    socket->disconnectFromHost();
}

QByteArray BoardServer::feed_script() {
    QFile file(QStringLiteral(":/board/feed.js"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray MatchFeed::page() const {
    QFile file(QStringLiteral(":/board/page.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        return "<!DOCTYPE html><title>AI Vexlo Cup</title><p>The page is missing.</p>";
    }
    QByteArray html = file.readAll();
    // The day's matches are read anew for each request, so a reload shows those finished since.
    html.replace("<!--matches-->",
                 match_rows(matches_of_day(record_folder_, QDate::currentDate())));
    return html;
}

void BoardServer::take_client() {
    while (QWebSocket *socket = websockets_->nextPendingConnection()) {
        clients_.append({socket, false});
        // Watchers only listen.
        const auto refuse = [this, socket] {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          QStringLiteral("this feed is read-only"));
        };
        connect(socket, &QWebSocket::textMessageReceived, this, refuse);
        connect(socket, &QWebSocket::binaryMessageReceived, this, refuse);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop_client(socket); });
        // When a client that missed messages has emptied its queue, it gets the feed's current
        // text, not the ones it missed.
        connect(socket, &QWebSocket::bytesWritten, this, [this, socket] {
            for (Client &client : clients_) {
                if (client.socket == socket && client.behind && socket->bytesToWrite() == 0) {
                    send_to(client, feed_.feed_text());
                }
            }
        });
        // A new client gets the current state at once, without waiting for a change or tick.
        send_to(clients_.last(), feed_.feed_text());
    }
}

void BoardServer::drop_client(QWebSocket *socket) {
    for (int i = 0; i < clients_.size(); ++i) {
        if (clients_[i].socket == socket) {
            clients_.removeAt(i);
            // Deleted later, not here, because this runs inside the socket's own disconnected
            // signal.
            socket->deleteLater();
            return;
        }
    }
}

void BoardServer::state_changed() {
    // With a send already waiting, a further change needs nothing: the text is fetched when the
    // timer fires and holds both.
    if (clients_.isEmpty() || gap_timer_.isActive()) {
        return;
    }
    const qint64 since = since_last_send_.elapsed();
    if (since >= least_gap_ms_) {
        send_to_all();
    } else {
        // Only the rest of the gap is waited: with a gap of 100 ms and the last send 30 ms ago, 70
        // ms.
        gap_timer_.start(static_cast<int>(least_gap_ms_ - since));
    }
}

void BoardServer::send_to_all() {
    // A tick may come while a gap is running; its message covers the waiting change, which needs
    // no second send.
    gap_timer_.stop();
    if (clients_.isEmpty()) {
        return;
    }
    const QByteArray text = feed_.feed_text();
    for (Client &client : clients_) {
        send_to(client, text);
    }
    since_last_send_.restart();
    // The tick counts from the last message: a busy match needs no tick.
    if (tick_timer_.isActive()) {
        tick_timer_.start();
    }
}

void BoardServer::send_to(Client &client, const QByteArray &text) {
    // A client with too much unsent gets nothing more for now, which bounds its queue; the mark
    // lets the bytesWritten handler make up for it.
    if (client.socket->bytesToWrite() > full_queue_bytes) {
        client.behind = true;
        return;
    }
    // Cleared before sending, since flush() can emit bytesWritten at once, and its handler would
    // send again to a client still marked behind.
    client.behind = false;
    client.socket->sendTextMessage(QString::fromUtf8(text));
    // Out now, even when the GUI thread is held up next (the referee's pause after a goal).
    client.socket->flush();
}
