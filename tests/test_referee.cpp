#include "tests/support/recording_console.h"
#include "vision/referee.h"

#include <QStringList>
#include <QtTest>

namespace {

enum State { WaitingForBall, WaitingForKickoff, InPlay };

void enter(WorkerMatchFields &fields, State state) {
    fields.game_start_handler = state == InPlay ? 1 : 0;
    fields.put_ball_inside_field_handler = state == WaitingForBall ? 0 : 1;
}

State state_of(const WorkerMatchFields &fields) {
    if (fields.game_start_handler == 1) {
        return InPlay;
    }
    return fields.put_ball_inside_field_handler == 1 ? WaitingForKickoff : WaitingForBall;
}

BallSighting seen_at(int x, int y) {
    BallSighting sighting;
    sighting.found = true;
    sighting.center.x = x;
    sighting.center.y = y;
    return sighting;
}

const BallSighting not_seen{};

} // namespace

Q_DECLARE_METATYPE(State)

class RefereeTest : public QObject {
    Q_OBJECT
private slots:
    void one_frame_data();
    void one_frame();
    void pause_and_resume_around_a_goal();
    void ball_seen_again_right_after_a_goal();
    void ball_stays_away_after_a_goal();
    void kickoff_waits_for_resume();
    void vanishing_mid_field_needs_no_new_kickoff();
};

void RefereeTest::one_frame_data() {
    QTest::addColumn<int>("phase");
    QTest::addColumn<State>("before");
    QTest::addColumn<int>("last_x");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QStringList>("labels"); // team 1, team 2 before the frame
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<State>("after");
    QTest::addColumn<int>("last_x_after");
    QTest::addColumn<QStringList>("labels_after");
    QTest::addColumn<int>("text_flag_after");

    const QStringList zero{"0", "0"};
    const QStringList kickoff{"\"game start\"", "close", "kickoff"};
    const QStringList prompt{"\"Put the ball in the center\"", "prompt"};
    // (215 + 30, 160) lies exactly on the centre circle: d² = 900; (245, 161) gives 901.
    QTest::newRow("running, waiting for ball, seen far")
        << 1 << WaitingForBall << 0 << true << 50 << 60 << zero << QStringList{}
        << WaitingForKickoff << 50 << zero << 0;
    QTest::newRow("running, waiting for ball, seen on spot")
        << 1 << WaitingForBall << 0 << true << 215 << 160 << zero << kickoff << InPlay << 215
        << zero << 0;
    QTest::newRow("running, waiting for ball, not seen")
        << 1 << WaitingForBall << 0 << false << 0 << 0 << zero << prompt << WaitingForKickoff << 0
        << zero << 0;
    QTest::newRow("running, waiting for kickoff, seen at d2 901")
        << 1 << WaitingForKickoff << 0 << true << 245 << 161 << zero << QStringList{}
        << WaitingForKickoff << 245 << zero << 0;
    QTest::newRow("running, waiting for kickoff, seen at d2 900")
        << 1 << WaitingForKickoff << 0 << true << 245 << 160 << zero
        << (kickoff + QStringList{"close"}) << InPlay << 245 << zero << 0;
    QTest::newRow("running, waiting for kickoff, seen inside")
        << 1 << WaitingForKickoff << 30 << true << 200 << 150 << zero << kickoff << InPlay << 200
        << zero << 0;
    QTest::newRow("running, waiting for kickoff, not seen")
        << 1 << WaitingForKickoff << 2 << false << 0 << 0 << zero << QStringList{}
        << WaitingForKickoff << 2 << zero << 0;
    QTest::newRow("running, in play, seen inside")
        << 1 << InPlay << 215 << true << 220 << 170 << zero << QStringList{} << InPlay << 220
        << zero << 0;
    QTest::newRow("running, in play, seen at d2 900")
        << 1 << InPlay << 215 << true << 215 << 130 << zero << QStringList{"close"} << InPlay << 215
        << zero << 0;
    QTest::newRow("running, in play, seen far") << 1 << InPlay << 215 << true << 2 << 100 << zero
                                                << QStringList{"close"} << InPlay << 2 << zero << 0;
    QTest::newRow("running, in play, lost at x 0")
        << 1 << InPlay << 0 << false << 0 << 0 << zero << QStringList{} << InPlay << 0 << zero << 0;
    QTest::newRow("running, in play, lost at x 1")
        << 1 << InPlay << 1 << false << 0 << 0 << zero
        << QStringList{"\"Team1 wins! score [ team1 : 1  team2 : 0 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"1", "0"} << 1;
    QTest::newRow("running, in play, lost at x 3")
        << 1 << InPlay << 3 << false << 0 << 0 << zero
        << QStringList{"\"Team1 wins! score [ team1 : 1  team2 : 0 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"1", "0"} << 1;
    QTest::newRow("running, in play, lost at x 4")
        << 1 << InPlay << 4 << false << 0 << 0 << zero << QStringList{} << InPlay << 4 << zero << 0;
    QTest::newRow("running, in play, lost at x 405")
        << 1 << InPlay << 405 << false << 0 << 0 << zero << QStringList{} << InPlay << 405 << zero
        << 0;
    QTest::newRow("running, in play, lost at x 406")
        << 1 << InPlay << 406 << false << 0 << 0 << zero
        << QStringList{"\"Team2 wins! score [ team1 : 0  team2 : 1 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"0", "1"} << 2;
    QTest::newRow("running, in play, lost at x 419")
        << 1 << InPlay << 419 << false << 0 << 0 << QStringList{"4", "7"}
        << QStringList{"\"Team2 wins! score [ team1 : 4  team2 : 8 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"4", "8"} << 2;
    QTest::newRow("goal with the label at 99")
        << 1 << InPlay << 2 << false << 0 << 0 << QStringList{"99", "3"}
        << QStringList{"\"Team1 wins! score [ team1 : 99  team2 : 3 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"99", "3"} << 1;
    QTest::newRow("goal after a label raised by hand")
        << 1 << InPlay << 410 << false << 0 << 0 << QStringList{"2", "5"}
        << QStringList{"\"Team2 wins! score [ team1 : 2  team2 : 6 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"2", "6"} << 2;
    for (int phase : {0, 2}) {
        const QByteArray p = QByteArray::number(phase);
        QTest::newRow("phase " + p + ", waiting for ball, seen on spot")
            << phase << WaitingForBall << 0 << true << 215 << 160 << zero << QStringList{}
            << WaitingForKickoff << 215 << zero << 0;
        QTest::newRow("phase " + p + ", waiting for kickoff, seen on spot")
            << phase << WaitingForKickoff << 0 << true << 215 << 160 << zero << QStringList{}
            << WaitingForKickoff << 215 << zero << 0;
        QTest::newRow("phase " + p + ", waiting for ball, not seen")
            << phase << WaitingForBall << 0 << false << 0 << 0 << zero << QStringList{}
            << WaitingForBall << 0 << zero << 0;
        QTest::newRow("phase " + p + ", in play, lost in goal zone")
            << phase << InPlay << 2 << false << 0 << 0 << zero << QStringList{} << InPlay << 2
            << zero << 0;
        QTest::newRow("phase " + p + ", in play, seen inside")
            << phase << InPlay << 215 << true << 215 << 160 << zero << QStringList{} << InPlay
            << 215 << zero << 0;
    }
    // While paused the kick-off picture still goes once the ball has left the circle.
    QTest::newRow("paused, in play, seen far")
        << 2 << InPlay << 215 << true << 300 << 100 << zero << QStringList{"close"} << InPlay << 300
        << zero << 0;
}

void RefereeTest::one_frame() {
    QFETCH(int, phase);
    QFETCH(State, before);
    QFETCH(int, last_x);
    QFETCH(bool, found);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, calls);
    QFETCH(State, after);
    QFETCH(int, last_x_after);
    QFETCH(QStringList, labels_after);
    QFETCH(int, text_flag_after);

    WorkerMatchFields fields;
    enter(fields, before);
    fields.ball_last_pos_x = last_x;
    fields.right_score = labels[0].toInt();
    fields.left_score = labels[1].toInt();
    GameFlags flags;
    flags.cam_calibration_flag = phase;
    RecordingConsole console;
    console.labels[0] = labels[0];
    console.labels[1] = labels[1];

    referee::step(fields, flags, found ? seen_at(x, y) : not_seen, console);

    QCOMPARE(console.calls, calls);
    QCOMPARE(state_of(fields), after);
    QCOMPARE(fields.ball_last_pos_x, last_x_after);
    QCOMPARE(console.labels[0], labels_after[0]);
    QCOMPARE(console.labels[1], labels_after[1]);
    QCOMPARE(fields.right_score, labels_after[0].toInt());
    QCOMPARE(fields.left_score, labels_after[1].toInt());
    QCOMPARE(flags.text_flag, text_flag_after);
    QCOMPARE(flags.cam_calibration_flag, phase); // the referee never changes the phase
}

void RefereeTest::pause_and_resume_around_a_goal() {
    WorkerMatchFields fields;
    GameFlags flags;
    RecordingConsole console;
    flags.cam_calibration_flag = 1;
    referee::step(fields, flags, seen_at(215, 160), console); // kick-off
    referee::step(fields, flags, seen_at(2, 150), console);   // at the left edge
    flags.cam_calibration_flag = 2;                           // paused
    referee::step(fields, flags, not_seen, console);
    referee::step(fields, flags, not_seen, console);
    QCOMPARE(console.labels[0], QStringLiteral("0"));
    QCOMPARE(state_of(fields), InPlay);
    flags.cam_calibration_flag = 1; // resumed with the ball still gone
    console.calls.clear();
    referee::step(fields, flags, not_seen, console);
    QCOMPARE(console.calls,
             (QStringList{"\"Team1 wins! score [ team1 : 1  team2 : 0 ]\"", "pause"}));
    QCOMPARE(console.labels[0], QStringLiteral("1"));
}

void RefereeTest::ball_seen_again_right_after_a_goal() {
    WorkerMatchFields fields;
    GameFlags flags;
    RecordingConsole console;
    flags.cam_calibration_flag = 1;
    enter(fields, InPlay);
    fields.ball_last_pos_x = 410;
    referee::step(fields, flags, not_seen, console); // team 2 goal
    console.calls.clear();
    referee::step(fields, flags, seen_at(100, 100), console);
    referee::step(fields, flags, not_seen, console);
    QCOMPARE(console.calls, QStringList{}); // neither announcement nor prompt
    QCOMPARE(state_of(fields), WaitingForKickoff);
    referee::step(fields, flags, seen_at(216, 161), console);
    QCOMPARE(console.calls, (QStringList{"\"game start\"", "close", "kickoff"}));
}

void RefereeTest::ball_stays_away_after_a_goal() {
    WorkerMatchFields fields;
    GameFlags flags;
    RecordingConsole console;
    flags.cam_calibration_flag = 1;
    enter(fields, InPlay);
    fields.ball_last_pos_x = 1;
    referee::step(fields, flags, not_seen, console); // team 1 goal, no dialog yet
    QVERIFY(!console.calls.contains(QStringLiteral("prompt")));
    console.calls.clear();
    for (int frame = 0; frame < 5; ++frame) {
        referee::step(fields, flags, not_seen, console);
    }
    QCOMPARE(console.calls, (QStringList{"\"Put the ball in the center\"", "prompt"}));
    QCOMPARE(flags.text_flag, 1); // the prompt will show team 1's goal picture
}

void RefereeTest::kickoff_waits_for_resume() {
    WorkerMatchFields fields;
    GameFlags flags;
    RecordingConsole console;
    flags.cam_calibration_flag = 2;
    enter(fields, WaitingForKickoff);
    referee::step(fields, flags, seen_at(215, 160), console);
    QCOMPARE(state_of(fields), WaitingForKickoff);
    flags.cam_calibration_flag = 1;
    referee::step(fields, flags, seen_at(215, 160), console);
    QCOMPARE(state_of(fields), InPlay);
    QCOMPARE(console.calls.first(), QStringLiteral("\"game start\""));
}

void RefereeTest::vanishing_mid_field_needs_no_new_kickoff() {
    WorkerMatchFields fields;
    GameFlags flags;
    RecordingConsole console;
    flags.cam_calibration_flag = 1;
    enter(fields, InPlay);
    fields.ball_last_pos_x = 200;
    referee::step(fields, flags, not_seen, console);
    referee::step(fields, flags, seen_at(215, 160), console); // back in the circle: no kick-off
    referee::step(fields, flags, seen_at(3, 40), console);
    referee::step(fields, flags, not_seen, console);
    QCOMPARE(console.calls,
             (QStringList{"close", "\"Team1 wins! score [ team1 : 1  team2 : 0 ]\"", "pause"}));
}

QTEST_GUILESS_MAIN(RefereeTest)
#include "test_referee.moc"
