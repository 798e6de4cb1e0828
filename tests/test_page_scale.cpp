// The window's page scale in-process: the scale for each window size, the collection drawn at
// twice the size above 1.2, and which double-clicks switch to full screen.
#include "app/main_stack.h"
#include "camera/sub_window.h"
#include "resources/artwork.h"
#include "tests/support/program_window.h"

#include <QDialog>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QtTest>

namespace {

QSize picture_size(const char *path) {
    QPixmapCache::clear();
    return QPixmap(QString::fromUtf8(path)).size();
}

} // namespace

class PageScaleTest : public QObject {
    Q_OBJECT
private slots:
    void scale_follows_the_window_data();
    void scale_follows_the_window();
    void double_click_on_the_background_switches_full_screen();
};

void PageScaleTest::scale_follows_the_window_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("large");
    QTest::newRow("design size") << QSize(1366, 768) << 1.0 << false;
    QTest::newRow("narrower: the width decides") << QSize(1024, 768) << 1024.0 / 1366 << false;
    QTest::newRow("lower: the height decides") << QSize(1366, 600) << 600.0 / 768 << false;
    QTest::newRow("just at 1.2") << QSize(1639, 922) << 1639.0 / 1366 << false;
    QTest::newRow("just above 1.2") << QSize(1640, 923) << 1640.0 / 1366 << true;
    QTest::newRow("full HD") << QSize(1920, 1080) << 1920.0 / 1366 << true;
    QTest::newRow("very wide: the height decides") << QSize(2560, 800) << 800.0 / 768 << false;
}

void PageScaleTest::scale_follows_the_window() {
    QFETCH(QSize, window);
    QFETCH(double, scale);
    QFETCH(bool, large);
    ProgramWindow program(camera_at(QStringLiteral("127.0.15.20")));
    MainStack &stack = program.window();
    stack.show();
    stack.resize(window);
    QTRY_COMPARE(stack.viewport()->size(), window);
    QVERIFY2(std::abs(stack.page_scale() - scale) < 1e-9,
             qPrintable(QString::number(stack.page_scale())));
    QCOMPARE(stack.large_pictures(), large);
    QCOMPARE(large_artwork_in_use(), large);
    // The names stay; the pictures behind them are twice the size.
    QCOMPARE(picture_size(":/image/image/HUE.png"), large ? QSize(96, 52) : QSize(48, 26));
    // The page is centred: the same margin on both sides of the direction with room.
    const QRect page = stack.mapFromScene(stack.sceneRect()).boundingRect();
    QVERIFY(std::abs(page.left() - (window.width() - page.right() - 1)) <= 1);
    QVERIFY(std::abs(page.top() - (window.height() - page.bottom() - 1)) <= 1);
    stack.resize(1366, 768);
    QTRY_VERIFY(!large_artwork_in_use());
    stack.close();
}

void PageScaleTest::double_click_on_the_background_switches_full_screen() {
    ProgramWindow program(camera_at(QStringLiteral("127.0.15.21")));
    MainStack &stack = program.window();
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    QVERIFY(!stack.isFullScreen());
    // On a button: the button takes it.
    auto *login = program.camera_page().findChild<QPushButton *>(QStringLiteral("cam_login_btn"));
    const QPoint on_button =
        stack.mapFromScene(QPointF(login->mapTo(stack.pages(), login->rect().center())));
    QTest::mouseDClick(stack.viewport(), Qt::LeftButton, {}, on_button);
    QVERIFY(!stack.isFullScreen());
    program.camera_page().login_dialog()->hide();
    // On the page's picture, which takes no click: full screen, and back.
    const QPoint on_background = stack.mapFromScene(QPointF(700, 740));
    QTest::mouseDClick(stack.viewport(), Qt::LeftButton, {}, on_background);
    QTRY_VERIFY(stack.isFullScreen());
    QTest::mouseDClick(stack.viewport(), Qt::LeftButton, {}, stack.mapFromScene(QPointF(700, 740)));
    QTRY_VERIFY(!stack.isFullScreen());
    stack.close();
}

QTEST_MAIN(PageScaleTest)
#include "test_page_scale.moc"
