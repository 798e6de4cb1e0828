/*
 * Changes the match phase, the scores and the referee's memory, which live in the flags, the ball
 * fields and the score labels. A new score is worked out from the label's text, held within the
 * limits, then written to label and counter together. The caller keeps the GoalHistory, which
 * tells an undo which goal to take back and who scored before it. Clearing and restoring the
 * scores tell the log nothing.
 */
#include "common/match_state.h"

#include <algorithm>

namespace {

// Stores both scores unchecked, so callers pass values already within the limits.
void set_scores(BallMatchFields &fields, ScoreBoard &board, int team1, int team2) {
    board.set_score_text(Team::team1, QString::number(team1));
    board.set_score_text(Team::team2, QString::number(team2));
    fields.score_counter(Team::team1) = team1;
    fields.score_counter(Team::team2) = team2;
}

} // namespace

int change_score(BallMatchFields &fields, ScoreBoard &board, Team team, int delta, MatchEvent cause,
                 MatchLog &log) {
    // The label is the starting point, not the counter; text that is no number reads as 0. With 98
    // shown, a delta of 5 gives 103, held to 99.
    const int before = board.score_text(team).toInt();
    const int score = std::clamp(before + delta, lowest_score, highest_score);
    board.set_score_text(team, QString::number(score));
    fields.score_counter(team) = score;
    // A goal at 99 leaves the score at 99 but is still told; lowering 0 by hand is not.
    if (cause == MatchEvent::goal || score != before) {
        log.match_event(cause, team);
    }
    return score;
}

void run_match(GameFlags &flags, MatchLog &log) {
    // Read before the next line overwrites the phase, or a resume would be told as a start.
    const bool resuming = flags.cam_calibration_flag == MatchPhase::paused;
    flags.cam_calibration_flag = MatchPhase::running;
    flags.start_flag = 1;
    log.match_event(resuming ? MatchEvent::resume : MatchEvent::start);
}

void pause_match(GameFlags &flags, MatchLog &log, MatchEvent cause) {
    flags.cam_calibration_flag = MatchPhase::paused;
    flags.start_flag = 0;
    log.match_event(cause);
}

void end_match(GameFlags &flags, BallMatchFields &fields, MatchLog &log) {
    flags.cam_calibration_flag = MatchPhase::not_running;
    // In play is stored as the pair (1, 1), so clearing this half alone leaves the referee waiting
    // for kick-off. As enter() is not called, the possible goal is dropped separately.
    fields.game_start_handler = 0;
    fields.possible_goal.reset();
    log.match_event(MatchEvent::end);
}

void reset_match(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board, MatchLog &log) {
    // Told first, so that the record keeps the scores that the reset throws away.
    log.match_event(MatchEvent::reset);
    clear_scores(flags, fields, board);
    flags.cam_calibration_flag = MatchPhase::not_running;
    flags.start_flag = 0;
}

void clear_scores(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board) {
    set_scores(fields, board, 0, 0);
    fields.enter(RefereeState::waiting_for_ball);
    flags.text_flag = LastScorer::none;
}

void restore_match(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board, int team1,
                   int team2, LastScorer last_scorer) {
    set_scores(fields, board, std::clamp(team1, lowest_score, highest_score),
               std::clamp(team2, lowest_score, highest_score));
    fields.enter(RefereeState::waiting_for_ball);
    flags.text_flag = last_scorer;
    flags.cam_calibration_flag = MatchPhase::paused;
    flags.start_flag = 0;
}

std::optional<CountedGoal> GoalHistory::take_back() {
    if (goals_.empty()) {
        return std::nullopt;
    }
    const CountedGoal last = goals_.back();
    goals_.pop_back();
    return last;
}

LastScorer GoalHistory::last_scorer() const {
    // Newest first, passing over scores raised by hand: a team 1 goal followed by a team 2 score
    // by hand still gives team 1.
    for (auto goal = goals_.rbegin(); goal != goals_.rend(); ++goal) {
        if (goal->cause == MatchEvent::goal) {
            return goal->team == Team::team1 ? LastScorer::team1 : LastScorer::team2;
        }
    }
    return LastScorer::none;
}

std::optional<CountedGoal> undo_last_goal(GameFlags &flags, BallMatchFields &fields,
                                          ScoreBoard &board, GoalHistory &history, MatchLog &log) {
    // Taken off first, so that last_scorer() below sees the remaining goals.
    const std::optional<CountedGoal> goal = history.take_back();
    if (!goal) {
        return std::nullopt;
    }
    // The label may already be 0 after a correction by hand; the clamp then keeps it from going to
    // -1.
    const int score =
        std::clamp(board.score_text(goal->team).toInt() - 1, lowest_score, highest_score);
    board.set_score_text(goal->team, QString::number(score));
    fields.score_counter(goal->team) = score;
    flags.text_flag = history.last_scorer();
    // Once the match is no longer running or paused there is no play to return to, so the
    // referee's memory stays as it is.
    if (goal->cause == MatchEvent::goal && flags.cam_calibration_flag != MatchPhase::not_running) {
        fields.enter(RefereeState::in_play);
        fields.ball_last_pos_x = 0;
        fields.ball_last_dx = 0;
    }
    log.match_event(goal->cause == MatchEvent::goal ? MatchEvent::undo_goal
                                                    : MatchEvent::undo_score,
                    goal->team);
    return goal;
}
