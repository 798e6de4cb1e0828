#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into the signal `requested`, delivered by the event loop, so that
// an interrupt from the terminal or a service manager's stop takes the program's ordinary way
// out. The handler only writes a byte into a socket pair; the event loop reads it, since no Qt
// call is safe inside a signal handler.
//
// One instance at a time. The previous handlers are back once it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    TerminationSignals();
    ~TerminationSignals() override;

signals:
    void requested();

private:
    void drain();

    int fds_[2] = {-1, -1}; // [0] read by the event loop, [1] written by the handler
    QSocketNotifier *notifier_ = nullptr;
    struct sigaction previous_interrupt_ {};
    struct sigaction previous_terminate_ {};
};
