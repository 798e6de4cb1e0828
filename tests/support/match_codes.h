#pragma once

#include "common/match_state.h"

#include <QMetaType>

// The match codes as QtTest data columns, and by name in the message of a failed comparison.
Q_DECLARE_METATYPE(CameraView)
Q_DECLARE_METATYPE(LastScorer)
Q_DECLARE_METATYPE(MatchPhase)
Q_DECLARE_METATYPE(RefereeState)

char *toString(CameraView view);
char *toString(LastScorer scorer);
char *toString(MatchPhase phase);
char *toString(RefereeState state);
