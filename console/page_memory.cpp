#include "console/page_memory.h"

#include "common/field_name.h"
#include "console/settings_store.h"

PageMemory PageMemory::read(const QString &settings_file, const QString &record_folder) {
    return {settings_file, record_folder, read_last_match(record_folder), field_name()};
}

PageMemory PageMemory::of_user() {
    return read(SettingsStore::user_file(), MatchRecord::user_folder());
}
