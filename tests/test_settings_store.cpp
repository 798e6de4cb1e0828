// The settings the game page keeps between runs: first run, round trip, damaged values, files
// that are no settings set aside, the user's file and a file that cannot be written.
#include "console/settings_store.h"
#include "tests/support/memory_use.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace test_support;

// Lets a whole KeptSettings be a column of a data table: addColumn and QFETCH carry it through
// Qt's meta-type system, which has to know the type first.
Q_DECLARE_METATYPE(KeptSettings)

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void first_run_has_the_start_values();
    void round_trip();
    void each_save_reaches_the_file();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row, so the two must be renamed together.
    void team_names_kept_data();
    void team_names_kept();
    void team_names_edited_by_hand_data();
    void team_names_edited_by_hand();
    void damaged_values_read_as_a_first_run_data();
    void damaged_values_read_as_a_first_run();
    void files_that_are_no_settings_are_set_aside_data();
    void files_that_are_no_settings_are_set_aside();
    void a_file_that_cannot_be_set_aside_is_left_alone();
    void the_users_file_is_in_the_configuration_home();
    void a_file_that_cannot_be_written_is_reported();
};

// No file exists in the fresh folder, so load() has to supply each value itself. The table of
// damaged values falls back to the same numbers, so a changed start value has to be changed there
// too.
void SettingsStoreTest::first_run_has_the_start_values() {
    QTemporaryDir dir;
    const KeptSettings kept = SettingsStore(dir.filePath(QStringLiteral("s.conf"))).load();
    QCOMPARE(kept.hue, 17);
    QCOMPARE(kept.saturation, 150);
    QCOMPARE(kept.value, 150);
    QCOMPARE(kept.team1_color, 0);
    QCOMPARE(kept.team2_color, 0);
    QCOMPARE(kept.playtime_minutes, 5);
    QCOMPARE(kept.playtime_seconds, 0);
    QCOMPARE(kept.sound_muted, 0);
    QCOMPARE(kept.team_names, TeamNames());
}

// Each save and each load gets a store of its own, so the values can only come back by way of the
// file, not from an object's memory.
void SettingsStoreTest::round_trip() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.conf"));
    // Hue, saturation, value, team 1 and team 2 colours, minutes, seconds, muted: each at an
    // end; a name for team 1 only.
    const KeptSettings changed{30, 0, 255, 3, 1, 60, 59, 1, {QStringLiteral("Eagles"), QString()}};
    QVERIFY(SettingsStore(file).save(changed));
    QVERIFY(SettingsStore(file).load() == changed);

    // Saves over the first file, with several values moved to their other end: hue from 30 to 0,
    // minutes from 60 to 0. Team 1's name is now empty, so the old "Eagles" must not survive in
    // the file.
    KeptSettings again = changed;
    again.hue = 0;
    again.playtime_minutes = 0;
    again.playtime_seconds = 1;
    again.sound_muted = 0;
    again.team_names = {QString(), QStringLiteral("번개")};
    QVERIFY(SettingsStore(file).save(again));
    const KeptSettings loaded = SettingsStore(file).load();
    QVERIFY(loaded == again);
    // Checks the comparison itself: an operator== that missed these differences would let the
    // checks above pass for wrong values.
    QVERIFY(!(loaded == changed));
}

void SettingsStoreTest::each_save_reaches_the_file() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.conf"));
    SettingsStore store(file);
    KeptSettings kept;
    kept.saturation = 201;
    QVERIFY(store.save(kept));
    // The bytes on disk, while the store is still alive: what a run after a crash reads.
    QVERIFY(read_file(file).contains("saturation=201"));
    // A second save through the same living store: writing must not happen just once, nor wait for
    // the store to be destroyed.
    kept.team2_color = 2;
    QVERIFY(store.save(kept));
    QVERIFY(read_file(file).contains("team2_color=2"));
}

// Each row gives a name as handed to save() and as load() must return it: runs of white space
// become one blank, the ends are trimmed, and 26 letters are cut to the first 20.
void SettingsStoreTest::team_names_kept_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");
    QTest::newRow("korean") << QStringLiteral("번개 로봇") << QStringLiteral("번개 로봇");
    // What the settings format itself gives a meaning to.
    QTest::newRow("format characters")
        << QStringLiteral("a,b;c=\"d\"\\[e]#") << QStringLiteral("a,b;c=\"d\"\\[e]#");
    QTest::newRow("spread out") << QStringLiteral("  Red \t\n Robots ")
                                << QStringLiteral("Red Robots");
    QTest::newRow("too long") << QStringLiteral("abcdefghijklmnopqrstuvwxyz")
                              << QStringLiteral("abcdefghijklmnopqrst");
    QTest::newRow("none") << QString() << QString();
}

// Only the name that comes back is checked, not whether save() or load() tidied it. Team 2 always
// gets a plain name, so that a special character spilling out of team 1's entry would show.
void SettingsStoreTest::team_names_kept() {
    QFETCH(QString, given);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.conf"));
    KeptSettings settings;
    settings.team_names = {given, QStringLiteral("Blue")};
    settings.team2_color = 2;
    QVERIFY(SettingsStore(file).save(settings));
    const KeptSettings loaded = SettingsStore(file).load();
    QCOMPARE(loaded.team_names[0], kept);
    QCOMPARE(loaded.team_names[1], QStringLiteral("Blue"));
    // The names sit beside the numbers without disturbing them.
    QCOMPARE(loaded.team2_color, 2);
    // The test never set the hue, so this is the start value a default KeptSettings carries, saved
    // and read back.
    QCOMPARE(loaded.hue, 17);
}

// These lines never went through save(), so load() alone has to trim, shorten and decode the name.
void SettingsStoreTest::team_names_edited_by_hand_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("kept");
    QTest::newRow("plain") << QByteArray("team1_name=Eagles") << QStringLiteral("Eagles");
    // As the store writes letters beyond ASCII.
    QTest::newRow("korean") << QByteArray("team1_name=\\xbc88\\xac1c") << QStringLiteral("번개");
    QTest::newRow("blanks around")
        << QByteArray("team1_name=   Eagles   ") << QStringLiteral("Eagles");
    // The comma is not in quotes, so the format can take the value for a list of two; the name
    // must still come back as the one text "a, b".
    QTest::newRow("a list") << QByteArray("team1_name=a, b") << QStringLiteral("a, b");
    QTest::newRow("far too long") << QByteArray("team1_name=") + QByteArray(5000, 'x')
                                  << QString(longest_team_name, QLatin1Char('x'));
    // A name made of digits stays text.
    QTest::newRow("a number") << QByteArray("team1_name=12") << QStringLiteral("12");
}

void SettingsStoreTest::team_names_edited_by_hand() {
    QFETCH(QByteArray, line);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.conf"));
    // The odd line is put right after a valid colour in the same group, and team 2 has no line at
    // all: the colour must still read as 1 and the missing name as empty.
    write_file(path, "[teams]\nteam1_color=1\n" + line + "\n");
    const KeptSettings loaded = SettingsStore(path).load();
    QCOMPARE(loaded.team_names[0], kept);
    QCOMPARE(loaded.team_names[1], QString());
    QCOMPARE(loaded.team1_color, 1);
}

// Each row after the first spoils one value of a good file, and expects the start value for that
// field alone, with the others kept as stored.
void SettingsStoreTest::damaged_values_read_as_a_first_run_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<KeptSettings>("expected");
    const QByteArray good = "[colour]\nhue=20\nsaturation=100\nvalue=90\n[teams]\nteam1_color=2\n"
                            "team2_color=3\n[clock]\nplaytime_minutes=7\nplaytime_seconds=30\n"
                            "[sound]\nmuted=1\n";
    const KeptSettings stored{20, 100, 90, 2, 3, 7, 30, 1, {}};
    // Takes a pointer to the field to change and works on a copy, so that no row alters what the
    // next one expects.
    const auto with = [&](int KeptSettings::*field, int value) {
        KeptSettings kept = stored;
        kept.*field = value;
        return kept;
    };
    QTest::newRow("as written") << good << stored;
    // The replacement is made in a copy, because replace() changes the array it is called on and
    // the other rows need the good text.
    QTest::newRow("hue not a number")
        << QByteArray(good).replace("hue=20", "hue=yellow") << with(&KeptSettings::hue, 17);
    // One past the slider's end at 30. The value is not pulled back to 30 but given up for the
    // start value, 17.
    QTest::newRow("hue above the slider")
        << QByteArray(good).replace("hue=20", "hue=31") << with(&KeptSettings::hue, 17);
    QTest::newRow("value below the slider")
        << QByteArray(good).replace("value=90", "value=-1") << with(&KeptSettings::value, 150);
    QTest::newRow("a fifth colour") << QByteArray(good).replace("team1_color=2", "team1_color=4")
                                    << with(&KeptSettings::team1_color, 0);
    // Seconds end at 59, though the minutes may be 60, as the round trip shows.
    QTest::newRow("sixty seconds")
        << QByteArray(good).replace("playtime_seconds=30", "playtime_seconds=60")
        << with(&KeptSettings::playtime_seconds, 0);
    QTest::newRow("minutes missing") << QByteArray(good).replace("playtime_minutes=7\n", "")
                                     << with(&KeptSettings::playtime_minutes, 5);
    QTest::newRow("muted neither on nor off")
        << QByteArray(good).replace("muted=1", "muted=2") << with(&KeptSettings::sound_muted, 0);
    // Only the numbers 0 and 1 count: "true" reads as 0, not as the stored 1.
    QTest::newRow("muted as a word")
        << QByteArray(good).replace("muted=1", "muted=true") << with(&KeptSettings::sound_muted, 0);
    // 100.5 is neither cut nor rounded to 100; the saturation goes back to 150.
    QTest::newRow("a fraction") << QByteArray(good).replace("saturation=100", "saturation=100.5")
                                << with(&KeptSettings::saturation, 150);
}

void SettingsStoreTest::damaged_values_read_as_a_first_run() {
    QFETCH(QByteArray, file);
    QFETCH(KeptSettings, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.conf"));
    write_file(path, file);
    const KeptSettings loaded = SettingsStore(path).load();
    // Compared field by field, so that a failure names the field and shows both values.
    QCOMPARE(loaded.hue, expected.hue);
    QCOMPARE(loaded.saturation, expected.saturation);
    QCOMPARE(loaded.value, expected.value);
    QCOMPARE(loaded.team1_color, expected.team1_color);
    QCOMPARE(loaded.team2_color, expected.team2_color);
    QCOMPARE(loaded.playtime_minutes, expected.playtime_minutes);
    QCOMPARE(loaded.playtime_seconds, expected.playtime_seconds);
    QCOMPARE(loaded.sound_muted, expected.sound_muted);
}

// What lies under the settings file's name.
enum class Entry { file, sparse_file, directory };

Q_DECLARE_METATYPE(Entry)

void SettingsStoreTest::files_that_are_no_settings_are_set_aside_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qint64>("size"); // of a sparse file
    QTest::addColumn<QString>("why"); // empty: read as settings, not set aside
    const QByteArray good = "[colour]\nhue=20\n";
    QTest::newRow("settings") << Entry::file << good << qint64(0) << QString();
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    QTest::newRow("binary garbage") << Entry::file << QByteArray("\x00\x01garbage\xff", 11)
                                    << qint64(0) << "cannot be read as settings";
    QTest::newRow("random bytes") << Entry::file
                                  << QByteArray::fromHex("8f3a00e1ff5b0d7c2291ee04a7") << qint64(0)
                                  << "cannot be read as settings";
    // Exactly 1048576 bytes, filled up with empty lines: the limit itself is still allowed, and
    // the hue must be read from the start.
    QTest::newRow("settings padded to 1 MB")
        << Entry::file << good + QByteArray(1024 * 1024 - good.size(), '\n') << qint64(0)
        << QString();
    // The same valid settings with one byte more, so size alone is the reason for refusing them.
    QTest::newRow("settings padded to 1 MB and a byte")
        << Entry::file << good + QByteArray(1024 * 1024 + 1 - good.size(), '\n') << qint64(0)
        << "is larger than 1 MB";
    // Large enough that reading it whole would break the memory limit checked in the test.
    QTest::newRow("a gigabyte of zeros") << Entry::sparse_file << QByteArray()
                                         << qint64(1024) * 1024 * 1024 << "is larger than 1 MB";
    QTest::newRow("a directory") << Entry::directory << QByteArray() << qint64(0)
                                 << "is not a plain file";
}

void SettingsStoreTest::files_that_are_no_settings_are_set_aside() {
    QFETCH(Entry, entry);
    QFETCH(QByteArray, contents);
    QFETCH(qint64, size);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.conf"));
    switch (entry) {
    case Entry::file:
        write_file(path, contents);
        break;
    case Entry::sparse_file: {
        QFile file(path);
        // Resizing sets the length without writing the data, so the row is quick and needs little
        // disk space. The file closes at the end of this block, before the store looks at it.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        break;
    }
    case Entry::directory:
        QVERIFY(QDir().mkdir(path));
        break;
    }
    // Declared outside the measured step, because the store is asked for its note and saved
    // through later; it is built inside, so that the memory its constructor uses counts as well.
    std::unique_ptr<SettingsStore> store;
    KeptSettings loaded;
    const qint64 rise = peak_memory_rise([&] {
        store = std::make_unique<SettingsStore>(path);
        loaded = store->load();
    });
    // The file is looked at, not read whole; the margin is for the settings' own objects.
    QVERIFY2(rise >= 0 && rise < 16 * 1024 * 1024, qPrintable(QString::number(rise)));
    const QString aside = path + QStringLiteral(".broken");
    if (why.isEmpty()) {
        QVERIFY(store->set_aside_note().isEmpty());
        QCOMPARE(loaded.hue, 20);
        QVERIFY(!QFileInfo::exists(aside));
        return;
    }
    // The table leaves out the tail that the message for large files carries; it is added here for
    // both rows of that kind.
    const QString reason = why.startsWith(QLatin1String("is larger"))
                               ? why + QStringLiteral(", far more than settings ever are")
                               : why;
    QCOMPARE(store->set_aside_note(),
             QStringLiteral("the settings file %1 %2; it was set aside as %3 and the settings of "
                            "a first run are used")
                 .arg(path, reason, aside));
    QVERIFY(loaded == KeptSettings{});
    // Kept as it was, for whoever wants to look at it.
    QVERIFY(QFileInfo::exists(aside));
    // The other two kinds have no contents in the table to compare with; for them it is enough
    // that something lies under the new name.
    if (entry == Entry::file) {
        QCOMPARE(read_file(aside), contents);
    }
    // Saving works, and writes a fresh file of settings alone.
    KeptSettings kept;
    kept.value = 66;
    QVERIFY(store->save(kept));
    // Read by new stores, so the value comes from the file, and that file must not be set aside in
    // its turn.
    QCOMPARE(SettingsStore(path).load().value, 66);
    QVERIFY(SettingsStore(path).set_aside_note().isEmpty());
}

void SettingsStoreTest::a_file_that_cannot_be_set_aside_is_left_alone() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.conf"));
    const QByteArray garbage("\x00\x01garbage\xff", 11);
    write_file(path, garbage);
    // A folder in the way, with something in it: no file can be renamed over it, not even
    // by root.
    QVERIFY(QDir().mkpath(path + QStringLiteral(".broken/kept")));
    // The note is asked for before any load(), so the constructor must already have tried to move
    // the file.
    SettingsStore store(path);
    QVERIFY2(store.set_aside_note().contains(QLatin1String("cannot be set aside")),
             qPrintable(store.set_aside_note()));
    QVERIFY(store.load() == KeptSettings{});
    // Saving is refused here, since it would replace the very file that could not be moved out of
    // the way. The bytes are compared next to prove it was not touched.
    QVERIFY(!store.save(KeptSettings{}));
    QCOMPARE(read_file(path), garbage);
}

void SettingsStoreTest::the_users_file_is_in_the_configuration_home() {
    const QString config_home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Checked before anything is saved: this test writes to the real user_file() path, and without
    // a private folder it would overwrite the settings of whoever runs it.
    QVERIFY2(!config_home.isEmpty(), "the tests must run with a private XDG_CONFIG_HOME");
    const QString file = SettingsStore::user_file();
    // The slash keeps a neighbouring folder from passing: with /tmp/cfg as the home,
    // /tmp/cfg-old/s.conf would otherwise match.
    QVERIFY2(file.startsWith(config_home + QLatin1Char('/')), qPrintable(file));
    QVERIFY(QFileInfo(file).fileName() != QStringLiteral("camera.ini"));
    KeptSettings kept;
    kept.value = 77;
    QVERIFY(SettingsStore(file).save(kept));
    QVERIFY(read_file(file).contains("value=77"));
}

void SettingsStoreTest::a_file_that_cannot_be_written_is_reported() {
    QTemporaryDir dir;
    // A file where the folder should be stops root as well as anyone.
    write_file(dir.filePath(QStringLiteral("blocked")), "a file");
    SettingsStore store(dir.filePath(QStringLiteral("blocked/s.conf")));
    QVERIFY(!store.save(KeptSettings{}));
}

// Runs without a GUI application object, so these tests need no display.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "test_settings_store.moc"
