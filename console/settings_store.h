#pragma once

#include <QString>

#include <memory>

class QSettings;

// What the game page keeps from one run to the next. The values here are those of a first
// run.
struct KeptSettings {
    int hue = 17;
    int saturation = 150;
    int value = 150;
    int team1_color = 0;
    int team2_color = 0;
    // The length of the last match started.
    int playtime_minutes = 5;
    int playtime_seconds = 0;

    bool operator==(const KeptSettings &other) const;
};

// The kept settings in a QSettings file of the platform's native format. Each save reaches the
// file at once; a value that is missing, not a number or out of its range reads as the value
// of a first run.
class SettingsStore {
public:
    // The user's own file in the configuration folder, apart from the camera's settings.
    static QString user_file();

    explicit SettingsStore(const QString &file);
    ~SettingsStore();

    KeptSettings load() const;
    // False when the file could not be written.
    bool save(const KeptSettings &settings);
    QString file() const;

private:
    std::unique_ptr<QSettings> settings_;
};
