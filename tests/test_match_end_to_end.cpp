// The real program against the simulated camera over loopback HTTP, on a private X server,
// driven by clicks the way an operator plays a match.
#include "camera/sub_window.h"
#include "console/match_record_reader.h"
#include "console/window_class.h"
#include "resources/artwork.h"
#include "tests/support/camera_simulator.h"
#include "tests/support/link_recorder.h"
#include "tests/support/operator.h"
#include "tests/support/program_on_camera.h"
#include "tests/support/program_on_x.h"
#include "tests/support/program_window.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"
#include "tests/support/xvfb_server.h"
#include "tools/camera_sim/match_script.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace test_support;

namespace {

const QString camera_host = QStringLiteral("127.0.5.1");
const QString comeback_camera_host = QStringLiteral("127.0.5.2");
const QString no_camera_host = QStringLiteral("127.0.5.3"); // nothing listens there
const QString hiccup_camera_host = QStringLiteral("127.0.14.1");
const QString harsh_camera_host = QStringLiteral("127.0.5.4");
constexpr int match_seconds = 30;
constexpr int comeback_match_seconds = 60;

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

QString goal_line(int team, int team1, int team2) {
    return QStringLiteral("Team%1 wins! score [ team1 : %2  team2 : %3 ]")
        .arg(team)
        .arg(team1)
        .arg(team2);
}

QString event_of(const QJsonObject &line) {
    return line.value(QStringLiteral("event")).toString();
}

// Checks the record of a whole match against its event lines on standard output: the same
// prompts, kick-offs and goals in the same order, a clock line for every second, times that
// run forward, and the end with the result. Returns what is wrong, or nothing.
QString record_disagrees(const QList<QJsonObject> &record, const QStringList &lines, int seconds) {
    if (record.size() < 3 || event_of(record.first()) != QLatin1String("start") ||
        event_of(record[1]) != QLatin1String("prompt") ||
        event_of(record.last()) != QLatin1String("end")) {
        return QStringLiteral("not start, prompt ... end");
    }
    QStringList told;
    int expected_left = seconds;
    int team1 = 0;
    int team2 = 0;
    QDateTime previous;
    for (int i = 0; i < record.size(); ++i) {
        const QJsonObject &line = record[i];
        const QString event = event_of(line);
        const QDateTime time =
            QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs);
        if (!time.isValid() || (previous.isValid() && time < previous)) {
            return QStringLiteral("line %1: time %2").arg(i + 1).arg(line.value("time").toString());
        }
        previous = time;
        if (event == QLatin1String("clock")) {
            --expected_left;
        } else if (event == QLatin1String("end")) {
            expected_left = 0;
        } else if (event == QLatin1String("goal")) {
            (line.value("team").toInt() == 1 ? team1 : team2) += 1;
            told.append(goal_line(line.value("team").toInt(), team1, team2));
        } else if (event == QLatin1String("kickoff")) {
            told.append(QStringLiteral("game start"));
        } else if (event == QLatin1String("prompt") && i > 1) {
            // The prompt that START opens has no line of its own; the referee's have.
            told.append(QStringLiteral("Put the ball in the center"));
        } else if (i > 1) {
            return QStringLiteral("line %1: unexpected %2").arg(i + 1).arg(event);
        }
        if (line.value("left").toInt() != expected_left || line.value("team1").toInt() != team1 ||
            line.value("team2").toInt() != team2) {
            return QStringLiteral("line %1: %2")
                .arg(i + 1)
                .arg(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
        }
    }
    if (expected_left != 0) {
        return QStringLiteral("the clock lines stop at %1").arg(expected_left);
    }
    const QString result = team1 > team2   ? QStringLiteral("team1")
                           : team1 < team2 ? QStringLiteral("team2")
                                           : QStringLiteral("draw");
    if (record.last().value("result").toString() != result) {
        return QStringLiteral("result %1, not %2")
            .arg(record.last().value("result").toString(), result);
    }
    // A match may begin with the ball already in view, without the referee's first prompt.
    QStringList shown = lines;
    if (told.value(0) != shown.value(0) &&
        shown.value(0) == QLatin1String("Put the ball in the center")) {
        shown.removeFirst();
    }
    if (told != shown) {
        return QStringLiteral("recorded:\n%1\nshown:\n%2").arg(told.join('\n'), shown.join('\n'));
    }
    return {};
}

} // namespace

class MatchEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { register_artwork(); }
    void whole_scripted_match_data();
    void whole_scripted_match();
    void match_killed_after_its_first_goal_comes_back();
    void torn_last_line_is_left_out_with_a_note();
    void picture_lost_and_back_go_into_the_record();
    void undos_in_the_record_come_back_data();
    void undos_in_the_record_come_back();
};

void MatchEndToEndTest::whole_scripted_match_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("filming");
    QTest::newRow("plain camera") << camera_host << QStringList{};
    // Robots push the ball and hide it on the line, one carries a yellow-ish sticker, the
    // picture is noisy and the ball smeared: still every scripted goal once and no other.
    QTest::newRow("robots, a sticker, noise and blur")
        << harsh_camera_host
        << QStringList{"--robots", "3", "--distractor", "8", "--noise", "--blur"};
}

void MatchEndToEndTest::whole_scripted_match() {
    QFETCH(QString, host);
    QFETCH(QStringList, filming);
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    ProgramOnCamera on_camera(x.display(),
                              QStringList{QStringLiteral("--host"), host,
                                          QStringLiteral("--script"), QStringLiteral("match"),
                                          QStringLiteral("--fps"), QStringLiteral("50")} +
                                  filming);
    QVERIFY2(on_camera.open_game_page(), on_camera.failure());
    ProgramOnX &program = on_camera.program;
    Operator &op = on_camera.op;
    op.set_clock(0, match_seconds);
    QVERIFY2(op.press_start(), op.failure());

    // The clock runs out, which the record tells without a look at the screen that would take
    // the processor from the program meanwhile; then the result card lies over the live
    // picture.
    QVERIFY2(program.wait_until(
                 [&] {
                     const QList<QJsonObject> record = newest_record(program.record_folder());
                     return !record.isEmpty() && event_of(record.last()) == QLatin1String("end");
                 },
                 (match_seconds + 30) * 1000),
             program.standard_error().constData());
    const QStringList results{QStringLiteral("Team1_winner"), QStringLiteral("Team2_winner"),
                              QStringLiteral("Tie")};
    QVERIFY2(program.wait_until([&] { return results.contains(card_on_screen(program)); },
                                step_timeout_ms),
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
    // The scripted ball goes over the left and the right edge in turn, and before some goals
    // it is hidden on that goal's line or goes out and straight back in: a goal not counted,
    // or one counted for a hidden ball, would put two of the same team side by side.
    for (int i = 1; i < goals.size(); ++i) {
        QVERIFY2(goals[i].team != goals[i - 1].team, qPrintable(lines.join('\n')));
    }

    const QString winner = team1 > team2   ? QStringLiteral("Team1_winner")
                           : team1 < team2 ? QStringLiteral("Team2_winner")
                                           : QStringLiteral("Tie");
    QCOMPARE(card_on_screen(program), winner);

    QVERIFY(!program.standard_error().contains("QThread: Destroyed"));

    const QString disagreement =
        record_disagrees(newest_record(program.record_folder()), lines, match_seconds);
    QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
}

void MatchEndToEndTest::match_killed_after_its_first_goal_comes_back() {
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    CameraSimulator camera({QStringLiteral("--host"), comeback_camera_host,
                            QStringLiteral("--script"), QStringLiteral("match"),
                            QStringLiteral("--fps"), QStringLiteral("50")});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    QTemporaryDir home; // the user's folders, the same for both runs

    int scorer = 0;
    int left = 0;
    {
        ProgramOnX program(x.display(), comeback_camera_host, home.path());
        QVERIFY(program.start());
        Operator op(program);
        QVERIFY2(op.press_play() && op.close_help(), op.failure());
        op.set_clock(1, 0);
        QVERIFY2(op.press_start(), op.failure());
        QVERIFY2(program.wait_until(
                     [&] {
                         const QByteArray out = program.standard_output();
                         scorer = out.contains(goal_line(1, 1, 0).toUtf8())   ? 1
                                  : out.contains(goal_line(2, 0, 1).toUtf8()) ? 2
                                                                              : 0;
                         return scorer != 0;
                     },
                     comeback_match_seconds * 1000),
                 program.standard_output().constData());
        QTest::qWait(2500); // a few seconds of the clock after the goal
        program.kill();

        const QList<QJsonObject> record = newest_record(program.record_folder());
        QVERIFY(!record.isEmpty());
        const QJsonObject last = record.last();
        QVERIFY2(event_of(last) != QLatin1String("end"), "the match ended before the kill");
        QCOMPARE(last.value("team1").toInt(), scorer == 1 ? 1 : 0);
        QCOMPARE(last.value("team2").toInt(), scorer == 2 ? 1 : 0);
        left = last.value("left").toInt();
        // The goal is in the record, and the clock went on after it.
        QVERIFY(std::any_of(record.begin(), record.end(), [](const QJsonObject &line) {
            return event_of(line) == QLatin1String("goal");
        }));
        QVERIFY2(left > 0 && left < comeback_match_seconds - 2, qPrintable(QString::number(left)));
    }

    ProgramOnX program(x.display(), comeback_camera_host, home.path());
    QVERIFY(program.start());
    Operator op(program);
    // No question asked: the usual way to the game page, with only the page on screen.
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    QList<QJsonObject> record = newest_record(program.record_folder());
    QCOMPARE(event_of(record.last()), QStringLiteral("restored"));
    QCOMPARE(record.last().value("left").toInt(), left);

    // START goes on from the page's own clock boxes and score labels.
    program.click(game_page_centre(program, "start_btn"));
    QVERIFY(program.wait_until(
        [&] {
            record = newest_record(program.record_folder());
            return event_of(record.last()) != QLatin1String("restored");
        },
        step_timeout_ms));
    const auto resumed = std::find_if(record.begin(), record.end(), [](const QJsonObject &line) {
        return event_of(line) == QLatin1String("resume");
    });
    QVERIFY(resumed != record.end());
    QCOMPARE(resumed->value("left").toInt(), left);
    QCOMPARE(resumed->value("team1").toInt(), scorer == 1 ? 1 : 0);
    QCOMPARE(resumed->value("team2").toInt(), scorer == 2 ? 1 : 0);

    // The next goal counts on from the score that came back.
    QVERIFY2(program.wait_until(
                 [&] {
                     const QByteArray out = program.standard_output();
                     return out.contains(
                                goal_line(1, scorer == 1 ? 2 : 1, scorer == 2 ? 1 : 0).toUtf8()) ||
                            out.contains(
                                goal_line(2, scorer == 1 ? 1 : 0, scorer == 2 ? 2 : 1).toUtf8());
                 },
                 left * 1000),
             program.standard_output().constData());
    QVERIFY(!program.standard_error().contains("damaged"));
}

QTEST_MAIN(MatchEndToEndTest)
#include "test_match_end_to_end.moc"

void MatchEndToEndTest::torn_last_line_is_left_out_with_a_note() {
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data/vexlo-cup/matches"));
    QVERIFY(QDir().mkpath(folder));
    // Power lost in the middle of writing the line after a goal.
    const QString path = folder + QStringLiteral("/2026-05-09T09-00-00Z.jsonl");
    write_file(
        path,
        R"({"event":"start","left":120,"team1":0,"team2":0,"time":"2026-05-09T10:00:00.000+01:00"})"
        "\n"
        R"({"event":"goal","left":77,"team":2,"team1":0,"team2":1,"time":"2026-05-09T10:00:43.000+01:00"})"
        "\n"
        R"({"event":"clock","left":76,"te)");

    ProgramOnX program(x.display(), no_camera_host, home.path());
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    QVERIFY(program.is_running());
    const QString err = QString::fromUtf8(program.standard_error());
    QVERIFY2(err.contains(path + QStringLiteral(": line 3 is damaged and was left out")),
             qPrintable(err));
    const QList<QJsonObject> record = newest_record(folder);
    QCOMPARE(event_of(record.last()), QStringLiteral("restored"));
    QCOMPARE(record.last().value("left").toInt(), 77);
    QCOMPARE(record.last().value("team1").toInt(), 0);
    QCOMPARE(record.last().value("team2").toInt(), 1);
    QVERIFY(program.standard_output().isEmpty());
}

void MatchEndToEndTest::picture_lost_and_back_go_into_the_record() {
    // A camera that goes quiet for longer than a picture may be missing, short of the
    // moment its connection is given up, then streams again.
    const LinkLimits limits = quick_link_limits();
    const int hold_ms = (limits.picture_lost_after_ms + limits.stall_ms) / 2;
    CameraSimulator camera({QStringLiteral("--host"), hiccup_camera_host, QStringLiteral("--fps"),
                            QStringLiteral("25"), QStringLiteral("--hold-after"),
                            QStringLiteral("50"), QStringLiteral("--hold-for"),
                            QString::number(hold_ms)});
    QVERIFY2(camera.start(), qPrintable(camera.error_text()));
    const PrivatePageMemory memory;
    ProgramWindow program(camera_at(hiccup_camera_host), &memory);
    program.game_page().camthread()->set_link_limits(limits);
    program.camera_page().findChild<QPushButton *>(QStringLiteral("cam_start_btn"))->click();
    program.game_page().help_dialog()->hide();
    program.game_page().clicked_start();

    const auto events = [&] {
        QStringList seen;
        for (const QJsonObject &line : newest_record(memory.record_folder())) {
            seen.append(event_of(line));
        }
        return seen;
    };
    QTRY_VERIFY_WITH_TIMEOUT(events().contains(QStringLiteral("camera_back")), 20000);
    const QStringList seen = events();
    QCOMPARE(seen.count(QStringLiteral("camera_lost")), 1);
    QVERIFY2(seen.indexOf(QStringLiteral("camera_lost")) <
                 seen.indexOf(QStringLiteral("camera_back")),
             qPrintable(seen.join(' ')));
    program.window().close();
}

void MatchEndToEndTest::undos_in_the_record_come_back_data() {
    QTest::addColumn<QByteArray>("lines"); // after the start line
    QTest::addColumn<int>("team1");
    QTest::addColumn<int>("team2");
    QTest::addColumn<int>("undone_next"); // the team whose goal Ctrl+Z takes back; 0: none
    // One line as the record writes it; `undid` only on an undo.
    const auto line = [](const char *event, int left, int team1, int team2, int team = 0,
                         const char *undid = nullptr) {
        QJsonObject object{{"time", "2026-05-09T10:00:20.000+01:00"},
                           {"event", event},
                           {"left", left},
                           {"team1", team1},
                           {"team2", team2}};
        if (team) {
            object.insert("team", team);
        }
        if (undid) {
            object.insert("undid", undid);
        }
        return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    };
    QTest::newRow("the second goal undone")
        << line("goal", 100, 1, 0, 1) + line("goal", 90, 1, 1, 2) +
               line("undo", 88, 1, 0, 2, "goal")
        << 1 << 0 << 1;
    QTest::newRow("a score raised by hand undone")
        << line("goal", 100, 0, 1, 2) + line("score", 95, 1, 1, 1) +
               line("undo", 94, 0, 1, 1, "score")
        << 0 << 1 << 2;
    QTest::newRow("every goal undone")
        << line("goal", 100, 1, 0, 1) + line("undo", 99, 0, 0, 1, "goal") + line("clock", 98, 0, 0)
        << 0 << 0 << 0;
}

void MatchEndToEndTest::undos_in_the_record_come_back() {
    QFETCH(QByteArray, lines);
    QFETCH(int, team1);
    QFETCH(int, team2);
    QFETCH(int, undone_next);
    XvfbServer x;
    QVERIFY2(x.is_running(), "no X server could be started");
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data/vexlo-cup/matches"));
    QVERIFY(QDir().mkpath(folder));
    write_file(
        folder + QStringLiteral("/2026-05-09T09-00-00Z.jsonl"),
        R"({"event":"start","left":120,"team1":0,"team2":0,"time":"2026-05-09T10:00:00.000+01:00"})"
        "\n" +
            lines);

    ProgramOnX program(x.display(), no_camera_host, home.path());
    QVERIFY(program.start());
    Operator op(program);
    QVERIFY2(op.press_play() && op.close_help(), op.failure());
    QList<QJsonObject> record = newest_record(folder);
    QCOMPARE(event_of(record.last()), QStringLiteral("restored"));
    QCOMPARE(record.last().value("team1").toInt(), team1);
    QCOMPARE(record.last().value("team2").toInt(), team2);
    QVERIFY(!program.standard_error().contains("damaged"));

    // The goals that still stand came back too: Ctrl+Z takes back the last of them.
    program.key(QStringLiteral("ctrl+z"));
    QTest::qWait(1000);
    record = newest_record(folder);
    if (undone_next == 0) {
        QCOMPARE(event_of(record.last()), QStringLiteral("restored"));
        return;
    }
    QCOMPARE(event_of(record.last()), QStringLiteral("undo"));
    QCOMPARE(record.last().value("team").toInt(), undone_next);
    QCOMPARE(record.last().value("team1").toInt(), undone_next == 1 ? team1 - 1 : team1);
    QCOMPARE(record.last().value("team2").toInt(), undone_next == 2 ? team2 - 1 : team2);
}
