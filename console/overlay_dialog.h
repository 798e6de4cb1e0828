#pragma once

#include <QDialog>

#include <functional>

// A picture dialog laid over the game page. Escape runs the given action instead of
// quietly hiding the dialog, so the keyboard cannot leave the match half-way between two
// states; with no action Escape does nothing.
class OverlayDialog : public QDialog {
    Q_OBJECT
public:
    explicit OverlayDialog(std::function<void()> on_escape = {});

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> on_escape_;
};
