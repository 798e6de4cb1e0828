#include "camera/camera_socket.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often a wait looks at the run flag: a stop waits this long at most. Longer than the
// time between a camera's pictures at 10 frames a second or more, so that a picture, not a
// look at the flag, is what wakes the worker.
constexpr int slice_ms = 100;

struct AddressList {
    addrinfo *first = nullptr;
    ~AddressList() {
        if (first) {
            ::freeaddrinfo(first);
        }
    }
};

} // namespace

LinkFault fault_for_connect_error(int error) {
    switch (error) {
    case ECONNRESET:
    case EPIPE:
        // Taken and closed again before an answer came.
        return LinkFault::sends_nothing;
    default:
        // Refused, unreachable, no route, the host name not found, the connect timed out.
        return LinkFault::nobody_there;
    }
}

CameraSocket::~CameraSocket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool CameraSocket::wait_for(short events, Clock::time_point deadline) {
    timed_out_ = false;
    for (;;) {
        if (!run_flag_) {
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timed_out_ = true;
            return false;
        }
        pollfd watched{fd_, events, 0};
        const int ready =
            ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), slice_ms)));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

std::optional<LinkFault> CameraSocket::connect(const std::string &host, const std::string &port,
                                               Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    AddressList addresses;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &addresses.first) != 0) {
        return LinkFault::nobody_there;
    }
    int error = ECONNREFUSED;
    for (const addrinfo *address = addresses.first; address; address = address->ai_next) {
        fd_ = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                       address->ai_protocol);
        if (fd_ < 0) {
            error = errno;
            continue;
        }
        if (::connect(fd_, address->ai_addr, address->ai_addrlen) == 0) {
            return std::nullopt;
        }
        error = errno;
        if (error == EINPROGRESS) {
            if (!wait_for(POLLOUT, deadline)) {
                // Nothing took the connection in time, or the worker is stopping.
                return LinkFault::nobody_there;
            }
            socklen_t length = sizeof error;
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error == 0) {
                return std::nullopt;
            }
        }
        ::close(fd_);
        fd_ = -1;
    }
    return fault_for_connect_error(error);
}

bool CameraSocket::send_all(const std::string &bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t done = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done > 0) {
            sent += static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        if (!wait_for(POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

long CameraSocket::receive(unsigned char *into, std::size_t room, Clock::time_point deadline) {
    for (;;) {
        const ssize_t got = ::recv(fd_, into, room, 0);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EAGAIN && errno != EINTR) {
            return -1;
        }
        if (!wait_for(POLLIN, deadline)) {
            return -1;
        }
    }
}

std::size_t CameraSocket::waiting_bytes() const {
    int waiting = 0;
    return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0
               ? static_cast<std::size_t>(waiting)
               : 0;
}
