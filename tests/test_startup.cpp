#include "app/application.h"
#include "app/main_stack.h"
#include "camera/sub_window.h"
#include "camera/video_thread.h"
#include "console/window_class.h"
#include "tests/support/match_codes.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace test_support;

namespace {

QByteArray game_form_with(const QString &pattern, const QString &replacement) {
    QString text = QString::fromUtf8(read_file(shipped_form(QStringLiteral("untitled.ui"))));
    const QString before = text;
    text.replace(QRegularExpression(pattern), replacement);
    if (text == before) {
        qFatal("pattern %s does not occur in the shipped form", qPrintable(pattern));
    }
    return text.toUtf8();
}

// Runs start-up in a folder that holds the given files, from inside this process.
void read_and_build(const QString &dir) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    try {
        GameFlags flags;
        const StartupInputs inputs = StartupInputs::read();
        build_main_window(flags, inputs);
    } catch (...) {
        QDir::setCurrent(previous);
        throw;
    }
    QDir::setCurrent(previous);
}

int visible_top_level_windows() {
    int count = 0;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        count += widget->isVisible() ? 1 : 0;
    }
    return count;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void broken_forms_end_startup_data();
    void broken_forms_end_startup();
    void normal_start_builds_the_window();
    void closing_the_window_ends_the_event_loop();
};

void StartupTest::broken_forms_end_startup_data() {
    QTest::addColumn<QByteArray>("game_form"); // empty: file absent
    QTest::addColumn<QByteArray>("camera_form");
    QTest::addColumn<QStringList>("message_parts");

    const QByteArray game = read_file(shipped_form(QStringLiteral("untitled.ui")));
    const QByteArray camera = read_file(shipped_form(QStringLiteral("untitled3.ui")));

    QTest::newRow("no forms") << QByteArray() << QByteArray()
                              << QStringList{"untitled.ui", "not found"};
    QTest::newRow("only the game form")
        << game << QByteArray() << QStringList{"untitled3.ui", "not found"};
    QTest::newRow("truncated game form")
        << game.left(game.size() / 2) << camera << QStringList{"untitled.ui", "not a valid form"};
    QTest::newRow("garbage camera form") << game << QByteArray("\x01\x02 not xml at all")
                                         << QStringList{"untitled3.ui", "not a valid form"};
    QTest::newRow("xml that is no form")
        << QByteArray("<?xml version=\"1.0\"?><html><body/></html>") << camera
        << QStringList{"untitled.ui", "not a valid form", "<html>"};
    QTest::newRow("top-level widget not a main window")
        << game_form_with(QStringLiteral("<widget class=\"QMainWindow\""),
                          QStringLiteral("<widget class=\"QDialog\""))
        << camera << QStringList{"untitled.ui", "QDialog", "expected a QMainWindow"};
    QTest::newRow("start button missing")
        << game_form_with(QStringLiteral("name=\"start_btn\""), QStringLiteral("name=\"go_btn\""))
        << camera << QStringList{"untitled.ui", "start_btn", "QPushButton"};
    QTest::newRow("score label held as a button")
        << game_form_with(QStringLiteral("<widget class=\"QLabel\" name=\"team1_num\">"),
                          QStringLiteral("<widget class=\"QPushButton\" name=\"team1_num\">"))
        << camera << QStringList{"untitled.ui", "team1_num", "is a QPushButton, expected a QLabel"};
    QTest::newRow("score label over 99")
        << game_form_with(QStringLiteral("(name=\"team2_num\">.*?<string>)0(</string>)"),
                          QStringLiteral("\\1100\\2"))
        << camera << QStringList{"untitled.ui", "team2_num", "'100'"};
    QTest::newRow("score label not a number")
        << game_form_with(QStringLiteral("(name=\"team1_num\">.*?<string>)0(</string>)"),
                          QStringLiteral("\\1zero\\2"))
        << camera << QStringList{"untitled.ui", "team1_num", "'zero'"};
    QTest::newRow("camera page without play")
        << game
        << QString::fromUtf8(camera)
               .replace(QStringLiteral("cam_start_btn"), QStringLiteral("play"))
               .toUtf8()
        << QStringList{"untitled3.ui", "cam_start_btn"};
}

void StartupTest::broken_forms_end_startup() {
    QFETCH(QByteArray, game_form);
    QFETCH(QByteArray, camera_form);
    QFETCH(QStringList, message_parts);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!game_form.isEmpty()) {
        write_file(dir.filePath(QStringLiteral("untitled.ui")), game_form);
    }
    if (!camera_form.isEmpty()) {
        write_file(dir.filePath(QStringLiteral("untitled3.ui")), camera_form);
    }

    const ProgramRun run = run_program(dir.path(), 20000);
    QVERIFY2(run.finished, "the program did not end by itself");
    QVERIFY(run.exit_code != 0);
    // One line of ours; Qt itself may warn about the broken form before it.
    const QStringList ours = QString::fromUtf8(run.err)
                                 .split(QLatin1Char('\n'))
                                 .filter(QRegularExpression(QStringLiteral("^vexlo-cup: ")));
    QCOMPARE(ours.size(), 1);
    const QString err = ours.first();
    for (const QString &part : message_parts) {
        QVERIFY2(err.contains(part), qPrintable(err));
    }
    QVERIFY(run.out.isEmpty());

    // The same failure inside a running application leaves no window on screen.
    bool failed = false;
    try {
        read_and_build(dir.path());
    } catch (const StartupError &error) {
        failed = true;
        QCOMPARE(QString::fromStdString(error.what()),
                 err.mid(err.indexOf(QLatin1String(": ")) + 2));
    }
    QVERIFY(failed);
    QCOMPARE(visible_top_level_windows(), 0);
}

void StartupTest::normal_start_builds_the_window() {
    QTemporaryDir dir;
    copy_forms_into(dir.path());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    GameFlags flags;
    flags.cam_flag = CameraView::mask;
    flags.text_flag = LastScorer::team2;
    flags.cam_calibration_flag = MatchPhase::paused;
    flags.start_flag = 1;
    flags.clear();
    const StartupInputs inputs = StartupInputs::read();
    QDir::setCurrent(previous);
    const std::unique_ptr<MainStack> window = build_main_window(flags, inputs);
    window->show();

    QCOMPARE(visible_top_level_windows(), 1);
    QCOMPARE(window->size(), QSize(1366, 768));
    QCOMPARE(window->minimumSize(), QSize(1366, 768));
    QCOMPARE(window->maximumSize(), QSize(1366, 768));
    QCOMPARE(window->windowTitle(), QStringLiteral("AI Vexlo Cup"));
    QCOMPARE(window->count(), 2);
    QCOMPARE(window->currentIndex(), 0);
    QCOMPARE(window->currentWidget(), static_cast<QWidget *>(window->camera_page()));
    QCOMPARE(window->widget(1), static_cast<QWidget *>(window->game_page()));
    QVERIFY(window->camera_page()->parentWidget() != nullptr);
    QCOMPARE(flags.cam_flag, CameraView::colour);
    QCOMPARE(flags.text_flag, LastScorer::none);
    QCOMPARE(flags.cam_calibration_flag, MatchPhase::not_running);
    QCOMPARE(flags.start_flag, 0);

    const WindowClass *game = window->game_page();
    QVERIFY(!game->camthread()->isRunning());
    QCOMPARE(game->camthread()->lower_yellow, (std::array<int, 3>{17, 150, 150}));
    QCOMPARE(game->camthread()->upper_yellow, (std::array<int, 3>{30, 255, 255}));
    QCOMPARE(game->team1_num()->text(), QStringLiteral("0"));
    QCOMPARE(game->team2_num()->text(), QStringLiteral("0"));
    QVERIFY(window->camera_page()->stream_address().isEmpty());
}

void StartupTest::closing_the_window_ends_the_event_loop() {
    QTemporaryDir dir;
    copy_forms_into(dir.path());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    GameFlags flags;
    const StartupInputs inputs = StartupInputs::read();
    QDir::setCurrent(previous);
    const std::unique_ptr<MainStack> window = build_main_window(flags, inputs);
    window->show();

    // A watchdog, so that a close that fails to end the loop fails the test instead of hanging.
    bool watchdog_fired = false;
    QTimer::singleShot(10000, [&] {
        watchdog_fired = true;
        QCoreApplication::exit(3);
    });
    QTimer::singleShot(50, window.get(), &QWidget::close);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!watchdog_fired);
    QVERIFY(!window->isVisible());
    QVERIFY(window->game_page()->camthread()->isFinished() ||
            !window->game_page()->camthread()->isRunning());
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
