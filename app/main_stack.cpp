#include "app/main_stack.h"

#include <QCloseEvent>
#include <QCoreApplication>

MainStack::MainStack(std::function<void()> shutdown_hook)
    : QStackedWidget(nullptr), shutdown_hook_(std::move(shutdown_hook)) {}

void MainStack::closeEvent(QCloseEvent *event) {
    shutdown_hook_();
    event->accept();
    // An open overlay dialog is a top-level window of its own and would keep the
    // application alive after the last-window rule; the stack is the one that counts.
    QCoreApplication::quit();
}
