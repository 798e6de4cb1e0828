#include "console/window_class.h"

#include "camera/link_monitor.h"
#include "camera/video_thread.h"
#include "common/form_file.h"
#include "console/audience_controls.h"
#include "console/ball_colour_controls.h"
#include "console/fitting_font.h"
#include "console/lettering.h"
#include "console/link_status_view.h"
#include "console/live_picture_painter.h"
#include "console/match_record.h"
#include "console/picture_cover.h"
#include "console/team_name_field.h"
#include "console/two_digit_spin_box.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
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
constexpr int record_note_height = 30;
constexpr int match_note_height = 34;
// The match note's letters, and the room left free at either end of its strip: a long note
// gets smaller letters, so that it is never cut off there.
constexpr int match_note_points = 12;
constexpr int smallest_match_note_points = 9;
constexpr int match_note_padding = 12;
constexpr int longest_clock_seconds = 60 * 60 + 59;
// The sound controls share the view toggle's panel, the top row being the audience's: the
// speaker button, at the help button's size, below ON/OFF; the "no sound" mark above the
// spectacles.
const QRect sound_note_place(1201, 466, 120, 28);

// How long the prompt is up, with a live picture and no ball found, before the page suggests
// checking the colour band.
constexpr int no_ball_hint_ms = 5000;

} // namespace

WindowClass::WindowClass(const FormFile &form, GameFlags &game_flags, const PageMemory &memory)
    : flags_(game_flags), settings_(std::make_unique<SettingsStore>(memory.settings_file)),
      record_(std::make_unique<MatchRecord>(memory.record_folder, memory.field)) {
    form.apply_to(this, [](const QString &class_name, const QString &name, QWidget *parent) {
        const bool clock_seconds =
            name == QLatin1String("time_sec") && class_name == QLatin1String("QSpinBox");
        return clock_seconds ? new TwoDigitSpinBox(parent) : nullptr;
    });
    find_widgets(form);
    live_picture_ = new LivePicturePainter(video_label_); // owned by the label
    video_label_->setScaledContents(true);
    // A first run starts from 5:00, hue 17, saturation and value 150 and the first pictures.
    // A file that cannot be read as settings was set aside when the page's memory was read.
    const KeptSettings kept = settings_->load();

    team1_color = kept.team1_color;
    team2_color = kept.team2_color;
    // Index 0 is the form's own picture.
    if (team1_color != 0) {
        team1_color_btn_->setStyleSheet(QString::fromUtf8(team1_pictures[team1_color]));
    }
    if (team2_color != 0) {
        team2_color_btn_->setStyleSheet(QString::fromUtf8(team2_pictures[team2_color]));
    }

    make_name_fields(form, kept.team_names);

    playtime_minutes_ = kept.playtime_minutes;
    playtime_seconds_ = kept.playtime_seconds;
    time_min_->setValue(playtime_minutes_);
    time_sec_->setValue(playtime_seconds_);
    time_min_->setMaximum(60);
    time_sec_->setMaximum(59);
    time_sec_->setSingleStep(5);

    hue_Slider_->setSingleStep(1);
    hue_Slider_->setRange(0, 30);
    hue_Slider_->setValue(kept.hue);
    sat_Slider_->setSingleStep(1);
    sat_Slider_->setRange(0, 255);
    sat_Slider_->setValue(kept.saturation);
    val_Slider_->setSingleStep(1);
    val_Slider_->setRange(0, 255);
    val_Slider_->setValue(kept.value);

    connect(time_min_, qOverload<int>(&QSpinBox::valueChanged), this,
            &WindowClass::tell_audience_soon);
    connect(time_sec_, qOverload<int>(&QSpinBox::valueChanged), this,
            &WindowClass::tell_audience_soon);
    connect(hue_Slider_, &QSlider::valueChanged, this, &WindowClass::hue_changed);
    connect(sat_Slider_, &QSlider::valueChanged, this, &WindowClass::saturation_changed);
    connect(val_Slider_, &QSlider::valueChanged, this, &WindowClass::value_changed);

    camthread_ = std::make_unique<VideoThread>();
    // The referee follows one ball from the kick-off to the goal, not the largest blob.
    frame_step_.set_ball_chooser([this](const std::vector<BallFix> &blobs) {
        return follower_.choose(blobs, ball_fields_.referee_state() == RefereeState::in_play);
    });
    // Queued: the frame is emitted from the capture thread and must never block it.
    connect(camthread_.get(), &VideoThread::change_pixmap_signal, this, &WindowClass::update_image,
            Qt::QueuedConnection);
    connect(&camthread_->link_monitor(), &LinkMonitor::picture_lost, this,
            &WindowClass::picture_lost);
    connect(&camthread_->link_monitor(), &LinkMonitor::picture_back, this,
            &WindowClass::picture_back);

    ball_fields_.lower_yellow[0] = hue_Slider_->value();
    ball_fields_.lower_yellow[1] = sat_Slider_->value();
    ball_fields_.lower_yellow[2] = val_Slider_->value();
    colour_controls_ = new BallColourControls(video_label_, {hue_Slider_, sat_Slider_, val_Slider_},
                                              flags_, ball_fields_.upper_yellow);

    connect(start_btn_, &QPushButton::clicked, this, &WindowClass::clicked_start);
    connect(reset_btn_, &QPushButton::clicked, this, &WindowClass::press_reset);
    connect(change_cam_btn_, &QPushButton::clicked, this, &WindowClass::change_cam);
    connect(team1_up_btn_, &QPushButton::clicked, this, &WindowClass::clicked_team1_up);
    connect(team1_down_btn_, &QPushButton::clicked, this, &WindowClass::clicked_team1_down);
    connect(team2_up_btn_, &QPushButton::clicked, this, &WindowClass::clicked_team2_up);
    connect(team2_down_btn_, &QPushButton::clicked, this, &WindowClass::clicked_team2_down);
    connect(help_btn_, &QPushButton::clicked, this, &WindowClass::help);
    connect(team1_color_btn_, &QPushButton::clicked, this, &WindowClass::team1_change);
    connect(team2_color_btn_, &QPushButton::clicked, this, &WindowClass::team2_change);
    connect(undo_btn_, &QPushButton::clicked, this, &WindowClass::undo_goal);

    user_time = 0;
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("match_clock"));
    // Never early, so that a tick's second has always gone when it fires.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &WindowClass::timeout_run);

    // Made in the order they lie, bottom first: the cards over the live picture, then what
    // the camera link and the match have to say, readable above them.
    make_cards();
    // Escape or a close request on the help sheet does what its YES does.
    help_dialog_ = std::make_unique<OverlayDialog>([this] { close_dialog(); });
    help_dialog_->setObjectName(QStringLiteral("help_dialog"));
    help_ok_btn_ = new QPushButton(help_dialog_.get());
    help_ok_btn_->setObjectName(QStringLiteral("help_ok_btn"));
    connect(help_ok_btn_, &QPushButton::clicked, this, &WindowClass::close_dialog);

    link_status_ = new LinkStatusView(video_label_, camthread_->link_monitor());
    connect(link_status_, &LinkStatusView::login_requested, this,
            &WindowClass::camera_login_requested);
    make_notes();
    make_shortcuts();
    set_tooltips();

    reset_picture_ = reset_btn_->styleSheet();
    reset_question_ = new QTimer(this);
    reset_question_->setSingleShot(true);
    connect(reset_question_, &QTimer::timeout, this, &WindowClass::disarm_reset);

    audience_ = std::make_unique<AudienceControls>(this, board_state_, memory.settings_file,
                                                   memory.record_folder);
    sounds_ = std::make_unique<MatchSounds>(kept.sound_muted == 1);
    make_sound_controls();

    if (memory.last_match.unfinished) {
        take_up(*memory.last_match.unfinished);
    }
    tell_audience();
}

WindowClass::~WindowClass() {
    // Join the capture thread before anything it reports to goes away.
    camthread_.reset();
}

void WindowClass::make_cards() {
    cover_ = new PictureCover(video_label_);
    field_dialog_ = cover_->add_card(QStringLiteral("field_dialog"));
    start_dialog_ = cover_->add_card(QStringLiteral("start_dialog"));
    finish_dialog_ = cover_->add_card(QStringLiteral("finish_dialog"));

    // The result's lower band, left empty by its picture, holds the final score and its OK.
    const QSize card = finish_dialog_->size();
    const qreal scale = card.height() / qreal(PictureCover::card_picture_size.height());
    // Its first rows, rounded up, and a little more, so that nothing reaches out of the band.
    const int band_top =
        int(std::ceil((PictureCover::card_picture_size.height() - 121) * scale)) + 2;
    const QSize ok(qRound(146 * scale), qRound(56 * scale));
    finish_btn_ = new QPushButton(finish_dialog_);
    finish_btn_->setObjectName(QStringLiteral("finish_btn"));
    finish_btn_->setGeometry(card.width() - ok.width() - 24,
                             band_top + (card.height() - band_top - ok.height()) / 2, ok.width(),
                             ok.height());
    finish_btn_->setCursor(Qt::PointingHandCursor);
    finish_btn_->setFocusPolicy(Qt::NoFocus);
    connect(finish_btn_, &QPushButton::clicked, this, &WindowClass::close_result);
    final_score_ = new QLabel(finish_dialog_);
    final_score_->setObjectName(QStringLiteral("final_score"));
    final_score_->setGeometry(16, band_top, finish_btn_->x() - 24, card.height() - band_top);
    final_score_->setAlignment(Qt::AlignCenter);
    // The card's own sheet would stretch its picture over the label too.
    final_score_->setStyleSheet(
        QStringLiteral("QLabel{border-image: none; background: transparent; color: #522500;}"));
    final_score_->setFont(lettering_in_points(24));
}

void WindowClass::make_notes() {
    const QRect picture = video_label_->geometry();
    // A strip along the bottom of the live picture, above it and the camera's own notes.
    record_note_ = new QLabel(video_label_->parentWidget());
    record_note_->setObjectName(QStringLiteral("record_note"));
    record_note_->setGeometry(picture.x(), picture.bottom() + 1 - record_note_height,
                              picture.width(), record_note_height);
    record_note_->setStyleSheet(QStringLiteral(
        "QLabel{color: #FFFFFF; background-color: rgba(82, 37, 0, 220); padding: 0 12px;"
        " border-bottom-left-radius: 6px; border-bottom-right-radius: 6px;}"));
    record_note_->setFont(lettering_in_points(11));
    record_note_->hide();

    // A strip along the top of the live picture, in the page's yellow.
    match_note_ = new QLabel(video_label_->parentWidget());
    match_note_->setObjectName(QStringLiteral("match_note"));
    match_note_->setGeometry(picture.x(), picture.y(), picture.width(), match_note_height);
    match_note_->setAlignment(Qt::AlignCenter);
    match_note_->setStyleSheet(
        QStringLiteral("QLabel{color: #522500; background-color: rgba(255, 216, 3, 240);"
                       " padding: 0 %1px; border-top-left-radius: 6px;"
                       " border-top-right-radius: 6px;}")
            .arg(match_note_padding));
    match_note_->setFont(lettering_in_points(match_note_points));
    match_note_->hide();
}

void WindowClass::make_shortcuts() {
    connect(new QShortcut(QKeySequence(Qt::Key_Space), this), &QShortcut::activated, this,
            &WindowClass::clicked_start);
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this,
            &WindowClass::undo_goal);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &WindowClass::help);
    // The clock boxes would take Space, M and Ctrl+Z for their text.
    time_min_->installEventFilter(this);
    time_sec_->installEventFilter(this);
}

bool WindowClass::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride &&
        (watched == time_min_ || watched == time_sec_)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = key->modifiers() == Qt::NoModifier;
        // Not taken: the clock boxes hold digits only, and the page's shortcuts take the key.
        if ((plain && (key->key() == Qt::Key_Space || key->key() == Qt::Key_M)) ||
            key->matches(QKeySequence::Undo)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void WindowClass::find_widgets(const FormFile &form) {
    time_min_ = form.require<QSpinBox>(this, "time_min");
    time_sec_ = form.require<QSpinBox>(this, "time_sec");
    hue_Slider_ = form.require<QSlider>(this, "hue_Slider");
    sat_Slider_ = form.require<QSlider>(this, "sat_Slider");
    val_Slider_ = form.require<QSlider>(this, "val_Slider");
    hue_label_ = form.require<QLabel>(this, "hue_label");
    sat_label_ = form.require<QLabel>(this, "sat_label");
    val_label_ = form.require<QLabel>(this, "val_label");
    team1_num_ = form.require<QLabel>(this, "team1_num");
    team2_num_ = form.require<QLabel>(this, "team2_num");
    video_label_ = form.require<QLabel>(this, "video_label");
    start_btn_ = form.require<QPushButton>(this, "start_btn");
    reset_btn_ = form.require<QPushButton>(this, "reset_btn");
    change_cam_btn_ = form.require<QPushButton>(this, "change_cam_btn");
    team1_up_btn_ = form.require<QPushButton>(this, "team1_up_btn");
    team1_down_btn_ = form.require<QPushButton>(this, "team1_down_btn");
    team2_up_btn_ = form.require<QPushButton>(this, "team2_up_btn");
    team2_down_btn_ = form.require<QPushButton>(this, "team2_down_btn");
    help_btn_ = form.require<QPushButton>(this, "help_btn");
    team1_color_btn_ = form.require<QPushButton>(this, "team1_color_btn");
    team2_color_btn_ = form.require<QPushButton>(this, "team2_color_btn");
    undo_btn_ = form.require<QPushButton>(this, "undo_btn");
    check_score_label(form, team1_num_);
    check_score_label(form, team2_num_);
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

void WindowClass::update_image(const Frame &frame, const FrameStamp &stamp) {
    // The referee judges by when the camera took the frame and by the frames it did not see,
    // not by when the page got round to it: after a stall of the page the ball has travelled
    // on over every picture replaced meanwhile.
    const std::int64_t time_ms = stamp.sequence > 0 ? stamp.arrived_ms : frame_clock_ms();
    const long long frames_missed =
        stamp.sequence > last_frame_sequence_ && last_frame_sequence_ > 0
            ? stamp.sequence - last_frame_sequence_ - 1
            : 0;
    if (stamp.sequence > 0) {
        last_frame_sequence_ = stamp.sequence;
    }
    follower_.frames_missed(frames_missed);
    time_at_last_picture_ = user_time;
    if (clock_waits_for_picture_) {
        clock_waits_for_picture_ = false;
        start_match_clock();
    }
    FramePicture shown = frame_step_.convert_cv_qt(frame, ball_fields_.lower_yellow,
                                                   ball_fields_.upper_yellow, flags_.cam_flag);
    shown.sighting.frames_missed_before = frames_missed;
    // Before the picture is shown: a card the referee opens, or its pause after a goal,
    // comes before this frame.
    referee_step(shown.sighting, time_ms);
    last_picture_ = shown.picture;
    // Under a card the picture is shown blurred, and the sharp one beneath is not drawn.
    if (cover_->isVisible()) {
        cover_->show_behind(shown.picture);
    } else {
        show_last_frame();
    }
    if (ball_fields_.ball_seen_last_frame || !cover_->is_open(field_dialog_)) {
        no_ball_since_.restart();
    }
    show_match_note();
    colour_controls_->frame_shown(frame);
    camthread_->frame_handled();
    camera_live_ = true;
    tell_audience();
}

void WindowClass::show_last_frame() {
    if (!last_picture_.isNull()) {
        live_picture_->show(last_picture_);
    }
}

void WindowClass::referee_step(const BallSighting &sighting, std::int64_t time_ms) {
    referee::step(ball_fields_, flags_, sighting, time_ms, *this);
}

QPixmap WindowClass::shown_picture() const {
    return live_picture_->picture();
}

void WindowClass::hue_changed() {
    ball_fields_.lower_yellow[0] = hue_Slider_->value();
    keep_settings();
}
void WindowClass::saturation_changed() {
    ball_fields_.lower_yellow[1] = sat_Slider_->value();
    keep_settings();
}
void WindowClass::value_changed() {
    ball_fields_.lower_yellow[2] = val_Slider_->value();
    keep_settings();
}

void WindowClass::change_cam() {
    flags_.cam_flag = flags_.cam_flag == CameraView::colour ? CameraView::mask : CameraView::colour;
    change_cam_btn_->setStyleSheet(
        flags_.cam_flag == CameraView::mask
            ? QStringLiteral(
                  "QPushButton{border-image: url(:/image/image/Change_camera_button.png);}")
            : QStringLiteral("QPushButton{border-image: url(:/image/image/camera_change.png);}"));
    const bool was_covered = cover_->isVisible();
    cover_->step_aside(flags_.cam_flag == CameraView::mask);
    // The sharp picture beneath was not drawn while the cards covered it.
    if (was_covered && !cover_->isVisible()) {
        show_last_frame();
    }
}

void WindowClass::change_score_by_hand(Team team, int delta) {
    const int before = score_text(team).toInt();
    if (change_score(ball_fields_, *this, team, delta, MatchEvent::score, *this) > before) {
        goals_.counted({team, MatchEvent::score});
    }
}

void WindowClass::clicked_team1_up() {
    change_score_by_hand(Team::team1, +1);
}
void WindowClass::clicked_team1_down() {
    change_score_by_hand(Team::team1, -1);
}
void WindowClass::clicked_team2_up() {
    change_score_by_hand(Team::team2, +1);
}
void WindowClass::clicked_team2_down() {
    change_score_by_hand(Team::team2, -1);
}

void WindowClass::undo_goal() {
    const std::optional<CountedGoal> undone =
        undo_last_goal(flags_, ball_fields_, *this, goals_, *this);
    // The goal's own card goes with it.
    if (undone && undone->cause == MatchEvent::goal) {
        cover_->close(field_dialog_);
        show_last_frame();
    }
    tell_audience_soon();
}

void WindowClass::team1_change() {
    team1_color = (team1_color + 1) % team_picture_count;
    team1_color_btn_->setStyleSheet(QString::fromUtf8(team1_pictures[team1_color]));
    keep_settings();
}

void WindowClass::team2_change() {
    team2_color = (team2_color + 1) % team_picture_count;
    team2_color_btn_->setStyleSheet(QString::fromUtf8(team2_pictures[team2_color]));
    keep_settings();
}

void WindowClass::make_name_fields(const FormFile &form, const TeamNames &names) {
    const std::array<Team, 2> teams{Team::team1, Team::team2};
    for (int i = 0; i < 2; ++i) {
        const QByteArray caption = QByteArray("team") + QByteArray::number(i + 1) + "_caption";
        name_fields_[i] =
            new TeamNameField(form.require<QLabel>(this, caption.constData()), teams[i]);
        name_fields_[i]->set_name(names[i]);
        connect(name_fields_[i], &TeamNameField::name_chosen, this, &WindowClass::team_named);
    }
    // Between matches nothing is written: the names go into the next start.
    record_->name_teams(team_names(), {});
}

TeamNames WindowClass::team_names() const {
    return {name_fields_[0]->name(), name_fields_[1]->name()};
}

void WindowClass::team_named() {
    show_record_state(record_->name_teams(team_names(), moment_now()));
    keep_settings();
}

void WindowClass::make_sound_controls() {
    sound_btn_ = new QPushButton(centralWidget());
    sound_btn_->setObjectName(QStringLiteral("sound_btn"));
    sound_btn_->setGeometry(sound_button_place);
    sound_btn_->setCursor(Qt::PointingHandCursor);
    sound_btn_->setFocusPolicy(Qt::NoFocus);
    sound_btn_->setToolTip(tr("Sound on or off (M)"));
    set_sound_button_picture();
    connect(sound_btn_, &QPushButton::clicked, this, &WindowClass::toggle_sound);
    auto *mute_key = new QShortcut(QKeySequence(Qt::Key_M), this);
    connect(mute_key, &QShortcut::activated, this, &WindowClass::toggle_sound);

    sound_note_ = new QLabel(tr("no sound"), centralWidget());
    sound_note_->setObjectName(QStringLiteral("sound_note"));
    sound_note_->setGeometry(sound_note_place);
    sound_note_->setAlignment(Qt::AlignCenter);
    sound_note_->setStyleSheet(
        QStringLiteral("QLabel{color: #FFFFFF; background-color: #B79501; border-radius: 14px;}"));
    sound_note_->setFont(lettering_in_points(11));
    sound_note_->setToolTip(tr("No sound device or sound server answered: the match goes on "
                               "without sound."));
    sound_note_->hide();
    connect(sounds_.get(), &MatchSounds::unavailable, sound_note_, &QLabel::show);
}

void WindowClass::set_sound_button_picture() {
    sound_btn_->setStyleSheet(
        sounds_->muted()
            ? QStringLiteral("QPushButton{border-image: url(:/image/image/Sound_off.png);}")
            : QStringLiteral("QPushButton{border-image: url(:/image/image/Sound_on.png);}"));
}

void WindowClass::toggle_sound() {
    sounds_->set_muted(!sounds_->muted());
    set_sound_button_picture();
    keep_settings();
}

void WindowClass::keep_settings() {
    tell_audience_soon();
    KeptSettings kept;
    kept.hue = hue_Slider_->value();
    kept.saturation = sat_Slider_->value();
    kept.value = val_Slider_->value();
    kept.team1_color = team1_color;
    kept.team2_color = team2_color;
    kept.playtime_minutes = playtime_minutes_;
    kept.playtime_seconds = playtime_seconds_;
    kept.sound_muted = sounds_->muted() ? 1 : 0;
    kept.team_names = team_names();
    // Told once: the match goes on, and a slider dragged would repeat it many times a second.
    if (!settings_->save(kept) && !settings_failure_told_) {
        std::cerr << "vexlo-cup: the settings cannot be saved in "
                  << settings_->file().toStdString() << std::endl;
        settings_failure_told_ = true;
    }
}

void WindowClass::take_up(const UnfinishedMatch &match) {
    restore_match(flags_, ball_fields_, *this, match.moment.team1, match.moment.team2,
                  static_cast<LastScorer>(std::clamp(match.last_scorer, 0, 2)));
    goals_ = GoalHistory(match.goals);
    user_time = std::clamp(match.moment.seconds_left, 0, longest_clock_seconds);
    time_min_->setValue(user_time / 60);
    time_sec_->setValue(user_time % 60);
    set_start_button_picture();
    // The operator's own clock reads local time.
    taken_up_at_ = match.begun.isValid()
                       ? match.begun.toLocalTime().toString(QStringLiteral("HH:mm"))
                       : QStringLiteral("?");
    show_match_note();
    // The match's own names, should they differ from the ones kept last.
    if (match.names) {
        for (int i = 0; i < 2; ++i) {
            name_fields_[i]->set_name((*match.names)[i]);
        }
        record_->name_teams(team_names(), {});
    }
    show_record_state(
        record_->go_on_in(match.path, match.match_id,
                          {user_time, team1_num_->text().toInt(), team2_num_->text().toInt()}));
}

void WindowClass::match_event(MatchEvent event, std::optional<Team> team) {
    const MatchMoment moment = moment_now();
    const int team_number = team ? static_cast<int>(*team) : 0;
    sounds_->hear(event, moment);
    if (event == MatchEvent::goal && team) {
        goals_.counted({*team, MatchEvent::goal});
        board_state_.add_goal(*team, moment.seconds_left);
        // Out before the record waits for the disk and the referee pauses after the goal.
        tell_audience(team);
    } else if (event == MatchEvent::start || event == MatchEvent::reset) {
        board_state_.clear_goals();
    }
    // A correction under the result card also writes the corrected result.
    show_record_state(event == MatchEvent::start ? record_->begin(event, moment)
                                                 : record_->write(event, moment, team_number));
    for (const QByteArray &line : record_->last_lines()) {
        emit record_line_written(line, record_->path());
    }
    tell_audience_soon();
}

MatchMoment WindowClass::moment_now() const {
    // A match started at 0:00 ticks once to -1 before it ends; no time is left either way.
    return {std::max(user_time, 0), team1_num_->text().toInt(), team2_num_->text().toInt()};
}

void WindowClass::tell_audience_soon() {
    if (audience_told_soon_) {
        return;
    }
    audience_told_soon_ = true;
    QMetaObject::invokeMethod(
        this, [this] { tell_audience(); }, Qt::QueuedConnection);
}

void WindowClass::tell_audience(std::optional<Team> scoring_now) {
    audience_told_soon_ = false;
    BoardView view;
    view.phase = board_phase(flags_, ball_fields_.referee_state(), cover_->is_open(start_dialog_));
    // Between matches the clock boxes hold the length of the next one.
    view.seconds_left = view.phase == BoardPhase::idle
                            ? time_min_->value() * 60 + time_sec_->value()
                            : std::max(user_time, 0);
    view.running = flags_.cam_calibration_flag == MatchPhase::running;
    view.scores = {team1_num_->text().toInt(), team2_num_->text().toInt()};
    view.colours = {team_colour_name(Team::team1, team1_color),
                    team_colour_name(Team::team2, team2_color)};
    view.names = team_names();
    view.scorer = static_cast<int>(flags_.text_flag);
    // Told while the goal is being counted: the referee names the scorer and waits for the
    // ball only once it is done.
    if (scoring_now) {
        view.phase = BoardPhase::goal;
        view.scorer = static_cast<int>(*scoring_now);
    }
    view.camera_live = camera_live_;
    board_state_.show(view);
}

void WindowClass::set_tooltips() {
    // The second lines say what the sliders set: the lowest values that count as the ball.
    hue_label_->setToolTip(
        tr("I am the hue.\nThe lowest hue that counts as the ball (0 red to 30 yellow)."));
    sat_label_->setToolTip(tr("I am the saturation.\nThe lowest saturation (depth of colour) "
                              "that counts as the ball."));
    val_label_->setToolTip(tr("I am the value.\nThe lowest brightness that counts as the ball."));
    start_btn_->setToolTip(tr("START / STOP the match clock (Space)"));
    reset_btn_->setToolTip(tr("RESET: press twice to end the match"));
    undo_btn_->setToolTip(tr("Undo the last goal (Ctrl+Z)"));
    help_btn_->setToolTip(tr("Help (F1)"));
}

void WindowClass::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        set_tooltips();
        colour_controls_->retranslate();
        if (!record_note_->isHidden()) {
            show_record_note();
        }
        show_match_note();
        if (paused_by_camera_) {
            link_status_->set_match_note(camera_pause_note());
        }
    }
}

QString WindowClass::camera_pause_note() const {
    return tr("The match clock is paused. Press START once the picture is back.");
}

void WindowClass::show_match_note() {
    QString note;
    const MatchPhase phase = flags_.cam_calibration_flag;
    if (!taken_up_at_.isEmpty()) {
        note = tr("Match of %1 taken up: START goes on, RESET starts a new one").arg(taken_up_at_);
    } else if (clock_waits_for_picture_) {
        note = tr("The clock starts with the first picture from the camera");
    } else if (phase == MatchPhase::paused) {
        note = paused_by_camera_ ? tr("PAUSED: the camera's picture was lost. START goes on")
                                 : tr("PAUSED");
    } else if (phase == MatchPhase::running && cover_->is_open(field_dialog_) &&
               no_ball_since_.isValid() && no_ball_since_.elapsed() >= no_ball_hint_ms) {
        note = tr("No ball seen: press ON/OFF to check the colour");
    }
    if (note != match_note_->text()) {
        match_note_->setFont(fitting_font(note, match_note_->width() - 2 * match_note_padding,
                                          match_note_points, smallest_match_note_points,
                                          lettering_in_points, match_note_));
        match_note_->setText(note);
    }
    match_note_->setVisible(!note.isEmpty());
}

void WindowClass::show_record_state(bool written) {
    if (written) {
        record_note_->hide();
        return;
    }
    // The console line is for whoever reads the program's output: always in English.
    const QString line = QStringLiteral("Match record not saved: ") + record_->error();
    if (last_record_failure_ != line) {
        // Once for each new reason, not for every line that fails the same way.
        std::cerr << "vexlo-cup: " << line.toStdString() << std::endl;
        last_record_failure_ = line;
    }
    show_record_note();
    record_note_->show();
    record_note_->raise();
}

void WindowClass::show_record_note() {
    record_note_->setToolTip(tr("Match record not saved: %1").arg(record_->short_error()) +
                             QLatin1Char('\n') + record_->error_place());
    record_note_->setText(record_note_->fontMetrics().elidedText(
        tr("Match record not saved: %1").arg(record_->short_error()), Qt::ElideRight,
        record_note_->contentsRect().width() - 24));
}

void WindowClass::picture_lost() {
    camera_live_ = false;
    match_event(MatchEvent::camera_lost);
    // The referee cannot see: the clock must not run meanwhile.
    if (flags_.cam_calibration_flag == MatchPhase::running) {
        timer_->stop();
        clock_waits_for_picture_ = false;
        // The picture counts as lost a few seconds after the last one came: those seconds
        // the referee was blind too, and the clock gives them back.
        if (time_at_last_picture_ > user_time) {
            user_time = time_at_last_picture_;
            time_min_->setValue(user_time / 60);
            time_sec_->setValue(user_time % 60);
        }
        pause_match(flags_, *this, MatchEvent::camera_pause);
        paused_by_camera_ = true;
        set_start_button_picture();
        link_status_->set_match_note(camera_pause_note());
    }
    show_match_note();
}

void WindowClass::picture_back() {
    match_event(MatchEvent::camera_back);
    link_status_->set_match_note(QString());
}

QString WindowClass::score_text(Team team) const {
    return (team == Team::team1 ? team1_num_ : team2_num_)->text();
}

void WindowClass::set_score_text(Team team, const QString &text) {
    (team == Team::team1 ? team1_num_ : team2_num_)->setText(text);
    // A score corrected under the result changes the result with it.
    if (cover_->is_open(finish_dialog_)) {
        show_result();
    }
}

void WindowClass::announce(const QString &line) {
    // Flushed at once: a program reading through a pipe sees each event as it happens.
    std::cout << line.toStdString() << std::endl;
}

void WindowClass::pause_after_goal() {
    QThread::msleep(referee::pause_after_goal_ms);
}
