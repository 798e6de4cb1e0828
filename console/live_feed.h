#pragma once

#include <QByteArray>
#include <QObject>

// What a live page server serves: the page itself and the JSON text its feed sends, which
// says `changed` whenever it does.
class LiveFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QByteArray page() const = 0;
    virtual QByteArray feed_text() const = 0;

signals:
    void changed();
};
