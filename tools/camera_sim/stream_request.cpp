/*
 * Decides the answer to a request from its first line, without touching a socket. The checks run
 * from the form of the line through method and path to the credentials, and the first that fails
 * settles the answer, so a wrong path is reported even when the password is wrong too.
 */
#include "tools/camera_sim/stream_request.h"

#include <QList>

namespace camera_sim {

std::optional<QString> query_value(const QByteArray &query, const QByteArray &key) {
    for (const QByteArray &pair : query.split('&')) {
        const int equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        if (name != key) {
            continue;
        }
        // A key without "=" counts as present with an empty value, unlike a key that is absent.
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Must come before the percent decoding: "a+b%2Bc" becomes "a b+c", whereas afterwards the
        // decoded plus would turn into a space as well.
        value.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return std::nullopt;
}

Answer answer_for(const QByteArray &request_line, const Credentials &expected) {
    const QList<QByteArray> words = request_line.split(' ');
    if (words.size() != 3 || !words[2].startsWith("HTTP/")) {
        return Answer::bad_request;
    }
    if (words[0] != "GET") {
        return Answer::not_allowed;
    }
    const QByteArray &target = words[1];
    const int question = target.indexOf('?');
    const QByteArray path = question < 0 ? target : target.left(question);
    if (path != "/videostream.cgi") {
        return Answer::not_found;
    }
    const QByteArray query = question < 0 ? QByteArray() : target.mid(question + 1);
    const std::optional<QString> user = query_value(query, "loginuse");
    const std::optional<QString> password = query_value(query, "loginpas");
    if (!user || !password || *user != expected.user || *password != expected.password) {
        return Answer::unauthorized;
    }
    return Answer::stream;
}

} // namespace camera_sim
