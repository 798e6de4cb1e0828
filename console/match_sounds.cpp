#include "console/match_sounds.h"

#include "resources/sounds.h"

#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <atomic>

#include <iterator>

namespace {

constexpr int countdown_seconds = 5;

// Indexed by SoundCue.
const char *const cue_files[] = {
    "qrc:/sound/whistle.wav",
    "qrc:/sound/goal_horn.wav",
    "qrc:/sound/countdown_beep.wav",
    "qrc:/sound/final_horn.wav",
};
static_assert(std::size(cue_files) == static_cast<size_t>(SoundCue::final_horn) + 1);

// The sound back-end's messages are kept off standard error: the program says "no sound" once
// itself. While the effects load, everything from the loading thread is kept (with no sound
// server the back-end writes one line for the engine and one for every effect); later, the
// back-end's own lines from any thread (with no server it tries again about half a minute on,
// once for the engine and once for every effect). Installed once, for the whole process, like
// the effects.
class BackendMessages {
public:
    // Starts keeping; the first message kept goes into `first`.
    static void keep_while_loading(QString &first) {
        static const QtMessageHandler installed = qInstallMessageHandler(&BackendMessages::take);
        previous_ = installed;
        first_ = &first;
        loading_thread_ = QThread::currentThread();
    }
    static void loaded() { loading_thread_ = nullptr; }

private:
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (loading_thread_ && QThread::currentThread() == loading_thread_) {
            if (first_->isEmpty()) {
                *first_ = text;
            }
            return;
        }
        if (text.startsWith(QLatin1String("PulseAudioService:"))) {
            return;
        }
        if (previous_) {
            previous_(type, context, text);
        }
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline QString *first_ = nullptr;
    static inline std::atomic<QThread *> loading_thread_{nullptr};
};

// The four effects, made on first use and kept for the whole process, never destroyed: Qt's
// sample cache waits forever on its loading thread when an effect is destroyed while its
// sample still loads (a page made and closed at once, as in a quick start and close).
struct LoadedEffects {
    std::array<QSoundEffect *, 4> effects{};
    // The back-end's first complaint while they loaded, if any.
    QString backend_complaint;
};

const LoadedEffects &loaded_effects() {
    static const LoadedEffects *const loaded = [] {
        auto *made = new LoadedEffects;
        register_sounds();
        BackendMessages::keep_while_loading(made->backend_complaint);
        for (size_t i = 0; i < made->effects.size(); ++i) {
            made->effects[i] = new QSoundEffect;
            made->effects[i]->setSource(QUrl(QString::fromLatin1(cue_files[i])));
        }
        BackendMessages::loaded();
        return made;
    }();
    return *loaded;
}

} // namespace

std::optional<SoundCue> cue_for(MatchEvent event, const MatchMoment &before,
                                const MatchMoment &now) {
    switch (event) {
    case MatchEvent::kickoff:
        return SoundCue::whistle;
    case MatchEvent::goal:
        return SoundCue::goal_horn;
    case MatchEvent::score:
        if (now.team1 + now.team2 > before.team1 + before.team2) {
            return SoundCue::goal_horn;
        }
        return std::nullopt;
    case MatchEvent::clock:
        if (now.seconds_left >= 1 && now.seconds_left <= countdown_seconds) {
            return SoundCue::countdown_beep;
        }
        return std::nullopt;
    case MatchEvent::end:
        return SoundCue::final_horn;
    default:
        return std::nullopt;
    }
}

MatchSounds::MatchSounds(bool muted, QObject *parent)
    : QObject(parent), effects_(loaded_effects().effects), muted_(muted) {
    for (QSoundEffect *effect : effects_) {
        // Queued, here and below: whoever made this object hears `unavailable` even when the
        // back-end decides at once.
        connect(effect, &QSoundEffect::statusChanged, this, &MatchSounds::check_ready,
                Qt::QueuedConnection);
    }
    ready_deadline_.setSingleShot(true);
    connect(&ready_deadline_, &QTimer::timeout, this, [this] {
        const QString &complaint = loaded_effects().backend_complaint;
        give_up(complaint.isEmpty() ? QStringLiteral("the sound system did not answer within %1 s")
                                          .arg(ready_limit_ms / 1000)
                                    : complaint);
    });
    ready_deadline_.start(ready_limit_ms);
    QMetaObject::invokeMethod(this, &MatchSounds::check_ready, Qt::QueuedConnection);
}

MatchSounds::~MatchSounds() {
    // The effects outlive this page: a sound it started ends with it.
    for (QSoundEffect *effect : effects_) {
        effect->stop();
    }
}

void MatchSounds::check_ready() {
    if (state_ != State::loading) {
        return;
    }
    bool all_ready = true;
    for (size_t i = 0; i < effects_.size(); ++i) {
        const QSoundEffect::Status status = effects_[i]->status();
        if (status == QSoundEffect::Error) {
            give_up(QStringLiteral("%1 cannot be played").arg(QString::fromLatin1(cue_files[i])));
            return;
        }
        all_ready = all_ready && status == QSoundEffect::Ready;
    }
    if (all_ready) {
        ready_deadline_.stop();
        state_ = State::ready;
    }
}

void MatchSounds::give_up(const QString &reason) {
    if (state_ != State::loading) {
        return;
    }
    ready_deadline_.stop();
    state_ = State::none;
    emit unavailable(reason);
}

void MatchSounds::hear(MatchEvent event, const MatchMoment &now) {
    const std::optional<SoundCue> cue = cue_for(event, last_, now);
    last_ = now;
    if (!cue || muted_ || state_ != State::ready) {
        return;
    }
    effects_[static_cast<size_t>(*cue)]->play();
}

void MatchSounds::set_muted(bool muted) {
    muted_ = muted;
    if (muted_) {
        for (QSoundEffect *effect : effects_) {
            effect->stop();
        }
    }
}
