// Which event sounds which cue, the sounds as compiled in, and the page's sound controls: the
// speaker button, the M key, the kept choice, and the mark when there is no sound to play.
// These tests run with no sound server (the suite points the sound back-end at a socket that
// does not exist); what is heard is measured in test_sound_on_x.
#include "common/form_file.h"
#include "console/match_sounds.h"
#include "console/settings_store.h"
#include "console/window_class.h"
#include "resources/artwork.h"
#include "resources/sounds.h"
#include "tests/support/sound_server.h"
#include "tests/support/test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace test_support;

Q_DECLARE_METATYPE(MatchEvent)
Q_DECLARE_METATYPE(MatchMoment)
Q_DECLARE_METATYPE(std::optional<SoundCue>)

namespace {

const QString sound_on_picture =
    QStringLiteral("QPushButton{border-image: url(:/image/image/Sound_on.png);}");
const QString sound_off_picture =
    QStringLiteral("QPushButton{border-image: url(:/image/image/Sound_off.png);}");

struct GamePage {
    GameFlags flags;
    std::unique_ptr<WindowClass> page;

    explicit GamePage(const PrivatePageMemory &memory) {
        const FormFile form = FormFile::read(shipped_form(QStringLiteral("untitled.ui")));
        page = std::make_unique<WindowClass>(form, flags, memory.read());
        page->show();
    }
    QPushButton *sound_btn() const {
        return page->findChild<QPushButton *>(QStringLiteral("sound_btn"));
    }
    QLabel *sound_note() const { return page->findChild<QLabel *>(QStringLiteral("sound_note")); }
    WindowClass *operator->() const { return page.get(); }
};

} // namespace

class MatchSoundsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void each_event_calls_for_its_cue_data();
    void each_event_calls_for_its_cue();
    void sounds_are_short_mono_wav_files_data();
    void sounds_are_short_mono_wav_files();
    void speaker_button_and_m_key_mute_and_the_choice_is_kept();
    void m_key_does_nothing_while_the_page_is_hidden();
    void no_sound_server_shows_the_mark_and_the_page_goes_on();
};

void MatchSoundsTest::initTestCase() {
    register_artwork();
    register_sounds();
}

void MatchSoundsTest::each_event_calls_for_its_cue_data() {
    QTest::addColumn<MatchEvent>("event");
    QTest::addColumn<MatchMoment>("before");
    QTest::addColumn<MatchMoment>("now");
    QTest::addColumn<std::optional<SoundCue>>("cue");
    const MatchMoment playing{90, 2, 1};
    const std::optional<SoundCue> none;
    QTest::newRow("kick-off") << MatchEvent::kickoff << playing << playing
                              << std::optional(SoundCue::whistle);
    QTest::newRow("referee's goal") << MatchEvent::goal << playing << MatchMoment{90, 3, 1}
                                    << std::optional(SoundCue::goal_horn);
    // The label stays at 99, yet a goal was seen.
    QTest::newRow("goal at 99") << MatchEvent::goal << MatchMoment{90, 99, 1}
                                << MatchMoment{90, 99, 1} << std::optional(SoundCue::goal_horn);
    QTest::newRow("team 1 raised by hand") << MatchEvent::score << playing << MatchMoment{90, 3, 1}
                                           << std::optional(SoundCue::goal_horn);
    QTest::newRow("team 2 raised by hand") << MatchEvent::score << playing << MatchMoment{90, 2, 2}
                                           << std::optional(SoundCue::goal_horn);
    QTest::newRow("lowered by hand")
        << MatchEvent::score << playing << MatchMoment{90, 1, 1} << none;
    QTest::newRow("raised while idle")
        << MatchEvent::score << MatchMoment{0, 0, 0} << MatchMoment{0, 1, 0}
        << std::optional(SoundCue::goal_horn);
    QTest::newRow("six seconds left")
        << MatchEvent::clock << MatchMoment{7, 2, 1} << MatchMoment{6, 2, 1} << none;
    QTest::newRow("five seconds left")
        << MatchEvent::clock << MatchMoment{6, 2, 1} << MatchMoment{5, 2, 1}
        << std::optional(SoundCue::countdown_beep);
    QTest::newRow("one second left")
        << MatchEvent::clock << MatchMoment{2, 2, 1} << MatchMoment{1, 2, 1}
        << std::optional(SoundCue::countdown_beep);
    // At zero the end sounds, not a sixth beep.
    QTest::newRow("a tick at zero")
        << MatchEvent::clock << MatchMoment{1, 2, 1} << MatchMoment{0, 2, 1} << none;
    QTest::newRow("an hour left") << MatchEvent::clock << MatchMoment{3659, 0, 0}
                                  << MatchMoment{3658, 0, 0} << none;
    QTest::newRow("time is up") << MatchEvent::end << MatchMoment{1, 2, 1} << MatchMoment{0, 2, 1}
                                << std::optional(SoundCue::final_horn);
    for (const MatchEvent quiet : {MatchEvent::start, MatchEvent::pause, MatchEvent::resume,
                                   MatchEvent::reset, MatchEvent::prompt, MatchEvent::camera_lost,
                                   MatchEvent::camera_back, MatchEvent::restored}) {
        QTest::addRow("quiet event %d", int(quiet)) << quiet << playing << playing << none;
    }
    // A reset puts the scores back to 0: no horn, and the next goal still sounds.
    QTest::newRow("reset to nil") << MatchEvent::reset << playing << MatchMoment{300, 0, 0} << none;
}

void MatchSoundsTest::each_event_calls_for_its_cue() {
    QFETCH(MatchEvent, event);
    QFETCH(MatchMoment, before);
    QFETCH(MatchMoment, now);
    QFETCH(std::optional<SoundCue>, cue);
    const std::optional<SoundCue> called = cue_for(event, before, now);
    QCOMPARE(called.has_value(), cue.has_value());
    if (cue) {
        QCOMPARE(int(*called), int(*cue));
    }
}

void MatchSoundsTest::sounds_are_short_mono_wav_files_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("shortest");
    QTest::newRow("whistle") << QStringLiteral(":/sound/whistle.wav") << 0.3;
    QTest::newRow("goal horn") << QStringLiteral(":/sound/goal_horn.wav") << 0.7;
    QTest::newRow("countdown beep") << QStringLiteral(":/sound/countdown_beep.wav") << 0.05;
    QTest::newRow("final horn") << QStringLiteral(":/sound/final_horn.wav") << 1.1;
}

void MatchSoundsTest::sounds_are_short_mono_wav_files() {
    QFETCH(QString, path);
    QFETCH(double, shortest);
    const double seconds = wav_seconds(path);
    QVERIFY2(seconds >= shortest, qPrintable(QString::number(seconds)));
    QVERIFY2(seconds < 1.5, qPrintable(QString::number(seconds)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(44);
    QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 22), quint16(1)); // mono
    // Not silence: the loudest sample is well above the noise floor, and below full scale.
    const QByteArray data = file.readAll();
    int loudest = 0;
    for (int i = 0; i + 1 < data.size(); i += 2) {
        loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(data.constData() + i))));
    }
    QVERIFY2(loudest > 8000 && loudest < 32767, qPrintable(QString::number(loudest)));
}

void MatchSoundsTest::speaker_button_and_m_key_mute_and_the_choice_is_kept() {
    PrivatePageMemory memory;
    {
        GamePage game(memory);
        QVERIFY(QTest::qWaitForWindowActive(game.page.get()));
        QVERIFY(game.sound_btn());
        QVERIFY(!game->sounds().muted());
        QCOMPARE(game.sound_btn()->styleSheet(), sound_on_picture);

        game.sound_btn()->click();
        QVERIFY(game->sounds().muted());
        QCOMPARE(game.sound_btn()->styleSheet(), sound_off_picture);
        QCOMPARE(SettingsStore(memory.settings_file()).load().sound_muted, 1);

        QTest::keyClick(game.page->windowHandle(), Qt::Key_M);
        QVERIFY(!game->sounds().muted());
        QCOMPARE(game.sound_btn()->styleSheet(), sound_on_picture);
        QCOMPARE(SettingsStore(memory.settings_file()).load().sound_muted, 0);

        // Also while a clock box has the focus, as it keeps it after the time was typed.
        QSpinBox *minutes = game.page->findChild<QSpinBox *>(QStringLiteral("time_min"));
        minutes->setFocus();
        QTRY_VERIFY(minutes->hasFocus());
        const int set_minutes = minutes->value();
        QTest::keyClick(game.page->windowHandle(), Qt::Key_M);
        QVERIFY(game->sounds().muted());
        QCOMPARE(minutes->value(), set_minutes);
        // The other kept settings are untouched by the sound's.
        QCOMPARE(SettingsStore(memory.settings_file()).load().hue, 17);
    }
    // The next run starts muted, showing it.
    GamePage again(memory);
    QVERIFY(again->sounds().muted());
    QCOMPARE(again.sound_btn()->styleSheet(), sound_off_picture);
}

void MatchSoundsTest::m_key_does_nothing_while_the_page_is_hidden() {
    PrivatePageMemory memory;
    GamePage game(memory);
    // The camera page in front, as before play: the key belongs to its fields.
    QWidget front;
    front.show();
    game.page->hide();
    QVERIFY(QTest::qWaitForWindowActive(&front));
    QTest::keyClick(front.windowHandle(), Qt::Key_M);
    QVERIFY(!game->sounds().muted());
}

void MatchSoundsTest::no_sound_server_shows_the_mark_and_the_page_goes_on() {
    PrivatePageMemory memory;
    GamePage game(memory);
    QSignalSpy unavailable(&game->sounds(), &MatchSounds::unavailable);
    // The page is there at once, its controls live while the sounds load.
    QVERIFY(game.sound_note());
    QVERIFY(!game.sound_note()->isVisible());
    game.sound_btn()->click();
    QVERIFY(game->sounds().muted());
    game.sound_btn()->click();

    QVERIFY(unavailable.wait(MatchSounds::ready_limit_ms + 2000));
    QCOMPARE(unavailable.count(), 1);
    QVERIFY(!unavailable.first().first().toString().isEmpty());
    QCOMPARE(game->sounds().state(), MatchSounds::State::none);
    QVERIFY(game.sound_note()->isVisible());
    QCOMPARE(game.sound_note()->text(), QStringLiteral("no sound"));
    // Its place collides with no other control of the page, shown now or later; the panels
    // behind the controls are plain frames.
    for (const QWidget *other : game->centralWidget()->findChildren<QWidget *>()) {
        if (other != game.sound_note() && other != game.sound_btn() &&
            other->metaObject() != &QFrame::staticMetaObject &&
            other->parentWidget() == game->centralWidget()) {
            QVERIFY2(!other->geometry().intersects(game.sound_note()->geometry()) &&
                         !other->geometry().intersects(game.sound_btn()->geometry()),
                     qPrintable(other->objectName()));
        }
    }
    // Events go on being heard, silently; the mark is told once.
    game->match_event(MatchEvent::kickoff);
    game->match_event(MatchEvent::end);
    QTest::qWait(100);
    QCOMPARE(unavailable.count(), 1);
}

QTEST_MAIN(MatchSoundsTest)
#include "test_match_sounds.moc"
