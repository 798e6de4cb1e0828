#pragma once

// How long the capture worker waits before it opens the stream again. Each failed try
// doubles the pause, up to a ceiling, so that a camera that is off costs little; once
// pictures flow again the next failure starts from the shortest pause.
class ReconnectPolicy {
public:
    static constexpr int first_pause_ms = 500;
    static constexpr int longest_pause_ms = 4000;

    // The pause before the next try.
    int next_pause_ms();
    void pictures_flowing() { next_ms_ = first_pause_ms; }

private:
    int next_ms_ = first_pause_ms;
};
