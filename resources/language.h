#pragma once

#include <QString>

#include <memory>
#include <optional>

class QLocale;
class QTranslator;

// The two languages the program speaks: its pictures are drawn in both, and its own words
// are English in the code with a Korean translation.
enum class Language { english, korean };

// Korean for a Korean locale, English for any other.
Language language_of(const QLocale &locale);
// "en" or "ko", as kept in the settings.
QString language_code(Language language);
std::optional<Language> language_from_code(const QString &code);

// Puts the running program in one language: the default locale, which chooses the
// collection's pictures, the translation of the program's own words, and every widget's
// pictures drawn again. Needs the application object; one at a time.
class LanguageSwitch {
public:
    explicit LanguageSwitch(Language language);
    ~LanguageSwitch();
    LanguageSwitch(const LanguageSwitch &) = delete;
    LanguageSwitch &operator=(const LanguageSwitch &) = delete;

    Language current() const { return current_; }
    // Widgets hear of the change as a LanguageChange event, after their pictures have
    // been taken again from the collection.
    void use(Language language);

private:
    Language current_;
    std::unique_ptr<QTranslator> translator_;
};

// The kept choice in the settings file `file`; none when nothing or nonsense is kept.
std::optional<Language> kept_language(const QString &file);
// False when the file could not be written.
bool keep_language(const QString &file, Language language);
