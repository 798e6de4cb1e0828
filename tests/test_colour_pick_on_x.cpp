// The ball's colour taken by a click on the ball, in the real program on a private X server
// against the simulated camera filming under uneven light: the outline comes back on the ball
// and stays off a yellow-ish sticker, a click on the grass changes nothing, and a click while
// the match waits for the ball kicks it off.
#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/xvfb_server.h"

#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

// The simulated ball lies on the centre spot: field-region point (215, 160), radius 14, in a
// region of 420 x 320 shown over the whole live label.
const QPointF ball_in_region(215.5, 160.5);
constexpr double ball_radius_in_region = 14;
const QSize region_size(420, 320);
// The page keeps notes of its own along the top and the bottom of the live picture, such as
// the yellow one that says frames are skipped on a busy machine: counted in no picture.
constexpr int top_notes = 34;
constexpr int bottom_notes = 30;
// Grass far from the ball, the lines and the robots.
const QPointF grass_in_region(60.5, 250.5);

QPoint on_label(const QRect &label, const QPointF &in_region) {
    return label.topLeft() + QPoint(int(in_region.x() * label.width() / region_size.width()),
                                    int(in_region.y() * label.height() / region_size.height()));
}

// The outline's cyan, allowing for the few steps a screen of 24 bits may round it by.
bool outline_cyan(QRgb p) {
    return qRed(p) < 40 && qGreen(p) > 215 && qBlue(p) > 215;
}

// Yellow to orange, as the ball and the sticker are: what the colour view shows in its own
// colours where the band takes it, the rest being grey.
bool yellowish(QRgb p) {
    return qRed(p) > 120 && qGreen(p) > 70 && qBlue(p) < qGreen(p) - 60;
}

// How many pixels of the live picture are of a kind, near the ball and elsewhere.
struct Seen {
    int on_ball = 0;
    int elsewhere = 0;
};

Seen seen_in_picture(ProgramOnX &program, bool (*of_kind)(QRgb)) {
    const QRect label = game_page_rect(program, "video_label");
    const QImage picture = part(game_page(program, program.display()), program, label);
    const QPointF ball = on_label(QRect(QPoint(), label.size()), ball_in_region);
    // The outline lies on the ball's rim; a little room for the shading that trims its blob.
    const double reach = (ball_radius_in_region + 5) * label.width() / region_size.width();
    Seen seen;
    for (int y = top_notes; y < picture.height() - bottom_notes; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (of_kind(picture.pixel(x, y))) {
                const bool near = QLineF(ball, QPointF(x, y)).length() <= reach;
                ++(near ? seen.on_ball : seen.elsewhere);
            }
        }
    }
    return seen;
}

Seen outline_seen(ProgramOnX &program) {
    return seen_in_picture(program, outline_cyan);
}

// The picture of the three sliders and their numbers.
QImage sliders_shown(ProgramOnX &program) {
    const QRect sliders =
        game_page_rect(program, "hue_Slider").united(game_page_rect(program, "val_Slider"));
    return part(game_page(program, program.display()), program, sliders.adjusted(0, 0, 0, 24));
}

// Whether the colour pick's note lies across the live picture above the bottom notes: its
// dark brown band.
bool note_shown(ProgramOnX &program) {
    const QRect label = game_page_rect(program, "video_label");
    const QImage band =
        part(game_page(program, program.display()), program,
             QRect(label.bottomLeft() - QPoint(0, bottom_notes + 30), QSize(label.width(), 24)));
    int brown = 0;
    for (int y = 0; y < band.height(); ++y) {
        for (int x = 0; x < band.width(); ++x) {
            const QRgb p = band.pixel(x, y);
            brown +=
                qRed(p) > 55 && qRed(p) < 110 && qGreen(p) > 20 && qGreen(p) < 65 && qBlue(p) < 40
                    ? 1
                    : 0;
        }
    }
    return brown > band.width() * band.height() / 2;
}

} // namespace

class ColourPickOnXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void click_on_the_ball_brings_the_outline_back_data();
    void click_on_the_ball_brings_the_outline_back();
    void click_under_the_prompt_kicks_off();

private:
    std::unique_ptr<XvfbServer> server_;
};

void ColourPickOnXTest::initTestCase() {
    server_ = std::make_unique<XvfbServer>();
    QVERIFY2(server_->is_running(), "no X server could be started on displays :80 to :89");
}

void ColourPickOnXTest::cleanupTestCase() {
    server_.reset();
}

void ColourPickOnXTest::click_on_the_ball_brings_the_outline_back_data() {
    QTest::addColumn<QStringList>("camera");
    QTest::addColumn<bool>("sticker");
    // The brightness slider set far above the ball, shaded in the band of shadow across it.
    QTest::newRow("brightness 250")
        << QStringList{"--host", "127.0.26.1", "--script", "centre", "--lighting", "gradient"}
        << false;
    // The default band, which takes a sticker along the lower touch line rather than the ball.
    QTest::newRow("a sticker in view")
        << QStringList{"--host",   "127.0.26.2", "--script", "centre",       "--lighting",
                       "gradient", "--robots",   "4",        "--distractor", "30"}
        << true;
}

void ColourPickOnXTest::click_on_the_ball_brings_the_outline_back() {
    QFETCH(QStringList, camera);
    QFETCH(bool, sticker);
    CameraSimulator simulator(camera);
    QVERIFY2(simulator.start(), qPrintable(simulator.error_text()));
    ProgramOnX program(server_->display(), simulator.host());
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    if (!sticker) {
        program.drag(slider_knob(program, "val_Slider", 150, 255),
                     slider_knob(program, "val_Slider", 250, 255));
    }

    // The colour view: the ball unoutlined, or the outline on the sticker.
    program.click(game_page_centre(program, "change_cam_btn"));
    Seen seen;
    if (sticker) {
        QVERIFY2(program.wait_until(
                     [&] {
                         seen = outline_seen(program);
                         return seen.elsewhere > 0;
                     },
                     step_timeout_ms),
                 "the default band took no sticker for the ball");
        QCOMPARE(seen.on_ball, 0);
        QVERIFY(seen_in_picture(program, yellowish).elsewhere > 0);
    } else {
        QTest::qWait(blocked_click_wait_ms);
        seen = outline_seen(program);
        QCOMPARE(seen.on_ball + seen.elsewhere, 0);
        seen = seen_in_picture(program, yellowish);
        QCOMPARE(seen.on_ball + seen.elsewhere, 0);
    }

    // A click on the grass: a note says so, the sliders stay where they are.
    const QRect label = game_page_rect(program, "video_label");
    const QImage sliders_before = sliders_shown(program);
    program.click(on_label(label, grass_in_region));
    QVERIFY2(program.wait_until([&] { return note_shown(program); }, step_timeout_ms),
             "a click on the grass said nothing");
    QTest::qWait(blocked_click_wait_ms);
    QVERIFY(sliders_shown(program) == sliders_before);
    // Brief: the note goes by itself.
    QVERIFY2(program.wait_until([&] { return !note_shown(program); }, step_timeout_ms),
             "the note stayed");

    // On the ball's shaded side, away from its highlight: the outline is on the ball, and
    // stays off the sticker as it drives along the touch line.
    program.click(on_label(label, ball_in_region + QPointF(4, 4)));
    QVERIFY2(program.wait_until([&] { return outline_seen(program).on_ball > 0; }, step_timeout_ms),
             "no outline on the ball after the click");
    QVERIFY(sliders_shown(program) != sliders_before);
    // Nothing but the ball is in the band any more: the sticker is as grey as the field.
    for (int look = 0; look < 10; ++look) {
        QTest::qWait(300);
        QCOMPARE(outline_seen(program).elsewhere, 0);
        seen = seen_in_picture(program, yellowish);
        QVERIFY(seen.on_ball > 0);
        QCOMPARE(seen.elsewhere, 0);
    }

    // The live view shows the whole outline there, and the referee sees the ball on the spot.
    program.click(game_page_centre(program, "change_cam_btn"));
    QVERIFY(program.wait_until(
        [&] {
            seen = outline_seen(program);
            return seen.on_ball > 40;
        },
        step_timeout_ms));
    QCOMPARE(seen.elsewhere, 0);
    QVERIFY2(op.press_start() && op.wait_for_line("game start"), op.failure());
}

void ColourPickOnXTest::click_under_the_prompt_kicks_off() {
    // The match started with a band that loses the ball: the prompt asks for it, and stays.
    CameraSimulator simulator(
        {"--host", "127.0.26.3", "--script", "centre", "--lighting", "gradient"});
    QVERIFY2(simulator.start(), qPrintable(simulator.error_text()));
    ProgramOnX program(server_->display(), simulator.host());
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    program.drag(slider_knob(program, "val_Slider", 150, 255),
                 slider_knob(program, "val_Slider", 250, 255));
    QVERIFY2(op.press_start(), op.failure());
    QCOMPARE(op.wait_for_card(QStringLiteral("ball center")), QStringLiteral("ball center"));
    QVERIFY(!program.standard_output().contains("game start"));

    // The colour view puts the prompt aside, so the click reaches the picture: the ball is
    // seen on the spot, and back in the live view the kick-off is on the card.
    program.click(game_page_centre(program, "change_cam_btn"));
    QVERIFY2(program.wait_until([&] { return card_on_screen(program).isEmpty(); }, step_timeout_ms),
             "the prompt stayed over the colour view");
    program.click(on_label(game_page_rect(program, "video_label"), ball_in_region + QPointF(4, 4)));
    QVERIFY2(op.wait_for_line("game start"), op.failure());
    program.click(game_page_centre(program, "change_cam_btn"));
    QCOMPARE(op.wait_for_card(QStringLiteral("gamestart")), QStringLiteral("gamestart"));
}

QTEST_MAIN(ColourPickOnXTest)
#include "test_colour_pick_on_x.moc"
