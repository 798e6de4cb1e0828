#include "common/match_state.h"

#include <algorithm>

int change_score(WorkerMatchFields &fields, ScoreBoard &board, Team team, int delta) {
    const int score =
        std::clamp(board.score_text(team).toInt() + delta, lowest_score, highest_score);
    board.set_score_text(team, QString::number(score));
    fields.score_counter(team) = score;
    return score;
}

void run_match(GameFlags &flags) {
    flags.cam_calibration_flag = MatchPhase::running;
    flags.start_flag = 1;
}

void pause_match(GameFlags &flags) {
    flags.cam_calibration_flag = MatchPhase::paused;
    flags.start_flag = 0;
}

void end_match(GameFlags &flags, WorkerMatchFields &fields) {
    flags.cam_calibration_flag = MatchPhase::not_running;
    fields.game_start_handler = 0;
}

void reset_match(GameFlags &flags, WorkerMatchFields &fields, ScoreBoard &board) {
    for (const Team team : {Team::team1, Team::team2}) {
        board.set_score_text(team, QStringLiteral("0"));
        fields.score_counter(team) = 0;
    }
    fields.enter(RefereeState::waiting_for_ball);
    flags.text_flag = LastScorer::none;
    flags.cam_calibration_flag = MatchPhase::not_running;
    flags.start_flag = 0;
}
