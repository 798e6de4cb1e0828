#pragma once

// What one frame tells the referee about the ball, in field-region coordinates.
struct BallSighting {
    bool found = false;
    struct {
        int x = 0;
        int y = 0;
    } center; // centroid of the ball contour; meaningful only when found
};
