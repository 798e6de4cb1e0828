/*
 * Reads the broker, the login and the field's name for one run, and stops start-up when they
 * cannot be used. load() takes the broker text from the environment or else the file, and has
 * parse_broker_url check it. The parser only hands back a reason; load() turns it into a
 * StartupError that names where the text came from. The file's permissions are dealt with last,
 * and only when it holds a password.
 */
#include "tournament/tournament_settings.h"

#include "common/field_name.h"
#include "common/startup_error.h"
#include "tournament/tournament_topics.h"

#include <QFile>
#include <QHostAddress>
#include <QSettings>
#include <QUrl>

namespace {

const char *const broker_variable = "VEXLO_TOURNAMENT_BROKER";
// Read by field_name(); named here in what start-up says.
const char *const field_variable = "VEXLO_FIELD";

// Lets a check record its reason and give up in one statement. Callers that pass no `problem` just
// get nothing.
std::optional<BrokerAddress> refused(QString *problem, const QString &why) {
    if (problem) {
        *problem = why;
    }
    return std::nullopt;
}

// A settings file is the user's own: a password in it is for their eyes only.
QString keep_private(const QString &file) {
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions now = QFile::permissions(file);
    // An empty text means there was nothing to change, and so nothing to tell.
    if (!(now & others)) {
        return QString();
    }
    // Takes away the bits of group and others and leaves the owner's: 0644 becomes 0600. A failure
    // is only reported, it does not stop the program.
    if (!QFile::setPermissions(file, now & ~others)) {
        return QStringLiteral("the settings file %1 holds the broker's password and others can "
                              "read it; it could not be made private")
            .arg(file);
    }
    return QStringLiteral("the settings file %1 holds the broker's password: it is now "
                          "readable by its owner alone")
        .arg(file);
}

} // namespace

std::optional<BrokerAddress> parse_broker_url(const QString &text, QString *problem) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("mqtt") || url.host().isEmpty()) {
        // The reasons have no subject, because load() puts the origin and the URL in front of
        // them.
        return refused(problem, QStringLiteral("is not mqtt://HOST:PORT"));
    }
    if (!url.userInfo().isEmpty()) {
        return refused(problem, QStringLiteral("holds a user or password; they are settings "
                                               "of their own"));
    }
    if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment()) {
        return refused(problem, QStringLiteral("has more than mqtt://HOST:PORT"));
    }
    if (url.port() == 0) {
        return refused(problem, QStringLiteral("has port 0"));
    }
    BrokerAddress address{url.host(), 1883};
    // port() is -1 when the URL names none, and the 1883 set above then stands. Zero was turned
    // away earlier, so only a real port is cast.
    if (url.port() > 0) {
        address.port = static_cast<quint16>(url.port());
    }
    return address;
}

TournamentSettings TournamentSettings::load(const QString &settings_file, bool as_field,
                                            QString *note) {
    const QSettings file(settings_file, QSettings::NativeFormat);
    TournamentSettings settings;
    QString broker_text = file.value(QStringLiteral("tournament/broker")).toString();
    QString broker_origin = settings_file + QStringLiteral(": [tournament] broker");
    // A variable that is set but empty counts too: it hides the file's broker, and the program has
    // none for this run.
    if (qEnvironmentVariableIsSet(broker_variable)) {
        broker_text = qEnvironmentVariable(broker_variable);
        broker_origin = QLatin1String(broker_variable);
    }
    if (!broker_text.trimmed().isEmpty()) {
        QString problem;
        settings.broker = parse_broker_url(broker_text, &problem);
        if (!settings.broker) {
            // Not echoed when it may hold a password.
            const QString shown = broker_text.contains(QLatin1Char('@'))
                                      ? QStringLiteral("(a URL with a user part)")
                                      : QLatin1Char('\'') + broker_text + QLatin1Char('\'');
            throw StartupError(
                QStringLiteral("%1 %2 %3").arg(broker_origin, shown, problem).toStdString());
        }
    }
    settings.user = file.value(QStringLiteral("tournament/user")).toString();
    settings.password = file.value(QStringLiteral("tournament/password")).toString();
    // Only decides which origin the error below names; the value itself comes from field_name().
    const bool field_for_run = qEnvironmentVariableIsSet(field_variable);
    // As the match record names it.
    settings.field = field_name(file.value(QStringLiteral("tournament/field")).toString());
    const QString field_problem = tournament_topics::field_name_problem(settings.field);
    // A bad name matters only to a field that has a broker; otherwise it is kept as it is and
    // start-up goes on.
    if (as_field && settings.broker && !field_problem.isEmpty()) {
        throw StartupError(QStringLiteral("%1: %2")
                               .arg(field_for_run
                                        ? QLatin1String(field_variable)
                                        : settings_file + QStringLiteral(": [tournament] field"),
                                    field_problem)
                               .toStdString());
    }
    if (!settings.password.isEmpty()) {
        const QString kept = keep_private(settings_file);
        if (note) {
            *note = kept;
        }
    }
    return settings;
}
