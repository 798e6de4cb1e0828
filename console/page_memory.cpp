#include "console/page_memory.h"

#include "common/field_name.h"
#include "console/settings_store.h"

#include <QSettings>

PageMemory PageMemory::read(const QString &settings_file, const QString &record_folder) {
    // A gigabyte of zeros read as settings took two.
    QString settings_note = SettingsStore::set_aside_if_unreadable(settings_file);
    // The tournament's field, as the settings name it, unless VEXLO_FIELD names another.
    const QString configured = QSettings(settings_file, QSettings::NativeFormat)
                                   .value(QStringLiteral("tournament/field"))
                                   .toString();
    return {settings_file, record_folder, read_last_match(record_folder), field_name(configured),
            std::move(settings_note)};
}

PageMemory PageMemory::of_user() {
    return read(SettingsStore::user_file(), MatchRecord::user_folder());
}
