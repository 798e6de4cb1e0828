#pragma once

#include "camera/link_fault.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

// Which fault a connection that could not be made stands for, from the system's error.
LinkFault fault_for_connect_error(int error);

// A plain TCP connection to the camera, with no proxy between: the camera is on the local
// network, and a proxy named in the environment would get the password and never reach it.
// Every wait ends at its deadline, or within a few milliseconds once the run flag drops.
class CameraSocket {
public:
    using Clock = std::chrono::steady_clock;

    explicit CameraSocket(const std::atomic<bool> &run_flag) : run_flag_(run_flag) {}
    ~CameraSocket();
    CameraSocket(const CameraSocket &) = delete;
    CameraSocket &operator=(const CameraSocket &) = delete;

    // Nothing once connected, else why not.
    std::optional<LinkFault> connect(const std::string &host, const std::string &port,
                                     Clock::time_point deadline);
    bool send_all(const std::string &bytes, Clock::time_point deadline);
    // Up to `room` bytes, as soon as any come. 0 when the camera closed the connection, -1
    // when it broke, the deadline passed or the run flag dropped.
    long receive(unsigned char *into, std::size_t room, Clock::time_point deadline);

    // Bytes received by the system and not yet read; 0 when it cannot tell.
    std::size_t waiting_bytes() const;

    // Whether the last failed wait ended at its deadline.
    bool timed_out() const { return timed_out_; }

private:
    // Waits until the socket is ready for `events`; false at the deadline or a stop.
    bool wait_for(short events, Clock::time_point deadline);

    const std::atomic<bool> &run_flag_;
    int fd_ = -1;
    bool timed_out_ = false;
};
