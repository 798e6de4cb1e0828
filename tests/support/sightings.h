#pragma once

#include "vision/ball_sighting.h"

// The ball found by a frame with its centroid at x, y of the field region.
inline BallSighting seen_at(int x, int y) {
    BallSighting sighting;
    sighting.found = true;
    sighting.center.x = x;
    sighting.center.y = y;
    return sighting;
}
