#pragma once

#include <QString>

#include <optional>

// Where the broker of a tournament listens.
struct BrokerAddress {
    QString host; // a host name or a numeric address, IPv6 without brackets
    quint16 port = 1883;

    bool operator==(const BrokerAddress &other) const {
        return host == other.host && port == other.port;
    }
};

// "mqtt://HOST:PORT" or "mqtt://HOST" (port 1883), HOST a name, an IPv4 address or an IPv6
// one in brackets. Anything else, a user, path or query included, gives nothing and the reason
// in `problem`.
std::optional<BrokerAddress> parse_broker_url(const QString &url, QString *problem = nullptr);

// The program's part in a tournament, from the [tournament] group of the settings file:
//
//   [tournament]
//   broker=mqtt://192.168.1.10:1883
//   field=Field A
//   user=field-a
//   password=...
//
// VEXLO_TOURNAMENT_BROKER and VEXLO_FIELD override the broker and the field for one run. No
// broker: the program plays on its own.
struct TournamentSettings {
    std::optional<BrokerAddress> broker;
    QString user;
    QString password; // never written anywhere by the program, nor shown
    QString field;    // tidied as a team's name is

    // Throws StartupError, naming the setting or variable, for a broker URL that is not one
    // and, when `as_field` and a broker is given, for a field name that a topic cannot carry.
    // A settings file that holds a password and can be read by others is made readable by its
    // owner alone, and `note` says so.
    static TournamentSettings load(const QString &settings_file, bool as_field,
                                   QString *note = nullptr);
};
