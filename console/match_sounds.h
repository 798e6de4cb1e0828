#pragma once

#include "common/match_state.h"
#include "console/match_record.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <optional>

class QSoundEffect;

// What the hall hears of a match.
enum class SoundCue {
    whistle,        // the referee saw the kick-off
    goal_horn,      // a goal, the referee's or one added by hand
    countdown_beep, // each of the last five seconds
    final_horn,     // the clock reached 0:00
};

// The cue that `event` calls for, if any. `before` is the match as the event before this one
// left it, `now` as this one leaves it: a score changed by hand sounds only when it went up.
std::optional<SoundCue> cue_for(MatchEvent event, const MatchMoment &before,
                                const MatchMoment &now);

// Plays the match's sounds. The four sound effects are loaded once per process; a sound system that
// has not made them ready within `ready_limit_ms` counts as none, and the match goes on
// silent. The sound back-end's own complaints while loading are kept, not printed: the first
// of them is the reason `unavailable` gives.
class MatchSounds : public QObject {
    Q_OBJECT
public:
    static constexpr int ready_limit_ms = 2000;
    enum class State { loading, ready, none };

    explicit MatchSounds(bool muted, QObject *parent = nullptr);
    ~MatchSounds() override;

    // Each event of the match, with the match as it leaves it.
    void hear(MatchEvent event, const MatchMoment &now);

    bool muted() const { return muted_; }
    // Muting also silences a sound playing now.
    void set_muted(bool muted);
    State state() const { return state_; }

signals:
    // Once, when the sounds cannot be played in this run.
    void unavailable(const QString &reason);

private:
    void check_ready();
    void give_up(const QString &reason);

    // One for each cue, indexed by SoundCue; loaded once per process and shared.
    std::array<QSoundEffect *, 4> effects_;
    QTimer ready_deadline_;
    State state_ = State::loading;
    bool muted_ = false;
    MatchMoment last_;
};
