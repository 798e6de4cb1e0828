/*
 * Quits the event loop on a termination signal. A signal handler may call only async-signal-safe
 * functions, so it just writes a byte to one end of a socket pair, and the notifier on the other
 * end quits from ordinary code. The pair is shared by the whole process.
 */
#include "tools/camera_sim/termination.h"

#include <QCoreApplication>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace camera_sim {
namespace {

int signal_pipe[2] = {-1, -1};

extern "C" void note_termination(int) {
    const char byte = 1;
    // Nothing can be done about a failed write inside a signal handler.
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

} // namespace

QuitOnTermination::QuitOnTermination() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) {
        qFatal("cannot create the signal pipe");
    }
    notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signal_pipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = note_termination;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    // Installed last, so that a signal finds the pair and its notifier ready.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace camera_sim
