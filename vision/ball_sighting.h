#pragma once

// What one frame tells the referee about the ball, in field-region coordinates.
struct BallSighting {
    bool found = false;
    struct {
        int x = 0;
        int y = 0;
    } center; // centroid of the ball contour; meaningful only when found
    // The frame is the picture before it again, as a camera sends now and then: it shows the
    // ball where it was, and says nothing of how it moves.
    bool repeated = false;
};
