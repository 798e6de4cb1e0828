#pragma once

#include "common/match_state.h"
#include "vision/ball_sighting.h"

#include <QString>

// What the referee needs of the game page: the overlay dialogs, the two score labels,
// the event lines, the short pause after a goal and the log of the match.
class RefereeConsole : public ScoreBoard, public MatchLog {
public:
    virtual void dialog_close() = 0;
    virtual void start_dialog_open() = 0;
    virtual void field_dialog_open() = 0;
    virtual void announce(const QString &line) = 0;
    virtual void pause_after_goal() = 0;
};

namespace referee {

// Field-region constants: the centre spot sits at column 215, not the region's middle.
constexpr int kickoff_x = 215;
constexpr int kickoff_y = 160;
constexpr int centre_circle_d2 = 900; // radius 30, compared without a square root
// Goal zones of 14 columns at either edge, where a ball lies partly over the line: the
// centroid of the last sliver of a ball leaving slowly over the right line stops short of the
// last columns, and a ball resting over either line may leave from there in one kick. A robot
// over a ball resting there hides it; the grace below tells that from a goal.
constexpr int left_goal_below = 14;   // last seen at x 1..13: team 1 scores
constexpr int right_goal_above = 405; // last seen at x 406 or more: team 2 scores
// A ball lost while heading out fast enough to be at or past the region's first or last
// column by the next frame has gone over that edge, wherever it was last seen.
constexpr int left_edge_x = 0;
constexpr int right_edge_x = 419;
constexpr int pause_after_goal_ms = 100;
// A ball that vanishes where it may have gone into a goal scores only once it has stayed out
// of view this long, in frame time from the first frame without it. A robot's wheel over the
// ball near the line hides it for up to ten frames, 0.4 s at 25 frames a second; a ball seen
// again before then was hidden, not scored.
constexpr std::int64_t goal_grace_ms = 400;
// Seen again within this many columns of where it vanished, the ball was hidden there; seen
// further away before the grace is over, it is not the ball that vanished (a ball put back on
// the spot at once, say), and the goal stands.
constexpr int hidden_reach = 60;

// One frame of the kick-off and goal referee. `time_ms`: the frame's time, in milliseconds of
// a clock that only runs forward.
void step(BallMatchFields &fields, GameFlags &flags, const BallSighting &sighting,
          std::int64_t time_ms, RefereeConsole &console);

} // namespace referee
