#include "common/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler can reach no object, only this.
volatile std::sig_atomic_t handler_write_fd = -1;

void on_termination_signal(int) {
    const int saved_errno = errno;
    const char byte = 1;
    // Non-blocking: with the socket full, a close is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(handler_write_fd, &byte, 1);
    errno = saved_errno;
}

} // namespace

TerminationSignals::TerminationSignals() : QObject(nullptr) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) {
        // Without the pair the signals keep their default action, which still ends the
        // process, only without the orderly way out.
        fds_[0] = fds_[1] = -1;
        return;
    }
    handler_write_fd = fds_[1];
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    // Restarted, so that no blocking call elsewhere fails with EINTR because of us.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previous_interrupt_);
    ::sigaction(SIGTERM, &action, &previous_terminate_);
    ::sigaction(SIGHUP, nullptr, &previous_hangup_);
    if (previous_hangup_.sa_handler != SIG_IGN) {
        ::sigaction(SIGHUP, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (fds_[0] < 0) {
        return;
    }
    ::sigaction(SIGINT, &previous_interrupt_, nullptr);
    ::sigaction(SIGTERM, &previous_terminate_, nullptr);
    ::sigaction(SIGHUP, &previous_hangup_, nullptr);
    handler_write_fd = -1;
    delete notifier_;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void TerminationSignals::drain() {
    char bytes[16];
    while (::read(fds_[0], bytes, sizeof bytes) > 0) {
    }
    emit requested();
}
