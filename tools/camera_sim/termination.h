#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace camera_sim {

// Turns SIGTERM and SIGINT into a clean end of the event loop: the handler only writes a
// byte into a pipe, and the loop quits when it reads it.
class QuitOnTermination : public QObject {
    Q_OBJECT
public:
    QuitOnTermination();

private:
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace camera_sim
