#include "console/page_memory.h"

#include "common/field_name.h"
#include "console/settings_store.h"

#include <QSettings>

PageMemory PageMemory::read(const QString &settings_file, const QString &record_folder) {
    // The tournament's field, as the settings name it, unless VEXLO_FIELD names another.
    const QString configured = QSettings(settings_file, QSettings::NativeFormat)
                                   .value(QStringLiteral("tournament/field"))
                                   .toString();
    return {settings_file, record_folder, read_last_match(record_folder), field_name(configured)};
}

PageMemory PageMemory::of_user() {
    return read(SettingsStore::user_file(), MatchRecord::user_folder());
}
