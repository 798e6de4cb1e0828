#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How the simulated camera answers one HTTP request, decided from its request line alone.
namespace camera_sim {

struct Credentials {
    QString user;
    QString password;
};

enum class Answer {
    stream,       // 200 and the Motion-JPEG stream
    unauthorized, // 401: user or password missing or wrong
    not_found,    // 404: any path but the stream's
    not_allowed,  // 405: any method but GET
    bad_request,  // 400: not an HTTP request line
};

// The value of `key` in a URL query, decoded as a CGI program decodes it ("+" is a space,
// %XX a byte, the bytes UTF-8); the first occurrence counts. Nothing when the key is absent.
std::optional<QString> query_value(const QByteArray &query, const QByteArray &key);

// `request_line` is the first line of the request, without its line break.
Answer answer_for(const QByteArray &request_line, const Credentials &expected);

} // namespace camera_sim
