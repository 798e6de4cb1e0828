/*
 * Feeds the referee one frame at a time, each a ball sighting with a frame time, and checks the
 * match state, the scores and the actions the recording console has noted. Frames keeps the
 * fields, flags, console and clock that pass from one step to the next, and KickedOff starts from
 * there with a running match already in play. The single-frame table sets a state directly and
 * checks the reaction to one sighting or one disappearance, while the other tests play short films
 * through these helpers. Time comes solely from the step calls, so a grace period or a long pause
 * is tested without waiting. A goal is decided in two parts, where and how fast the ball was last
 * seen, and how long it then stays away.
 */
#include "tests/support/match_codes.h"
#include "tests/support/recording_console.h"
#include "tests/support/sightings.h"
#include "vision/referee.h"

#include <QStringList>
#include <QtTest>

namespace {

// Short names for the rows below.
constexpr RefereeState WaitingForBall = RefereeState::waiting_for_ball;
constexpr RefereeState WaitingForKickoff = RefereeState::waiting_for_kickoff;
constexpr RefereeState InPlay = RefereeState::in_play;

// A default-constructed sighting stands for a frame in which no ball was found.
const BallSighting not_seen{};

// In a list of x positions, one per frame: a frame without the ball.
constexpr int missing = -1000;

// Frames 40 ms apart, as from a camera at 25 frames a second.
constexpr std::int64_t frame_ms = 40;

// Frames for the referee on a clock of frame times.
struct Frames {
    BallMatchFields fields;
    GameFlags flags;
    RecordingConsole console;
    // The first step adds a frame time before it calls the referee, so the first frame is at 1040.
    std::int64_t time_ms = 1000;

    // The next frame, one frame time after the last.
    void step(const BallSighting &sighting) {
        // The clock moves before the call, so afterwards time_ms is the time of the frame just
        // handled. goal_counts_once_the_grace_is_over() relies on this when it reads the moment
        // the ball vanished.
        time_ms += frame_ms;
        referee::step(fields, flags, sighting, time_ms, console);
    }
    // Frames without the ball for as long as the grace, the last of them at its end.
    void stay_gone() {
        step(not_seen);
        // The next step adds frame_ms itself, so one frame time is taken off here. If the first
        // missing frame is at 1080, the second is at exactly 1080 + goal_grace_ms, the earliest
        // time at which a goal counts.
        time_ms += referee::goal_grace_ms - frame_ms;
        step(not_seen);
    }
};

// A running match just kicked off: the ball was seen on the centre spot.
struct KickedOff : Frames {
    KickedOff() {
        // The phase must be running before the sighting, because a ball on the spot starts no
        // kick-off in another phase.
        flags.cam_calibration_flag = MatchPhase::running;
        // The calls of the kick-off stay in the console, so a test that compares calls clears them
        // first.
        step(seen_at(215, 160));
    }
};

// Takes the scoring team and both scores as they stand after the goal. Each arg() call fills the
// lowest place marker left, so the order of the three calls matters.
QString goal_line(int team, int team1, int team2) {
    return QStringLiteral("Team%1 wins! score [ team1 : %2  team2 : %3 ]")
        .arg(team)
        .arg(team1)
        .arg(team2);
}

} // namespace

class RefereeTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot whose name ends in _data before the slot of the same name without it,
    // and then runs that one once for each row. The two names must stay in step.
    void one_frame_data();
    void one_frame();
    void pause_and_resume_around_a_goal_data();
    void pause_and_resume_around_a_goal();
    void ball_seen_again_right_after_a_goal();
    void ball_stays_away_after_a_goal();
    void kickoff_waits_for_resume();
    void vanishing_mid_field_needs_no_new_kickoff();
    void goal_from_the_last_two_sightings_data();
    void goal_from_the_last_two_sightings();
    void goal_counts_once_the_grace_is_over_data();
    void goal_counts_once_the_grace_is_over();
    void repeated_frame_keeps_the_speed_data();
    void repeated_frame_keeps_the_speed();
};

// Each row gives the situation before the frame, the frame itself and what must hold afterwards.
// The values must follow the order of the columns and have their exact types. For rows without a
// ball, x and y are not used.
void RefereeTest::one_frame_data() {
    QTest::addColumn<MatchPhase>("phase");
    QTest::addColumn<RefereeState>("before");
    QTest::addColumn<int>("last_x");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QStringList>("labels"); // team 1, team 2 before the frame
    // The console's actions in the order they happen. An announced line stands in quotation marks,
    // other actions by their bare name.
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<RefereeState>("after");
    QTest::addColumn<int>("last_x_after");
    QTest::addColumn<QStringList>("labels_after");
    QTest::addColumn<LastScorer>("text_flag_after");

    const QStringList zero{"0", "0"};
    const QStringList kickoff{"\"game start\"", "close", "kickoff"};
    const QStringList prompt{"\"Put the ball in the center\"", "prompt"};
    // (215 + 30, 160) lies exactly on the centre circle: d² = 900; (245, 161) gives 901.
    QTest::newRow("running, waiting for ball, seen far")
        << MatchPhase::running << WaitingForBall << 0 << true << 50 << 60 << zero << QStringList{}
        << WaitingForKickoff << 50 << zero << LastScorer::none;
    // A ball that is already on the spot goes from waiting for the ball to in play within one
    // frame, without a stop at waiting for kick-off.
    QTest::newRow("running, waiting for ball, seen on spot")
        << MatchPhase::running << WaitingForBall << 0 << true << 215 << 160 << zero << kickoff
        << InPlay << 215 << zero << LastScorer::none;
    // The prompt comes once: the state moves on to waiting for kick-off, where a further frame
    // without the ball brings no second prompt.
    QTest::newRow("running, waiting for ball, not seen")
        << MatchPhase::running << WaitingForBall << 0 << false << 0 << 0 << zero << prompt
        << WaitingForKickoff << 0 << zero << LastScorer::none;
    // 30² + 1² = 901 is just outside the circle, so the position is remembered but play does not
    // start.
    QTest::newRow("running, waiting for kickoff, seen at d2 901")
        << MatchPhase::running << WaitingForKickoff << 0 << true << 245 << 161 << zero
        << QStringList{} << WaitingForKickoff << 245 << zero << LastScorer::none;
    // The edge belongs to both checks. At exactly 900 the ball is near enough to kick off and also
    // far enough out to close the kick-off picture, hence the second "close" in the same frame.
    QTest::newRow("running, waiting for kickoff, seen at d2 900")
        << MatchPhase::running << WaitingForKickoff << 0 << true << 245 << 160 << zero
        << (kickoff + QStringList{"close"}) << InPlay << 245 << zero << LastScorer::none;
    QTest::newRow("running, waiting for kickoff, seen inside")
        << MatchPhase::running << WaitingForKickoff << 30 << true << 200 << 150 << zero << kickoff
        << InPlay << 200 << zero << LastScorer::none;
    QTest::newRow("running, waiting for kickoff, not seen")
        << MatchPhase::running << WaitingForKickoff << 2 << false << 0 << 0 << zero << QStringList{}
        << WaitingForKickoff << 2 << zero << LastScorer::none;
    QTest::newRow("running, in play, seen inside")
        << MatchPhase::running << InPlay << 215 << true << 220 << 170 << zero << QStringList{}
        << InPlay << 220 << zero << LastScorer::none;
    // 160 - 130 = 30, so this is again exactly on the circle, this time straight above the spot.
    // The picture closes from 900 on, not from 901.
    QTest::newRow("running, in play, seen at d2 900")
        << MatchPhase::running << InPlay << 215 << true << 215 << 130 << zero
        << QStringList{"close"} << InPlay << 215 << zero << LastScorer::none;
    QTest::newRow("running, in play, seen far")
        << MatchPhase::running << InPlay << 215 << true << 2 << 100 << zero << QStringList{"close"}
        << InPlay << 2 << zero << LastScorer::none;
    // Column 0 alone is no goal. The left zone runs from 1 to 13, and 0 is also the value the last
    // position is set to after a goal, so it must not score by itself.
    QTest::newRow("running, in play, lost at x 0")
        << MatchPhase::running << InPlay << 0 << false << 0 << 0 << zero << QStringList{} << InPlay
        << 0 << zero << LastScorer::none;
    // Team 1 scores at the left edge. A goal puts the last position back to 0, pauses, and leaves
    // the referee waiting for the ball.
    QTest::newRow("running, in play, lost at x 1")
        << MatchPhase::running << InPlay << 1 << false << 0 << 0 << zero
        << QStringList{"\"Team1 wins! score [ team1 : 1  team2 : 0 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"1", "0"} << LastScorer::team1;
    QTest::newRow("running, in play, lost at x 3")
        << MatchPhase::running << InPlay << 3 << false << 0 << 0 << zero
        << QStringList{"\"Team1 wins! score [ team1 : 1  team2 : 0 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"1", "0"} << LastScorer::team1;
    QTest::newRow("running, in play, lost at x 13")
        << MatchPhase::running << InPlay << 13 << false << 0 << 0 << zero
        << QStringList{"\"Team1 wins! score [ team1 : 1  team2 : 0 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"1", "0"} << LastScorer::team1;
    // First column beyond the left zone. With no earlier sighting there is no speed either, so
    // nothing suggests that the ball went on over the line.
    QTest::newRow("running, in play, lost at x 14")
        << MatchPhase::running << InPlay << 14 << false << 0 << 0 << zero << QStringList{} << InPlay
        << 14 << zero << LastScorer::none;
    QTest::newRow("running, in play, lost at x 405")
        << MatchPhase::running << InPlay << 405 << false << 0 << 0 << zero << QStringList{}
        << InPlay << 405 << zero << LastScorer::none;
    // First column of the right zone, which runs to 419. It mirrors the left one: 419 - 13 = 406,
    // and 405 is still in the field.
    QTest::newRow("running, in play, lost at x 406")
        << MatchPhase::running << InPlay << 406 << false << 0 << 0 << zero
        << QStringList{"\"Team2 wins! score [ team1 : 0  team2 : 1 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"0", "1"} << LastScorer::team2;
    QTest::newRow("running, in play, lost at x 419")
        << MatchPhase::running << InPlay << 419 << false << 0 << 0 << QStringList{"4", "7"}
        << QStringList{"\"Team2 wins! score [ team1 : 4  team2 : 8 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"4", "8"} << LastScorer::team2;
    // The score stops at 99, yet the goal is still announced, still pauses and still names the
    // scorer.
    QTest::newRow("goal with the label at 99")
        << MatchPhase::running << InPlay << 2 << false << 0 << 0 << QStringList{"99", "3"}
        << QStringList{"\"Team1 wins! score [ team1 : 99  team2 : 3 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"99", "3"} << LastScorer::team1;
    QTest::newRow("goal after a label raised by hand")
        << MatchPhase::running << InPlay << 410 << false << 0 << 0 << QStringList{"2", "5"}
        << QStringList{"\"Team2 wins! score [ team1 : 2  team2 : 6 ]\"", "pause"} << WaitingForBall
        << 0 << QStringList{"2", "6"} << LastScorer::team2;
    // Outside a running match nothing is scored, prompted or kicked off. A sighting still moves
    // the referee from waiting for the ball to waiting for kick-off, and the last position is
    // still followed.
    for (MatchPhase phase : {MatchPhase::not_running, MatchPhase::paused}) {
        const QByteArray p = QByteArray::number(static_cast<int>(phase));
        QTest::newRow("phase " + p + ", waiting for ball, seen on spot")
            << phase << WaitingForBall << 0 << true << 215 << 160 << zero << QStringList{}
            << WaitingForKickoff << 215 << zero << LastScorer::none;
        QTest::newRow("phase " + p + ", waiting for kickoff, seen on spot")
            << phase << WaitingForKickoff << 0 << true << 215 << 160 << zero << QStringList{}
            << WaitingForKickoff << 215 << zero << LastScorer::none;
        QTest::newRow("phase " + p + ", waiting for ball, not seen")
            << phase << WaitingForBall << 0 << false << 0 << 0 << zero << QStringList{}
            << WaitingForBall << 0 << zero << LastScorer::none;
        // The last position stays at 2 rather than going back to 0, so the possible goal is kept
        // for when the match runs again.
        QTest::newRow("phase " + p + ", in play, lost in goal zone")
            << phase << InPlay << 2 << false << 0 << 0 << zero << QStringList{} << InPlay << 2
            << zero << LastScorer::none;
        QTest::newRow("phase " + p + ", in play, seen inside")
            << phase << InPlay << 215 << true << 215 << 160 << zero << QStringList{} << InPlay
            << 215 << zero << LastScorer::none;
    }
    // While paused the kick-off picture still goes once the ball has left the circle.
    QTest::newRow("paused, in play, seen far")
        << MatchPhase::paused << InPlay << 215 << true << 300 << 100 << zero << QStringList{"close"}
        << InPlay << 300 << zero << LastScorer::none;
}

// Puts the referee straight into the row's state, with no frames before it, so a goal here can
// come from the last position alone and not from a speed.
void RefereeTest::one_frame() {
    QFETCH(MatchPhase, phase);
    QFETCH(RefereeState, before);
    QFETCH(int, last_x);
    QFETCH(bool, found);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, calls);
    QFETCH(RefereeState, after);
    QFETCH(int, last_x_after);
    QFETCH(QStringList, labels_after);
    QFETCH(LastScorer, text_flag_after);

    BallMatchFields fields;
    fields.enter(before);
    // Set after enter(), so that the row's value stands whatever entering the state does to the
    // fields.
    fields.ball_last_pos_x = last_x;
    // Team 1's score is held in right_score and shown in the first label, team 2's in left_score
    // and the second. Both must start out equal, since the checks below compare label and field
    // with the same number.
    fields.right_score = labels[0].toInt();
    fields.left_score = labels[1].toInt();
    GameFlags flags;
    flags.cam_calibration_flag = phase;
    RecordingConsole console;
    console.labels[0] = labels[0];
    console.labels[1] = labels[1];

    referee::step(fields, flags, found ? seen_at(x, y) : not_seen, 1000, console);
    // Rows without a ball get two frames, the second exactly one grace after the first. The
    // expected calls cover both, so an action done twice would fail the comparison.
    if (!found) {
        // Still gone once the grace is over: a possible goal counts.
        referee::step(fields, flags, not_seen, 1000 + referee::goal_grace_ms, console);
    }

    QCOMPARE(console.calls, calls);
    QCOMPARE(fields.referee_state(), after);
    QCOMPARE(fields.ball_last_pos_x, last_x_after);
    QCOMPARE(console.labels[0], labels_after[0]);
    QCOMPARE(console.labels[1], labels_after[1]);
    QCOMPARE(fields.right_score, labels_after[0].toInt());
    QCOMPARE(fields.left_score, labels_after[1].toInt());
    QCOMPARE(flags.text_flag, text_flag_after);
    QCOMPARE(flags.cam_calibration_flag, phase); // the referee never changes the phase
}

// In the second row the ball is last seen at 400, outside the zone that starts at 406. The step
// from 370 is 30, and 400 + 30 = 430 is past the last column, 419, so this goal depends on the
// speed measured during the pause.
void RefereeTest::pause_and_resume_around_a_goal_data() {
    QTest::addColumn<QList<int>>("before_pause"); // x of each sighting after the kick-off
    QTest::addColumn<QList<int>>("while_paused");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QStringList>("labels_after");
    QTest::newRow("last seen in the left zone")
        << QList<int>{2} << QList<int>{}
        << QStringLiteral("Team1 wins! score [ team1 : 1  team2 : 0 ]") << QStringList{"1", "0"};
    // Still followed while paused: heading right fast enough to be past the line next.
    QTest::newRow("heading out fast while paused")
        << QList<int>{} << QList<int>{370, 400}
        << QStringLiteral("Team2 wins! score [ team1 : 0  team2 : 1 ]") << QStringList{"0", "1"};
}

// A goal must not be counted while paused, however long the ball is gone, but must not be lost
// either.
void RefereeTest::pause_and_resume_around_a_goal() {
    QFETCH(QList<int>, before_pause);
    QFETCH(QList<int>, while_paused);
    QFETCH(QString, goal);
    QFETCH(QStringList, labels_after);
    KickedOff match;
    for (const int x : before_pause) {
        match.step(seen_at(x, 150));
    }
    match.flags.cam_calibration_flag = MatchPhase::paused;
    for (const int x : while_paused) {
        match.step(seen_at(x, 150));
    }
    // This frame marks when the ball vanished. The next one comes 5040 ms later and still changes
    // neither the score nor the state.
    match.step(not_seen);
    match.time_ms += 5000; // a pause far longer than the grace
    match.step(not_seen);
    QCOMPARE(match.console.labels[0], QStringLiteral("0"));
    QCOMPARE(match.console.labels[1], QStringLiteral("0"));
    QCOMPARE(match.fields.referee_state(), InPlay);
    match.flags.cam_calibration_flag = MatchPhase::running; // resumed with the ball still gone
    match.console.calls.clear();
    // One running frame is enough, because the time the ball was gone during the pause counts
    // towards the grace.
    match.step(not_seen);
    QCOMPARE(match.console.calls,
             (QStringList{QLatin1Char('"') + goal + QLatin1Char('"'), "pause"}));
    QCOMPARE(match.console.labels[0], labels_after[0]);
    QCOMPARE(match.console.labels[1], labels_after[1]);
}

// After a goal any sighting, even far from the spot, moves the referee on to waiting for kick-off.
// A frame without the ball then brings no prompt, since the prompt belongs to waiting for the
// ball.
void RefereeTest::ball_seen_again_right_after_a_goal() {
    KickedOff match;
    match.step(seen_at(418, 100));
    match.stay_gone(); // team 2 goal
    match.console.calls.clear();
    match.step(seen_at(100, 100));
    match.step(not_seen);
    QCOMPARE(match.console.calls, QStringList{}); // neither announcement nor prompt
    QCOMPARE(match.fields.referee_state(), WaitingForKickoff);
    // One column and one row off the spot gives d² = 2, well within 900, so the ball need not lie
    // exactly on it.
    match.step(seen_at(216, 161));
    QCOMPARE(match.console.calls, (QStringList{"\"game start\"", "close", "kickoff"}));
}

void RefereeTest::ball_stays_away_after_a_goal() {
    KickedOff match;
    match.step(seen_at(1, 100));
    match.stay_gone(); // team 1 goal, no dialog yet
    QVERIFY(!match.console.calls.contains(QStringLiteral("prompt")));
    match.console.calls.clear();
    // Five missing frames must give a single prompt, not one per frame.
    for (int frame = 0; frame < 5; ++frame) {
        match.step(not_seen);
    }
    QCOMPARE(match.console.calls, (QStringList{"\"Put the ball in the center\"", "prompt"}));
    // The prompt will show team 1's goal picture.
    QCOMPARE(match.flags.text_flag, LastScorer::team1);
}

// Starts from Frames rather than KickedOff, because the kick-off itself is under test.
void RefereeTest::kickoff_waits_for_resume() {
    Frames match;
    match.flags.cam_calibration_flag = MatchPhase::paused;
    match.fields.enter(WaitingForKickoff);
    match.step(seen_at(215, 160));
    QCOMPARE(match.fields.referee_state(), WaitingForKickoff);
    match.flags.cam_calibration_flag = MatchPhase::running;
    match.step(seen_at(215, 160));
    QCOMPARE(match.fields.referee_state(), InPlay);
    // The kick-off line is the first call of all, so the paused frame with the ball on the spot
    // did nothing on the console.
    QCOMPARE(match.console.calls.first(), QStringLiteral("\"game start\""));
}

// A ball lost at x 200 is in no zone and leaves the match in play even after the grace. When it
// turns up on the spot, "game start" must not come again. The one "close" expected comes from the
// later step out of the circle to (3, 40).
void RefereeTest::vanishing_mid_field_needs_no_new_kickoff() {
    KickedOff match;
    match.step(seen_at(200, 100));
    match.stay_gone();
    match.console.calls.clear();
    match.step(seen_at(215, 160)); // back in the circle: no kick-off
    match.step(seen_at(3, 40));
    match.stay_gone();
    QCOMPARE(match.console.calls,
             (QStringList{"close", "\"Team1 wins! score [ team1 : 1  team2 : 0 ]\"", "pause"}));
}

// Outside the zones a goal needs the last step, added once more, to reach column 0 or 419. From 30
// to 15 is 15 to the left, and 15 - 15 = 0 scores; from 31 to 16 the sum ends at 1 and does not.
// On the right 404 + 15 = 419 scores and 403 + 15 = 418 does not.
void RefereeTest::goal_from_the_last_two_sightings_data() {
    QTest::addColumn<QList<int>>("xs"); // after the kick-off and a frame without the ball
    QTest::addColumn<int>("team");      // who scores once the ball is gone; 0 for nobody
    QTest::newRow("heading left, at the line by the next frame") << QList<int>{30, 15} << 1;
    QTest::newRow("heading left, one column short") << QList<int>{31, 16} << 0;
    QTest::newRow("heading right, at the last column by the next frame")
        << QList<int>{389, 404} << 2;
    QTest::newRow("heading right, one column short") << QList<int>{388, 403} << 0;
    QTest::newRow("top speed, past the line by the next frame") << QList<int>{120, 80, 40} << 1;
    // The last step is 40, and 80 - 40 = 40 is still well inside the field. The ball may have gone
    // out later, but two sightings do not show it.
    QTest::newRow("top speed, lost a frame short") << QList<int>{160, 120, 80} << 0;
    QTest::newRow("top speed to the right") << QList<int>{299, 339, 379} << 2;
    // Column 0 is outside the zone, so it is the movement from 2 to 0 that makes this a goal. The
    // next row, standing at 0, gives none.
    QTest::newRow("heading left, last seen at x 0") << QList<int>{2, 0} << 1;
    QTest::newRow("standing at x 0") << QList<int>{0, 0} << 0;
    QTest::newRow("standing at x 14") << QList<int>{14, 14} << 0;
    QTest::newRow("heading away from the left line at x 14") << QList<int>{13, 14} << 0;
    QTest::newRow("standing at x 405") << QList<int>{405, 405} << 0;
    QTest::newRow("heading away from the right line at x 405") << QList<int>{406, 405} << 0;
    // Inside a zone the direction does not matter: the ball scores even when its last step led
    // away from the line.
    QTest::newRow("in the left zone, heading away") << QList<int>{1, 3} << 1;
    QTest::newRow("in the right zone, heading away") << QList<int>{419, 406} << 2;
    QTest::newRow("slowing to a stop at the left line") << QList<int>{40, 30, 22, 18, 18} << 0;
    QTest::newRow("running along the left line") << QList<int>{16, 16, 16, 16} << 0;
    QTest::newRow("resting over the left line") << QList<int>{6, 6, 6, 6} << 1;
    QTest::newRow("mid-field at low speed") << QList<int>{205, 200} << 0;
    // Where a ball was before a frame without it says nothing of how fast it moves.
    QTest::newRow("seen again after a frame without it") << QList<int>{60, missing, 20} << 0;
    QTest::newRow("seen again after a frame without it, in the zone")
        << QList<int>{40, missing, 2} << 1;
    // Taking the whole 24 columns as one frame's travel would give 404 + 24 = 428 and a false
    // goal. No speed is taken across the gap, and 404 is short of the zone.
    QTest::newRow("seen again after a frame without it, at the right")
        << QList<int>{380, missing, 404} << 0;
}

void RefereeTest::goal_from_the_last_two_sightings() {
    QFETCH(QList<int>, xs);
    QFETCH(int, team);
    KickedOff match;
    // Breaks the link to the kick-off position. Without it the first x would be measured against
    // 215 and seem to be a very fast move.
    match.step(not_seen); // lost mid-field
    for (const int x : xs) {
        match.step(x == missing ? not_seen : seen_at(x, 100));
    }
    // Nothing may be counted while the ball is still in view or has just come back, even with a
    // last sighting in a zone.
    QCOMPARE(match.console.lines.filter(QStringLiteral(" wins! ")), QStringList{});
    match.stay_gone();
    const QStringList goals = match.console.lines.filter(QStringLiteral(" wins! "));
    if (team == 0) {
        QCOMPARE(goals, QStringList{});
        QCOMPARE(match.fields.referee_state(), InPlay);
    } else {
        QCOMPARE(goals, QStringList{goal_line(team, team == 1 ? 1 : 0, team == 2 ? 1 : 0)});
        QCOMPARE(match.fields.referee_state(), WaitingForBall);
    }
}

// The rows sit on both sides of two limits: goal_grace_ms for the time, and hidden_reach for how
// far from where it vanished a ball may return and still be taken for the same one. Exactly at the
// grace the goal counts; exactly at the reach it does not.
void RefereeTest::goal_counts_once_the_grace_is_over_data() {
    QTest::addColumn<int>("last_x");       // the last sighting, in a goal zone
    QTest::addColumn<int>("gone_ms");      // the last frame without the ball, after the first
    QTest::addColumn<int>("back_x");       // where it is seen next; `missing` for never
    QTest::addColumn<QStringList>("goal"); // the goal lines of the whole film
    // The column is declared as int, and Qt Test insists that a streamed value has its column's
    // type, so the constant is converted first.
    const int grace = static_cast<int>(referee::goal_grace_ms);
    for (const auto &[x, line] : {std::pair<int, QString>{2, goal_line(1, 1, 0)},
                                  std::pair<int, QString>{417, goal_line(2, 0, 1)}}) {
        // The edge comes from the last x: 2 is left and 417 is right. It also keeps the row names
        // distinct between the two passes.
        const QByteArray edge = x < 200 ? "left" : "right";
        QTest::newRow(edge + ", gone a millisecond short of the grace")
            << x << grace - 1 << missing << QStringList{};
        QTest::newRow(edge + ", gone for the grace") << x << grace << missing << QStringList{line};
        QTest::newRow(edge + ", gone long") << x << 60000 << missing << QStringList{line};
        QTest::newRow(edge + ", back where it vanished just before the grace")
            << x << grace - 1 << x << QStringList{};
        QTest::newRow(edge + ", back inside the field just before the grace")
            << x << grace - 1 << (x < 200 ? 30 : 390) << QStringList{};
        QTest::newRow(edge + ", back only after the grace") << x << grace << x << QStringList{line};
        // Not the ball that vanished: one put back on the spot at once.
        QTest::newRow(edge + ", a ball on the spot just before the grace")
            << x << grace - 1 << 215 << QStringList{line};
        QTest::newRow(edge + ", seen again just beyond its reach before the grace")
            << x << grace - 1
            << (x < 200 ? x + referee::hidden_reach + 1 : x - referee::hidden_reach - 1)
            << QStringList{line};
        QTest::newRow(edge + ", seen again at its reach before the grace")
            << x << grace - 1 << (x < 200 ? x + referee::hidden_reach : x - referee::hidden_reach)
            << QStringList{};
    }
}

// Loses the ball in a zone, shows one more missing frame at a chosen moment, and then perhaps
// brings the ball back.
void RefereeTest::goal_counts_once_the_grace_is_over() {
    QFETCH(int, last_x);
    QFETCH(int, gone_ms);
    QFETCH(int, back_x);
    QFETCH(QStringList, goal);
    KickedOff match;
    match.step(seen_at(last_x, 120));
    match.step(not_seen);
    const std::int64_t gone_since = match.time_ms;
    // step() adds the frame time that is taken off here, so the missing frame falls exactly
    // gone_ms after the first one, even at grace - 1.
    match.time_ms = gone_since + gone_ms - frame_ms;
    match.step(not_seen);
    if (back_x != missing) {
        // This sighting is one frame time later, so in the grace - 1 rows it comes at grace + 39.
        // What keeps the goal from counting is that the ball is back within reach, not that the
        // clock is still short of the grace. At y 120 the ball is 40 rows from the spot, so d² is
        // at least 1600 and no x can start a new kick-off.
        match.step(seen_at(back_x, 120));
        // It stays in view: a goal would have been counted by now.
        for (int frame = 0; frame < 20; ++frame) {
            match.step(seen_at(back_x, 120));
        }
    }
    QCOMPARE(match.console.lines.filter(QStringLiteral(" wins! ")), goal);
    // Without a goal the match is still in play. After one, the referee waits for the ball if it
    // never came back, and for the kick-off if it did.
    QCOMPARE(match.fields.referee_state(), goal.isEmpty()      ? InPlay
                                           : back_x == missing ? WaitingForBall
                                                               : WaitingForKickoff);
}

// A repeated frame shows the same picture again, so its unchanged x is no sign that the ball
// stopped. In the first row the speed stays 40 and 40 - 40 = 0 is a goal. In the last row the same
// positions without the repeat mark give speed 0 and no goal.
void RefereeTest::repeated_frame_keeps_the_speed_data() {
    QTest::addColumn<QList<int>>("xs");       // after the kick-off and a frame without the ball
    QTest::addColumn<QList<bool>>("repeats"); // which of them repeat the frame before
    QTest::addColumn<int>("team");
    QTest::newRow("repeat of the last frame heading left")
        << QList<int>{120, 80, 40, 40} << QList<bool>{false, false, false, true} << 1;
    QTest::newRow("repeat of the last frame heading right")
        << QList<int>{299, 339, 379, 379} << QList<bool>{false, false, false, true} << 2;
    QTest::newRow("two repeats of the last frame")
        << QList<int>{120, 80, 40, 40, 40} << QList<bool>{false, false, false, true, true} << 1;
    // Two or more repeats in a row show a ball lying still, not frames of travel hidden.
    QTest::newRow("moving on after two repeats")
        << QList<int>{120, 80, 80, 80, 40} << QList<bool>{false, false, true, true, false} << 1;
    // From 80 to 0 across one repeat is 40 a frame, and the ball is at column 0 still heading
    // left. In the next row 40 columns over two frames make 20 a frame, and 40 - 20 = 20 is short
    // of the line.
    QTest::newRow("repeat of the frame before the last")
        << QList<int>{120, 80, 80, 0} << QList<bool>{false, false, true, false} << 1;
    // Travel over a repeated picture is two frames' travel, not one.
    QTest::newRow("repeat of the frame before the last, two frames short")
        << QList<int>{120, 80, 80, 40} << QList<bool>{false, false, true, false} << 0;
    // A still picture that is no repeat is a ball that stopped.
    QTest::newRow("stopped, not repeated")
        << QList<int>{120, 80, 40, 40} << QList<bool>{false, false, false, false} << 0;
}

void RefereeTest::repeated_frame_keeps_the_speed() {
    QFETCH(QList<int>, xs);
    QFETCH(QList<bool>, repeats);
    QFETCH(int, team);
    KickedOff match;
    match.step(not_seen);
    // Both lists are read with the same index, so a row needs one repeat mark for each x.
    for (int i = 0; i < xs.size(); ++i) {
        BallSighting sighting = seen_at(xs[i], 100);
        sighting.repeated = repeats[i];
        match.step(sighting);
    }
    match.stay_gone();
    const QStringList goals = match.console.lines.filter(QStringLiteral(" wins! "));
    QCOMPARE(goals, team == 0 ? QStringList{}
                              : QStringList{goal_line(team, team == 1 ? 1 : 0, team == 2 ? 1 : 0)});
}

// Runs the tests under a QCoreApplication, so they cannot use widgets or pixmaps. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(RefereeTest)
#include "test_referee.moc"
