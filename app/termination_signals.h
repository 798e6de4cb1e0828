#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;
class QWidget;

// Lets SIGINT and SIGTERM close the main window, so that an interrupt from the terminal or a
// service manager's stop takes the same shutdown path as the window's close button. The
// handler only writes a byte into a socket pair; the event loop reads it and closes the
// window, since no Qt call is safe inside a signal handler.
//
// One instance at a time. The previous handlers are back once it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QWidget *window);
    ~TerminationSignals() override;

private:
    void close_window();

    QWidget *window_;
    int fds_[2] = {-1, -1}; // [0] read by the event loop, [1] written by the handler
    QSocketNotifier *notifier_ = nullptr;
    struct sigaction previous_interrupt_ {};
    struct sigaction previous_terminate_ {};
};
