#pragma once

#include "camera/link_status.h"

#include <QWidget>

class LinkMonitor;
class QLabel;

// The camera link's status in the live picture area of the game page: while there is no
// live picture, a wash over the last one with a card in the middle that says why, in the
// page's palette and fonts; over a live picture of the wrong size, or while this computer
// skips the camera's pictures, a note along its top.
// While the camera refuses the login, a click on the card asks for the login box.
class LinkStatusView : public QWidget {
    Q_OBJECT
public:
    // Lies over `picture`, in the same parent, and follows `monitor`.
    LinkStatusView(QLabel *picture, const LinkMonitor &monitor);

    // What the card says, headline and action, as shown; empty while it is hidden.
    QString shown_text() const;
    // The notes over the live picture (size, keeping up) as shown; empty while hidden.
    QString shown_size_note() const;
    // A line about the match under the card's own, while the card is up; empty for none.
    void set_match_note(const QString &note);

signals:
    void login_requested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The words again in the language switched to.
    void changeEvent(QEvent *event) override;

private:
    void show_status(const LinkStatus &status);
    void show_size_note();

    const LinkMonitor &monitor_;
    LinkStatus status_;
    QLabel *headline_ = nullptr;
    QLabel *action_ = nullptr;
    QLabel *match_note_ = nullptr;
    QLabel *size_note_ = nullptr;
};
