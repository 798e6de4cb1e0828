#pragma once

#include "camera/frame.h"
#include "common/board_state.h"
#include "common/match_state.h"
#include "console/match_sounds.h"
#include "console/overlay_dialog.h"
#include "console/page_memory.h"
#include "console/settings_store.h"
#include "vision/ball_follower.h"
#include "vision/frame_step.h"
#include "vision/referee.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QRect>

#include <memory>

class AudienceControls;
class BallColourControls;
class FormFile;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class LinkStatusView;
class LivePicturePainter;
class MatchRecord;
class PictureCover;
class TeamNameField;
class VideoThread;

// The game page: live picture, scores, match clock, threshold sliders, view toggle, the cards
// over the live picture and the help sheet. It owns the capture worker, steps every frame it hands
// over through detection and the referee, and is the referee's console. It keeps its settings and
// the record of each match in `memory`, and takes up the match that the last run left unfinished
// there.
class WindowClass : public QMainWindow, private PageMatchFields, public RefereeConsole {
    Q_OBJECT
public:
    // Made here, not in the form: under ON/OFF.
    static constexpr QRect sound_button_place{1233, 680, 56, 56};

    WindowClass(const FormFile &form, GameFlags &flags, const PageMemory &memory);
    ~WindowClass() override;

    // RefereeConsole
    QString score_text(Team team) const override;
    void set_score_text(Team team, const QString &text) override;
    void announce(const QString &line) override;
    void pause_after_goal() override;
    // MatchLog: each event goes into the match record at once.
    void match_event(MatchEvent event, std::optional<Team> team = std::nullopt) override;

    VideoThread *camthread() const { return camthread_.get(); }
    const PageMatchFields &match_fields() const { return *this; }
    BallMatchFields &ball_fields() { return ball_fields_; }
    const BallMatchFields &ball_fields() const { return ball_fields_; }

    // The referee's step for one frame's sighting; `time_ms`: the frame's time on a clock that
    // only runs forward, the moment the camera's picture arrived.
    void referee_step(const BallSighting &sighting, std::int64_t time_ms);

    // The picture the live label shows now.
    QPixmap shown_picture() const;
    // The page's own windows and state, which the form does not hold; tests find the form's
    // widgets by their object names.
    // The cards over the live picture: the result, the prompt for the ball, the kick-off.
    QWidget *finish_dialog() const { return finish_dialog_; }
    QWidget *field_dialog() const { return field_dialog_; }
    QWidget *start_dialog() const { return start_dialog_; }
    PictureCover *picture_cover() const { return cover_; }
    // Paints the live label's picture, and can leave it to a window that paints it beneath.
    LivePicturePainter *live_picture() const { return live_picture_; }
    OverlayDialog *help_dialog() const { return help_dialog_.get(); }
    // The match as the audience's board, the live page and other watchers see it.
    const BoardState &board_state() const { return board_state_; }
    // The whistle, horns and beeps of the match, and whether they can be heard.
    const MatchSounds &sounds() const { return *sounds_; }
    // The click on the ball, the slider numbers, one step back and the defaults.
    BallColourControls *colour_controls() const { return colour_controls_; }

public slots:
    // One frame from the camera: detection, the referee's step, then the picture shown. A frame
    // without a stamp is taken as the camera's next, arrived now.
    void update_image(const Frame &frame, const FrameStamp &stamp = {});

    // Controls
    void hue_changed();
    void saturation_changed();
    void value_changed();
    void change_cam();
    void clicked_team1_up();
    void clicked_team1_down();
    void clicked_team2_up();
    void clicked_team2_down();
    void team1_change();
    void team2_change();
    // A team's name kept in its field under the robot; empty: the drawn caption again.
    void team_named();

    // Match clock
    void clicked_start();
    void timeout_run();
    void start_match_clock();
    // RESET asks first: the first press turns it into "RESET?" for a few seconds, the second
    // press within them resets.
    void press_reset();
    void clicked_reset();
    // Takes back the goal counted last, by the referee or by hand.
    void undo_goal();

    // Overlay dialogs
    void start_dialog_open() override;
    void field_dialog_open() override;
    void help();
    void close_dialog();
    void dialog_close() override;
    void finish_game();
    // The result's OK: the result card goes, the final score stays on the page until START.
    void close_result();

    // The speaker button and the M key: sound on or muted, kept for the next run.
    void toggle_sound();

    // The camera's live picture stopped or came back.
    void picture_lost();
    void picture_back();

signals:
    // The operator clicked the status while the camera refuses the login.
    void camera_login_requested();
    // A line of the match record, as written (or tried) to the file `record`, without its line
    // end.
    void record_line_written(const QByteArray &line, const QString &record);

protected:
    // The tooltips and notes again in the language switched to.
    void changeEvent(QEvent *event) override;
    // Lets Space, M and Ctrl+Z through the clock boxes, whose text field would otherwise keep
    // them from the page's shortcuts while it has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find_widgets(const FormFile &form);
    void set_tooltips();
    void check_score_label(const FormFile &form, const QLabel *label) const;
    void set_start_button_picture();
    void show_last_frame();
    void open_card(QWidget *card);
    void show_result();
    void make_cards();
    void make_notes();
    void make_shortcuts();
    void change_score_by_hand(Team team, int delta);
    void keep_settings();
    void make_name_fields(const FormFile &form, const TeamNames &names);
    TeamNames team_names() const;
    MatchMoment moment_now() const;
    void take_up(const UnfinishedMatch &match);
    void show_record_state(bool written);
    void show_record_note();
    void show_match_note();
    QString camera_pause_note() const;
    void stay_above_the_page(QDialog *dialog) const;
    void disarm_reset();
    // The audience's view is brought up to date once the operation under way is done with
    // the match state, whatever order it changes its parts in.
    void tell_audience_soon();
    // `scoring_now`: the team whose goal is being counted.
    void tell_audience(std::optional<Team> scoring_now = std::nullopt);
    void make_sound_controls();
    void set_sound_button_picture();

    GameFlags &flags_;
    BallMatchFields ball_fields_;
    FrameStep frame_step_;
    BallFollower follower_; // the ball among each frame's blobs
    // The stamp of the last frame handled: the pictures between it and the next were never
    // seen.
    long long last_frame_sequence_ = 0;
    std::unique_ptr<VideoThread> camthread_;

    QSpinBox *time_min_ = nullptr;
    QSpinBox *time_sec_ = nullptr;
    QSlider *hue_Slider_ = nullptr;
    QSlider *sat_Slider_ = nullptr;
    QSlider *val_Slider_ = nullptr;
    QLabel *hue_label_ = nullptr;
    QLabel *sat_label_ = nullptr;
    QLabel *val_label_ = nullptr;
    QLabel *team1_num_ = nullptr;
    QLabel *team2_num_ = nullptr;
    QLabel *video_label_ = nullptr;
    LivePicturePainter *live_picture_ = nullptr; // owned by the live label
    QPushButton *start_btn_ = nullptr;
    QPushButton *reset_btn_ = nullptr;
    QPushButton *change_cam_btn_ = nullptr;
    QPushButton *team1_up_btn_ = nullptr;
    QPushButton *team1_down_btn_ = nullptr;
    QPushButton *team2_up_btn_ = nullptr;
    QPushButton *team2_down_btn_ = nullptr;
    QPushButton *help_btn_ = nullptr;
    QPushButton *team1_color_btn_ = nullptr;
    QPushButton *team2_color_btn_ = nullptr;
    QPushButton *undo_btn_ = nullptr;
    std::array<TeamNameField *, 2> name_fields_{};

    QTimer *timer_ = nullptr;
    // Since the clock last started, and the seconds taken off meanwhile: a tick fired late
    // takes off every second that has gone.
    QElapsedTimer clock_running_;
    qint64 seconds_ticked_ = 0;
    PictureCover *cover_ = nullptr;
    QWidget *finish_dialog_ = nullptr;
    QPushButton *finish_btn_ = nullptr;
    QLabel *final_score_ = nullptr;
    QWidget *field_dialog_ = nullptr;
    QWidget *start_dialog_ = nullptr;
    std::unique_ptr<OverlayDialog> help_dialog_;
    QPushButton *help_ok_btn_ = nullptr;
    // The result stays on the page, its scores included, until the next START.
    bool result_on_page_ = false;
    // The match runs, but its clock waits for the first live picture.
    bool clock_waits_for_picture_ = false;
    // The camera's loss of the picture paused the running match.
    bool paused_by_camera_ = false;
    // The time left when the last live picture came.
    int time_at_last_picture_ = -1;
    // The help sheet paused the running match, and resumes it when it closes.
    bool paused_by_help_ = false;
    // The match taken up at start-up, until START or RESET: its start in local time.
    QString taken_up_at_;
    // Since when the prompt has been up with a live picture and no ball found.
    QElapsedTimer no_ball_since_;
    QTimer *reset_question_ = nullptr;
    QString reset_picture_; // the form's own, given back when the question times out
    GoalHistory goals_;

    std::unique_ptr<SettingsStore> settings_;
    bool settings_failure_told_ = false;
    // The length of the match started last, as the clock boxes held it at its start.
    int playtime_minutes_ = 0;
    int playtime_seconds_ = 0;
    std::unique_ptr<MatchRecord> record_;
    QString last_record_failure_;
    LinkStatusView *link_status_ = nullptr;
    QLabel *record_note_ = nullptr;
    std::unique_ptr<MatchSounds> sounds_;
    QPushButton *sound_btn_ = nullptr;
    // Shown when this run has no sound to play.
    QLabel *sound_note_ = nullptr;
    QLabel *match_note_ = nullptr;
    // The picture of the last frame, shown again when a card no longer covers it.
    QPixmap last_picture_;
    BoardState board_state_;
    bool audience_told_soon_ = false;
    bool camera_live_ = false;
    std::unique_ptr<AudienceControls> audience_;
    BallColourControls *colour_controls_ = nullptr; // owned by the live label
};
