#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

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
    names,       // the operator renamed a team during the match
    // Recorded under the names above, with what tells them apart:
    camera_pause, // "pause", caused by the camera: the live picture was lost while running
    undo_goal,    // "undo" of a goal the referee counted
    undo_score,   // "undo" of a score raised by hand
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
    // x travelled a camera frame between the latest two sightings, when the page saw no frame
    // without the ball between them; 0 when the ball has no known speed.
    int ball_last_dx = 0;
    bool ball_seen_last_frame = false;
    // Repeated pictures since the latest sighting: frames in which the ball moved unseen.
    int ball_repeats_since_seen = 0;
    // Camera frames never looked at since the latest sighting that showed the ball move.
    long long ball_frames_missed_since_seen = 0;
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

// The clock starts the match, resumes it from a pause, or pauses it; `cause` is the pause
// or, while the live picture is lost, camera_pause.
void run_match(GameFlags &flags, MatchLog &log);
void pause_match(GameFlags &flags, MatchLog &log, MatchEvent cause = MatchEvent::pause);

// The time has run out: the match stops and a kick-off seen no longer counts. Scores, the
// clock flag and the last scorer stay as they are until a reset.
void end_match(GameFlags &flags, BallMatchFields &fields, MatchLog &log);

// Back to the state before the first start: both scores 0, no last scorer, not running, the
// clock flag cleared and the referee waiting for the ball. The view, the colour band and the
// ball's last column are left alone.
void reset_match(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board, MatchLog &log);

// The scores of the match before, which stayed on the page after its end, cleared for the next
// one: both 0, no last scorer, the referee waiting for the ball. Nothing is told.
void clear_scores(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board);

// A match taken up again after the program ended during it: its scores and last scorer,
// paused, with the referee waiting for the ball.
void restore_match(GameFlags &flags, BallMatchFields &fields, ScoreBoard &board, int team1,
                   int team2, LastScorer last_scorer);

// A goal that still stands in the match: counted by the referee (MatchEvent::goal) or raised
// by hand (MatchEvent::score).
struct CountedGoal {
    Team team = Team::team1;
    MatchEvent cause = MatchEvent::goal;

    bool operator==(const CountedGoal &other) const {
        return team == other.team && cause == other.cause;
    }
};

// The goals of the match under way, in the order they were counted, so that the last one can
// be taken back, and the one before it after that.
class GoalHistory {
public:
    GoalHistory() = default;
    explicit GoalHistory(std::vector<CountedGoal> goals) : goals_(std::move(goals)) {}

    void counted(const CountedGoal &goal) { goals_.push_back(goal); }
    // The goal counted last, taken off the history; nothing when none stands.
    std::optional<CountedGoal> take_back();
    void clear() { goals_.clear(); }
    const std::vector<CountedGoal> &goals() const { return goals_; }
    // The team of the referee's last goal still standing.
    LastScorer last_scorer() const;

private:
    std::vector<CountedGoal> goals_;
};

// Takes back the last goal of `history`: that team's score one lower in label and counter,
// the last scorer the one before it. A goal of the referee's is taken back to the play it
// ended: while the match runs or is paused the referee is in play again, with no last position,
// so the vanished ball is not counted twice. Returns the goal taken back, told to `log` as an
// undo; nothing when no goal stands.
std::optional<CountedGoal> undo_last_goal(GameFlags &flags, BallMatchFields &fields,
                                          ScoreBoard &board, GoalHistory &history, MatchLog &log);
