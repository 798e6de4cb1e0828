/*
 * Turns the choice of language into a default locale, an installed translator and freshly loaded
 * pictures, and keeps that choice as a short code in a settings file. Both the constructor and
 * later switches go through the same steps, while reading and writing the kept code touches
 * nothing in the running program.
 */
#include "resources/language.h"

#include "resources/artwork.h"
#include "resources/translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {

const QString language_key = QStringLiteral("language");

QLocale locale_of(Language language) {
    return language == Language::korean ? QLocale(QLocale::Korean, QLocale::SouthKorea)
                                        : QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

Language language_of(const QLocale &locale) {
    return locale.language() == QLocale::Korean ? Language::korean : Language::english;
}

QString language_code(Language language) {
    return language == Language::korean ? QStringLiteral("ko") : QStringLiteral("en");
}

// The match is exact and case-sensitive: "ko" gives Korean, but "KO" or "ko_KR" gives none.
std::optional<Language> language_from_code(const QString &code) {
    if (code == QLatin1String("ko")) {
        return Language::korean;
    }
    if (code == QLatin1String("en")) {
        return Language::english;
    }
    return std::nullopt;
}

LanguageSwitch::LanguageSwitch(Language language) : current_(language) {
    use(language);
}

LanguageSwitch::~LanguageSwitch() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

void LanguageSwitch::use(Language language) {
    current_ = language;
    // Must come before the pictures are taken again, since the default locale decides which
    // language's picture a path yields.
    QLocale::setDefault(locale_of(language));
    take_pictures_again();
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    // For English nothing loads, so `translator_` stays empty and the words in the code show
    // through.
    if (load_translation(*translator, locale_of(language))) {
        translator_ = std::move(translator);
        QCoreApplication::installTranslator(translator_.get());
    }
    // Each window hears of the change by a posted event; delivered now, every word is in the
    // new language by the time this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

std::optional<Language> kept_language(const QString &file) {
    const QSettings settings(file, QSettings::NativeFormat);
    // A missing key reads as an empty string, which matches neither code and so gives none.
    return language_from_code(settings.value(language_key).toString());
}

bool keep_language(const QString &file, Language language) {
    QSettings settings(file, QSettings::NativeFormat);
    settings.setValue(language_key, language_code(language));
    // `setValue` alone may leave the write pending; syncing first lets the status reflect it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
