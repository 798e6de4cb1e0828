#include "vision/referee.h"

#include <algorithm>

namespace referee {
namespace {

int squared_distance_from_centre(const BallSighting &sighting) {
    const int dx = sighting.center.x - kickoff_x;
    const int dy = sighting.center.y - kickoff_y;
    return dx * dx + dy * dy;
}

void score_goal(int team, WorkerMatchFields &fields, GameFlags &flags, RefereeConsole &console) {
    int &counter = team == 1 ? fields.right_score : fields.left_score;
    // The label is the score of record: a score raised by hand counts on from there.
    counter = std::min(console.score_text(team).toInt() + 1, score_ceiling);
    console.set_score_text(team, QString::number(counter));
    console.announce(QStringLiteral("Team%1 wins! score [ team1 : %2  team2 : %3 ]")
                         .arg(team)
                         .arg(fields.right_score)
                         .arg(fields.left_score));
    flags.text_flag = team;
    console.pause_after_goal();
    fields.ball_last_pos_x = 0;
    fields.game_start_handler = 0;
    fields.put_ball_inside_field_handler = 0;
}

} // namespace

void step(WorkerMatchFields &fields, GameFlags &flags, const BallSighting &sighting,
          RefereeConsole &console) {
    const bool running = flags.cam_calibration_flag == 1;
    if (sighting.found) {
        fields.put_ball_inside_field_handler = 1;
        fields.ball_last_pos_x = sighting.center.x;
        const int d2 = squared_distance_from_centre(sighting);
        if (fields.game_start_handler == 0 && running && d2 <= centre_circle_d2) {
            console.announce(QStringLiteral("game start"));
            console.dialog_close();
            console.start_dialog_open();
            fields.game_start_handler = 1;
        }
        // Deliberately not gated by the phase: a pause still clears the kick-off picture
        // once the ball has left the centre circle.
        if (fields.game_start_handler == 1 && d2 >= centre_circle_d2) {
            console.dialog_close();
        }
        return;
    }
    if (!running) {
        return;
    }
    if (fields.put_ball_inside_field_handler == 0) {
        console.announce(QStringLiteral("Put the ball in the center"));
        console.field_dialog_open();
        fields.put_ball_inside_field_handler = 1;
    }
    if (fields.game_start_handler == 1) {
        if (fields.ball_last_pos_x < left_goal_below && fields.ball_last_pos_x != 0) {
            score_goal(1, fields, flags, console);
        } else if (fields.ball_last_pos_x > right_goal_above) {
            score_goal(2, fields, flags, console);
        }
    }
}

} // namespace referee
