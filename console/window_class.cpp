#include "console/window_class.h"

#include "camera/video_thread.h"
#include "common/form_file.h"

#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include <iostream>

namespace {

const char *const team1_pictures[] = {
    "QPushButton{border-image: url(:/image/image/Orange_tovi_L.png);}",
    "QPushButton{border-image: url(:/image/image/White_tovi_L.png);}",
    "QPushButton{border-image: url(:/image/image/Blue_tovi_L.png);}",
    "QPushButton{border-image: url(:/image/image/Green_tovi_L.png);}",
};
const char *const team2_pictures[] = {
    "QPushButton{border-image: url(:/image/image/Blue_tovi_R.png);}",
    "QPushButton{border-image: url(:/image/image/Green_tovi_R.png);}",
    "QPushButton{border-image: url(:/image/image/Orange_tovi_R.png);}",
    "QPushButton{border-image: url(:/image/image/White_tovi_R.png);}",
};
constexpr int team_picture_count = 4;
constexpr int highest_score = 99;

} // namespace

WindowClass::WindowClass(const FormFile &form, GameFlags &game_flags) : flags(game_flags) {
    form.apply_to(this);
    find_widgets(form);

    team1_color = 0;
    team2_color = 0;

    time_min->setValue(5);
    time_sec->setValue(0);
    time_min->setMaximum(60);
    time_sec->setMaximum(59);
    time_sec->setSingleStep(5);

    hue_Slider->setSingleStep(1);
    hue_Slider->setRange(0, 30);
    hue_Slider->setValue(17);
    sat_Slider->setSingleStep(1);
    sat_Slider->setRange(0, 255);
    sat_Slider->setValue(150);
    val_Slider->setSingleStep(1);
    val_Slider->setRange(0, 255);
    val_Slider->setValue(150);

    connect(hue_Slider, &QSlider::valueChanged, this, &WindowClass::hue_changed);
    connect(sat_Slider, &QSlider::valueChanged, this, &WindowClass::saturation_changed);
    connect(val_Slider, &QSlider::valueChanged, this, &WindowClass::value_changed);

    finish_dialog = std::make_unique<OverlayDialog>();
    finish_dialog->setObjectName(QStringLiteral("finish_dialog"));
    finish_btn = new QPushButton(finish_dialog.get());
    finish_btn->setObjectName(QStringLiteral("finish_btn"));

    camthread = std::make_unique<VideoThread>(flags);
    camthread->set_console(this);
    // Queued: the frame is emitted from the capture thread and must never block it.
    connect(camthread.get(), &VideoThread::change_pixmap_signal, this, &WindowClass::update_image,
            Qt::QueuedConnection);

    camthread->lower_yellow[0] = hue_Slider->value();
    camthread->lower_yellow[1] = sat_Slider->value();
    camthread->lower_yellow[2] = val_Slider->value();

    connect(start_btn, &QPushButton::clicked, this, &WindowClass::clicked_start);
    connect(reset_btn, &QPushButton::clicked, this, &WindowClass::clicked_reset);
    connect(change_cam_btn, &QPushButton::clicked, this, &WindowClass::change_cam);
    connect(team1_up_btn, &QPushButton::clicked, this, &WindowClass::clicked_team1_up);
    connect(team1_down_btn, &QPushButton::clicked, this, &WindowClass::clicked_team1_down);
    connect(team2_up_btn, &QPushButton::clicked, this, &WindowClass::clicked_team2_up);
    connect(team2_down_btn, &QPushButton::clicked, this, &WindowClass::clicked_team2_down);
    connect(help_btn, &QPushButton::clicked, this, &WindowClass::help);
    connect(team1_color_btn, &QPushButton::clicked, this, &WindowClass::team1_change);
    connect(team2_color_btn, &QPushButton::clicked, this, &WindowClass::team2_change);
    connect(finish_btn, &QPushButton::clicked, this, &WindowClass::clicked_reset);

    hue_label->setToolTip(QStringLiteral("나는 색상입니다.\n빨주노초파남보 순서입니다."));
    sat_label->setToolTip(QStringLiteral("나는 채도입니다.\n색의 진한 상태를 나타냅니다."));
    val_label->setToolTip(QStringLiteral("나는 명도입니다.\n색의 밝기를 나타냅니다."));

    user_time = 0;
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &WindowClass::timeout_run);

    field_dialog = std::make_unique<OverlayDialog>();
    field_dialog->setObjectName(QStringLiteral("field_dialog"));
    start_dialog = std::make_unique<OverlayDialog>();
    start_dialog->setObjectName(QStringLiteral("start_dialog"));
    // Escape or a close request on the help sheet does what its YES does.
    help_dialog = std::make_unique<OverlayDialog>([this] { close_dialog(); });
    help_dialog->setObjectName(QStringLiteral("help_dialog"));
    help_ok_btn = new QPushButton(help_dialog.get());
    help_ok_btn->setObjectName(QStringLiteral("help_ok_btn"));
    connect(help_ok_btn, &QPushButton::clicked, this, &WindowClass::close_dialog);

    blur_effect = new QGraphicsBlurEffect();
    blur_effect->setBlurRadius(11);
}

WindowClass::~WindowClass() {
    // Join the capture thread before anything it reports to goes away.
    camthread.reset();
    if (graphicsEffect() != blur_effect) {
        delete blur_effect;
    }
}

void WindowClass::find_widgets(const FormFile &form) {
    time_min = form.require<QSpinBox>(this, "time_min");
    time_sec = form.require<QSpinBox>(this, "time_sec");
    hue_Slider = form.require<QSlider>(this, "hue_Slider");
    sat_Slider = form.require<QSlider>(this, "sat_Slider");
    val_Slider = form.require<QSlider>(this, "val_Slider");
    hue_label = form.require<QLabel>(this, "hue_label");
    sat_label = form.require<QLabel>(this, "sat_label");
    val_label = form.require<QLabel>(this, "val_label");
    team1_num = form.require<QLabel>(this, "team1_num");
    team2_num = form.require<QLabel>(this, "team2_num");
    video_label = form.require<QLabel>(this, "video_label");
    start_btn = form.require<QPushButton>(this, "start_btn");
    reset_btn = form.require<QPushButton>(this, "reset_btn");
    change_cam_btn = form.require<QPushButton>(this, "change_cam_btn");
    team1_up_btn = form.require<QPushButton>(this, "team1_up_btn");
    team1_down_btn = form.require<QPushButton>(this, "team1_down_btn");
    team2_up_btn = form.require<QPushButton>(this, "team2_up_btn");
    team2_down_btn = form.require<QPushButton>(this, "team2_down_btn");
    help_btn = form.require<QPushButton>(this, "help_btn");
    team1_color_btn = form.require<QPushButton>(this, "team1_color_btn");
    team2_color_btn = form.require<QPushButton>(this, "team2_color_btn");
    check_score_label(form, team1_num);
    check_score_label(form, team2_num);
}

void WindowClass::check_score_label(const FormFile &form, const QLabel *label) const {
    static const QRegularExpression score(QStringLiteral("^(0|[1-9][0-9]?)$"));
    if (!score.match(label->text()).hasMatch()) {
        throw StartupError(
            QStringLiteral("%1: label '%2' holds '%3', expected a score from 0 to 99")
                .arg(form.path(), label->objectName(), label->text())
                .toStdString());
    }
}

void WindowClass::update_image(const Frame &frame) {
    const QPixmap picture = camthread->convert_cv_qt(frame);
    video_label->setPixmap(picture);
    video_label->setScaledContents(true);
    camthread->frame_handled();
}

void WindowClass::hue_changed() {
    camthread->lower_yellow[0] = hue_Slider->value();
}
void WindowClass::saturation_changed() {
    camthread->lower_yellow[1] = sat_Slider->value();
}
void WindowClass::value_changed() {
    camthread->lower_yellow[2] = val_Slider->value();
}

void WindowClass::change_cam() {
    flags.cam_flag = flags.cam_flag == CameraView::colour ? CameraView::mask : CameraView::colour;
    change_cam_btn->setStyleSheet(
        flags.cam_flag == CameraView::mask
            ? QStringLiteral(
                  "QPushButton{border-image: url(:/image/image/Change_camera_button.png);}")
            : QStringLiteral("QPushButton{border-image: url(:/image/image/camera_change.png);}"));
}

void WindowClass::change_score(QLabel *label, int &counter, int delta) {
    label->setText(QString::number(label->text().toInt() + delta));
    counter += delta;
    const int shown = label->text().toInt();
    if (shown >= highest_score) {
        label->setText(QString::number(highest_score));
        counter = highest_score;
    } else if (shown <= 0) {
        label->setText(QStringLiteral("0"));
        counter = 0;
    }
}

void WindowClass::clicked_team1_up() {
    change_score(team1_num, camthread->right_score, +1);
}
void WindowClass::clicked_team1_down() {
    change_score(team1_num, camthread->right_score, -1);
}
void WindowClass::clicked_team2_up() {
    change_score(team2_num, camthread->left_score, +1);
}
void WindowClass::clicked_team2_down() {
    change_score(team2_num, camthread->left_score, -1);
}

void WindowClass::team1_change() {
    team1_color = (team1_color + 1) % team_picture_count;
    team1_color_btn->setStyleSheet(QString::fromUtf8(team1_pictures[team1_color]));
}

void WindowClass::team2_change() {
    team2_color = (team2_color + 1) % team_picture_count;
    team2_color_btn->setStyleSheet(QString::fromUtf8(team2_pictures[team2_color]));
}

QString WindowClass::score_text(int team) const {
    return (team == 1 ? team1_num : team2_num)->text();
}

void WindowClass::set_score_text(int team, const QString &text) {
    (team == 1 ? team1_num : team2_num)->setText(text);
}

void WindowClass::announce(const QString &line) {
    // Flushed at once: a program reading through a pipe sees each event as it happens.
    std::cout << line.toStdString() << std::endl;
}

void WindowClass::pause_after_goal() {
    QThread::msleep(referee::pause_after_goal_ms);
}
