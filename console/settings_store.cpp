#include "console/settings_store.h"

#include "common/regular_file.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

namespace {

struct Entry {
    const char *key;
    int KeptSettings::*field;
    int lowest;
    int highest;
};

// The ranges are those of the page's sliders, colour pictures, clock boxes and sound button.
const Entry entries[] = {
    {"colour/hue", &KeptSettings::hue, 0, 30},
    {"colour/saturation", &KeptSettings::saturation, 0, 255},
    {"colour/value", &KeptSettings::value, 0, 255},
    {"teams/team1_color", &KeptSettings::team1_color, 0, 3},
    {"teams/team2_color", &KeptSettings::team2_color, 0, 3},
    {"clock/playtime_minutes", &KeptSettings::playtime_minutes, 0, 60},
    {"clock/playtime_seconds", &KeptSettings::playtime_seconds, 0, 59},
    {"sound/muted", &KeptSettings::sound_muted, 0, 1},
};

const char *const name_keys[] = {"teams/team1_name", "teams/team2_name"};

} // namespace

bool KeptSettings::operator==(const KeptSettings &other) const {
    for (const Entry &entry : entries) {
        if (this->*entry.field != other.*entry.field) {
            return false;
        }
    }
    return team_names == other.team_names;
}

QString SettingsStore::user_file() {
    // Where QSettings keeps a user's "settings" of "vexlo-cup", named without a QSettings:
    // one reads its file whole as it is made.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vexlo-cup/settings.conf");
}

SettingsStore::SettingsStore(const QString &file) : file_(file) {
    // Looked at before QSettings reads it whole: a file of zeros a gigabyte long took two.
    const QFileInfo found(file);
    if (found.exists() && !found.isFile()) {
        set_aside(QStringLiteral("is not a plain file"));
    } else if (found.size() > largest_file_bytes) {
        set_aside(QStringLiteral("is larger than %1 MB, far more than settings ever are")
                      .arg(largest_file_bytes / (1024 * 1024)));
    }
    if (!writable_) {
        return;
    }
    settings_ = std::make_unique<QSettings>(file, QSettings::NativeFormat);
    // The file is parsed on first use, and only then says whether it holds settings.
    settings_->allKeys();
    if (settings_->status() == QSettings::FormatError) {
        settings_.reset();
        set_aside(QStringLiteral("cannot be read as settings"));
        if (writable_) {
            settings_ = std::make_unique<QSettings>(file, QSettings::NativeFormat);
        }
    }
}

void SettingsStore::set_aside(const QString &why) {
    const QString aside = file_ + QStringLiteral(".broken");
    // Over an older broken file, if there is one: the newest is the one worth looking at.
    if (std::rename(QFile::encodeName(file_).constData(), QFile::encodeName(aside).constData()) ==
        0) {
        set_aside_note_ = QStringLiteral("the settings file %1 %2; it was set aside as %3 and "
                                         "the settings of a first run are used")
                              .arg(file_, why, aside);
        return;
    }
    writable_ = false;
    set_aside_note_ = QStringLiteral("the settings file %1 %2 and cannot be set aside (%3); the "
                                     "settings of a first run are used and none are saved")
                          .arg(file_, why, qt_error_string(errno));
}

QString SettingsStore::set_aside_if_unreadable(const QString &file) {
    return SettingsStore(file).set_aside_note();
}

SettingsStore::~SettingsStore() = default;

KeptSettings SettingsStore::load() const {
    KeptSettings kept;
    if (!writable_) {
        return kept;
    }
    for (const Entry &entry : entries) {
        bool is_number = false;
        const int stored = settings_->value(QLatin1String(entry.key)).toInt(&is_number);
        if (is_number && stored >= entry.lowest && stored <= entry.highest) {
            kept.*entry.field = stored;
        }
    }
    // A file edited by hand holds whatever was typed into it; a comma there, not quoted as
    // the store writes it, reads as a list.
    for (int team = 0; team < 2; ++team) {
        const QVariant stored = settings_->value(QLatin1String(name_keys[team]));
        kept.team_names[team] = tidy_team_name(
            stored.type() == QVariant::StringList ? stored.toStringList().join(QStringLiteral(", "))
                                                  : stored.toString());
    }
    return kept;
}

bool SettingsStore::save(const KeptSettings &settings) {
    if (!writable_) {
        return false;
    }
    for (const Entry &entry : entries) {
        settings_->setValue(QLatin1String(entry.key), settings.*entry.field);
    }
    for (int team = 0; team < 2; ++team) {
        settings_->setValue(QLatin1String(name_keys[team]), settings.team_names[team]);
    }
    // At once, not when the event loop gets round to it: a crash must not take the change.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString SettingsStore::file() const {
    return file_;
}
