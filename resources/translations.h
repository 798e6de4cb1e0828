#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

// Loads the compiled-in translation for `locale` into `translator`. False when there is none
// for its language, as for English, the language of the words in the code.
bool load_translation(QTranslator &translator, const QLocale &locale);
