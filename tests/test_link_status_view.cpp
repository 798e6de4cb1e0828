/*
 * Checks how the state of the camera link is put into words, and how those words reach the card on
 * the game page. The wording tests call link_status_text directly, most of them over the shared
 * not_live table. The window tests build a ProgramWindow for a loopback address, press play and
 * wait for the view named link_status to change. Where a simulated camera is needed it is started
 * first, on an address of its own. Korean is switched on by a scoped object, so the tests after it
 * run in the earlier language again.
 */
#include "camera/link_monitor.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/link_status_text.h"
#include "console/link_status_view.h"
#include "console/window_class.h"
#include "resources/translations.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/program_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTranslator>
#include <QtTest>

namespace {

// The wording tests look for exactly this text, so it carries neither scheme nor port.
const QString host = QStringLiteral("192.168.0.100");

// The states live and damaged are left out and tested apart. An entry added here needs words that
// differ from all the others, name the host and have a Korean translation, or the tests that walk
// this table fail.
const LinkStatus not_live[] = {
    {LinkState::connecting, 0},
    {LinkState::nobody_there, 0},
    {LinkState::sends_nothing, 0},
    {LinkState::login_refused, 0},
    {LinkState::not_camera, 0},
    {LinkState::picture_lost, 7},
    {LinkState::sent_elsewhere, 0, QStringLiteral("10.0.0.9:8080")},
};

// Both lines the card can show.
QString words(const LinkStatus &status) {
    // The two lines are joined without a separator, so a check on the result cannot tell which
    // line a word came from.
    return link_status_text::headline(status, host) + link_status_text::action(status);
}

bool has_hangul(const QString &text) {
    // The range is the Unicode block of Hangul syllables. One syllable is enough, so a text that
    // is only partly translated also passes.
    return text.contains(QRegularExpression(QStringLiteral("[\\x{AC00}-\\x{D7A3}]")));
}

void press_play(const ProgramWindow &program) {
    // Widgets are found by object name, so renaming the button in the program breaks the window
    // tests. Hiding a dialog that is not open does nothing, so the second step holds whether or
    // not the click opened the help.
    program.camera_page().findChild<QPushButton *>(QStringLiteral("cam_start_btn"))->click();
    program.game_page().help_dialog()->hide();
}

// Returns the first label that has text, which makes the result depend on the order of the view's
// children. While the card has no words it is null, so callers wait for the words first.
QLabel *card_headline(const LinkStatusView &view) {
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) {
            return label;
        }
    }
    return nullptr;
}

// Installs the Korean translation for the life of the object, as a Korean system would.
class KoreanSystem {
public:
    // The old default is copied before it is replaced. The Korean locale must be the default
    // before the load, because QLocale() hands load_translation whatever the default is at that
    // moment.
    KoreanSystem() : before_(QLocale()) {
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
        loaded_ = load_translation(translator_, QLocale());
        QCoreApplication::installTranslator(&translator_);
    }
    ~KoreanSystem() {
        // Qt keeps only a pointer to the translator, so it is taken out before the member is
        // destroyed.
        QCoreApplication::removeTranslator(&translator_);
        QLocale::setDefault(before_);
    }
    bool loaded() const { return loaded_; }

private:
    QLocale before_;
    QTranslator translator_;
    bool loaded_ = false;
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the slot of the same name, which then runs once per row.
class LinkStatusViewTest : public QObject {
    Q_OBJECT
private slots:
    void each_cause_is_worded_apart_and_names_the_host_alone();
    void live_shows_nothing();
    void size_note_data();
    void size_note();
    void korean_words_come_from_the_translation();
    void english_needs_no_translation();
    void a_refused_login_is_fixed_from_the_game_page();
    void a_click_on_any_other_status_does_nothing();
    void pictures_of_the_wrong_size_get_the_note();
    void a_page_that_cannot_keep_up_says_so();
    void damaged_pictures_data();
    void damaged_pictures();
    void korean_uses_the_artwork_s_korean_face();
};

void LinkStatusViewTest::each_cause_is_worded_apart_and_names_the_host_alone() {
    QSet<QString> seen;
    for (const LinkStatus &status : not_live) {
        const QString text = words(status);
        QVERIFY2(text.contains(host), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("http")) && !text.contains(QStringLiteral("9527")),
                 qPrintable(text));
        seen << text;
    }
    // Equal texts collapse in the set: if two of the seven causes shared their words, the size
    // would be 6.
    QCOMPARE(seen.size(), static_cast<int>(std::size(not_live)));
    // The count of seconds is the status's own.
    QVERIFY(words({LinkState::picture_lost, 7}).contains(QStringLiteral("7 s")));
    QVERIFY(words({LinkState::picture_lost, 12}).contains(QStringLiteral("12 s")));
    // Only the refused login offers something to click.
    for (const LinkStatus &status : not_live) {
        // Both sides are true for a status with no action and both false for login_refused, so one
        // comparison covers a missing action as well as a surplus one.
        QCOMPARE(link_status_text::action(status).isEmpty(),
                 status.state != LinkState::login_refused);
    }
}

void LinkStatusViewTest::live_shows_nothing() {
    QVERIFY(link_status_text::headline({LinkState::live, 0}, host).isEmpty());
    QVERIFY(link_status_text::action({LinkState::live, 0}).isEmpty());
}

void LinkStatusViewTest::size_note_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("named"); // empty: no note
    QTest::newRow("640 x 480") << QSize(640, 480) << QString();
    // A default QSize is invalid, with -1 for both sides, and must not be taken for a wrong size.
    QTest::newRow("no picture yet") << QSize() << QString();
    QTest::newRow("1280 x 960") << QSize(1280, 960) << QStringLiteral("1280 × 960");
    QTest::newRow("320 x 240") << QSize(320, 240) << QStringLiteral("320 × 240");
    // Only the height differs from 640 x 480, so a check of the width alone would miss this row.
    QTest::newRow("640 x 360") << QSize(640, 360) << QStringLiteral("640 × 360");
}

void LinkStatusViewTest::size_note() {
    QFETCH(QSize, size);
    QFETCH(QString, named);
    const QString note = link_status_text::size_note(size);
    if (named.isEmpty()) {
        QVERIFY2(note.isEmpty(), qPrintable(note));
        return;
    }
    // The note must name the size that came and the size wanted: for 320 x 240 both "320 × 240"
    // and "640 × 480". The sign is the multiplication sign, not the letter x.
    QVERIFY2(note.contains(named) && note.contains(QStringLiteral("640 × 480")), qPrintable(note));
}

void LinkStatusViewTest::korean_words_come_from_the_translation() {
    // The English texts are gathered before KoreanSystem exists, because the words are translated
    // when they are asked for.
    QStringList english;
    for (const LinkStatus &status : not_live) {
        english << words(status);
    }
    english << link_status_text::size_note({1280, 960});
    KoreanSystem korean;
    QVERIFY(korean.loaded());
    int at = 0;
    for (const LinkStatus &status : not_live) {
        const QString text = words(status);
        // The increment stands left of &&, so it runs on every pass and keeps the index in step
        // with the table.
        QVERIFY2(text != english[at++] && has_hangul(text), qPrintable(text));
        QVERIFY2(text.contains(host), qPrintable(text));
    }
    const QString note = link_status_text::size_note({1280, 960});
    QVERIFY2(has_hangul(note) && note.contains(QStringLiteral("1280 × 960")), qPrintable(note));
    QVERIFY(words({LinkState::picture_lost, 7}).contains(QStringLiteral("7초")));
    // The damaged state is not in the table, so its translation is checked here.
    QVERIFY(has_hangul(words({LinkState::damaged, 0})));
}

void LinkStatusViewTest::english_needs_no_translation() {
    QTranslator translator;
    // False is the right answer for English: the words in the source are already English.
    QVERIFY(!load_translation(translator, QLocale(QLocale::English, QLocale::UnitedStates)));
}

void LinkStatusViewTest::a_refused_login_is_fixed_from_the_game_page() {
    // The simulated camera wants a password the program does not start with, so the first login is
    // refused and the card offers the way to the login box.
    CameraSimulator sim({"--host", "127.0.6.20", "--fps", "50", "--password", "n3w"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    program.window().show();
    press_play(program);
    LinkStatusView &view =
        *program.game_page().findChild<LinkStatusView *>(QStringLiteral("link_status"));
    QTRY_VERIFY_WITH_TIMEOUT(view.shown_text().contains(QStringLiteral("refused")), 3000);
    QVERIFY(view.isVisible());
    QVERIFY(view.shown_text().contains(sim.host()));

    QDialog &login = *program.camera_page().login_dialog();
    QVERIFY(!login.isVisible());
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.rect().center());
    QVERIFY(login.isVisible());
    // The game page stays the one on screen, under the login box.
    QCOMPARE(program.window().currentWidget(), &program.game_page());
    // Only the password is replaced; the login name stays as the box filled it in.
    login.findChild<QLineEdit *>(QStringLiteral("pass_txt"))->setText(QStringLiteral("n3w"));
    login.findChild<QPushButton *>(QStringLiteral("dialog_login"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(program.game_page().camthread()->link_monitor().status().state,
                              LinkState::live, 3000);
    // The box says so, then closes by itself.
    QCOMPARE(program.camera_page().camera_status_text(), QStringLiteral("Connected"));
    QTRY_VERIFY_WITH_TIMEOUT(!login.isVisible(), 3000);
    // isHidden() looks at the view's own flag, so this cannot pass merely because its page is off
    // the screen, as !isVisible() could.
    QVERIFY(view.isHidden());
    QVERIFY(view.shown_text().isEmpty());
    QVERIFY(!program.game_page().shown_picture().isNull());
    program.window().close();
}

void LinkStatusViewTest::a_click_on_any_other_status_does_nothing() {
    // Nothing listens at this address.
    ProgramWindow program(camera_at(QStringLiteral("127.0.6.21")));
    program.window().show();
    press_play(program);
    LinkStatusView &view =
        *program.game_page().findChild<LinkStatusView *>(QStringLiteral("link_status"));
    QTRY_VERIFY_WITH_TIMEOUT(view.shown_text().contains(QStringLiteral("takes the connection")),
                             3000);
    // The page's English face.
    QCOMPARE(QFontInfo(card_headline(view)->font()).family(), QStringLiteral("Comfortaa"));
    // The spy starts after the wait and just before the click, so it counts only what the click
    // causes.
    QSignalSpy asked(&view, &LinkStatusView::login_requested);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.rect().center());
    QCOMPARE(asked.count(), 0);
    QVERIFY(!program.camera_page().login_dialog()->isVisible());
    program.window().close();
}

void LinkStatusViewTest::pictures_of_the_wrong_size_get_the_note() {
    CameraSimulator sim({"--host", "127.0.6.22", "--fps", "50", "--frame-size", "1280x960"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    program.window().show();
    press_play(program);
    LinkStatusView &view =
        *program.game_page().findChild<LinkStatusView *>(QStringLiteral("link_status"));
    QTRY_VERIFY_WITH_TIMEOUT(view.shown_size_note().contains(QStringLiteral("1280 × 960")), 3000);
    // A live picture: the note rides on it, the card is gone.
    QVERIFY(view.isHidden());
    program.window().close();
}

// The page's thread held up on every frame, as on a starved processor: after two seconds of
// skipped pictures the note says how many; once the page keeps up again, it goes.
void LinkStatusViewTest::a_page_that_cannot_keep_up_says_so() {
    CameraSimulator sim({"--host", "127.0.6.23", "--fps", "30"});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    program.window().show();
    VideoThread &worker = *program.game_page().camthread();
    QObject starved_processor;
    // The receiver lives in the test's thread, so the queued sleep blocks the page's thread and
    // not the worker. It is connected before play is pressed, to hold up the pictures from the
    // first one on.
    connect(
        &worker, &VideoThread::change_pixmap_signal, &starved_processor,
        [] { QThread::msleep(60); }, Qt::QueuedConnection);
    press_play(program);
    LinkStatusView &view =
        *program.game_page().findChild<LinkStatusView *>(QStringLiteral("link_status"));
    QTRY_COMPARE_WITH_TIMEOUT(worker.link_monitor().status().state, LinkState::live, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(worker.frames_skipped() > 0, 3000);
    // Not before two seconds of it.
    QTest::qWait(1000);
    QVERIFY2(view.shown_size_note().isEmpty(), qPrintable(view.shown_size_note()));
    const QRegularExpression note(QStringLiteral(
        "^This computer cannot keep up: (\\d+) % of the camera's pictures skipped$"));
    QTRY_VERIFY_WITH_TIMEOUT(note.match(view.shown_size_note()).hasMatch(), 3000);
    // Some 60 ms a frame against 33: about half are skipped, not all.
    const int percent = note.match(view.shown_size_note()).captured(1).toInt();
    // Showing one picture per 60 ms out of one per 33 ms skips about 45 %. The lower bound of 30
    // leaves room for timing, and 100 would mean that nothing was shown.
    QVERIFY2(percent >= 30 && percent < 100, qPrintable(view.shown_size_note()));
    QVERIFY(view.isHidden());
    QObject::disconnect(&worker, nullptr, &starved_processor, nullptr);
    // A second after the last skip; how soon the page catches up depends on the frames the
    // simulated camera is sending at that moment (3.4 s measured at one point of its match).
    QTRY_VERIFY_WITH_TIMEOUT(view.shown_size_note().isEmpty(), 5000);
    program.window().close();
}

void LinkStatusViewTest::damaged_pictures_data() {
    QTest::addColumn<QString>("every");
    QTest::addColumn<QString>("told"); // the card's words; empty for a live picture
    QTest::newRow("every picture damaged")
        << QStringLiteral("1") << QStringLiteral("The camera's pictures arrive damaged");
    // Half of the pictures are damaged, which is not most of them, so the card must stay empty.
    QTest::newRow("every other picture damaged") << QStringLiteral("2") << QString();
}

void LinkStatusViewTest::damaged_pictures() {
    // Damaged pictures are neither shown nor refereed; when most of them are, for two seconds,
    // the card says so.
    QFETCH(QString, every);
    QFETCH(QString, told);
    CameraSimulator sim({"--host", "127.0.6.24", "--fps", "50", "--damaged-every", every});
    QVERIFY2(sim.start(), qPrintable(sim.error_text()));
    ProgramWindow program(camera_at(sim.host()));
    program.window().show();
    press_play(program);
    LinkStatusView &view =
        *program.game_page().findChild<LinkStatusView *>(QStringLiteral("link_status"));
    const LinkMonitor &monitor = program.game_page().camthread()->link_monitor();
    // At 50 pictures a second, 100 damaged ones take about 2 seconds when all are damaged and
    // about 4 when every other one is. Both fit the 6 second limit and outlast the two seconds the
    // card waits.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.damaged_pictures() > 100, 6000);
    QTest::qWait(500);
    QCOMPARE(view.shown_text(), told);
    program.window().close();
}

void LinkStatusViewTest::korean_uses_the_artwork_s_korean_face() {
    // Must come before the window, so that the window is built in Korean and is gone before the
    // translator is removed.
    KoreanSystem korean;
    ProgramWindow program(camera_at(QStringLiteral("127.0.6.21")));
    program.window().show();
    press_play(program);
    LinkStatusView &view =
        *program.game_page().findChild<LinkStatusView *>(QStringLiteral("link_status"));
    QTRY_VERIFY_WITH_TIMEOUT(has_hangul(view.shown_text()), 3000);
    const QLabel *headline = card_headline(view);
    QVERIFY(headline);
    QCOMPARE(headline->font().family(), QStringLiteral("NanumBarunGothic"));
    // The line before checks the family that was asked for, this one the family Qt found for it.
    QCOMPARE(QFontInfo(headline->font()).family(), QStringLiteral("NanumBarunGothic"));
    program.window().close();
}

QTEST_MAIN(LinkStatusViewTest)
#include "test_link_status_view.moc"
