#include "camera/camera_settings.h"

#include "common/startup_error.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace {

const QString group = QStringLiteral("camera");
const QStringList known_keys{QStringLiteral("host"), QStringLiteral("user"),
                             QStringLiteral("password")};

[[noreturn]] void fail(const QString &path, const QString &what) {
    throw StartupError(QStringLiteral("%1: %2").arg(path, what).toStdString());
}

QString from_environment(const char *name, const QString &fallback) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : fallback;
}

// The host goes into the stream address as it stands, so it must not be able to add a
// path, a port, credentials or a query of its own.
bool is_plain_host(const QString &host) {
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return plain.match(host).hasMatch();
}

// Checks what QSettings lets pass silently: a line that is neither a section, a comment nor
// "key = value" is skipped without an error, and an unquoted ";" starts a comment that cuts
// the rest of the value off, which would turn a password holding one into another.
void check_lines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return; // QSettings reports it
    }
    int line_number = 0;
    while (!file.atEnd()) {
        ++line_number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')) ||
            (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))) {
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            fail(path,
                 QStringLiteral("line %1: expected [section] or key = value").arg(line_number));
        }
        const QString value = line.mid(equals + 1).trimmed();
        if (!value.startsWith(QLatin1Char('"')) && value.contains(QLatin1Char(';'))) {
            fail(path,
                 QStringLiteral("line %1: a value holding \";\" must be written in double quotes")
                     .arg(line_number));
        }
    }
}

// A value that QSettings does not read back as plain text (an unquoted comma makes a list,
// a leading "@" a typed value) is refused rather than turned into an empty or altered one.
QString text_value(const QSettings &file, const QString &path, const QString &key,
                   const QString &fallback) {
    const QVariant value = file.value(group + QLatin1Char('/') + key);
    if (!value.isValid()) {
        return fallback;
    }
    if (value.userType() != QMetaType::QString) {
        fail(path, QStringLiteral("[%1] %2: write the value in double quotes (a leading \"@\" as "
                                  "\"@@\")")
                       .arg(group, key));
    }
    return value.toString();
}

void read_file(CameraSettings &settings, const QString &path) {
    QSettings file(path, QSettings::IniFormat);
    // Qt 5 reads INI files as Latin-1 unless told otherwise.
    file.setIniCodec("UTF-8");
    switch (file.status()) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        fail(path, QStringLiteral("cannot read the camera settings"));
    case QSettings::FormatError:
        fail(path, QStringLiteral("cannot parse the camera settings: expected a [%1] section "
                                  "with lines key = value")
                       .arg(group));
    }
    check_lines(path);
    for (const QString &key : file.allKeys()) {
        const QString name = key.section(QLatin1Char('/'), 1);
        if (!key.startsWith(group + QLatin1Char('/')) || !known_keys.contains(name)) {
            fail(path, QStringLiteral("unknown setting '%1': the [%2] section knows %3")
                           .arg(key, group, known_keys.join(QStringLiteral(", "))));
        }
    }
    settings.cam_host = text_value(file, path, QStringLiteral("host"), settings.cam_host);
    settings.cam_default_id =
        text_value(file, path, QStringLiteral("user"), settings.cam_default_id);
    settings.cam_default_pass =
        text_value(file, path, QStringLiteral("password"), settings.cam_default_pass);
}

} // namespace

CameraSettings CameraSettings::load(const QString &path) {
    CameraSettings settings;
    if (QFileInfo::exists(path)) {
        read_file(settings, path);
    }
    const QString host_source =
        qEnvironmentVariableIsSet("VEXLO_CAM_HOST") ? QStringLiteral("VEXLO_CAM_HOST") : path;
    settings.cam_host = from_environment("VEXLO_CAM_HOST", settings.cam_host).trimmed();
    settings.cam_default_id = from_environment("VEXLO_CAM_ID", settings.cam_default_id);
    settings.cam_default_pass = from_environment("VEXLO_CAM_PASS", settings.cam_default_pass);
    if (!is_plain_host(settings.cam_host)) {
        fail(host_source, QStringLiteral("camera host '%1' is not an IPv4 address or host name")
                              .arg(settings.cam_host));
    }
    return settings;
}
