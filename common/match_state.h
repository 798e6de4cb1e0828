#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The codes of the match. Each keeps the number it has always had, so that a value read back
// as an integer still means what it meant.

// What the game page shows of the camera.
enum class CameraView { colour = 0, mask = 1 };

// A team: team 1 plays from the left picture, team 2 from the right one.
enum class Team { team1 = 1, team2 = 2 };

// Who scored the goal counted last since start-up or the last reset.
enum class LastScorer { none = 0, team1 = 1, team2 = 2 };

// The match phase: kick-off, the put-the-ball prompt and goals happen only while running.
enum class MatchPhase { not_running = 0, running = 1, paused = 2 };

// The referee's memory, as the two handler fields of BallMatchFields hold it.
enum class RefereeState {
    waiting_for_ball,    // since start-up, a reset or a goal: no sighting and no prompt yet
    waiting_for_kickoff, // the ball has been seen or the prompt shown
    in_play,             // kicked off: goals are watched
};

// Everything that happens to a match, as its record names it.
enum class MatchEvent {
    start,       // START from idle: a new match begins
    pause,       // START/STOP while the clock runs
    resume,      // START/STOP while paused
    reset,       // RESET during a match: the match is over without a result
    kickoff,     // the ball seen in the centre circle: play begins
    prompt,      // the operator is asked to put the ball in the centre
    goal,        // a goal counted by the referee
    score,       // a score changed by hand
    clock,       // one second of the match clock
    end,         // the clock ran out: the match is over with its result
    camera_lost, // the live picture stopped
    camera_back, // the live picture came back
    restored,    // the program started again on this unfinished match
};

// Hears each event of the match from the operation that makes it happen.
class MatchLog {
public:
    virtual ~MatchLog() = default;
    // `team`: the scorer of a goal, or the team whose score was changed by hand.
    virtual void match_event(MatchEvent event, std::optional<Team> team = std::nullopt) = 0;
};

// Process-wide flags of the match. One instance, owned by the application shell and
// handed by reference to the pages; all zero at start-up.
struct GameFlags {
    CameraView cam_flag = CameraView::colour;
    LastScorer text_flag = LastScorer::none;
    MatchPhase cam_calibration_flag = MatchPhase::not_running;
    int start_flag = 0; // 1 while the clock has been started and not paused or reset

    void clear() { *this = GameFlags{}; }
};

// Match fields of the ball, carried by the game page: its colour band and the referee's
// memory. Used in the GUI thread only.
struct BallMatchFields {
    std::array<int, 3> lower_yellow{30, 150, 150}; // hue, saturation, value
    std::array<int, 3> upper_yellow{30, 255, 255};
    int ball_last_pos_x = 0; // 0: no position since the last goal
    int right_score = 0;     // team 1
    int left_score = 0;      // team 2
    // The referee's state as a pair; (1, 0) never occurs.
    int game_start_handler = 0;            // 1: in play
    int put_ball_inside_field_handler = 0; // 1: ball seen or prompt shown
    // x travelled from the sighting before the latest one, when the two came in consecutive
    // frames; 0 when the ball has no known speed.
    int ball_last_dx = 0;
    bool ball_seen_last_frame = false;
    // Repeated pictures since the latest sighting: frames in which the ball moved unseen.
    int ball_repeats_since_seen = 0;
    // The ball vanished in play where it may have gone into a goal: the team that scores if
    // it stays away, and the time of the first frame without it. Cleared by any change of
    // the referee's state.
    std::optional<Team> possible_goal;
    std::int64_t ball_gone_since_ms = 0;

    RefereeState referee_state() const {
        if (game_start_handler == 1) {
            return RefereeState::in_play;
        }
        return put_ball_inside_field_handler == 1 ? RefereeState::waiting_for_kickoff
                                                  : RefereeState::waiting_for_ball;
    }
    void enter(RefereeState state) {
        possible_goal.reset();
        game_start_handler = state == RefereeState::in_play ? 1 : 0;
        put_ball_inside_field_handler = state == RefereeState::waiting_for_ball ? 0 : 1;
    }
    int &score_counter(Team team) { return team == Team::team1 ? right_score : left_score; }
};

// Match fields carried by the game page.
struct PageMatchFields {
    int user_time = 0; // seconds left on the match clock
    int team1_color = 0;
    int team2_color = 0;
};

// The two score labels of the game page. Their text is the score of record: the decimal text
// of a number from 0 to 99.
class ScoreBoard {
public:
    virtual ~ScoreBoard() = default;
    virtual QString score_text(Team team) const = 0;
    virtual void set_score_text(Team team, const QString &text) = 0;
};

// The operations that change many parts of the match state at once. Every change of these
// parts goes through them, so that label and counter, phase and clock flag, and the referee's
// memory never disagree; each tells `log` what happened.

constexpr int lowest_score = 0;
constexpr int highest_score = 99;

// Adds `delta` to the team's score as displayed, held within 0..99, and writes the result into
// both the label and the counter. Returns the new score. `cause` is a goal or a score changed
// by hand; a goal is told even at 99, a change by hand only when the score moved.
int change_score(BallMatchFields &fields, ScoreBoard &board, Team team, int delta, MatchEvent cause,
                 MatchLog &log);

// The clock starts the match, resumes it from a pause, or pauses it.
void run_match(GameFlags &flags, MatchLog &log);
void pause_match(GameFlags &flags, MatchLog &log);

// The time has run out: the match stops and a kick-off seen no longer counts. Scores, the
// clock flag and the last scorer stay as they are until a reset.
void end_match(GameFlags &flags, BallMatchFields &fields, MatchLog &log);

// Back to the state before the first start: both scores 0, no last scorer, not running, the
// clock flag cleared and the referee waiting for the ball. The view, the colour band and the
// ball's last column are left alone.
void reset_match(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board, MatchLog &log);

// A match taken up again after the program ended during it: its scores and last scorer,
// paused, with the referee waiting for the ball.
void restore_match(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board, int team1,
                   int team2, LastScorer last_scorer);
