// The live picture in the program's scaled window, in-process: a new frame shows on screen
// exactly what a redraw of the whole window from its widgets shows, under a card, a note and
// in the mask view, at every scale, and it draws none of the page's widgets again.
#include "app/main_stack.h"
#include "console/window_class.h"
#include "tests/support/field_frames.h"
#include "tests/support/program_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

// What lies over the live picture while the frames come.
enum class Over { nothing, note, card, card_in_mask_view };

// A frame with the ball at `x` in field-region coordinates, beside where a card lies.
Frame frame_with_ball_at(int x) {
    Frame frame = field_frames::field();
    field_frames::draw_ball(frame, x, 160, 14);
    return frame;
}

// The window as it is on the screen: the view's backing store.
QImage on_screen(const MainStack &stack) {
    QTest::qWait(20); // long enough for the repaints asked for so far
    return QGuiApplication::primaryScreen()
        ->grabWindow(stack.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The largest difference of any channel of any pixel of two pictures of one size.
int largest_difference(const QImage &a, const QImage &b) {
    if (a.size() != b.size()) {
        return 256;
    }
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The sizes the window is tried at.
const struct {
    const char *name;
    QSize size;
} window_sizes[] = {
    {"design size", QSize(1366, 768)}, // the picture on whole pixels, at scale 1
    {"smaller", QSize(1024, 768)},     // edges within pixels
    {"full HD", QSize(1920, 1080)},    // enlarged, the large pictures
};

// Shows the game page in a window of `size`; false when the window did not come to that size.
bool game_page_shown_at(MainStack &stack, QSize size) {
    stack.show();
    stack.resize(size);
    if (!QTest::qWaitForWindowExposed(&stack) ||
        !QTest::qWaitFor([&] { return stack.viewport()->size() == size; })) {
        return false;
    }
    stack.pages()->setCurrentIndex(1);
    return true;
}

// The window as a redraw of the whole page from its widgets draws it.
QImage whole_redraw(MainStack &stack) {
    stack.pages()->update();
    QTest::qWait(20);
    stack.viewport()->repaint();
    return on_screen(stack);
}

// Counts the paint events that reach a page or any widget on it.
class PagePaints : public QObject {
public:
    explicit PagePaints(const QWidget &page) : page_(page) { qApp->installEventFilter(this); }
    ~PagePaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto *widget = static_cast<const QWidget *>(watched);
            count += widget == &page_ || page_.isAncestorOf(widget) ? 1 : 0;
        }
        return false;
    }

private:
    const QWidget &page_;
};

} // namespace

Q_DECLARE_METATYPE(Over)

class WindowPictureTest : public QObject {
    Q_OBJECT
private slots:
    void a_frame_shows_as_a_whole_redraw_data();
    void a_frame_shows_as_a_whole_redraw();
    void a_score_change_shows_as_a_whole_redraw_data();
    void a_score_change_shows_as_a_whole_redraw();
};

void WindowPictureTest::a_frame_shows_as_a_whole_redraw_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<Over>("over");
    const struct {
        const char *name;
        Over over;
    } states[] = {
        {"the picture alone", Over::nothing},
        {"the colour note over it", Over::note},
        {"a card over it, blurred", Over::card},
        {"a card stepped aside for the mask view", Over::card_in_mask_view},
    };
    for (const auto &window : window_sizes) {
        for (const auto &state : states) {
            QTest::addRow("%s, %s", window.name, state.name) << window.size << state.over;
        }
    }
}

void WindowPictureTest::a_frame_shows_as_a_whole_redraw() {
    QFETCH(QSize, window);
    QFETCH(Over, over);
    // No camera: the frames are handed to the page as the capture thread hands them.
    ProgramWindow program(camera_at(QStringLiteral("127.0.15.40")));
    MainStack &stack = program.window();
    WindowClass &game = program.game_page();
    QVERIFY(game_page_shown_at(stack, window));
    auto *label = game.findChild<QLabel *>(QStringLiteral("video_label"));
    auto *view_button = game.findChild<QPushButton *>(QStringLiteral("change_cam_btn"));
    QVERIFY(label && view_button);
    game.update_image(frame_with_ball_at(60));

    if (over == Over::note) {
        // A click on the grass in the mask view: the note says what it found there.
        view_button->click();
        const QPointF grass(label->mapTo(stack.pages(), QPoint(40, 300)));
        QTest::mouseClick(stack.viewport(), Qt::LeftButton, {}, stack.mapFromScene(grass));
        QVERIFY(game.findChild<QLabel *>(QStringLiteral("colour_pick_note"))->isVisible());
    } else if (over == Over::card || over == Over::card_in_mask_view) {
        game.field_dialog_open();
        if (over == Over::card_in_mask_view) {
            view_button->click();
        }
    }
    const QImage before = on_screen(stack);

    PagePaints page_paints(game);
    game.update_image(frame_with_ball_at(380));
    const QImage after = on_screen(stack);
    // The page keeps its drawing: the frame is drawn into the picture's place alone.
    QCOMPARE(page_paints.count, 0);
    const QRect picture =
        stack.viewportTransform()
            .mapRect(QRectF(label->mapTo(stack.pages(), QPoint(0, 0)), label->size()))
            .toAlignedRect();
    QVERIFY(after.copy(picture) != before.copy(picture));
    if (over == Over::nothing && stack.page_scale() == 1.0) {
        QCOMPARE(after.copy(picture),
                 game.shown_picture().toImage().convertToFormat(QImage::Format_RGB32));
    }

    const QImage redrawn = whole_redraw(stack);
    QVERIFY(page_paints.count > 0);
    // Enlarged with smoothing, the blurred picture behind a card comes out a step apart here
    // and there where it is drawn around the card alone.
    const int allowed = over == Over::card ? 1 : 0;
    const int largest = largest_difference(after, redrawn);
    QVERIFY2(largest <= allowed, qPrintable(QString::number(largest)));
    stack.close();
}

void WindowPictureTest::a_score_change_shows_as_a_whole_redraw_data() {
    QTest::addColumn<QSize>("window");
    for (const auto &window : window_sizes) {
        QTest::newRow(window.name) << window.size;
    }
}

// A change of the page redrawn into the window's picture of it leaves no trace of its edges:
// at a scale other than 1 they fall within pixels, where a faint line of the window's
// background colour showed round a score and its triangles.
void WindowPictureTest::a_score_change_shows_as_a_whole_redraw() {
    QFETCH(QSize, window);
    ProgramWindow program(camera_at(QStringLiteral("127.0.15.41")));
    MainStack &stack = program.window();
    WindowClass &game = program.game_page();
    QVERIFY(game_page_shown_at(stack, window));
    game.update_image(frame_with_ball_at(60));
    on_screen(stack);
    for (const char *button : {"team2_up_btn", "team2_up_btn", "team1_up_btn", "team1_down_btn"}) {
        auto *triangle = game.findChild<QPushButton *>(QLatin1String(button));
        QVERIFY(triangle);
        triangle->click();
        on_screen(stack);
    }
    const QImage after = on_screen(stack);
    const int largest = largest_difference(after, whole_redraw(stack));
    QVERIFY2(largest == 0, qPrintable(QString::number(largest)));
    stack.close();
}

QTEST_MAIN(WindowPictureTest)
#include "test_window_picture.moc"
