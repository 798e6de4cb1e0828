#include "camera/camera_settings.h"

#include "app/startup_error.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

QString from_environment(const char *name, const QString &fallback) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : fallback;
}

// The host goes into the stream address as it stands, so it must not be able to add a
// path, a port, credentials or a query of its own.
bool is_plain_host(const QString &host) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return plain.match(host).hasMatch();
}

} // namespace

CameraSettings CameraSettings::load(const QString &path) {
    CameraSettings settings;
    if (QFileInfo::exists(path)) {
        QSettings file(path, QSettings::IniFormat);
        if (file.status() != QSettings::NoError) {
            throw StartupError(
                QStringLiteral("%1: cannot parse the camera settings").arg(path).toStdString());
        }
        settings.cam_host = file.value(QStringLiteral("camera/host"), settings.cam_host).toString();
        settings.cam_default_id =
            file.value(QStringLiteral("camera/user"), settings.cam_default_id).toString();
        settings.cam_default_pass =
            file.value(QStringLiteral("camera/password"), settings.cam_default_pass).toString();
    }
    settings.cam_host = from_environment("VEXLO_CAM_HOST", settings.cam_host).trimmed();
    settings.cam_default_id = from_environment("VEXLO_CAM_ID", settings.cam_default_id);
    settings.cam_default_pass = from_environment("VEXLO_CAM_PASS", settings.cam_default_pass);
    if (!is_plain_host(settings.cam_host)) {
        throw StartupError(QStringLiteral("%1: camera host '%2' is not an IPv4 address or host name")
                               .arg(path, settings.cam_host)
                               .toStdString());
    }
    return settings;
}
