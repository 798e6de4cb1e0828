/*
 * Joins the host, a fixed port and path, and both credentials into one URL; the host goes in as it
 * stands.
 */
#include "camera/stream_address.h"

#include <QUrl>

namespace {
// A typed "a&b" becomes "a%26b", so it stays one value.
QString query_value(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

QString build_stream_address(const QString &host, const QString &user_id, const QString &password) {
    return QStringLiteral("http://") + host + QStringLiteral(":9527") +
           QStringLiteral("/videostream.cgi") + QStringLiteral("?loginuse=") +
           query_value(user_id) + QStringLiteral("&loginpas=") + query_value(password);
}
