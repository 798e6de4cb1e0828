#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

class QDialog;
class QGraphicsBlurEffect;
class QMainWindow;
class QWidget;

// The game page in layers for the time an overlay dialog is up. At the bottom, the form's
// content, which the dialog blurs; above it a glass pane that holds back every click, wheel
// turn and key meant for the content; on top, the controls that stay in the operator's reach,
// START/STOP and RESET. Under the prompt and the kick-off picture they stay sharp and take
// clicks, so the clock can be stopped and the match reset at any moment; under the result
// they are blurred with the rest, since only the result's own YES leads on.
//
// The cover follows the dialogs themselves: whichever watched dialog is on screen decides it.
//
// Destroy it before the dialogs it watches.
class PageLayers : public QObject {
    Q_OBJECT
public:
    enum class Cover {
        none,   // everything takes input
        prompt, // content held back; the controls sharp and usable
        result, // content held back; the controls blurred too
    };

    // Lifts `controls` out of the page's content into the top layer, where they keep their
    // place on screen. Their blur under the result has `blur_radius`.
    PageLayers(QMainWindow *page, const QList<QWidget *> &controls, qreal blur_radius);

    // While `dialog` is on screen the page is covered as `cover` says; the result's cover
    // wins over the prompt's.
    void watch(QDialog *dialog, Cover cover);

    Cover cover() const { return cover_; }
    QWidget *controls_layer() const { return controls_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update_cover();

    QMainWindow *page_;
    QWidget *glass_;
    QWidget *controls_;
    QGraphicsBlurEffect *controls_blur_;
    QList<QPair<QDialog *, Cover>> watched_;
    Cover cover_ = Cover::none;
    // Where the keyboard was in the page when the glass went up, given back when it goes.
    QPointer<QWidget> focus_before_;
};
