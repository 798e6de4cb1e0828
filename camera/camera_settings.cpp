#include "camera/camera_settings.h"

#include "camera/camera_host.h"
#include "common/environment_secret.h"
#include "common/regular_file.h"
#include "common/startup_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextCodec>

#include <cstdio>
#include <optional>

namespace {

const QString section = QStringLiteral("[camera]");

[[noreturn]] void refuse(const QString &where, const QString &what) {
    throw StartupError(QStringLiteral("%1: %2").arg(where, what).toStdString());
}

// One value and where it came from: "camera.ini: line 3" (with its line number), a
// variable's name, or nothing for a default.
struct Setting {
    QString value;
    QString origin;
    int line = 0;
};

struct FileSettings {
    std::optional<Setting> host;
    std::optional<Setting> user;
    std::optional<Setting> password;
};

// Only spaces and tabs surround a value; any other character belongs to it.
QString without_blanks_around(const QString &text) {
    int first = 0;
    int last = text.size();
    auto is_blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first < last && is_blank(text[first])) {
        ++first;
    }
    while (last > first && is_blank(text[last - 1])) {
        --last;
    }
    return text.mid(first, last - first);
}

// Reads one file line by line. Nothing is decoded or unescaped: a backslash, a quote or a
// "#" inside a value is part of it, and a line never continues onto the next one.
class SettingsFileReader {
public:
    explicit SettingsFileReader(QString path) : path_(std::move(path)) {}

    FileSettings read(QByteArray contents) {
        if (contents.startsWith("\xEF\xBB\xBF")) {
            contents.remove(0, 3); // the byte-order mark some editors write
        }
        const QList<QByteArray> lines = contents.split('\n');
        for (int index = 0; index < lines.size(); ++index) {
            line_number_ = index + 1;
            read_line(lines[index]);
        }
        return settings_;
    }

private:
    [[noreturn]] void refuse_line(const QString &what) const { refuse(origin(), what); }

    QString origin() const { return QStringLiteral("%1: line %2").arg(path_).arg(line_number_); }

    QString decoded(QByteArray bytes) const {
        if (bytes.endsWith('\r')) {
            bytes.chop(1); // written on Windows
        }
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        const QString text =
            QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars > 0 || state.remainingChars > 0) {
            refuse_line(QStringLiteral("not UTF-8 text"));
        }
        for (const QChar c : text) {
            // Invisible in an editor and in the login box, so never what someone meant.
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\t')) {
                refuse_line(QStringLiteral("holds the control character U+%1")
                                .arg(QString::number(c.unicode(), 16)
                                         .toUpper()
                                         .rightJustified(4, QLatin1Char('0'))));
            }
        }
        return text;
    }

    void read_line(const QByteArray &bytes) {
        const QString line = without_blanks_around(decoded(bytes));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';'))) {
            return;
        }
        if (line.startsWith(QLatin1Char('['))) {
            if (line != section) {
                refuse_line(
                    QStringLiteral("unknown section %1; the file has only %2").arg(line, section));
            }
            in_section_ = true;
            return;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = without_blanks_around(line.left(equals));
        if (equals < 0 || key.isEmpty()) {
            refuse_line(QStringLiteral("expected %1, a comment starting with # or ;, or "
                                       "key = value")
                            .arg(section));
        }
        std::optional<Setting> *slot = slot_for(key);
        if (!in_section_) {
            refuse_line(QStringLiteral("%1 comes before the %2 section").arg(key, section));
        }
        if (slot->has_value()) {
            refuse_line(QStringLiteral("%1 is set a second time (first on line %2)")
                            .arg(key)
                            .arg((*slot)->line));
        }
        *slot =
            Setting{unquoted(without_blanks_around(line.mid(equals + 1))), origin(), line_number_};
    }

    std::optional<Setting> *slot_for(const QString &key) {
        if (key == QLatin1String("host")) {
            return &settings_.host;
        }
        if (key == QLatin1String("user")) {
            return &settings_.user;
        }
        if (key == QLatin1String("password")) {
            return &settings_.password;
        }
        refuse_line(QStringLiteral("unknown setting '%1'; %2 knows host, user and password")
                        .arg(key, section));
    }

    // A pair of double quotes around a value is taken off, so that a value can begin or end
    // with a space; nothing inside them is changed.
    QString unquoted(const QString &value) const {
        if (!value.startsWith(QLatin1Char('"'))) {
            return value;
        }
        if (value.size() < 2 || !value.endsWith(QLatin1Char('"'))) {
            refuse_line(QStringLiteral("a value that begins with \" must end with \""));
        }
        return value.mid(1, value.size() - 2);
    }

    QString path_;
    int line_number_ = 0;
    bool in_section_ = false;
    FileSettings settings_;
};

// The value from the environment if the variable is set, else from the file, else `fallback`.
Setting chosen(const char *variable, const std::optional<QByteArray> &from_environment,
               const std::optional<Setting> &from_file, const QString &fallback) {
    if (from_environment) {
        return {QString::fromLocal8Bit(*from_environment), QString::fromLatin1(variable)};
    }
    return from_file.value_or(Setting{fallback, QString(), 0});
}

std::optional<QByteArray> environment_value(const char *variable) {
    if (!qEnvironmentVariableIsSet(variable)) {
        return std::nullopt;
    }
    return qgetenv(variable);
}

void check_credential(const char *key, const Setting &setting) {
    if (setting.value.size() > CameraSettings::longest_credential) {
        refuse(setting.origin, QStringLiteral("%1 has %2 characters; its login field holds %3")
                                   .arg(QLatin1String(key))
                                   .arg(setting.value.size())
                                   .arg(CameraSettings::longest_credential));
    }
}

// One source of values: the file at `path` when it exists.
FileSettings read_settings_file(const QString &path) {
    if (const std::optional<QByteArray> contents = read_regular_file(path)) {
        return SettingsFileReader(path).read(*contents);
    }
    return {};
}

// The login box's own file. A hand edit or a damaged disk may have left it so that it breaks
// the rules of camera.ini; that is no fault of the operator's to mend before the program
// starts, so it is set aside and the box starts from camera.ini or the defaults.
FileSettings read_saved_login(const QString &path, QString &note) {
    try {
        FileSettings saved = read_settings_file(path);
        if (saved.host) {
            const QString problem = camera_host_problem(saved.host->value.trimmed());
            if (!problem.isEmpty()) {
                refuse(saved.host->origin, problem);
            }
        }
        if (saved.user) {
            check_credential("user", *saved.user);
        }
        if (saved.password) {
            check_credential("password", *saved.password);
        }
        return saved;
    } catch (const StartupError &error) {
        const QString aside = path + QStringLiteral(".broken");
        // Over an older broken one: the newest is the one worth looking at.
        note = std::rename(QFile::encodeName(path).constData(),
                           QFile::encodeName(aside).constData()) == 0
                   ? QStringLiteral("%1; it was set aside as %2")
                         .arg(QString::fromStdString(error.what()), aside)
                   : QStringLiteral("%1; it is not used").arg(QString::fromStdString(error.what()));
        return {};
    }
}

// The file's value, or else the saved one.
std::optional<Setting> either(const std::optional<Setting> &file,
                              const std::optional<Setting> &saved) {
    return file ? file : saved;
}

// Why `value` could not be read back as written from a settings file; empty when it can.
QString unreadable_value(const QString &value) {
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t')) {
            return QStringLiteral("holds a control character");
        }
    }
    if (value.size() > CameraSettings::longest_credential) {
        return QStringLiteral("is longer than a login field");
    }
    return QString();
}

} // namespace

QString CameraSettings::saved_file() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/camera-login.ini");
}

QString CameraSettings::save(const QString &file, const QString &host, const QString &user,
                             const QString &password) {
    const struct {
        const char *key;
        const QString &value;
    } values[] = {{"host", host}, {"user", user}, {"password", password}};
    QByteArray text = "# The camera last chosen in the login box. camera.ini in the working\n"
                      "# directory and the VEXLO_CAM_* variables override it.\n[camera]\n";
    for (const auto &entry : values) {
        const QString problem = unreadable_value(entry.value);
        if (!problem.isEmpty()) {
            return QStringLiteral("the %1 %2").arg(QLatin1String(entry.key), problem);
        }
        // Quoted, so that spaces at either end stay; nothing inside is escaped.
        text += QByteArray(entry.key) + " = \"" + entry.value.toUtf8() + "\"\n";
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return QStringLiteral("cannot create the folder of ") + file;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        out.write(text) != text.size() || !out.commit()) {
        return QStringLiteral("cannot write ") + file + QStringLiteral(": ") + out.errorString();
    }
    return QString();
}

CameraSettings CameraSettings::load(const QString &path, const QString &saved_path) {
    CameraSettings settings;
    // Out of the environment before anything else, so that no process started from here on
    // inherits it, whatever becomes of the settings.
    const std::optional<QByteArray> password_variable = take_environment_secret("VEXLO_CAM_PASS");
    const FileSettings file = read_settings_file(path);
    const FileSettings saved = read_saved_login(saved_path, settings.saved_login_note);
    Setting host = chosen("VEXLO_CAM_HOST", environment_value("VEXLO_CAM_HOST"),
                          either(file.host, saved.host), settings.cam_host);
    // A host never holds a space, and one pasted into a variable often brings some along.
    host.value = host.value.trimmed();
    const Setting user = chosen("VEXLO_CAM_ID", environment_value("VEXLO_CAM_ID"),
                                either(file.user, saved.user), settings.cam_default_id);
    const Setting password =
        chosen("VEXLO_CAM_PASS", password_variable, either(file.password, saved.password),
               settings.cam_default_pass);
    const QString host_problem = camera_host_problem(host.value);
    if (!host_problem.isEmpty()) {
        refuse(host.origin, host_problem);
    }
    check_credential("user", user);
    check_credential("password", password);
    settings.cam_host = host.value;
    settings.cam_default_id = user.value;
    settings.cam_default_pass = password.value;
    return settings;
}
