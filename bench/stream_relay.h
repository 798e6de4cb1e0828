#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback relay between the program and the simulated camera. It passes every byte on
// unchanged and notes the moment each Motion-JPEG frame has been written whole into the
// program's socket: the start of the socket-to-screen path. Plain sockets in a thread of its
// own, so that nothing the benchmark's own event loop does delays a frame.
class StreamRelay {
public:
    using Clock = std::chrono::steady_clock;

    // Listens on listen_host:port and connects each client to camera_host:port.
    StreamRelay(std::string listen_host, std::string camera_host, int port);
    ~StreamRelay();
    StreamRelay(const StreamRelay &) = delete;
    StreamRelay &operator=(const StreamRelay &) = delete;

    // False, with the reason in error(), when the listening socket cannot be set up.
    bool start();
    const std::string &error() const { return error_; }

    long long frames_sent() const { return frames_sent_; }
    // When each frame was written whole, in order.
    std::vector<Clock::time_point> sent_times() const;

private:
    void serve();
    void relay(int client);
    int connect_to_camera() const;

    std::string listen_host_;
    std::string camera_host_;
    int port_;
    std::string error_;
    int listener_ = -1;
    int stop_pipe_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<long long> frames_sent_{0};
    mutable std::mutex times_mutex_;
    std::vector<Clock::time_point> sent_times_;
};

// Finds the ends of the frames in a Motion-JPEG byte stream as it passes: each part's
// Content-Length tells how many bytes of picture follow its header.
class FrameBoundaries {
public:
    // The number of frames that end within `bytes`.
    int frames_ending_in(const char *bytes, std::size_t size);

private:
    std::string header_;
    long long picture_left_ = 0;
};
