/*
 * Gives the match enums readable text for QtTest's failure messages. Each toString() overload
 * looks up a literal in its switch and leaves the pointer null when no case matches, and named()
 * turns either outcome into a string of its own. QtTest frees the result with delete[], so the
 * text has to be a qstrdup() copy and not the literal itself.
 */
#include "tests/support/match_codes.h"

#include <QByteArray>
#include <QtTest>

namespace {

// A value outside the code shows as its number.
char *named(const char *name, int value) {
    // Without a name, a value of 7 comes out as "7", copied before the temporary QByteArray is
    // destroyed.
    return name ? qstrdup(name) : qstrdup(QByteArray::number(value).constData());
}

} // namespace

char *toString(CameraView view) {
    const char *name = nullptr;
    // With no default case, compilers that check enum switches can warn about an enumerator left
    // without a name.
    switch (view) {
    case CameraView::colour:
        name = "colour";
        break;
    case CameraView::mask:
        name = "mask";
        break;
    }
    return named(name, static_cast<int>(view));
}

char *toString(LastScorer scorer) {
    const char *name = nullptr;
    switch (scorer) {
    case LastScorer::none:
        name = "none";
        break;
    case LastScorer::team1:
        name = "team1";
        break;
    case LastScorer::team2:
        name = "team2";
        break;
    }
    return named(name, static_cast<int>(scorer));
}

char *toString(MatchPhase phase) {
    const char *name = nullptr;
    switch (phase) {
    case MatchPhase::not_running:
        name = "not_running";
        break;
    case MatchPhase::running:
        name = "running";
        break;
    case MatchPhase::paused:
        name = "paused";
        break;
    }
    return named(name, static_cast<int>(phase));
}

char *toString(RefereeState state) {
    const char *name = nullptr;
    switch (state) {
    case RefereeState::waiting_for_ball:
        name = "waiting_for_ball";
        break;
    case RefereeState::waiting_for_kickoff:
        name = "waiting_for_kickoff";
        break;
    case RefereeState::in_play:
        name = "in_play";
        break;
    }
    return named(name, static_cast<int>(state));
}
