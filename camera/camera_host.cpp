/*
 * Decides whether a text can stand as the camera's host and gives the reason when it cannot. Text
 * made of digits and dots is judged only as an IPv4 address; other text has to pass as a host name
 * and then must not be something the system would read as a numeric address.
 */
#include "camera/camera_host.h"

#include <QCoreApplication>
#include <QStringList>

#include <arpa/inet.h>

namespace {

constexpr int longest_name = 253;
constexpr int longest_label = 63;

// Compares with ASCII on purpose: QChar::isDigit() would also accept the digits of other scripts.
bool is_ascii_digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool is_label_character(QChar c) {
    return is_ascii_digit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('-');
}

bool is_dotted_number(const QString &host) {
    for (const QChar c : host) {
        if (!is_ascii_digit(c) && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

// Expects digits and dots only, as the caller has checked, since toInt() alone would accept a
// sign. The length is tested first: 1000 fails by its size, 256 by its value.
bool is_ipv4_address(const QString &host) {
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    for (const QString &part : parts) {
        // "010" would be read as octal by the system's resolver.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part[0] == QLatin1Char('0')) ||
            part.toInt() > 255) {
            return false;
        }
    }
    return true;
}

bool is_host_name(const QString &host) {
    if (host.size() > longest_name) {
        return false;
    }
    // Splitting keeps empty pieces, so an empty host, a doubled dot and a dot at the end are each
    // refused as an empty label.
    for (const QString &label : host.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > longest_label || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-'))) {
            return false;
        }
        for (const QChar c : label) {
            if (!is_label_character(c)) {
                return false;
            }
        }
    }
    return true;
}

// The resolver also takes "0x7f.1" or "0x7f000001" for an address; only the dotted form,
// which says plainly where the program connects, is let through as one.
bool resolver_reads_as_address(const QString &host) {
    in_addr address{};
    return ::inet_aton(host.toLatin1().constData(), &address) != 0;
}

// A host of any length is named in one readable line.
QString quoted(const QString &host) {
    constexpr int shown = 40;
    // Up to 80 characters are shown whole; a host of 200 gives its first 40 and the count.
    if (host.size() <= 2 * shown) {
        return QLatin1Char('\'') + host + QLatin1Char('\'');
    }
    return QCoreApplication::translate("CameraHost", "'%1...' (%2 characters)")
        .arg(host.left(shown))
        .arg(host.size());
}

} // namespace

QString camera_host_problem(const QString &host) {
    const QString ipv4_rule = QCoreApplication::translate(
        "CameraHost", "host %1 is not an IPv4 address: four numbers from 0 to 255, no leading "
                      "zeros");
    // An empty text would count as digits and dots too, so it is sent on to the host name rule
    // instead.
    if (!host.isEmpty() && is_dotted_number(host)) {
        return is_ipv4_address(host) ? QString() : ipv4_rule.arg(quoted(host));
    }
    if (!is_host_name(host)) {
        return QCoreApplication::translate(
                   "CameraHost", "host %1 is not a host name: labels of 1 to 63 letters, digits "
                                 "or hyphens (no hyphen first or last), 253 characters in all")
            .arg(quoted(host));
    }
    if (resolver_reads_as_address(host)) {
        return ipv4_rule.arg(quoted(host));
    }
    return QString();
}
