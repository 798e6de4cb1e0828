#pragma once

#include <QDialog>

#include <functional>

// A picture dialog laid over the game page. Escape, and a close request from the window
// system, run the given action instead of quietly hiding the dialog, so neither can leave the
// match half-way between two states; with no action they do nothing. The program's own
// close() still closes it.
class OverlayDialog : public QDialog {
    Q_OBJECT
public:
    explicit OverlayDialog(std::function<void()> on_dismiss = {});

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void dismiss();

    std::function<void()> on_dismiss_;
};
