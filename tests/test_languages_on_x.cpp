// The real program on a private X server in each language: what the system's locale
// chooses, what the language button switches to, and what the next start keeps.
#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/screenshot.h"
#include "tests/support/xvfb_server.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

int differing_pixels(const QImage &a, const QImage &b);

// The window `window` once its drawing has settled: two looks in a row alike. A busy machine
// may take a while to draw a page after a start or a click.
QImage settled_window(ProgramOnX &program, unsigned long window) {
    QTest::qWait(300);
    QImage shown;
    QImage before;
    program.wait_until(
        [&] {
            before = shown;
            shown = screenshot(program.display(), window);
            return !shown.isNull() && differing_pixels(before, shown) == 0;
        },
        step_timeout_ms);
    return shown;
}

// The camera page as it shows now, with the pointer on the page's plain ground.
QImage camera_page(ProgramOnX &program) {
    program.move_pointer(program.main_window().geometry.topLeft() + QPoint(700, 760));
    return settled_window(program, program.main_window().id);
}

// Whether the camera page comes to show `expected`, pixel for pixel.
bool camera_page_becomes(ProgramOnX &program, const QImage &expected) {
    return program.wait_until([&] { return differing_pixels(camera_page(program), expected) == 0; },
                              step_timeout_ms);
}

int differing_pixels(const QImage &a, const QImage &b) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

struct Pages {
    QImage camera;
    QImage help;
};

} // namespace

class LanguagesOnXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void korean_and_english_systems_see_different_pages();
    void the_language_button_switches_and_is_kept();

private:
    // The camera page and the help sheet after play, under the system language `lang`.
    Pages pages_under(const QString &lang);

    std::unique_ptr<XvfbServer> server_;
};

void LanguagesOnXTest::initTestCase() {
    server_ = std::make_unique<XvfbServer>();
    QVERIFY2(server_->is_running(), "no X server could be started on displays :80 to :119");
}

void LanguagesOnXTest::cleanupTestCase() {
    server_.reset();
}

Pages LanguagesOnXTest::pages_under(const QString &lang) {
    Pages pages;
    ProgramOnX program(server_->display(), QStringLiteral("127.0.12.1"));
    program.set_environment(QStringLiteral("LANG"), lang);
    program.set_environment(QStringLiteral("LC_ALL"), lang);
    if (!program.start()) {
        qWarning("the program did not start under %s", qPrintable(lang));
        return pages;
    }
    pages.camera = camera_page(program);
    Operator op(program);
    if (!op.press_play()) {
        qWarning("%s", op.failure());
        return pages;
    }
    const TopLevelWindow help = program.window_sized(help_size);
    pages.help = settled_window(program, help.id);
    return pages;
}

void LanguagesOnXTest::korean_and_english_systems_see_different_pages() {
    const Pages korean = pages_under(QStringLiteral("ko_KR.UTF-8"));
    const Pages english = pages_under(QStringLiteral("en_US.UTF-8"));
    // Any other language is English.
    const Pages german = pages_under(QStringLiteral("de_DE.UTF-8"));
    for (const Pages *pages : {&korean, &english, &german}) {
        QVERIFY(!pages->camera.isNull());
        QVERIFY(!pages->help.isNull());
    }
    const int page_pixels = korean.camera.width() * korean.camera.height();
    // The instructions, the play button and the language button carry words.
    QVERIFY2(differing_pixels(korean.camera, english.camera) > page_pixels / 100,
             "the camera page is the same in Korean and in English");
    QVERIFY2(differing_pixels(korean.help, english.help) > korean.help.width() * 10,
             "the help sheet is the same in Korean and in English");
    QCOMPARE(differing_pixels(german.camera, english.camera), 0);
    QCOMPARE(differing_pixels(german.help, english.help), 0);
}

void LanguagesOnXTest::the_language_button_switches_and_is_kept() {
    QTemporaryDir home;
    const QString english = QStringLiteral("en_US.UTF-8");
    QImage korean_page;
    {
        // A Korean system, for the page it starts with.
        ProgramOnX program(server_->display(), QStringLiteral("127.0.12.3"));
        program.set_environment(QStringLiteral("LANG"), QStringLiteral("ko_KR.UTF-8"));
        QVERIFY(program.start());
        korean_page = camera_page(program);
        program.kill();
    }
    QImage english_page;
    {
        ProgramOnX program(server_->display(), QStringLiteral("127.0.12.2"), home.path());
        program.set_environment(QStringLiteral("LANG"), english);
        QVERIFY(program.start());
        english_page = camera_page(program);
        QVERIFY(differing_pixels(english_page, korean_page) > 0);
        // The switch draws the page a Korean system starts with.
        program.click(camera_page_centre(program, "language_btn"));
        QVERIFY2(camera_page_becomes(program, korean_page),
                 "the language button did not draw the Korean page");
        program.kill();
    }
    {
        // Kept: the next start on the English system is Korean, and the button goes back.
        ProgramOnX program(server_->display(), QStringLiteral("127.0.12.4"), home.path());
        program.set_environment(QStringLiteral("LANG"), english);
        QVERIFY(program.start());
        QVERIFY2(camera_page_becomes(program, korean_page), "the Korean page was not kept");
        program.click(camera_page_centre(program, "language_btn"));
        QVERIFY2(camera_page_becomes(program, english_page),
                 "the language button did not draw the English page");
        program.kill();
    }
}

QTEST_MAIN(LanguagesOnXTest)
#include "test_languages_on_x.moc"
