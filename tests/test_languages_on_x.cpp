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

// The camera page as it shows now, with the pointer on the page's plain ground.
QImage camera_page(ProgramOnX &program, const QString &display) {
    program.move_pointer(program.main_window().geometry.topLeft() + QPoint(700, 760));
    QTest::qWait(300);
    return screenshot(display, program.main_window().id);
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
    pages.camera = camera_page(program, server_->display());
    Operator op(program);
    if (!op.press_play()) {
        qWarning("%s", op.failure());
        return pages;
    }
    QTest::qWait(500);
    const TopLevelWindow help = program.window_sized(help_size);
    pages.help = screenshot(server_->display(), help.id);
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
    QImage english_page;
    QImage switched;
    QImage korean_page;
    {
        ProgramOnX program(server_->display(), QStringLiteral("127.0.12.2"), home.path());
        program.set_environment(QStringLiteral("LANG"), english);
        QVERIFY(program.start());
        english_page = camera_page(program, server_->display());
        program.click(camera_page_centre(program, "language_btn"));
        switched = camera_page(program, server_->display());
        program.kill();
    }
    {
        // A Korean system, for the page it starts with.
        ProgramOnX program(server_->display(), QStringLiteral("127.0.12.3"));
        program.set_environment(QStringLiteral("LANG"), QStringLiteral("ko_KR.UTF-8"));
        QVERIFY(program.start());
        korean_page = camera_page(program, server_->display());
        program.kill();
    }
    QVERIFY(differing_pixels(english_page, korean_page) > 0);
    // The switch draws the page a Korean system starts with.
    QCOMPARE(differing_pixels(switched, korean_page), 0);
    {
        // Kept: the next start on the English system is Korean, and the button goes back.
        ProgramOnX program(server_->display(), QStringLiteral("127.0.12.4"), home.path());
        program.set_environment(QStringLiteral("LANG"), english);
        QVERIFY(program.start());
        QCOMPARE(differing_pixels(camera_page(program, server_->display()), korean_page), 0);
        program.click(camera_page_centre(program, "language_btn"));
        QCOMPARE(differing_pixels(camera_page(program, server_->display()), english_page), 0);
        program.kill();
    }
}

QTEST_MAIN(LanguagesOnXTest)
#include "test_languages_on_x.moc"
