#include "vision/referee.h"

#include <cstdlib>
#include <optional>

namespace referee {
namespace {

int squared_distance_from_centre(const BallSighting &sighting) {
    const int dx = sighting.center.x - kickoff_x;
    const int dy = sighting.center.y - kickoff_y;
    return dx * dx + dy * dy;
}

void score_goal(Team team, BallMatchFields &fields, GameFlags &flags, RefereeConsole &console) {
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

// A camera repeats a picture now and then, not several in a row: one repeated picture since
// the latest sighting hid a frame of the ball's travel. A picture that stays the same for
// longer shows a ball lying still.
int frames_hidden_by_repeats(const BallMatchFields &fields) {
    return fields.ball_repeats_since_seen == 1 ? 1 : 0;
}

// The camera's frames from the latest sighting that showed the ball move to this frame: one,
// and those of them that showed nothing new or were never looked at, as while the page
// stalled, when the ball travels on over every frame the page missed.
long long frames_since_seen_moving(const BallMatchFields &fields, const BallSighting &sighting) {
    return 1 + frames_hidden_by_repeats(fields) + fields.ball_frames_missed_since_seen +
           sighting.frames_missed_before;
}

// The team whose goal the ball went into when it vanished: the zone it was last seen in, or
// the edge its last travel would have taken it past by this frame.
std::optional<Team> goal_scorer(const BallMatchFields &fields, long long frames) {
    const int x = fields.ball_last_pos_x;
    const long long next_x = x + fields.ball_last_dx * frames;
    if ((x < left_goal_below && x != 0) || (fields.ball_last_dx < 0 && next_x <= left_edge_x)) {
        return Team::team1;
    }
    if (x > right_goal_above || (fields.ball_last_dx > 0 && next_x >= right_edge_x)) {
        return Team::team2;
    }
    return std::nullopt;
}

} // namespace

void step(BallMatchFields &fields, GameFlags &flags, const BallSighting &sighting,
          std::int64_t time_ms, RefereeConsole &console) {
    const bool running = flags.cam_calibration_flag == MatchPhase::running;
    const bool far_from_where_it_vanished =
        fields.possible_goal && std::abs(sighting.center.x - fields.ball_last_pos_x) > hidden_reach;
    if (sighting.found && !far_from_where_it_vanished) {
        // A ball seen in any phase means the prompt is no longer due.
        if (fields.referee_state() == RefereeState::waiting_for_ball) {
            fields.enter(RefereeState::waiting_for_kickoff);
        }
        // Seen again before the grace is over: it was hidden, not scored.
        fields.possible_goal.reset();
        // A repeated picture shows the ball where it was: its speed stays that of the last
        // frame that showed it move.
        if (sighting.repeated) {
            ++fields.ball_repeats_since_seen;
            fields.ball_frames_missed_since_seen += sighting.frames_missed_before;
        } else {
            // A ball missing from the frame before may have moved anywhere meanwhile: no speed.
            // The travel is shared out over the frames that repeated pictures hid or that were
            // never looked at.
            fields.ball_last_dx =
                fields.ball_seen_last_frame
                    ? static_cast<int>((sighting.center.x - fields.ball_last_pos_x) /
                                       frames_since_seen_moving(fields, sighting))
                    : 0;
            fields.ball_seen_last_frame = true;
            fields.ball_last_pos_x = sighting.center.x;
            fields.ball_repeats_since_seen = 0;
            fields.ball_frames_missed_since_seen = 0;
        }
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
    fields.ball_seen_last_frame = false;
    // Noted in any phase, so that a ball that vanished during a pause and stays away scores
    // at the first frame after the resume.
    if (fields.referee_state() == RefereeState::in_play && !fields.possible_goal) {
        fields.possible_goal = goal_scorer(fields, frames_since_seen_moving(fields, sighting));
        fields.ball_gone_since_ms = time_ms;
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
    if (fields.referee_state() == RefereeState::in_play && fields.possible_goal &&
        time_ms - fields.ball_gone_since_ms >= goal_grace_ms) {
        score_goal(*fields.possible_goal, fields, flags, console);
    }
}

} // namespace referee
