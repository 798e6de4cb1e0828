// The blur behind the overlay dialogs, side by side with Qt's own blur of radius 11 over the
// same page: the same picture on screen when it opens, after new camera frames, after a
// change of the page around the picture, and with no camera picture at all.
#include "common/form_file.h"
#include "console/window_class.h"
#include "resources/artwork.h"
#include "tests/support/match_codes.h"
#include "tests/support/test_support.h"

#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QtTest>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

// A field like the camera's: green, white lines, the ball at `ball_x`.
QPixmap field_picture(int ball_x) {
    QImage image(630, 480, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 40));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(315, 0, 315, 480);
    painter.drawEllipse(QPoint(315, 240), 60, 60);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(QPoint(ball_x, 240), 20, 20);
    return QPixmap::fromImage(image);
}

struct Difference {
    double mean = 0; // per channel, over the whole page
    int worst = 0;
};

Difference difference(const QImage &a, const QImage &b) {
    Difference d;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int channel : {qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q))}) {
                total += channel;
                d.worst = qMax(d.worst, channel);
            }
        }
    }
    d.mean = total / (3.0 * a.width() * a.height());
    return d;
}

// A game page on screen, shown as its window shows it.
struct ShownPage {
    test_support::PrivatePageMemory memory;
    GameFlags flags;
    std::unique_ptr<WindowClass> page;

    ShownPage() {
        const FormFile form =
            FormFile::read(test_support::shipped_form(QStringLiteral("untitled.ui")));
        page = std::make_unique<WindowClass>(form, flags, memory.read());
        page->findChild<QLabel *>(QStringLiteral("video_label"))->setScaledContents(true);
        page->show();
    }
    ~ShownPage() { page->dialog_close(); }
    QImage on_screen() const {
        // Long enough for the repaints asked for so far.
        QTest::qWait(20);
        return QGuiApplication::primaryScreen()
            ->grabWindow(page->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// A camera frame: the field green, the ball yellow at `ball_x` within the field region.
Frame camera_frame(int ball_x) {
    cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(40, 120, 30));
    cv::line(frame, cv::Point(320, 10), cv::Point(320, 330), cv::Scalar(255, 255, 255), 2);
    cv::circle(frame, cv::Point(ball_x, 170), 14, cv::Scalar(0, 230, 255), cv::FILLED);
    return frame;
}

} // namespace

class PageBlurTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { register_artwork(); }
    void looks_as_qt_blurs_the_page_data();
    void looks_as_qt_blurs_the_page();
    void camera_frames_behind_a_dialog_data();
    void camera_frames_behind_a_dialog();
};

void PageBlurTest::looks_as_qt_blurs_the_page_data() {
    QTest::addColumn<bool>("with_picture");
    QTest::newRow("over the camera's picture") << true;
    QTest::newRow("over the page without a picture") << false;
}

void PageBlurTest::looks_as_qt_blurs_the_page() {
    QFETCH(bool, with_picture);
    ShownPage ours;
    ShownPage qts;
    // The reference: Qt's own blur over the whole page, as the page had it before.
    auto *reference = new QGraphicsBlurEffect;
    reference->setBlurRadius(11);
    qts.page->centralWidget()->setGraphicsEffect(reference);
    reference->setEnabled(false);
    const auto both = [&](const std::function<void(WindowClass &)> &change) {
        change(*ours.page);
        change(*qts.page);
    };
    if (with_picture) {
        both([](WindowClass &page) {
            page.findChild<QLabel *>(QStringLiteral("video_label"))->setPixmap(field_picture(100));
        });
    }
    QVERIFY(QTest::qWaitForWindowExposed(ours.page.get()));
    QVERIFY(QTest::qWaitForWindowExposed(qts.page.get()));
    QCOMPARE(difference(ours.on_screen(), qts.on_screen()).worst, 0); // no blur yet

    ours.page->start_dialog_open();
    reference->setEnabled(true);
    const auto compare = [&](const char *when) {
        const Difference d = difference(ours.on_screen(), qts.on_screen());
        // Blurred at a third of its size, the picture differs from Qt's half-size blur by
        // less than half a level on average, and by a few levels at most on the flanks of the
        // white lines.
        QVERIFY2(d.mean < 0.5 && d.worst <= 16,
                 qPrintable(QStringLiteral("%1: mean difference %2, worst %3")
                                .arg(QLatin1String(when))
                                .arg(d.mean)
                                .arg(d.worst)));
    };
    compare("when the dialog opens");
    if (with_picture) {
        // Frame after frame, only the picture's surroundings are repainted.
        for (int ball_x = 110; ball_x <= 200; ball_x += 10) {
            both([&](WindowClass &page) {
                page.findChild<QLabel *>(QStringLiteral("video_label"))
                    ->setPixmap(field_picture(ball_x));
            });
            ours.on_screen();
            qts.on_screen();
        }
        compare("after ten new frames");
        // A note shown over the picture, hidden again, each time with a new frame.
        for (bool shown : {true, false}) {
            both([&](WindowClass &page) {
                page.findChild<QLabel *>(QStringLiteral("record_note"))
                    ->setText(QStringLiteral("Match record not saved"));
                page.findChild<QLabel *>(QStringLiteral("record_note"))->setVisible(shown);
                page.findChild<QLabel *>(QStringLiteral("video_label"))
                    ->setPixmap(field_picture(shown ? 220 : 240));
            });
            compare(shown ? "with a note over the picture" : "with the note gone");
        }
    }
    both([](WindowClass &page) {
        page.set_score_text(Team::team1, QStringLiteral("7"));
        page.findChild<QSpinBox *>(QStringLiteral("time_sec"))->setValue(35);
    });
    compare("after a score and the clock changed");
    // Unblurred, the page shows as it is now, the picture included.
    ours.page->dialog_close();
    reference->setEnabled(false);
    const QImage page_now = ours.page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(difference(ours.on_screen(), page_now).worst, 0);

    // What changes while no dialog is up shows in the blur when the next one opens.
    both([](WindowClass &page) {
        page.set_score_text(Team::team2, QStringLiteral("4"));
        page.findChild<QSpinBox *>(QStringLiteral("time_min"))->setValue(2);
    });
    ours.on_screen();
    ours.page->start_dialog_open();
    reference->setEnabled(true);
    compare("opened again after a score and the clock changed");
}

void PageBlurTest::camera_frames_behind_a_dialog_data() {
    QTest::addColumn<CameraView>("view");
    QTest::newRow("colour view") << CameraView::colour;
    QTest::newRow("mask view") << CameraView::mask;
}

// Frames from the camera while a dialog is up show blurred as Qt blurs the whole page; once the
// dialog goes, the label shows the last frame's picture sharp, with no new frame needed.
void PageBlurTest::camera_frames_behind_a_dialog() {
    QFETCH(CameraView, view);
    ShownPage ours;
    ShownPage qts;
    ours.flags.cam_flag = view;
    qts.flags.cam_flag = view;
    auto *reference = new QGraphicsBlurEffect;
    reference->setBlurRadius(11);
    qts.page->centralWidget()->setGraphicsEffect(reference);
    reference->setEnabled(false);
    QVERIFY(QTest::qWaitForWindowExposed(ours.page.get()));
    QVERIFY(QTest::qWaitForWindowExposed(qts.page.get()));
    const auto shown_picture = [](const ShownPage &shown) {
        return shown.page->shown_picture().toImage();
    };

    ours.page->update_image(camera_frame(200));
    QCOMPARE(shown_picture(ours).size(), QSize(630, 480));
    ours.page->start_dialog_open();
    reference->setEnabled(true);
    for (int ball_x : {210, 240, 270}) {
        ours.page->update_image(camera_frame(ball_x));
        qts.page->update_image(camera_frame(ball_x));
        QCOMPARE(shown_picture(ours).size(), QSize(630, 480));
        const Difference d = difference(ours.on_screen(), qts.on_screen());
        QVERIFY2(d.mean < 0.5 && d.worst <= 16,
                 qPrintable(QStringLiteral("ball at %1: mean difference %2, worst %3")
                                .arg(ball_x)
                                .arg(d.mean)
                                .arg(d.worst)));
    }
    ours.page->dialog_close();
    reference->setEnabled(false);
    qts.page->findChild<QLabel *>(QStringLiteral("video_label"))
        ->update(); // as the page's own blur does when it goes off
    QCOMPARE(shown_picture(ours), shown_picture(qts));
    QCOMPARE(difference(ours.on_screen(), qts.on_screen()).worst, 0);
}

QTEST_MAIN(PageBlurTest)
#include "test_page_blur.moc"
