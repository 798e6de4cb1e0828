// Which language the program speaks: the system's locale, or the choice kept from the last run.
#include "resources/language.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs each test once per row of the slot with the same name plus _data, so the two names
// must change together.
class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void the_locale_chooses_data();
    void the_locale_chooses();
    void kept_choice_data();
    void kept_choice();
};

void LanguageTest::the_locale_chooses_data() {
    QTest::addColumn<QString>("locale");
    // Held as an int, so that a failed comparison prints the number.
    QTest::addColumn<int>("language");
    QTest::newRow("Korean, South Korea") << "ko_KR" << int(Language::korean);
    // Without a country QLocale fills in the language's usual one, so this row ends up like ko_KR.
    QTest::newRow("Korean alone") << "ko" << int(Language::korean);
    QTest::newRow("Korean, North Korea") << "ko_KP" << int(Language::korean);
    QTest::newRow("English, United States") << "en_US" << int(Language::english);
    QTest::newRow("English, Great Britain") << "en_GB" << int(Language::english);
    QTest::newRow("German") << "de_DE" << int(Language::english);
    QTest::newRow("Japanese") << "ja_JP" << int(Language::english);
    QTest::newRow("C") << "C" << int(Language::english);
}

void LanguageTest::the_locale_chooses() {
    QFETCH(QString, locale);
    QFETCH(int, language);
    // The locale is built from the row's name, so the machine's own locale has no say.
    QCOMPARE(int(language_of(QLocale(locale))), language);
}

void LanguageTest::kept_choice_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kept"); // -1: nothing kept
    QTest::newRow("Korean") << QByteArray("[General]\nlanguage=ko\n") << int(Language::korean);
    QTest::newRow("English") << QByteArray("[General]\nlanguage=en\n") << int(Language::english);
    QTest::newRow("nothing") << QByteArray("[General]\nhue=17\n") << -1;
    QTest::newRow("another language") << QByteArray("[General]\nlanguage=fr\n") << -1;
    // The stored code is matched by case: KO counts as nothing kept.
    QTest::newRow("upper case") << QByteArray("[General]\nlanguage=KO\n") << -1;
    QTest::newRow("empty file") << QByteArray() << -1;
}

void LanguageTest::kept_choice() {
    QFETCH(QByteArray, file);
    QFETCH(int, kept);
    // A new folder for each row, removed with its file at the end, so no row reads another's
    // settings.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.conf"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closing flushes QFile's buffer; before that the reader could find the file still empty.
    out.close();
    const std::optional<Language> read = kept_language(path);
    QCOMPARE(read ? int(*read) : -1, kept);
    // Kept again, the other one, and read back; the file's other settings stay.
    const Language other = read == Language::korean ? Language::english : Language::korean;
    // An empty optional is unequal to korean, so rows with nothing kept, such as fr, write Korean
    // here.
    QVERIFY(keep_language(path, other));
    QCOMPARE(kept_language(path), std::optional<Language>(other));
    if (file.contains("hue")) {
        QCOMPARE(QSettings(path, QSettings::NativeFormat).value("hue").toInt(), 17);
    }
}

QTEST_MAIN(LanguageTest)
#include "test_language.moc"
