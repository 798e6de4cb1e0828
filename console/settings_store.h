#pragma once

#include "common/team_names.h"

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
    // 1 while the match's sounds are muted.
    int sound_muted = 0;
    TeamNames team_names;

    bool operator==(const KeptSettings &other) const;
};

// The kept settings in a QSettings file of the platform's native format. Each save reaches the
// file at once; a value that is missing, not a number or out of its range reads as the value
// of a first run. A file that cannot be read as settings, or is far larger than settings
// ever are, is set aside under the same name with ".broken" added, and the store starts
// from a first run's values; should it not be movable, it is left as it is and nothing is
// saved over it.
class SettingsStore {
public:
    // The user's own file in the configuration folder, apart from the camera's settings.
    static QString user_file();

    // Sets `file` aside as a store would, before anything else reads it whole: every reader
    // of the settings file at start-up comes after this. One line on what was done with it;
    // empty when it can be read as settings or is not there.
    static QString set_aside_if_unreadable(const QString &file);

    explicit SettingsStore(const QString &file);
    ~SettingsStore();

    KeptSettings load() const;
    // False when the file could not be written.
    bool save(const KeptSettings &settings);
    QString file() const;
    // One line on what was done with a file that could not be read; empty when it could.
    QString set_aside_note() const { return set_aside_note_; }

private:
    void set_aside(const QString &why);

    QString file_;
    std::unique_ptr<QSettings> settings_; // none while the file could not be set aside
    QString set_aside_note_;
    bool writable_ = true;
};
