/*
 * Drives the console's colour controls through a real page with hand-fed frames: a click on the
 * ball in the colour view has to lower the three sliders until the ball is outlined again, and
 * undo and defaults have to move them back. Each test builds its own page, sets the sliders,
 * switches the colour view on if it needs it and passes in a drawn frame before it clicks. Results
 * are read from the sliders, the page's lower_yellow, the note on the label and the shown picture.
 */
#include "common/form_file.h"
#include "console/ball_colour_controls.h"
#include "console/window_class.h"
#include "tests/support/field_frames.h"
#include "tests/support/test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

using Values = std::array<int, 3>;

// A ball the default band finds but brightness 250 loses: lit at 230, darker at its rim.
const QPoint ball_at(300, 100); // field-region coordinates
constexpr int ball_radius = 15;
const QRgb outline_cyan = qRgb(0, 255, 255);

cv::Mat frame_with_ball() {
    cv::Mat frame = field_frames::field();
    const cv::Point centre = field_frames::in_frame(ball_at.x(), ball_at.y());
    // Discs are drawn from the largest to the smallest, each over the last, so the ball is shaded
    // in rings: 0.75 of its colour at radius 15, about 0.98 at radius 1. The other order would
    // leave one flat disc.
    for (int r = ball_radius; r > 0; --r) {
        const double shade = 0.75 + 0.25 * (ball_radius - r) / ball_radius;
        cv::circle(frame, centre, r, field_frames::ball_bgr * shade, cv::FILLED);
    }
    return frame;
}

// A shown game page and the frame to feed it. Members are destroyed in reverse order, so the page
// goes before the flags and the memory it was built with.
struct ColourPage {
    test_support::PrivatePageMemory memory;
    GameFlags flags;
    std::unique_ptr<WindowClass> page;
    cv::Mat frame = frame_with_ball();

    ColourPage() {
        const FormFile form =
            FormFile::read(test_support::shipped_form(QStringLiteral("untitled.ui")));
        page = std::make_unique<WindowClass>(form, flags, memory.read());
        // A child widget counts as visible only while its window is shown, and the tests ask the
        // note for isVisible().
        page->show();
    }
    // Finds a child by its object name and ends the run if there is none, so callers use the
    // pointer without checking it.
    template <class Child> Child *widget(const char *name) const {
        auto *found = page->findChild<Child *>(QString::fromLatin1(name));
        if (!found) {
            qFatal("the game page has no %s named %s", Child::staticMetaObject.className(), name);
        }
        return found;
    }
    WindowClass *operator->() const { return page.get(); }
    QLabel *video_label() const { return widget<QLabel>("video_label"); }
    QSlider *slider(int i) const {
        // The same order as Values and lower_yellow, which the tests compare with each other index
        // by index.
        const char *const names[] = {"hue_Slider", "sat_Slider", "val_Slider"};
        return widget<QSlider>(names[i]);
    }
    Values sliders() const { return {slider(0)->value(), slider(1)->value(), slider(2)->value()}; }
    void set_sliders(const Values &values) const {
        for (int i = 0; i < 3; ++i) {
            slider(i)->setValue(values[i]);
        }
    }
    void colour_view_on() const { widget<QPushButton>("change_cam_btn")->click(); }
    // A click on the live label at a field-region point, as the label is placed now.
    void click_region(const QPoint &at) const {
        QLabel *label = video_label();
        // Scales from the 420 by 320 region to the label's present size, plus half a region pixel
        // to land near the pixel's middle. In a label 945 wide, x 303 gives 681 + 1 = 682.
        // Multiplying before dividing keeps the integer division from losing the position.
        const QPoint in_label(at.x() * label->width() / 420 + label->width() / 840,
                              at.y() * label->height() / 320 + label->height() / 640);
        QTest::mouseClick(label, Qt::LeftButton, {}, in_label);
    }
    // Looks for a pixel of exactly the outline's cyan. Format_RGB32 makes each pixel opaque, as
    // qRgb's value is, so the two compare equal.
    bool outline_shown() const {
        const QImage shown = page->shown_picture().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) == outline_cyan) {
                    return true;
                }
            }
        }
        return false;
    }
    QLabel *note() const { return widget<QLabel>("colour_pick_note"); }
};

} // namespace

class ColourClickTest : public QObject {
    Q_OBJECT
private slots:
    void click_on_the_ball_brings_the_outline_back_data();
    void click_on_the_ball_brings_the_outline_back();
    void clicks_that_change_nothing_data();
    void clicks_that_change_nothing();
    void undo_takes_back_one_step();
    void defaults_and_numbers();
};

void ColourClickTest::click_on_the_ball_brings_the_outline_back_data() {
    QTest::addColumn<QSize>("label");
    QTest::newRow("label at its form size") << QSize();
    QTest::newRow("label drawn at half size") << QSize(315, 240);
    QTest::newRow("label drawn larger and wider") << QSize(945, 600);
}

void ColourClickTest::click_on_the_ball_brings_the_outline_back() {
    QFETCH(QSize, label);
    ColourPage game;
    // A default QSize is invalid, so the first row keeps the form's size.
    if (label.isValid()) {
        game.video_label()->resize(label);
    }
    // Brightness 250 is above the ball's 230, so the first frame has to show no outline.
    game.set_sliders({17, 150, 250});
    game.colour_view_on();
    game->update_image(game.frame);
    QVERIFY(!game.outline_shown());

    // Five pixels off the centre, still inside the radius of 15, so the last check can tell the
    // ball's centre at 300 from the clicked 303.
    game.click_region(ball_at + QPoint(3, 4));
    const Values picked = game.sliders();
    QVERIFY2(picked[2] < 230, qPrintable(QString::number(picked[2])));
    QCOMPARE(game->ball_fields().lower_yellow, picked);
    QVERIFY(game.note()->isVisible());
    QVERIFY(game.video_label()->rect().contains(game.note()->geometry()));
    QVERIFY(game.note()->text().contains(QString::number(picked[2])));

    // The outline is looked for only after another frame has gone through with the picked values.
    game->update_image(game.frame);
    QVERIFY(game.outline_shown());
    QCOMPARE(game->ball_fields().ball_last_pos_x, ball_at.x());
}

// "told" is whether a note must appear: a click in the colour view that picks nothing says so,
// while one in the live view stays silent.
void ColourClickTest::clicks_that_change_nothing_data() {
    QTest::addColumn<bool>("colour_view");
    QTest::addColumn<bool>("frame_shown");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("told");
    QTest::newRow("grass") << true << true << QPoint(60, 250) << true;
    QTest::newRow("white line") << true << true << QPoint(215, 250) << true;
    QTest::newRow("no picture yet") << true << false << ball_at << true;
    QTest::newRow("the live view, on the ball") << false << true << ball_at << false;
}

void ColourClickTest::clicks_that_change_nothing() {
    QFETCH(bool, colour_view);
    QFETCH(bool, frame_shown);
    QFETCH(QPoint, at);
    QFETCH(bool, told);
    ColourPage game;
    const Values before{20, 140, 250};
    game.set_sliders(before);
    if (colour_view) {
        game.colour_view_on();
    }
    if (frame_shown) {
        game->update_image(game.frame);
    }
    game.click_region(at);
    QCOMPARE(game.sliders(), before);
    QCOMPARE(game->ball_fields().lower_yellow, before);
    QCOMPARE(game.note()->isVisible(), told);
    if (told) {
        QVERIFY(game.note()->text().contains(QStringLiteral("nothing changed")));
        // Brief: gone after a few seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!game.note()->isVisible(), 4000);
    }
}

void ColourClickTest::undo_takes_back_one_step() {
    ColourPage game;
    auto *undo = game.widget<QPushButton>("colour_undo_btn");
    QVERIFY(!undo->isEnabled());
    game.set_sliders({17, 150, 250});
    const Values before_click = game.sliders();
    game.colour_view_on();
    game->update_image(game.frame);
    game.click_region(ball_at);
    const Values picked = game.sliders();
    QVERIFY(picked != before_click);
    QVERIFY(undo->isEnabled());
    undo->click();
    QCOMPARE(game.sliders(), before_click);
    QCOMPARE(game->ball_fields().lower_yellow, before_click);
    // One undo used up the history, so setting the sliders from code before the click did not
    // count as a step.
    QVERIFY(!undo->isEnabled());

    // A drag is one step, however many values it passes.
    QSlider *value = game.slider(2);
    value->setSliderDown(true);
    // Passes eight values, 249, 242 and so on down to 200, with the slider held down throughout. A
    // single undo must then return to 250, not to 207.
    for (int v = 249; v >= 200; v -= 7) {
        value->setSliderPosition(v);
    }
    value->setSliderDown(false);
    QCOMPARE(value->value(), 200);
    undo->click();
    QCOMPARE(game.sliders(), before_click);

    // A key on a slider is a step of its own.
    game.slider(0)->setFocus();
    QTest::keyClick(game.slider(0), Qt::Key_Right);
    QCOMPARE(game.slider(0)->value(), 18);
    undo->click();
    QCOMPARE(game.slider(0)->value(), 17);
}

void ColourClickTest::defaults_and_numbers() {
    ColourPage game;
    game.set_sliders({3, 40, 250});
    const char *const numbers[] = {"hue_value", "sat_value", "val_value"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(game.widget<QLabel>(numbers[i])->text(), QString::number(game.sliders()[i]));
    }
    game.widget<QPushButton>("colour_defaults_btn")->click();
    // Defaults move all three sliders at once, and the single undo below has to bring all three
    // back.
    QCOMPARE(game.sliders(), (Values{17, 150, 150}));
    QCOMPARE(game->ball_fields().lower_yellow, (Values{17, 150, 150}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(game.widget<QLabel>(numbers[i])->text(), QString::number(game.sliders()[i]));
    }
    game.widget<QPushButton>("colour_undo_btn")->click();
    QCOMPARE(game.sliders(), (Values{3, 40, 250}));
}

// The page is made of widgets, so this test needs the full application object that QTEST_MAIN
// creates.
QTEST_MAIN(ColourClickTest)
#include "test_colour_click.moc"
