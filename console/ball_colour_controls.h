#pragma once

#include "camera/frame.h"
#include "common/match_state.h"
#include "vision/ball_colour_pick.h"

#include <QObject>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

// The ball colour's controls around the three threshold sliders: a number beside each slider,
// a click on the ball in the live picture that sets the three lower values from its colours
// while the colour view is on, one step back, and the defaults. The sliders stay the page's:
// every change goes through them, so the page's own handlers keep the lower bound.
class BallColourControls : public QObject {
    Q_OBJECT
public:
    using Sliders = std::array<QSlider *, 3>; // hue, saturation, value
    static constexpr std::array<int, 3> defaults{17, 150, 150};

    // `upper`: the band's upper bound, read at each click. `flags`: the view shown.
    BallColourControls(QLabel *video_label, const Sliders &sliders, const GameFlags &flags,
                       const std::array<int, 3> &upper);

    // The frame whose picture the live label shows now: a click picks from it.
    void frame_shown(const Frame &frame) { last_frame_ = frame; }

    // A click at `at` in the live label's own coordinates; what it did.
    PickOutcome click_at(const QPoint &at);
    void undo();
    void set_defaults();
    // The texts again in the language switched to.
    void retranslate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void slider_moved(int index, int value);
    void set_all(const std::array<int, 3> &values);
    void tell(const QString &text);
    void show_numbers();

    QLabel *video_label_;
    Sliders sliders_;
    const GameFlags &flags_;
    const std::array<int, 3> &upper_;
    Frame last_frame_;
    std::array<int, 3> current_{};
    // The values before the last click, drag or other change; none once taken back.
    std::optional<std::array<int, 3>> before_last_;
    bool setting_ = false;
    std::array<QLabel *, 3> numbers_{};
    QPushButton *undo_btn_ = nullptr;
    QPushButton *defaults_btn_ = nullptr;
    QLabel *note_ = nullptr;
    QTimer *note_timer_ = nullptr;
};
