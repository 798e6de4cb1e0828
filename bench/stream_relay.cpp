/*
 * Copies bytes between one client and the camera and notes the time whenever a picture has been
 * handed whole to the client's socket. start() opens the stop pipe and the listening socket, then
 * runs serve() in a thread, which passes an accepted client to relay() until that connection ends.
 * FrameBoundaries turns each block sent to the client into a number of finished frames. The times
 * are shared with callers under a mutex, and a byte in the stop pipe ends both loops.
 */
#include "bench/stream_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t longest_part_header = 4096;

sockaddr_in address_of(const std::string &host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    return address;
}

bool write_all(int fd, const char *bytes, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer that has closed into an ordinary error return; without it
        // SIGPIPE would by default end the process.
        const ssize_t written = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

// State carries over between calls, since a block can end anywhere in a header or a picture. With
// 1000 bytes of picture left, a block of 600 leaves 400 and returns 0; a next block of 700 uses
// those 400, counts one frame and puts the other 300 into the header text.
int FrameBoundaries::frames_ending_in(const char *bytes, std::size_t size) {
    int ended = 0;
    while (size > 0) {
        if (picture_left_ > 0) {
            const auto taken = static_cast<std::size_t>(
                std::min<long long>(picture_left_, static_cast<long long>(size)));
            picture_left_ -= static_cast<long long>(taken);
            bytes += taken;
            size -= taken;
            ended += picture_left_ == 0 ? 1 : 0;
            continue;
        }
        header_.push_back(*bytes++);
        --size;
        if (header_.size() >= 4 && header_.compare(header_.size() - 4, 4, "\r\n\r\n") == 0) {
            // The stream's own HTTP header has no length: only the parts' headers do.
            const std::size_t length = header_.find("Content-Length:");
            if (length != std::string::npos) {
                picture_left_ = std::atoll(header_.c_str() + length + 15);
            }
            header_.clear();
        } else if (header_.size() > longest_part_header) {
            // Keeps the tail so that a blank line split across the cut is still recognised, while
            // text without one cannot grow the buffer without limit.
            header_.erase(0, header_.size() - 4);
        }
    }
    return ended;
}

StreamRelay::StreamRelay(std::string listen_host, std::string camera_host, int port)
    : listen_host_(std::move(listen_host)), camera_host_(std::move(camera_host)), port_(port) {}

StreamRelay::~StreamRelay() {
    // Only a successful start() leaves a thread to stop. It has to be joined before the
    // descriptors are closed, because it polls them.
    if (thread_.joinable()) {
        const char stop = 's';
        (void)!::write(stop_pipe_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : {listener_, stop_pipe_[0], stop_pipe_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool StreamRelay::start() {
    if (::pipe(stop_pipe_) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_in address = address_of(listen_host_, port_);
    if (::bind(listener_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0) {
        error_ = "cannot listen on " + listen_host_ + ": " + std::strerror(errno);
        return false;
    }
    thread_ = std::thread([this] { serve(); });
    return true;
}

std::vector<StreamRelay::Clock::time_point> StreamRelay::sent_times() const {
    const std::lock_guard<std::mutex> lock(times_mutex_);
    return sent_times_;
}

int StreamRelay::connect_to_camera() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = address_of(camera_host_, port_);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void StreamRelay::serve() {
    while (true) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno == EINTR) {
            continue;
        }
        // The byte is left unread in the pipe, so a stop that ends relay() is seen again here and
        // ends this loop too.
        if (waits[1].revents != 0) {
            return;
        }
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client >= 0) {
            relay(client);
            ::close(client);
        }
    }
}

void StreamRelay::relay(int client) {
    const int camera = connect_to_camera();
    if (camera < 0) {
        return;
    }
    // The frame's last bytes go out at once rather than waiting for more to fill a packet.
    const int yes = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // New for each connection, so a picture cut off by a disconnect does not shift the count in
    // the next stream.
    FrameBoundaries boundaries;
    std::vector<char> buffer(256 * 1024);
    bool open = true;
    while (open) {
        pollfd waits[3] = {{client, POLLIN, 0}, {camera, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        if (::poll(waits, 3, -1) < 0) {
            open = errno == EINTR;
            continue;
        }
        if (waits[2].revents != 0) {
            break;
        }
        if (waits[0].revents != 0) {
            const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
            open = got > 0 && write_all(camera, buffer.data(), static_cast<std::size_t>(got));
        }
        // Without the check of open, a good read from the camera would set it true again after the
        // client had gone.
        if (open && waits[1].revents != 0) {
            const ssize_t got = ::recv(camera, buffer.data(), buffer.size(), 0);
            open = got > 0 && write_all(client, buffer.data(), static_cast<std::size_t>(got));
            if (open) {
                const int ended =
                    boundaries.frames_ending_in(buffer.data(), static_cast<std::size_t>(got));
                // Taken after write_all() has returned, so it means accepted by the socket, not
                // received by the program. Frames that end in the same block share one time: two
                // endings add two equal entries.
                const Clock::time_point now = Clock::now();
                const std::lock_guard<std::mutex> lock(times_mutex_);
                sent_times_.insert(sent_times_.end(), static_cast<std::size_t>(ended), now);
                frames_sent_ += ended;
            }
        }
    }
    ::close(camera);
}
