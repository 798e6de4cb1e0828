#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include "console/live_feed.h"

#include <optional>

#include <memory>

class BoardState;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// Where the live page listens.
struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// "ADDRESS:PORT" (an IPv6 address in brackets), or nothing when it is not one.
std::optional<ListenAddress> parse_listen_address(const QString &text);
// What a watcher opens for a page listening `at`: on every address, the machine's own on its
// network.
QString page_url(const ListenAddress &at);

// The match as the live page shows it: the board's state, and the page with the day's matches
// from the match record.
class MatchFeed : public LiveFeed {
    Q_OBJECT
public:
    MatchFeed(const BoardState &state, QString record_folder, QObject *parent = nullptr);

    QByteArray page() const override;
    QByteArray feed_text() const override;

private:
    const BoardState &state_;
    QString record_folder_;
};

// A live page and its feed, read-only, over plain HTTP on one port: GET / (the page),
// GET /feed.js (the script a page follows its feed with), GET /state.json and a WebSocket at /ws
// that sends the whole feed when a client connects, on every change (at most one message per
// `least_gap_ms`, 100 by default) and once a second besides, so that a page can tell a quiet match
// from a lost connection. Anything else is refused, and so is every message a client sends. Sending
// never waits for a client: one whose queue is full is passed over until it has drained, and then
// gets the state of that moment.
class BoardServer : public QObject {
    Q_OBJECT
public:
    static constexpr int default_least_gap_ms = 100;
    static constexpr int tick_ms = 1000;
    // Clients at once; a classroom's phones and a projector fit well below.
    static constexpr int most_clients = 200;
    // Past this many bytes waiting for a client, it is passed over.
    static constexpr qint64 full_queue_bytes = 16 * 1024;

    // The match's live page.
    BoardServer(const BoardState &state, QString record_folder,
                int least_gap_ms = default_least_gap_ms, QObject *parent = nullptr);
    BoardServer(const LiveFeed &feed, int least_gap_ms = default_least_gap_ms,
                QObject *parent = nullptr);
    ~BoardServer() override;

    // False, with the reason in error(), when the address cannot be listened on.
    bool listen(const ListenAddress &at);
    void close();
    bool is_listening() const { return tcp_.isListening(); }
    ListenAddress address() const { return {tcp_.serverAddress(), tcp_.serverPort()}; }
    QString error() const { return error_; }
    // Whether the last listen failed because another program holds the port.
    bool port_in_use() const { return port_in_use_; }
    int client_count() const { return clients_.size(); }
    // The most bytes handed to one watcher's socket and not sent yet: each watcher's queue is
    // bounded on its own.
    qint64 longest_queue_bytes() const;

private:
    struct Client {
        QWebSocket *socket;
        bool behind; // passed over while its queue was full
    };

    void set_up();
    // What every page runs to follow its feed.
    static QByteArray feed_script();
    void take_connection();
    void read_request(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &type,
                const QByteArray &body, const QByteArray &extra_headers = {});
    void take_client();
    void drop_client(QWebSocket *socket);
    void state_changed();
    void send_to_all();
    void send_to(Client &client, const QByteArray &text);

    std::unique_ptr<MatchFeed> own_feed_; // the match's, when made for it
    const LiveFeed &feed_;
    int least_gap_ms_;
    QTcpServer tcp_;
    QWebSocketServer *websockets_ = nullptr;
    QList<Client> clients_;
    QString error_;
    bool port_in_use_ = false;
    QTimer gap_timer_;  // holds back a change that comes too soon after the last message
    QTimer tick_timer_; // the once-a-second message
    QElapsedTimer since_last_send_;
};
