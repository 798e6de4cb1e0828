/*
 * Surrounds the three threshold sliders with their numbers, a colour pick from the live picture,
 * one step of undo and the defaults. The sliders carry each change: their valueChanged comes back
 * through slider_moved into current_, from which the numbers are shown. Changes made by code go
 * through set_all, whose flag keeps those slider moves from replacing the remembered step. A left
 * press on the picture reaches click_at through the event filter, only in the mask view, and a
 * passing note over the picture tells the outcome.
 */
#include "console/ball_colour_controls.h"

#include "console/lettering.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

constexpr int note_height = 34;
// Clear of the strips the page keeps along the picture's top and bottom edges for the match,
// the camera and the record.
constexpr int note_above_bottom = 30;
constexpr int note_shown_ms = 2500;
constexpr int number_height = 20;
const QRect undo_place(470, 570, 100, 26);
const QRect defaults_place(578, 570, 108, 26);

QPushButton *small_button(QWidget *page, const char *name, const QRect &place) {
    auto *button = new QPushButton(page);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(lettering_in_points(10));
    button->setStyleSheet(
        QStringLiteral("QPushButton{color: #FFFFFF; background-color: #B79501; border-radius: 8px;}"
                       "QPushButton:disabled{background-color: #CDBF80;}"));
    return button;
}

} // namespace

BallColourControls::BallColourControls(QLabel *video_label, const Sliders &sliders,
                                       const GameFlags &flags, const std::array<int, 3> &upper)
    : QObject(video_label), video_label_(video_label), sliders_(sliders), flags_(flags),
      upper_(upper) {
    // The numbers and buttons join the sliders' own parent, so that a slider's geometry can serve
    // as coordinates for them. All three sliders must share that parent.
    QWidget *page = sliders_[0]->parentWidget();
    const char *const number_names[] = {"hue_value", "sat_value", "val_value"};
    for (int i = 0; i < 3; ++i) {
        QSlider *slider = sliders_[i];
        // Read once here, since valueChanged tells only of later changes.
        current_[i] = slider->value();
        numbers_[i] = new QLabel(page);
        numbers_[i]->setObjectName(QString::fromLatin1(number_names[i]));
        // QRect's bottom is the last row inside it: a slider at y 500 and 20 high has bottom 519,
        // so its number starts at 520.
        numbers_[i]->setGeometry(slider->x(), slider->geometry().bottom() + 1, slider->width(),
                                 number_height);
        numbers_[i]->setAlignment(Qt::AlignCenter);
        numbers_[i]->setFont(lettering_in_points(11));
        numbers_[i]->setStyleSheet(QStringLiteral("QLabel{color: #6B4A00;}"));
        numbers_[i]->show();
        connect(slider, &QSlider::valueChanged, this,
                [this, i](int value) { slider_moved(i, value); });
        // One snapshot serves the whole drag: from 17 to 40 the value may change many times, yet
        // undo goes back to 17.
        connect(slider, &QSlider::sliderPressed, this, [this] { before_last_ = current_; });
    }

    undo_btn_ = small_button(page, "colour_undo_btn", undo_place);
    connect(undo_btn_, &QPushButton::clicked, this, &BallColourControls::undo);
    defaults_btn_ = small_button(page, "colour_defaults_btn", defaults_place);
    connect(defaults_btn_, &QPushButton::clicked, this, &BallColourControls::set_defaults);

    note_ = new QLabel(video_label_);
    note_->setObjectName(QStringLiteral("colour_pick_note"));
    note_->setAlignment(Qt::AlignCenter);
    note_->setFont(lettering_in_points(11));
    note_->setStyleSheet(QStringLiteral("QLabel{color: #FFFFFF; background-color: rgba(82, 37, "
                                        "0, 220); padding: 0 12px;}"));
    note_->hide();
    note_timer_ = new QTimer(this);
    note_timer_->setSingleShot(true);
    note_timer_->setInterval(note_shown_ms);
    connect(note_timer_, &QTimer::timeout, note_, &QLabel::hide);

    video_label_->installEventFilter(this);
    retranslate();
}

void BallColourControls::retranslate() {
    undo_btn_->setText(tr("UNDO"));
    undo_btn_->setToolTip(tr("Back to the three values before the last click or slider move."));
    defaults_btn_->setText(tr("DEFAULTS"));
    defaults_btn_->setToolTip(tr("Back to hue 17, saturation 150, brightness 150."));
    show_numbers();
}

// Also enables or disables UNDO, so before_last_ has to be up to date before this is called.
void BallColourControls::show_numbers() {
    for (int i = 0; i < 3; ++i) {
        numbers_[i]->setText(QString::number(current_[i]));
    }
    undo_btn_->setEnabled(before_last_.has_value());
}

void BallColourControls::slider_moved(int index, int value) {
    // A drag was remembered as it began; a key, a wheel turn or a click on the groove is one
    // step of its own.
    if (!setting_ && !sliders_[index]->isSliderDown()) {
        before_last_ = current_;
    }
    current_[index] = value;
    show_numbers();
}

// Each setValue that changes a slider runs slider_moved before it returns. Without the flag the
// second and third would remember a half-changed set as the step to go back to. Callers therefore
// set before_last_ themselves, before the call.
void BallColourControls::set_all(const std::array<int, 3> &values) {
    setting_ = true;
    for (int i = 0; i < 3; ++i) {
        sliders_[i]->setValue(values[i]);
    }
    setting_ = false;
    // Needed even after the loop: a slider already at its value emits nothing, but UNDO may still
    // have to change.
    show_numbers();
}

void BallColourControls::undo() {
    if (!before_last_) {
        return;
    }
    // Copied out and cleared first, so that set_all ends with UNDO disabled: there is one step
    // back and no redo.
    const std::array<int, 3> back = *before_last_;
    before_last_.reset();
    set_all(back);
}

void BallColourControls::set_defaults() {
    before_last_ = current_;
    set_all(defaults);
}

PickOutcome BallColourControls::click_at(const QPoint &at) {
    const cv::Rect region = field_region(cv::Size(last_frame_.cols, last_frame_.rows));
    ColourPick pick;
    // The picture fills the label whatever its size or the page's scale: the click's share of
    // the label's width and height is its share of the field region.
    if (!region.empty() && video_label_->width() > 0 && video_label_->height() > 0) {
        // In a label 640 wide over a region 320 wide, a click at x 200 gives 200 * 320 / 640 =
        // 100. Multiplying first matters, as 200 / 640 is 0 in whole numbers. A click inside the
        // label, at most width - 1, stays below the region's width.
        const cv::Point in_region(at.x() * region.width / video_label_->width(),
                                  at.y() * region.height / video_label_->height());
        pick = pick_ball_colour(last_frame_, in_region, upper_);
    }
    switch (pick.outcome) {
    case PickOutcome::picked:
        // Remembered only for a pick that succeeds, so a failed click leaves the earlier step
        // there to undo.
        before_last_ = current_;
        set_all(pick.lower);
        tell(tr("Ball colour taken: hue %1, saturation %2, brightness %3 and up.")
                 .arg(pick.lower[0])
                 .arg(pick.lower[1])
                 .arg(pick.lower[2]));
        break;
    case PickOutcome::not_ball:
        tell(tr("Not the ball's colour: nothing changed. Click on the ball."));
        break;
    case PickOutcome::too_small:
        tell(tr("Only a speck of that colour: nothing changed. Click on the ball."));
        break;
    case PickOutcome::too_large:
        tell(tr("That colour covers more than a ball: nothing changed."));
        break;
    case PickOutcome::outside:
        tell(tr("No camera picture here: nothing changed."));
        break;
    }
    return pick.outcome;
}

// In a label 480 high the note's top is at 480 - 30 - 34 = 416, which leaves the lowest 30 rows
// clear.
void BallColourControls::tell(const QString &text) {
    // Placed as the label is now, whatever size the page gives it.
    note_->setGeometry(0, video_label_->height() - note_above_bottom - note_height,
                       video_label_->width(), note_height);
    note_->setText(text);
    note_->show();
    note_->raise();
    // Starting a running timer begins its interval again, so a new text gets its full 2.5 seconds
    // even if it replaces another.
    note_timer_->start();
}

bool BallColourControls::eventFilter(QObject *watched, QEvent *event) {
    // The flags are held by reference, so the view at the moment of the press decides. A press
    // that is used ends here; other events, and other mouse buttons, go on to the label.
    if (watched == video_label_ && event->type() == QEvent::MouseButtonPress &&
        flags_.cam_flag == CameraView::mask) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            click_at(mouse->pos());
            return true;
        }
    }
    return false;
}
