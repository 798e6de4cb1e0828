#include "console/settings_store.h"

#include <QSettings>

namespace {

struct Entry {
    const char *key;
    int KeptSettings::*field;
    int lowest;
    int highest;
};

// The ranges are those of the page's sliders, colour pictures and clock boxes.
const Entry entries[] = {
    {"colour/hue", &KeptSettings::hue, 0, 30},
    {"colour/saturation", &KeptSettings::saturation, 0, 255},
    {"colour/value", &KeptSettings::value, 0, 255},
    {"teams/team1_color", &KeptSettings::team1_color, 0, 3},
    {"teams/team2_color", &KeptSettings::team2_color, 0, 3},
    {"clock/playtime_minutes", &KeptSettings::playtime_minutes, 0, 60},
    {"clock/playtime_seconds", &KeptSettings::playtime_seconds, 0, 59},
};

} // namespace

bool KeptSettings::operator==(const KeptSettings &other) const {
    for (const Entry &entry : entries) {
        if (this->*entry.field != other.*entry.field) {
            return false;
        }
    }
    return true;
}

QString SettingsStore::user_file() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vexlo-cup"),
                     QStringLiteral("settings"))
        .fileName();
}

SettingsStore::SettingsStore(const QString &file)
    : settings_(std::make_unique<QSettings>(file, QSettings::NativeFormat)) {}

SettingsStore::~SettingsStore() = default;

KeptSettings SettingsStore::load() const {
    KeptSettings kept;
    for (const Entry &entry : entries) {
        bool is_number = false;
        const int stored = settings_->value(QLatin1String(entry.key)).toInt(&is_number);
        if (is_number && stored >= entry.lowest && stored <= entry.highest) {
            kept.*entry.field = stored;
        }
    }
    return kept;
}

bool SettingsStore::save(const KeptSettings &settings) {
    for (const Entry &entry : entries) {
        settings_->setValue(QLatin1String(entry.key), settings.*entry.field);
    }
    // At once, not when the event loop gets round to it: a crash must not take the change.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

QString SettingsStore::file() const {
    return settings_->fileName();
}
