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
    // Camera frames between the frame before and this one that were never looked at: replaced
    // by newer ones while the page was busy, or damaged. The ball moved on over them.
    long long frames_missed_before = 0;
};
