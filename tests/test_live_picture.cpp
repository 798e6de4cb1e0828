// The live picture label: a frame's picture painted on its own looks exactly as the label
// would paint it, and a new frame repaints the label alone.
#include "console/live_picture_painter.h"

#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QtTest>

namespace {

const QString label_style =
    QStringLiteral("QLabel{background-color: #1E4D2B; border-radius: 6px;}");
const QString page_style = QStringLiteral("background-color: #FFF4C2;");

// A picture with something different in every row and column, so that any offset or
// scaling shows.
QPixmap test_picture(const QSize &size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, qRgb((x * 7 + seed) & 0xff, (y * 5) & 0xff, (x ^ y) & 0xff));
        }
    }
    return QPixmap::fromImage(image);
}

// A page holding one label like the live picture's, 630 x 480 at (44, 44).
struct Page {
    QWidget page;
    QLabel *label = new QLabel(&page);
    LivePicturePainter *painter = nullptr;

    explicit Page(bool painted_on_its_own) {
        page.setStyleSheet(page_style);
        page.resize(718, 568);
        label->setStyleSheet(label_style);
        label->setGeometry(44, 44, 630, 480);
        label->setScaledContents(true);
        if (painted_on_its_own) {
            painter = new LivePicturePainter(label);
        }
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }
    QImage shown() { return page.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The window as it is on the screen: the backing store the label paints into.
    QImage on_screen() {
        QTest::qWait(20); // long enough for the repaints asked for so far
        return QGuiApplication::primaryScreen()
            ->grabWindow(page.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// What lies over part of the label.
enum class Cover { none, note, opaque };

// A widget that paints every one of its pixels, and says so.
class SolidWidget : public QWidget {
public:
    explicit SolidWidget(QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(82, 37, 0)); }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Cover)

class LivePictureTest : public QObject {
    Q_OBJECT
private slots:
    void looks_as_the_label_paints_it_data();
    void looks_as_the_label_paints_it();
    void new_frame_repaints_the_label_alone();
    void a_frame_under_a_widget_looks_as_the_label_paints_it_data();
    void a_frame_under_a_widget_looks_as_the_label_paints_it();
};

void LivePictureTest::looks_as_the_label_paints_it_data() {
    QTest::addColumn<QSize>("picture_size");
    QTest::newRow("no picture") << QSize();
    QTest::newRow("a frame's picture, exactly the label's size") << QSize(630, 480);
    QTest::newRow("a smaller picture, scaled up") << QSize(320, 240);
    QTest::newRow("a larger picture, scaled down") << QSize(640, 481);
}

void LivePictureTest::looks_as_the_label_paints_it() {
    QFETCH(QSize, picture_size);
    Page plain(false);
    Page painted(true);
    if (picture_size.isValid()) {
        plain.label->setPixmap(test_picture(picture_size, 1));
        painted.label->setPixmap(test_picture(picture_size, 1));
    }
    QCOMPARE(painted.shown(), plain.shown());
    // The next frame, painted over the first.
    if (picture_size.isValid()) {
        plain.label->setPixmap(test_picture(picture_size, 2));
        painted.label->setPixmap(test_picture(picture_size, 2));
    }
    QCOMPARE(painted.shown(), plain.shown());
}

void LivePictureTest::new_frame_repaints_the_label_alone() {
    Page painted(true);
    PaintCounter page_paints(&painted.page);
    PaintCounter label_paints(painted.label);
    for (int frame = 0; frame < 3; ++frame) {
        painted.label->setPixmap(test_picture(QSize(630, 480), frame));
        painted.label->repaint();
    }
    QCOMPARE(label_paints.count, 3);
    // Only the first frame, painted over the label's own background, brings the page along.
    QCOMPARE(page_paints.count, 1);

    // A picture that does not cover the label shows the background around it again.
    painted.label->setScaledContents(false);
    painted.label->setPixmap(test_picture(QSize(320, 240), 4));
    painted.label->repaint();
    painted.label->repaint();
    QCOMPARE(page_paints.count, 2);
}

void LivePictureTest::a_frame_under_a_widget_looks_as_the_label_paints_it_data() {
    QTest::addColumn<Cover>("cover");
    QTest::newRow("the label alone") << Cover::none;
    QTest::newRow("a note painted over part of it") << Cover::note;
    QTest::newRow("an opaque widget over part of it") << Cover::opaque;
}

// On the screen, frame after frame, the label painted on its own shows as the label painting
// its pixmap itself, and a widget over part of the label keeps its pixels.
void LivePictureTest::a_frame_under_a_widget_looks_as_the_label_paints_it() {
    QFETCH(Cover, cover);
    Page plain(false);
    Page painted(true);
    for (Page *page : {&plain, &painted}) {
        QWidget *over = nullptr;
        if (cover == Cover::note) {
            over = new QLabel(QStringLiteral("note"), &page->page);
            over->setStyleSheet(QStringLiteral("QLabel{background-color: #522500; color: white;}"));
        } else if (cover == Cover::opaque) {
            over = new SolidWidget(&page->page);
        }
        if (over) {
            over->setGeometry(44, 44, 200, 40);
            over->show();
        }
    }
    for (int frame = 1; frame <= 3; ++frame) {
        for (Page *page : {&plain, &painted}) {
            page->label->setPixmap(test_picture(QSize(630, 480), frame));
        }
        QCOMPARE(painted.on_screen(), plain.on_screen());
    }
    QCOMPARE(painted.shown(), plain.shown());
}

QTEST_MAIN(LivePictureTest)
#include "test_live_picture.moc"
