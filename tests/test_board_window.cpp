// The audience's board on a real X server with two screens, as a classroom's laptop and its
// projector give: it opens on the screen the operator's window is not on, and comes back
// there in the next run.
#include "console/audience_controls.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/screenshot.h"
#include "tests/support/xvfb_server.h"

#include <QtTest>

using namespace test_support;

namespace {

const QString camera_host = QStringLiteral("127.0.27.31"); // nothing listens there
const QString board_title = QStringLiteral("AI Vexlo Cup — board");
const QSize projector(1280, 720);
const QSize windowed(960, 540); // the board's size when not full screen
constexpr int wait_ms = 10000;

// The share of the picture in the colour of the board's background.
double share_of_background(const QImage &picture) {
    const QRgb background = qRgb(0xFF, 0xF4, 0xC2);
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            count += picture.pixel(x, y) == background ? 1 : 0;
        }
    }
    return double(count) / (qint64(picture.width()) * picture.height());
}

bool has_dark_ink(const QImage &picture) {
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            if (qGray(picture.pixel(x, y)) < 60) {
                return true;
            }
        }
    }
    return false;
}

QPoint board_button_centre(const ProgramOnX &program) {
    return AudienceControls::board_button_rect.center() + program.main_window().geometry.topLeft();
}

} // namespace

class BoardWindowTest : public QObject {
    Q_OBJECT
private slots:
    void board_opens_on_the_other_screen_and_stays_there();
    void one_screen_keeps_no_place_for_the_board();
};

void BoardWindowTest::board_opens_on_the_other_screen_and_stays_there() {
    XvfbServer x({QStringLiteral("1366x768x24"), QStringLiteral("1280x720x24")});
    QVERIFY2(x.is_running(), "no X server could be started");
    const QString second_screen = x.display() + QStringLiteral(".1");
    XWindows projector_windows(second_screen);
    QTemporaryDir home;
    {
        ProgramOnX program(x.display(), camera_host, home.path());
        QVERIFY(program.start());
        Operator op(program);
        QVERIFY2(op.press_play() && op.close_help(), op.failure());
        QCOMPARE(projector_windows.find_titled(board_title).id, 0ul);

        // A click on the page's background makes it the window that gets the keys.
        program.click(program.main_window().geometry.topLeft() + QPoint(705, 430));
        program.key(QStringLiteral("F2"));
        TopLevelWindow board;
        QVERIFY(program.wait_until(
            [&] {
                board = projector_windows.find_titled(board_title);
                return board.id != 0 && board.geometry.size() == projector;
            },
            wait_ms));
        // The whole projector, and nothing new on the operator's screen.
        QCOMPARE(board.geometry, QRect(QPoint(0, 0), projector));
        QVERIFY(only_the_main_window_shows(program));
        QTest::qWait(500); // its first paint
        const QImage shown = screenshot(second_screen, board.id);
        QCOMPARE(shown.size(), projector);
        const QString shots = qEnvironmentVariable("VEXLO_TEST_SHOTS");
        if (!shots.isEmpty()) {
            shown.save(shots + QStringLiteral("/board-on-projector.png"));
        }
        QVERIFY2(share_of_background(shown) > 0.3, "the board is not drawn");
        QVERIFY2(has_dark_ink(shown), "no scores or clock on the board");

        // Its button closes it; the operator's screen keeps only the page.
        program.click(board_button_centre(program));
        QVERIFY(program.wait_until(
            [&] { return projector_windows.find_titled(board_title).id == 0; }, wait_ms));
        program.click(board_button_centre(program));
        QVERIFY(program.wait_until(
            [&] { return projector_windows.find_titled(board_title).id != 0; }, wait_ms));
        QVERIFY(only_the_main_window_shows(program));

        // F11 makes it a window on the projector, the next run keeps it so.
        program.key(QStringLiteral("F11"));
        QVERIFY(program.wait_until(
            [&] {
                board = projector_windows.find_titled(board_title);
                return board.id != 0 && board.geometry.size() == windowed;
            },
            wait_ms));
        QVERIFY(only_the_main_window_shows(program));

        QVERIFY(program.windows().send_close_request(program.main_window().id));
        QVERIFY(program.wait_for_exit(wait_ms));
        QCOMPARE(program.exit_code(), 0);
    }

    // The next run puts it back where it was, as it was, without being asked.
    ProgramOnX program(x.display(), camera_host, home.path());
    QVERIFY(program.start());
    QVERIFY(program.wait_until(
        [&] {
            const TopLevelWindow board = projector_windows.find_titled(board_title);
            return board.id != 0 && board.geometry.size() == windowed;
        },
        wait_ms));
    QVERIFY(only_the_main_window_shows(program));
}

// A laptop alone one day and with a projector the next: what the board did on the laptop's only
// screen is no choice of place, and full screen on the operator's own screen would hide the page.
void BoardWindowTest::one_screen_keeps_no_place_for_the_board() {
    const QStringList laptop{QStringLiteral("1366x768x24")};
    const QStringList laptop_and_projector{QStringLiteral("1366x768x24"),
                                           QStringLiteral("1280x720x24")};
    QTemporaryDir home;
    // Runs the program on `screens` until the board shows on `board_screen` (0 or 1) in `place`,
    // F2 first when `open` asks for it, and closes it again.
    const auto board_shows = [&](const QStringList &screens, int board_screen, const QRect &place,
                                 bool open) {
        XvfbServer x(screens);
        if (!x.is_running()) {
            return false;
        }
        XWindows board_windows(x.display() + QLatin1Char('.') + QString::number(board_screen));
        ProgramOnX program(x.display(), camera_host, home.path());
        if (!program.start()) {
            return false;
        }
        if (open) {
            Operator op(program);
            if (!op.press_play() || !op.close_help()) {
                return false;
            }
            program.click(program.main_window().geometry.topLeft() + QPoint(705, 430));
            program.key(QStringLiteral("F2"));
        }
        const bool shown = program.wait_until(
            [&] {
                const TopLevelWindow board = board_windows.find_titled(board_title);
                return board.id != 0 && board.geometry == place;
            },
            wait_ms);
        return program.windows().send_close_request(program.main_window().id) &&
               program.wait_for_exit(wait_ms) && shown;
    };
    const QRect beside_the_page((QSize(1366, 768) - windowed).width() / 2,
                                (QSize(1366, 768) - windowed).height() / 2, windowed.width(),
                                windowed.height());

    QVERIFY2(board_shows(laptop, 0, beside_the_page, true), "F2 on the laptop alone");
    QVERIFY2(board_shows(laptop_and_projector, 1, QRect(QPoint(0, 0), projector), false),
             "the board does not fill the projector plugged in later");
    QVERIFY2(board_shows(laptop, 0, beside_the_page, false),
             "the board is not a window beside the page on the laptop alone again");
}

QTEST_MAIN(BoardWindowTest)
#include "test_board_window.moc"
