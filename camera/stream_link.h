#pragma once

#include "camera/link_fault.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

// Which fault a failed open stands for, from libavformat's error code. `gave_up` tells
// that the wait was cut short because its time limit had passed.
LinkFault fault_for_open_error(int error, bool gave_up);

// One HTTP connection to the camera's Motion-JPEG stream, through libavformat's HTTP
// client and multipart demuxer. Every wait inside the library has a time limit and ends
// within a poll interval once the run flag drops, so the worker never hangs on a camera.
class StreamLink {
public:
    explicit StreamLink(const std::atomic<bool> &run_flag);
    ~StreamLink();
    StreamLink(const StreamLink &) = delete;
    StreamLink &operator=(const StreamLink &) = delete;

    // Connects, sends the request and reads the answer up to the first picture's boundary,
    // in at most `limit_ms`. Nothing when the stream is open, else why not. The address
    // holds the password: it is handed to the library and kept nowhere.
    std::optional<LinkFault> open(const std::string &address, int limit_ms);

    // Waits at most `limit_ms` for the next part of the stream. False when the stream
    // ended, broke, stalled or the run flag dropped.
    bool read_part(int limit_ms);
    const unsigned char *part_data() const;
    std::size_t part_size() const;

private:
    static int interrupt(void *self);
    void set_limit(int limit_ms);

    const std::atomic<bool> &run_flag_;
    std::chrono::steady_clock::time_point deadline_;
    bool gave_up_ = false;
    AVIOContext *io_ = nullptr;
    AVFormatContext *format_ = nullptr;
    AVPacket *packet_ = nullptr;
};
