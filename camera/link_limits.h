#pragma once

// How long the camera link waits before it gives up on a try, counts the picture as lost or
// tries again. The defaults suit a classroom camera on a busy network; a test of the link's
// recovery passes shorter ones, so that a failing camera is seen through in a fraction of
// the time.
struct LinkLimits {
    // A slow camera may take this long to answer; past it the try counts as failed.
    int open_ms = 12000;
    // A connection that sends nothing for this long is given up and opened again. Well past
    // the moment the picture counts as lost, so that a network hiccup costs no frames.
    int stall_ms = 10000;
    // Without a picture for this long the picture counts as lost, even while the connection
    // is kept open in case it delivers again.
    int picture_lost_after_ms = 3000;
    // The pause before the first try again; each failed try doubles it, up to the longest.
    int first_pause_ms = 500;
    int longest_pause_ms = 4000;
};
