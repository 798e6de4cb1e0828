#include "common/match_state.h"

#include <algorithm>

namespace {

void set_scores(BallMatchFields &fields, ScoreBoard &board, int team1, int team2) {
    board.set_score_text(Team::team1, QString::number(team1));
    board.set_score_text(Team::team2, QString::number(team2));
    fields.score_counter(Team::team1) = team1;
    fields.score_counter(Team::team2) = team2;
}

} // namespace

int change_score(BallMatchFields &fields, ScoreBoard &board, Team team, int delta, MatchEvent cause,
                 MatchLog &log) {
    const int before = board.score_text(team).toInt();
    const int score = std::clamp(before + delta, lowest_score, highest_score);
    board.set_score_text(team, QString::number(score));
    fields.score_counter(team) = score;
    if (cause == MatchEvent::goal || score != before) {
        log.match_event(cause, team);
    }
    return score;
}

void run_match(GameFlags &flags, MatchLog &log) {
    const bool resuming = flags.cam_calibration_flag == MatchPhase::paused;
    flags.cam_calibration_flag = MatchPhase::running;
    flags.start_flag = 1;
    log.match_event(resuming ? MatchEvent::resume : MatchEvent::start);
}

void pause_match(GameFlags &flags, MatchLog &log) {
    flags.cam_calibration_flag = MatchPhase::paused;
    flags.start_flag = 0;
    log.match_event(MatchEvent::pause);
}

void end_match(GameFlags &flags, BallMatchFields &fields, MatchLog &log) {
    flags.cam_calibration_flag = MatchPhase::not_running;
    fields.game_start_handler = 0;
    fields.possible_goal.reset();
    log.match_event(MatchEvent::end);
}

void reset_match(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board, MatchLog &log) {
    // Told first, so that the record keeps the scores that the reset throws away.
    log.match_event(MatchEvent::reset);
    set_scores(fields, board, 0, 0);
    fields.enter(RefereeState::waiting_for_ball);
    flags.text_flag = LastScorer::none;
    flags.cam_calibration_flag = MatchPhase::not_running;
    flags.start_flag = 0;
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
