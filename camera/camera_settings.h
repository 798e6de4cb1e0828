#pragma once

#include <QString>

// Where the camera is and which credentials the login dialog starts with.
// Read from `camera.ini` in the working directory; each value can be overridden by an
// environment variable. A missing file means the defaults.
struct CameraSettings {
    static constexpr const char *file_name = "camera.ini";
    static constexpr const char *default_host = "192.168.0.100";

    QString cam_host = QString::fromLatin1(default_host);
    QString cam_default_id = QStringLiteral("plork");
    QString cam_default_pass = QStringLiteral("plork");

    // Throws StartupError, naming the file or variable, when the file cannot be read or
    // parsed, holds an unknown key or a value that is not plain text, or the host is not a
    // plain address or host name.
    static CameraSettings load(const QString &path = QString::fromLatin1(file_name));
};
