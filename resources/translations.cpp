#include "resources/translations.h"

#include <QLocale>
#include <QTranslator>

// Q_INIT_RESOURCE declares the generated registration function; it must stand outside any
// namespace or the declaration names a function that does not exist.
static void register_translations() {
    Q_INIT_RESOURCE(translations);
}

bool load_translation(QTranslator &translator, const QLocale &locale) {
    register_translations();
    return translator.load(locale, QStringLiteral("vexlo"), QStringLiteral("_"),
                           QStringLiteral(":/translations"));
}
