#pragma once

#include "common/match_state.h"
#include "common/team_names.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The match as the room watching it sees it: the operator's codes folded into the turns an
// audience follows.
enum class BoardPhase {
    idle,    // no match under way: before the first start, after a reset
    waiting, // the clock runs and the ball is wanted in the centre
    kickoff, // the ball was seen in the centre circle
    playing, // the ball is in play
    paused,  // the clock was stopped by the operator
    goal,    // a goal was counted; the ball is wanted in the centre again
    result,  // the time ran out; the scores stand until a reset
};

// The phase as the feed names it, and the phase of a name; nothing for a name of none.
QString board_phase_name(BoardPhase phase);
std::optional<BoardPhase> board_phase_named(const QString &name);

// Which turn the match is in. `kickoff_shown`: the kick-off is still announced, the ball has
// not left the centre circle yet.
BoardPhase board_phase(const GameFlags &flags, RefereeState referee, bool kickoff_shown);

// The colour of a team's picture by the picture's index on the game page.
QString team_colour_name(Team team, int picture_index);

// Everything the board shows but the goals.
struct BoardView {
    BoardPhase phase = BoardPhase::idle;
    int seconds_left = 0;
    bool running = false; // the clock counts
    std::array<int, 2> scores{0, 0};
    std::array<QString, 2> colours{QStringLiteral("orange"), QStringLiteral("blue")};
    TeamNames names; // empty where a team has none
    // Who scored last since the last reset: 0 nobody, 1 or 2.
    int scorer = 0;
    bool camera_live = false;

    bool operator==(const BoardView &other) const;
    bool operator!=(const BoardView &other) const { return !(*this == other); }
};

struct BoardGoal {
    int team = 1;
    int seconds_left = 0; // on the clock when it was counted
};

// The snapshot of the match that the board, the live page and any other watcher share, and its
// text: one versioned JSON object. `changed` is emitted once for every show() that changes it;
// `seq` counts the changes, so a watcher can tell a new state from one it has seen.
class BoardState : public QObject {
    Q_OBJECT
public:
    static constexpr int format_version = 1;
    // The goals a board lists, newest first.
    static constexpr int goals_shown = 5;

    explicit BoardState(QObject *parent = nullptr);

    void show(const BoardView &view);
    // The goals change with the view they belong to: they go out with the next show(), as one
    // change, even when the view stays the same.
    void add_goal(Team team, int seconds_left);
    void clear_goals();

    const BoardView &view() const { return view_; }
    const QList<BoardGoal> &last_goals() const { return goals_; }
    quint64 seq() const { return seq_; }

    QJsonObject json() const;
    // Compact, for the wire.
    QByteArray json_text() const;

signals:
    void changed();

private:
    BoardView view_;
    QList<BoardGoal> goals_;
    bool goals_changed_ = false;
    quint64 seq_ = 0;
};
