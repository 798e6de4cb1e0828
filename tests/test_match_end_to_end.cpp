// The real program against the simulated camera over loopback HTTP, on a private X server,
// driven by clicks the way an operator plays a match.
#include "resources/artwork.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_x.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"
#include "tools/camera_sim/match_script.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace test_support;

namespace {

const QString camera_host = QStringLiteral("127.0.5.1");
constexpr int match_seconds = 30;

struct Goal {
    int team;
    int team1;
    int team2;
};

// Checks that the event lines follow the course of a match and returns its goals. A match
// may begin with the ball already in view, so the first prompt is optional.
QVector<Goal> goals_of_match(const QStringList &lines, QString &complaint) {
    static const QRegularExpression goal_line(
        QStringLiteral("^Team([12]) wins! score \\[ team1 : (\\d+)  team2 : (\\d+) \\]$"));
    const QString prompt = QStringLiteral("Put the ball in the center");
    const QString kickoff = QStringLiteral("game start");
    QVector<Goal> goals;
    QString previous;
    for (const QString &line : lines) {
        const auto match = goal_line.match(line);
        bool in_order = false;
        if (line == prompt) {
            in_order = previous.isEmpty() || goal_line.match(previous).hasMatch();
        } else if (line == kickoff) {
            in_order = previous.isEmpty() || previous == prompt;
        } else if (match.hasMatch()) {
            in_order = previous == kickoff;
            goals.append(
                {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()});
        }
        if (!in_order) {
            complaint = QStringLiteral("'%1' after '%2'").arg(line, previous);
            return {};
        }
        previous = line;
    }
    return goals;
}

// The result dialog as the program draws it for `picture`, drawn here by the same toolkit.
QImage expected_result_dialog(const QString &picture) {
    QDialog dialog;
    dialog.setFixedSize(overlay_size);
    dialog.setStyleSheet(QStringLiteral("border-image: url(:/dialog/image/%1.png)").arg(picture));
    QPushButton yes(&dialog);
    yes.setGeometry(167, 461, 104, 40);
    yes.setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/dialog/image/YES.png)}"));
    return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

double mean_difference(const QImage &a, const QImage &b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return total / (a.width() * a.height());
}

QImage screenshot(const QString &display, unsigned long window) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("window.png"));
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-display"), display, QStringLiteral("-window"),
                  QString::number(window), file});
    if (!import.waitForFinished(20000) || import.exitCode() != 0) {
        return {};
    }
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class MatchEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { register_artwork(); }
    void whole_scripted_match();
};

void MatchEndToEndTest::whole_scripted_match() {
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    CameraSimulator camera({QStringLiteral("--host"), camera_host, QStringLiteral("--script"),
                            QStringLiteral("match"), QStringLiteral("--fps"),
                            QStringLiteral("50")});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    ProgramOnX program(x.display(), camera_host);
    QVERIFY(program.start());
    const TopLevelWindow window = program.main_window();
    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    op.set_clock(0, match_seconds);
    QVERIFY2(op.press_start(), op.failure());

    // The clock runs out; then the only overlay left on screen is the result.
    QElapsedTimer clock;
    clock.start();
    TopLevelWindow result;
    QVERIFY2(program.wait_until(
                 [&] {
                     // Until the last tick the prompt and kick-off dialogs have the same size.
                     if (clock.elapsed() < (match_seconds + 2) * 1000) {
                         return false;
                     }
                     result = program.window_sized(overlay_size, window.id);
                     return result.id != 0;
                 },
                 (match_seconds + 30) * 1000),
             program.standard_error().constData());
    QTest::qWait(500); // the last repaint of the result

    const QStringList lines =
        QString::fromUtf8(program.standard_output()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString complaint;
    const QVector<Goal> goals = goals_of_match(lines, complaint);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint + QLatin1String("\n") + lines.join('\n')));
    // At 50 frames a second the match lasts about two rounds of the script: at least one
    // round's goals, slow and brisk ones alike.
    QVERIFY2(goals.size() >= camera_sim::match_cycle_goals(), qPrintable(lines.join('\n')));
    int team1 = 0;
    int team2 = 0;
    for (const Goal &goal : goals) {
        (goal.team == 1 ? team1 : team2) += 1;
        QCOMPARE(goal.team1, team1);
        QCOMPARE(goal.team2, team2);
    }
    // The scripted ball goes over the left and the right edge in turn: a goal not counted
    // would put two of the same team side by side.
    for (int i = 1; i < goals.size(); ++i) {
        QVERIFY(goals[i].team != goals[i - 1].team);
    }

    const QString winner = team1 > team2   ? QStringLiteral("Team1_winner")
                           : team1 < team2 ? QStringLiteral("Team2_winner")
                                           : QStringLiteral("Tie");
    const QImage shown = screenshot(x.display(), result.id);
    QCOMPARE(shown.size(), overlay_size);
    const double to_winner = mean_difference(shown, expected_result_dialog(winner));
    for (const QString &other :
         {QStringLiteral("Team1_winner"), QStringLiteral("Team2_winner"), QStringLiteral("Tie")}) {
        if (other != winner) {
            const double to_other = mean_difference(shown, expected_result_dialog(other));
            QVERIFY2(to_winner < to_other,
                     qPrintable(QStringLiteral("%1 looks more like %2").arg(winner, other)));
        }
    }

    QVERIFY(!program.standard_error().contains("QThread: Destroyed"));
}

QTEST_MAIN(MatchEndToEndTest)
#include "test_match_end_to_end.moc"
