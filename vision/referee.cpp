#include "vision/referee.h"

namespace referee {
namespace {

int squared_distance_from_centre(const BallSighting &sighting) {
    const int dx = sighting.center.x - kickoff_x;
    const int dy = sighting.center.y - kickoff_y;
    return dx * dx + dy * dy;
}

void score_goal(Team team, WorkerMatchFields &fields, GameFlags &flags, RefereeConsole &console) {
    // Counted on from the label: a score raised by hand counts on from there.
    change_score(fields, console, team, +1, MatchEvent::goal, console);
    console.announce(QStringLiteral("Team%1 wins! score [ team1 : %2  team2 : %3 ]")
                         .arg(static_cast<int>(team))
                         .arg(fields.right_score)
                         .arg(fields.left_score));
    flags.text_flag = team == Team::team1 ? LastScorer::team1 : LastScorer::team2;
    console.pause_after_goal();
    fields.ball_last_pos_x = 0;
    fields.enter(RefereeState::waiting_for_ball);
}

} // namespace

void step(WorkerMatchFields &fields, GameFlags &flags, const BallSighting &sighting,
          RefereeConsole &console) {
    const bool running = flags.cam_calibration_flag == MatchPhase::running;
    if (sighting.found) {
        // A ball seen in any phase means the prompt is no longer due.
        if (fields.referee_state() == RefereeState::waiting_for_ball) {
            fields.enter(RefereeState::waiting_for_kickoff);
        }
        fields.ball_last_pos_x = sighting.center.x;
        const int d2 = squared_distance_from_centre(sighting);
        if (fields.referee_state() == RefereeState::waiting_for_kickoff && running &&
            d2 <= centre_circle_d2) {
            console.announce(QStringLiteral("game start"));
            console.dialog_close();
            console.start_dialog_open();
            fields.enter(RefereeState::in_play);
            console.match_event(MatchEvent::kickoff);
        }
        // Deliberately not gated by the phase: a pause still clears the kick-off picture
        // once the ball has left the centre circle.
        if (fields.referee_state() == RefereeState::in_play && d2 >= centre_circle_d2) {
            console.dialog_close();
        }
        return;
    }
    if (!running) {
        return;
    }
    if (fields.referee_state() == RefereeState::waiting_for_ball) {
        console.announce(QStringLiteral("Put the ball in the center"));
        console.field_dialog_open();
        fields.enter(RefereeState::waiting_for_kickoff);
        console.match_event(MatchEvent::prompt);
    }
    if (fields.referee_state() == RefereeState::in_play) {
        if (fields.ball_last_pos_x < left_goal_below && fields.ball_last_pos_x != 0) {
            score_goal(Team::team1, fields, flags, console);
        } else if (fields.ball_last_pos_x > right_goal_above) {
            score_goal(Team::team2, fields, flags, console);
        }
    }
}

} // namespace referee
