#pragma once

#include <QString>

// Where the camera is and which credentials the login dialog starts with.
// Each value comes from the first of: an environment variable, `camera.ini` in the working
// directory, the login last chosen in the login box (kept in the user's configuration
// folder, see `saved_file`), the default. A missing file gives nothing. The password's
// variable, VEXLO_CAM_PASS, is taken out of the process environment as it is read.
struct CameraSettings {
    static constexpr const char *file_name = "camera.ini";
    static constexpr const char *default_host = "192.168.0.100";
    // What a login field holds; a longer user ID or password would be cut short there.
    static constexpr int longest_credential = 32767;

    QString cam_host = QString::fromLatin1(default_host);
    QString cam_default_id = QStringLiteral("plork");
    QString cam_default_pass = QStringLiteral("plork");
    // What was done with a saved login that could not be read; empty when it could.
    QString saved_login_note;

    // Every value reaches the camera exactly as written. Throws StartupError with one line,
    // naming the file and line or the variable, for anything that cannot be read one way
    // only: a path that is not a readable regular file or a link to one, text that is not
    // UTF-8, a line or key the file does not know, a key given twice, a half-quoted value, a
    // credential longer than its login field, a host that is not an IPv4 address or host
    // name.
    // The saved login is read by the same rules as `path`; one that breaks them was never
    // written by the login box, and is set aside as "camera-login.ini.broken" (told in
    // `saved_login_note`) instead of ending start-up.
    static CameraSettings load(const QString &path = QString::fromLatin1(file_name),
                               const QString &saved = saved_file());

    // The login box's file in the user's configuration folder.
    static QString saved_file();
    // Keeps the login box's choice in `file`, in the same format, readable by the user
    // alone (mode 0600) from before the password is written. Returns why it could not, or
    // an empty string. A value the reader would refuse (a control character, too long) is
    // not written.
    static QString save(const QString &file, const QString &host, const QString &user,
                        const QString &password);
};
