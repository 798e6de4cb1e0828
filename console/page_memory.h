#pragma once

#include "console/match_record_reader.h"

#include <QString>

// What the game page keeps from one run to the next, and where: the settings file, the folder
// of match records, and what the last run left in it.
struct PageMemory {
    QString settings_file;
    QString record_folder;
    RecordReading last_match;
    // The name of the field at a tournament, written into each match's record; empty when
    // it has none.
    QString field;
    // What was done with a settings file that could not be read as settings; empty when it
    // could.
    QString settings_note;

    // Reads the last match of `record_folder` and the field's name. A settings file that
    // cannot be read as settings is set aside first, before anything reads it whole;
    // nothing else is written.
    static PageMemory read(const QString &settings_file, const QString &record_folder);
    // The user's own configuration and data folders.
    static PageMemory of_user();
};
