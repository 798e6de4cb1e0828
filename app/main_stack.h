#pragma once

#include <QStackedWidget>

#include <functional>

// The application window: a fixed stack of the two pages. Closing it runs the shutdown
// hook (which stops the capture worker) and then ends the event loop, even while
// parentless dialogs are still on screen.
class MainStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit MainStack(std::function<void()> shutdown_hook);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<void()> shutdown_hook_;
};
