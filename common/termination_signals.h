#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into the signal `requested`, delivered by the event loop,
// so that an interrupt from the terminal, a service manager's stop or the terminal closing
// takes the program's ordinary way out. A hang-up ignored from the start (as under nohup)
// stays ignored. The handler only writes a byte into a socket pair; the event loop reads it, since
// no Qt call is safe inside a signal handler.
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
    struct sigaction previous_hangup_ {};
};
