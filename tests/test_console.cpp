/*
 * Drives the whole game page as an operator and a camera would, and checks what it shows against
 * its counters, flags and written record. Each test builds a GamePage, which loads the shipped
 * form, reads kept settings and match records from a private memory and shows the page. Clicks,
 * keys, frames, sightings and clock ticks then go in one by one, so the order of calls is the
 * course of the match. Page and test share one `flags` object. Whatever a later run is to take up
 * must be in the memory before that run's page is built.
 */
#include "camera/link_monitor.h"
#include "camera/video_thread.h"
#include "common/form_file.h"
#include "console/link_status_view.h"
#include "console/match_record.h"
#include "console/match_record_reader.h"
#include "console/picture_cover.h"
#include "console/settings_store.h"
#include "console/window_class.h"
#include "resources/artwork.h"
#include "resources/language.h"
#include "tests/support/field_frames.h"
#include "tests/support/match_codes.h"
#include "tests/support/sightings.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsBlurEffect>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Worn by the start button while a press would start or resume the match. The tests compare the
// whole style sheet as text, so a change of one space or bracket in the page has to be made here
// too.
const QString start_picture =
    QStringLiteral("QPushButton{border-image: url(:/image/image/Start_button.png);}");
// Worn while the match runs. It also outlasts the end of the match: when the clock runs out the
// button keeps this picture until the result is closed or the match is reset.
const QString stop_picture =
    QStringLiteral("QPushButton{border-image: url(:/image/image/Stop_button.png);}");

// One page together with what it needs to live. The order of the members matters: C++ builds them
// from top to bottom and destroys them from bottom to top, so the memory and the flags exist
// before the page that uses them and are still there while it is torn down. `flags` is the page's
// own state, not a snapshot: tests write to it to put the page in a state and read it back after a
// step.
struct GamePage {
    test_support::PrivatePageMemory own_memory;
    GameFlags flags;
    std::unique_ptr<WindowClass> page;

    // Kept settings and match records in `memory`, or in a folder of the page's own.
    explicit GamePage(const test_support::PrivatePageMemory *memory = nullptr) {
        // The form that ships with the program is used, so the object names asked for in widget()
        // are those of the real page, and a control renamed in the form stops the tests that use
        // it.
        const FormFile form =
            FormFile::read(test_support::shipped_form(QStringLiteral("untitled.ui")));
        // The memory is read here, once, while the page is built. A test that wants a kept setting
        // or an unfinished match to come back writes it first and then constructs the GamePage.
        // Passing the same memory to two pages in turn plays two runs of the program; without one,
        // `own_memory` keeps the page apart from every other test.
        page = std::make_unique<WindowClass>(form, flags, (memory ? memory : &own_memory)->read());
        page->show();
    }
    // Some tests end with the help sheet still up, and a failed check leaves its test function at
    // once. The sheet is a modal window of its own, so it is closed here, while `page` still
    // exists, rather than left to take the input from the next test's page.
    ~GamePage() { page->help_dialog()->close(); }
    WindowClass *operator->() const { return page.get(); }
    // The page's child `name`: a widget of the form by its object name, or the match clock.
    template <class Child> Child *widget(const char *name) const {
        // The search needs both the name and the class to match: "time_min" asked for as a QLabel
        // is not found although a spin box has that name. It goes through all levels of children,
        // so a control may move to another container in the form without a change here.
        auto *found = page->findChild<Child *>(QString::fromLatin1(name));
        if (!found) {
            // Ends the whole run with the name in the message. A null pointer handed back would
            // crash at the caller instead, with nothing to say which control was meant.
            qFatal("the game page has no %s named %s", Child::staticMetaObject.className(), name);
        }
        return found;
    }
    // The timer behind the countdown. Tests look at it to see whether time is really running,
    // which the match phase alone does not tell: a match waiting for its first picture is in the
    // running phase with this timer idle.
    QTimer *match_clock() const { return widget<QTimer>("match_clock"); }
    // One frame's sighting for the referee, `after_ms` after the one before.
    void step(const BallSighting &sighting, int after_ms = 40) {
        // The time is added before the sighting goes in, so on a new page the first step is at 40
        // ms, the second at 80 ms. The referee judges by these times and not by the real ones,
        // which lets a test pass the goal's waiting time without waiting.
        referee_ms += after_ms;
        page->referee_step(sighting, referee_ms);
    }
    // The ball lost for longer than the referee waits before it counts a goal.
    void step_gone_for_good() {
        // Two steps are needed because the wait is counted from the first sighting without a ball.
        // With the ball last seen at 80 ms, the first step reports it missing at 120 ms and the
        // second comes exactly `goal_grace_ms` later. A single late step would only begin the
        // wait.
        step(BallSighting{});
        step(BallSighting{}, referee::goal_grace_ms);
    }
    // The referee's time for step(), in milliseconds. It only moves forward by the amounts the
    // steps name and has nothing to do with the stamps that update_image() may be given.
    std::int64_t referee_ms = 0;
    // Looked up inside the result card rather than on the page. Unlike widget(), this hands back
    // null if the button is not there.
    QPushButton *finish_btn() const {
        return page->finish_dialog()->findChild<QPushButton *>(QStringLiteral("finish_btn"));
    }
    // The help sheet is a separate window, so its button is found through the sheet, and its
    // position counts from the sheet's corner and not from the page's.
    QPushButton *help_ok_btn() const {
        return page->help_dialog()->findChild<QPushButton *>(QStringLiteral("help_ok_btn"));
    }

    // The cards over the live picture and the help sheet.
    std::vector<QWidget *> dialogs() const {
        // Tests loop over this list to show that nothing is open. A new card belongs in it too, or
        // those loops pass while it is still on the screen.
        return {page->field_dialog(), page->start_dialog(), page->finish_dialog(),
                page->help_dialog()};
    }
    // The live picture is shown blurred, under a card.
    bool blurred() const { return page->picture_cover()->isVisible(); }
    // Where `widget` lies on the page.
    QRect area(const QWidget *widget) const {
        // Page coordinates are what picture() uses as well, so a rectangle from here can cut a
        // control out of the drawn page, and two widgets with different parents can be compared.
        return QRect(widget->mapTo(page.get(), QPoint(0, 0)), widget->size());
    }

    // A click where `target` lies on the page, delivered to the window as the window system
    // would: whatever is on top at that point takes it, and a blocked window takes nothing.
    void click_on_page(const QWidget *target) const {
        // QTest can also send a click straight to a widget, and many tests here do; that works
        // even when a card lies over the button. Going through the window makes the click find its
        // own way, so use this one wherever being reachable is part of the question.
        QWindow *window = page->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {},
                          target->mapTo(page.get(), target->rect().center()));
    }
    // A key as the keyboard sends it: to whatever holds the page's focus.
    void key_on_page(Qt::Key key) const { QTest::keyClick(page->windowHandle(), key); }

    // The page as drawn, with the pointer off the controls so that none shows its hover look.
    QImage picture() const {
        // The pointer's place is left over from the last click. A button drawn with its hover look
        // in one picture and without it in the other would make the two differ for no reason that
        // the test is about.
        QTest::mouseMove(page->windowHandle(), QPoint(1, 1));
        return page->grab().toImage();
    }
    QPushButton *help_btn() const { return widget<QPushButton>("help_btn"); }
    // Changes the two boxes as typing would, not the time left. The page loads the boxes into
    // `user_time` when the match starts or resumes; while it runs, the next tick writes over them.
    void set_clock(int minutes, int seconds) {
        widget<QSpinBox>("time_min")->setValue(minutes);
        widget<QSpinBox>("time_sec")->setValue(seconds);
    }
    // The clock as the operator reads it.
    QString clock() const {
        // Uses the boxes' text and not their values, so the leading zero is part of what is
        // compared: five minutes read "5:00", not "5:0".
        return widget<QSpinBox>("time_min")->text() + QLatin1Char(':') +
               widget<QSpinBox>("time_sec")->text();
    }
    // Sets the labels and the counters together, past the buttons. The pairing is crosswise and
    // easy to get wrong: team 1's goals are counted in `right_score` and team 2's in `left_score`.
    // Setting one side alone would leave the page showing one score and counting another.
    void set_scores(int team1, int team2) {
        widget<QLabel>("team1_num")->setText(QString::number(team1));
        widget<QLabel>("team2_num")->setText(QString::number(team2));
        page->ball_fields().right_score = team1;
        page->ball_fields().left_score = team2;
    }
};

// Sent straight to the dialog, so it does not depend on which window the desktop holds active at
// that moment.
void press_escape(QWidget *dialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
}

// In the order the matches began.
QStringList record_files(const test_support::PrivatePageMemory &memory) {
    QStringList files =
        QDir(memory.record_folder()).entryList({QStringLiteral("*.jsonl")}, QDir::Files);
    // entryList() sorts by file name. The order in which the matches began is asked of the
    // program's own comparison instead, because recorded_last() takes the last entry for the
    // newest match.
    std::sort(files.begin(), files.end(), begun_before);
    return files;
}

// The lines of one record file, each as "event left team1:team2", with " team N" after a goal
// or a score changed by hand and " result" after the end.
QStringList recorded(const test_support::PrivatePageMemory &memory, const QString &file) {
    QStringList lines;
    const QByteArray text =
        test_support::read_file(memory.record_folder() + QLatin1Char('/') + file);
    // The record has one JSON object to a line. A newline at the end of the file leaves an empty
    // last piece after the split, which is passed over and does not count as an event.
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        // A line that is no valid JSON gives an empty object and so comes out as " 0 0:0". It is
        // not dropped: a half-written line makes the comparison fail instead of passing unseen.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        QString shown = QStringLiteral("%1 %2 %3:%4")
                            .arg(object.value("event").toString())
                            .arg(object.value("left").toInt())
                            .arg(object.value("team1").toInt())
                            .arg(object.value("team2").toInt());
        // Added only when the key is there. A goal of team 1 at 40 seconds reads "goal 40 1:0 team
        // 1", and a tick just "clock 39 1:0", so an unexpected key shows up as a difference too.
        if (object.contains("team")) {
            shown += QStringLiteral(" team %1").arg(object.value("team").toInt());
        }
        if (object.contains("result")) {
            shown += QLatin1Char(' ') + object.value("result").toString();
        }
        // Two more details, always in this order and after the others: what made a pause, as in
        // "pause 59 0:0 cause camera", and what an undo took back, as in "undo 30 0:0 team 1 undid
        // goal".
        for (const char *detail : {"cause", "undid"}) {
            if (object.contains(detail)) {
                shown += QStringLiteral(" %1 %2").arg(detail, object.value(detail).toString());
            }
        }
        lines.append(shown);
    }
    return lines;
}

// With no record yet the result is an empty list, so it can be compared or searched directly.
// Calling last() on it is another matter and needs a record to exist.
QStringList recorded_last(const test_support::PrivatePageMemory &memory) {
    const QStringList files = record_files(memory);
    return files.isEmpty() ? QStringList() : recorded(memory, files.last());
}

} // namespace

// Each test builds pages of its own, so the tests can run alone or in another order. A slot whose
// name ends in `_data` is no test: Qt Test calls it first to fill the table of rows, then runs the
// test once for each row. The chosen language is the one thing that reaches beyond a page, which
// is why tests that change it do so through a LanguageSwitch.
class ConsoleTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first page is built. The style sheets name their pictures by resource
    // paths such as ":/image/image/Start_button.png", and those have to be registered before they
    // can be drawn.
    void initTestCase() { register_artwork(); }
    void setup_state();
    void tooltips_follow_the_language_data();
    void tooltips_follow_the_language();
    void slider_limits_and_thresholds();
    void slider_move_shows_on_the_next_frame();
    void frames_are_refereed_by_their_stamps_data();
    void frames_are_refereed_by_their_stamps();
    void manual_score_buttons_data();
    void manual_score_buttons();
    void manual_score_counts_on_from_the_label();
    void team_pictures_cycle();
    void view_toggle();

    // The countdown tests mostly call timeout_run() themselves, which stands for one tick and
    // takes no time. Only the tests of a part second and of a stall let real time go by, because
    // there the timer itself is in question.
    void start_pause_resume();
    void pause_drops_the_part_second();
    void clock_keeps_time_through_a_stall();
    void countdown_from_the_longest_setting();
    void seconds_show_two_digits_data();
    void seconds_show_two_digits();
    void run_out_data();
    void run_out();
    void reset_clears_the_match_only();

    void prompt_picture_follows_last_scorer_data();
    void prompt_picture_follows_last_scorer();
    void result_picture_compares_integers_data();
    void result_picture_compares_integers();
    void blur_rules();
    void help_sheet_stays_on_top_data();
    void help_sheet_stays_on_top();
    void start_stop_and_reset_work_under_the_dialog_data();
    void start_stop_and_reset_work_under_the_dialog();
    void every_control_works_under_every_card_data();
    void every_control_works_under_every_card();
    void page_beside_the_picture_stays_sharp_data();
    void page_beside_the_picture_stays_sharp();
    void escape_keys();
    void keyboard_drives_the_match();
    void tooltips_are_drawn_on_their_own_ground();
    void reset_asks_once_data();
    void reset_asks_once();
    void undo_takes_back_the_last_goals_data();
    void undo_takes_back_the_last_goals();
    void undo_brings_the_play_back();
    void camera_loss_pauses_the_clock();
    void start_without_a_picture_waits_for_it();
    void help_pauses_the_running_match_data();
    void help_pauses_the_running_match();
    void no_ball_seen_under_the_prompt_is_told();
    void match_notes_fit_their_strip_data();
    void match_notes_fit_their_strip();
    void result_follows_a_late_correction_data();
    void result_follows_a_late_correction();

    // The tests from here on are about what outlives the page: the match record, the kept settings
    // and what the next run makes of them. They hand a memory of their own to GamePage, so that
    // they can read the files or build a second page on them.
    void record_follows_the_match();
    void record_ends_with_the_result();
    void unfinished_match_comes_back_paused_data();
    void unfinished_match_comes_back_paused();
    void going_on_and_starting_afresh_after_a_take_up();
    void settings_come_back_in_the_next_run();
    void record_failure_shows_a_note_and_the_match_goes_on();
};

// The state of a page on an empty memory, from which the other tests count. The hue bound of 17
// and the clock of 5:00 come back in later tests as the values a click has to change or a reset
// has to restore.
void ConsoleTest::setup_state() {
    GamePage game;
    QCOMPARE(game->ball_fields().lower_yellow, (std::array<int, 3>{17, 150, 150}));
    QCOMPARE(game.clock(), QStringLiteral("5:00"));
    QCOMPARE(game.widget<QSpinBox>("time_sec")->singleStep(), 5);
    // Nothing is loaded from the clock boxes until START: they already show 5:00 while the time
    // left is still 0.
    QCOMPARE(game->match_fields().user_time, 0);
    QCOMPARE(game->match_fields().team1_color, 0);
    QCOMPARE(game->match_fields().team2_color, 0);
    QVERIFY(!game.match_clock()->isActive());
    // Showing the page does not start the camera thread. The tests rely on it, since they hand in
    // their own frames and no others may come in between.
    QVERIFY(!game->camthread()->isRunning());
    for (QWidget *dialog : game.dialogs()) {
        QVERIFY(!dialog->isVisible());
    }
    QVERIFY(!game.blurred());
}

void ConsoleTest::tooltips_follow_the_language_data() {
    // The language goes through the table as a plain number and is turned back into a Language by
    // the test.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("hue");
    QTest::addColumn<QString>("saturation");
    QTest::addColumn<QString>("value");
    QTest::newRow("Korean")
        << int(Language::korean)
        << QStringLiteral(
               "나는 색상입니다.\n공으로 볼 가장 낮은 색상입니다 (0 빨강부터 30 노랑까지).")
        << QStringLiteral("나는 채도입니다.\n공으로 볼 가장 낮은 채도(색의 진하기)입니다.")
        << QStringLiteral("나는 명도입니다.\n공으로 볼 가장 낮은 명도(밝기)입니다.");
    QTest::newRow("English")
        << int(Language::english)
        << QStringLiteral("I am the hue.\nThe lowest hue that counts as the ball (0 red to 30 "
                          "yellow).")
        << QStringLiteral("I am the saturation.\nThe lowest saturation (depth of colour) that "
                          "counts as the ball.")
        << QStringLiteral("I am the value.\nThe lowest brightness that counts as the ball.");
}

// The texts are compared whole, line break included, since a tooltip that keeps one line in the
// old language would still contain part of the right text.
void ConsoleTest::tooltips_follow_the_language() {
    QFETCH(int, language);
    QFETCH(QString, hue);
    QFETCH(QString, saturation);
    QFETCH(QString, value);
    const Language chosen = Language(language);
    const Language other = chosen == Language::korean ? Language::english : Language::korean;
    // Built in one language and switched to the other, or built in the other and switched.
    for (const Language first : {chosen, other}) {
        // Chosen before the page exists, so the page is built with the texts of `first`. In the
        // Korean row the loop makes two pages: one built in Korean, and one built in English that
        // has to change its tooltips when the language does.
        LanguageSwitch language_switch(first);
        GamePage game;
        language_switch.use(chosen);
        QCOMPARE(game.widget<QLabel>("hue_label")->toolTip(), hue);
        QCOMPARE(game.widget<QLabel>("sat_label")->toolTip(), saturation);
        QCOMPARE(game.widget<QLabel>("val_label")->toolTip(), value);
    }
    // English is the language of the notes that other tests compare word for word, so the test
    // does not end with Korean chosen.
    LanguageSwitch back(Language::english);
}

// The limits sit in the controls themselves: setValue() is given numbers outside them and the
// control brings each to the nearest end. So 40 becomes 30 for the hue, 300 becomes 255 for the
// saturation and -5 becomes 0 for the value, and the thresholds follow the corrected numbers, not
// the ones asked for.
void ConsoleTest::slider_limits_and_thresholds() {
    GamePage game;
    game.widget<QSlider>("hue_Slider")->setValue(40);
    game.widget<QSlider>("sat_Slider")->setValue(300);
    game.widget<QSlider>("val_Slider")->setValue(-5);
    QCOMPARE(game->ball_fields().lower_yellow, (std::array<int, 3>{30, 255, 0}));
    // 75 minutes and 75 seconds are cut separately, to 60 and 59. The longest match is therefore
    // 60:59, or 3659 seconds; no seconds are carried over into minutes.
    game.widget<QSpinBox>("time_min")->setValue(75);
    game.widget<QSpinBox>("time_sec")->setValue(75);
    QCOMPARE(game.clock(), QStringLiteral("60:59"));
    game.widget<QSpinBox>("time_min")->setValue(-1);
    QCOMPARE(game.widget<QSpinBox>("time_min")->value(), 0);
}

// Each camera frame is stepped with the sliders as they stand: a value bound above the ball's
// value loses the ball, in the mask view's picture and for the referee, from the next frame.
void ConsoleTest::slider_move_shows_on_the_next_frame() {
    GamePage game;
    // Set directly in the shared flags, without the button. The page looks at it when it draws the
    // next frame.
    game.flags.cam_flag = CameraView::mask;
    cv::Mat frame = field_frames::field();
    field_frames::draw_ball(frame, 300, 100, 14);
    // The mask view shows the ball in its own colour, the rest in grey.
    const auto shows_anything = [&game] {
        // Converted to a format without transparency, so that each pixel can be compared with the
        // ball's colour as one number. One pixel of exactly that colour is enough, since the field
        // and the greyed parts have none of it.
        const QImage image = game->shown_picture().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(230, 230, 0)) {
                    return true;
                }
            }
        }
        return false;
    };
    // Both bounds are set by hand although a new page has the same values, so this test keeps its
    // meaning if the defaults change.
    game.widget<QSlider>("sat_Slider")->setValue(150);
    game.widget<QSlider>("val_Slider")->setValue(150);
    game->update_image(frame);
    QVERIFY(shows_anything());
    QCOMPARE(game->ball_fields().ball_last_pos_x, 300);

    // Losing the ball does not clear the last position. Without this zero the old 300 would still
    // stand after the next frame and could not show whether the ball had been found again.
    game->ball_fields().ball_last_pos_x = 0;
    game.widget<QSlider>("val_Slider")->setValue(231); // above the ball's 230
    game->update_image(frame);
    QVERIFY(!shows_anything());
    QCOMPARE(game->ball_fields().ball_last_pos_x, 0);

    // The bound itself still counts as the ball: a ball of value 230 is found at a bound of 230
    // and lost at 231. The same frame is used all along, so the slider alone makes the difference.
    game.widget<QSlider>("val_Slider")->setValue(230);
    game->update_image(frame);
    QVERIFY(shows_anything());
    QCOMPARE(game->ball_fields().ball_last_pos_x, 300);
}

void ConsoleTest::frames_are_refereed_by_their_stamps_data() {
    QTest::addColumn<int>("missed"); // frames the page never saw before the first without the ball
    QTest::addColumn<QString>("team2");
    // Lost at x 380 heading right at 15 px a frame: in the next frame it would lie at 395,
    // still inside the field, so a ball lost then was hidden. Three frames on it would be past
    // the line: a ball the page lost sight of over a stall went out.
    QTest::newRow("every frame seen: hidden mid-field") << 0 << QStringLiteral("0");
    // Three missed frames put the first empty one four steps after the last sight of the ball. At
    // 15 px a step the ball would be at 380 + 4 x 15 = 440, which is over the line.
    QTest::newRow("3 frames missed: gone over the line") << 3 << QStringLiteral("1");
    // A stall of 75 steps of 40 ms, or 3 seconds. The ball is as surely gone over the line as
    // after three frames, so a long gap must not make the referee forget where it was heading.
    QTest::newRow("74 frames missed: gone over the line") << 74 << QStringLiteral("1");
}

void ConsoleTest::frames_are_refereed_by_their_stamps() {
    // The capture thread's stamps give each frame's arrival and number; the page is handed them
    // all at once here, as after a stall, while only their stamps tell how far apart they came.
    QFETCH(int, missed);
    QFETCH(QString, team2);
    GamePage game;
    game.set_clock(5, 0);
    game->clicked_start();
    // The frame number starts at 0 and the arrival time at 5000 ms. Only the steps between frames
    // matter to this test.
    FrameStamp stamp{0, 5000};
    // Makes one frame and hands it to the page. An `x` of 0 means a field without a ball.
    // `frames_before` is the number of frames that were skipped ahead of this one.
    const auto hand_over = [&](int x, long long frames_before = 0) {
        cv::Mat frame = field_frames::field();
        if (x > 0) {
            field_frames::draw_ball(frame, x, 160, 14);
        }
        // Number and time have to move together, as they would at a steady 40 ms a frame. With
        // three frames skipped the number goes up by 4 and the time by 160 ms; with none, by 1 and
        // 40 ms.
        stamp.sequence += 1 + frames_before;
        stamp.arrived_ms += 40 * (1 + frames_before);
        game->update_image(frame, stamp);
    };
    // Twelve frames, from 215 on the centre spot to 380. The first one kicks off, and the rest
    // give the referee a steady speed to work with.
    for (int x = 215; x <= 380; x += 15) { // kicked off, then rolled towards the right line
        hand_over(x);
    }
    QCOMPARE(game->ball_fields().referee_state(), RefereeState::in_play);
    // The gap in the stamps belongs to this frame, the first without the ball. Here it is decided
    // whether the ball was hidden or went out, though the score waits.
    hand_over(0, missed);
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("0")); // not yet
    // Away for the grace by the frames' own times, whenever they were handled.
    for (std::int64_t gone_ms = 0; gone_ms < referee::goal_grace_ms; gone_ms += 40) {
        // The loop hands over enough empty frames to cover the waiting time, rounded up to whole
        // frames, so the last one is at least `goal_grace_ms` after the ball went. It takes its
        // length from the constant and need not be changed with it.
        hand_over(0);
    }
    // Beyond the right line is a goal for team 2. The row where the ball was only hidden has to
    // stay at 0 even though it was away for just as long.
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), team2);
}

void ConsoleTest::manual_score_buttons_data() {
    QTest::addColumn<int>("team");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("expected");
    // Both teams get the same rows because each has its own buttons, label and counter. The score
    // stays within 0 and 99: going down from 0 and up from 99 changes nothing, and the rows next
    // to the ends show that the last allowed step still works.
    for (int team : {1, 2}) {
        const QByteArray t = "team " + QByteArray::number(team);
        QTest::newRow(t + ": 0 down") << team << 0 << false << 0;
        QTest::newRow(t + ": 1 down") << team << 1 << false << 0;
        QTest::newRow(t + ": 0 up") << team << 0 << true << 1;
        QTest::newRow(t + ": 98 up") << team << 98 << true << 99;
        QTest::newRow(t + ": 99 up") << team << 99 << true << 99;
        QTest::newRow(t + ": 99 down") << team << 99 << false << 98;
    }
}

void ConsoleTest::manual_score_buttons() {
    QFETCH(int, team);
    QFETCH(int, shown);
    QFETCH(bool, up);
    QFETCH(int, expected);
    GamePage game;
    // The other team starts at 7, a number that none of the rows expects, so a button wired to the
    // wrong team shows up in both checks.
    game.set_scores(team == 1 ? shown : 7, team == 2 ? shown : 7);
    QPushButton *button = team == 1 ? (up ? game.widget<QPushButton>("team1_up_btn")
                                          : game.widget<QPushButton>("team1_down_btn"))
                                    : (up ? game.widget<QPushButton>("team2_up_btn")
                                          : game.widget<QPushButton>("team2_down_btn"));
    QTest::mouseClick(button, Qt::LeftButton);
    const QLabel *label =
        team == 1 ? game.widget<QLabel>("team1_num") : game.widget<QLabel>("team2_num");
    // Label and counter are read separately, since a button could change one and leave the other.
    // Team 1 is in `right_score`.
    const int counter =
        team == 1 ? game->ball_fields().right_score : game->ball_fields().left_score;
    QCOMPARE(label->text(), QString::number(expected));
    QCOMPARE(counter, expected);
    // The other team is untouched.
    QCOMPARE(
        (team == 1 ? game.widget<QLabel>("team2_num") : game.widget<QLabel>("team1_num"))->text(),
        QStringLiteral("7"));
}

void ConsoleTest::manual_score_counts_on_from_the_label() {
    GamePage game;
    // A label whose counter has fallen out of step, as a form showing another score would
    // leave it: the button counts from the label and brings the counter to it.
    game.widget<QLabel>("team1_num")->setText(QStringLiteral("5"));
    game.widget<QLabel>("team2_num")->setText(QStringLiteral("9"));
    // The counters are still 0 here. Counted from them, the two presses would give 1 for team 1
    // and leave team 2 at 0; counted from the labels, they give 6 and 8.
    QTest::mouseClick(game.widget<QPushButton>("team1_up_btn"), Qt::LeftButton);
    QTest::mouseClick(game.widget<QPushButton>("team2_down_btn"), Qt::LeftButton);
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("6"));
    QCOMPARE(game->ball_fields().right_score, 6);
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("8"));
    QCOMPARE(game->ball_fields().left_score, 8);
}

void ConsoleTest::team_pictures_cycle() {
    GamePage game;
    // In the order of the colour numbers, starting with the colour at number 0. The two teams go
    // through the same four colours from different starting points, so number 1 is White for team
    // 1 and Green for team 2.
    const QStringList team1{"Orange", "White", "Blue", "Green"};
    const QStringList team2{"Blue", "Green", "Orange", "White"};
    for (int click = 1; click <= 5; ++click) {
        QTest::mouseClick(game.widget<QPushButton>("team1_color_btn"), Qt::LeftButton);
        QTest::mouseClick(game.widget<QPushButton>("team2_color_btn"), Qt::LeftButton);
        // The first press leads to number 1, the fourth back to 0. The fifth shows that the round
        // begins again after that and does not stop at its end.
        const int index = click % 4;
        QCOMPARE(game->match_fields().team1_color, index);
        QCOMPARE(game->match_fields().team2_color, index);
        QCOMPARE(game.widget<QPushButton>("team1_color_btn")->styleSheet(),
                 QStringLiteral("QPushButton{border-image: url(:/image/image/%1_tovi_L.png);}")
                     .arg(team1[index]));
        QCOMPARE(game.widget<QPushButton>("team2_color_btn")->styleSheet(),
                 QStringLiteral("QPushButton{border-image: url(:/image/image/%1_tovi_R.png);}")
                     .arg(team2[index]));
    }
}

// The flag and the button's picture have to change together, and two presses have to lead back to
// where they began. A page that only ever switched one way would pass the first half.
void ConsoleTest::view_toggle() {
    GamePage game;
    QTest::mouseClick(game.widget<QPushButton>("change_cam_btn"), Qt::LeftButton);
    QCOMPARE(game.flags.cam_flag, CameraView::mask);
    QCOMPARE(
        game.widget<QPushButton>("change_cam_btn")->styleSheet(),
        QStringLiteral("QPushButton{border-image: url(:/image/image/Change_camera_button.png);}"));
    QTest::mouseClick(game.widget<QPushButton>("change_cam_btn"), Qt::LeftButton);
    QCOMPARE(game.flags.cam_flag, CameraView::colour);
    QCOMPARE(game.widget<QPushButton>("change_cam_btn")->styleSheet(),
             QStringLiteral("QPushButton{border-image: url(:/image/image/camera_change.png);}"));
}

void ConsoleTest::start_pause_resume() {
    GamePage game;
    game.set_clock(2, 30);
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton); // start
    QVERIFY(game.match_clock()->isActive());
    QCOMPARE(game.match_clock()->interval(), 1000);
    // The boxes are turned into seconds at the start: 2 x 60 + 30 = 150. From here on the match
    // counts this number, and the boxes only display it.
    QCOMPARE(game->match_fields().user_time, 150);
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
    // `start_flag` goes with the picture on the button and the phase with the match. They agree
    // here and come apart when the time runs out, so both are checked.
    QCOMPARE(game.flags.start_flag, 1);
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), stop_picture);
    QVERIFY(game->field_dialog()->isVisible());

    game->dialog_close(); // the ball was placed: the prompt went
    // One tick made by hand. Called right after the start, it takes off a single second.
    game->timeout_run();
    QCOMPARE(game.clock(), QStringLiteral("2:29"));
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton); // pause
    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::paused);
    QCOMPARE(game.flags.start_flag, 0);
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), start_picture);
    QVERIFY(game.widget<QLabel>("match_note")->isVisible());
    QCOMPARE(game.widget<QLabel>("match_note")->text(), QStringLiteral("PAUSED"));

    game.set_clock(1, 5); // changed while paused: the resume loads it
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton); // resume
    // The resume reads the boxes again: 1:05 is 65 seconds, and the 149 left from before the pause
    // are gone. This is how an operator corrects the clock in the middle of a match.
    QCOMPARE(game->match_fields().user_time, 65);
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
    QVERIFY(!game->field_dialog()->isVisible()); // no prompt on a resume
    QVERIFY(game.widget<QLabel>("match_note")->isHidden());

    game.set_clock(9, 9); // changed while running: only the display, until the next tick
    // The tick counts on from 65 to 64 and writes 1:04 over the 9:09 in the boxes. Reading the
    // boxes here, as a resume does, would make it 9:08.
    game->timeout_run();
    QCOMPARE(game.clock(), QStringLiteral("1:04"));
}

void ConsoleTest::pause_drops_the_part_second() {
    GamePage game;
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton);
    game->dialog_close();
    // Long enough to leave a clear remainder and short of the full second, so no tick falls into
    // it. The wait keeps the event loop going, as on a running page.
    QTest::qWait(600);
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton); // pause
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton); // resume
    // The resume waits a whole second again rather than the 0.4 s left of the interrupted one.
    QVERIFY2(game.match_clock()->remainingTime() > 900,
             qPrintable(QString::number(game.match_clock()->remainingTime())));
    // The 0.6 s played before the pause are not taken off, neither at the pause nor at the resume:
    // the match has its full time again.
    QCOMPARE(game.clock(), QStringLiteral("5:00"));
}

void ConsoleTest::clock_keeps_time_through_a_stall() {
    GamePage game;
    game.set_clock(1, 0);
    // Started before the press, so it measures a little more than the match can have run. That
    // makes it a sound upper limit for the seconds taken off.
    QElapsedTimer since_start;
    since_start.start();
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton);
    game->dialog_close();
    // The window thread held up for three and a half seconds: one late tick fires, for the
    // three seconds gone.
    QThread::msleep(3500);
    // The sleep above let no events through, so the late tick can come only now, while this line
    // keeps the event loop turning until the time has changed.
    QTRY_VERIFY(game->match_fields().user_time < 60);
    const int gone = 60 - game->match_fields().user_time;
    // At least the three whole seconds of the stall must be gone, and no more than have really
    // passed. An upper limit of exactly 3 would fail on a slow machine where a fourth second went
    // by in the meantime.
    QVERIFY2(gone >= 3 && gone <= since_start.elapsed() / 1000, qPrintable(QString::number(gone)));
}

// Covers the two places where the minutes change near the longest time. From 60:59 the first tick
// gives 60:58, 58 more give 60:00, and the next has to borrow a minute and show 59:59.
void ConsoleTest::countdown_from_the_longest_setting() {
    GamePage game;
    game.set_clock(60, 59);
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton);
    game->timeout_run();
    QCOMPARE(game.clock(), QStringLiteral("60:58"));
    for (int tick = 0; tick < 58; ++tick) {
        game->timeout_run();
    }
    QCOMPARE(game.clock(), QStringLiteral("60:00"));
    game->timeout_run();
    QCOMPARE(game.clock(), QStringLiteral("59:59"));
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
}

void ConsoleTest::seconds_show_two_digits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("after_a_tick");
    QTest::newRow("7") << "7" << 7 << "0:07"
                       << "0:06";
    QTest::newRow("07") << "07" << 7 << "0:07"
                        << "0:06";
    // With no time left there is nothing to count down, so the display stays at 0:00 after the
    // tick and does not go below it or jump to 59.
    QTest::newRow("0 (the match ends at once)") << "0" << 0 << "0:00"
                                                << "0:00";
    QTest::newRow("10") << "10" << 10 << "0:10"
                        << "0:09";
    QTest::newRow("59") << "59" << 59 << "0:59"
                        << "0:58";
}

void ConsoleTest::seconds_show_two_digits() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(QString, after_a_tick);
    GamePage game;
    game.widget<QSpinBox>("time_min")->setValue(0);
    game.widget<QSpinBox>("time_sec")->setFocus();
    // The box already holds two digits. With everything selected, the typed text replaces them;
    // otherwise it would be added to them or refused.
    game.widget<QSpinBox>("time_sec")->selectAll();
    QTest::keyClicks(game.widget<QSpinBox>("time_sec"), typed);
    // Return ends the typing, and only then does the box put its text in order: "7" is taken as
    // the value 7 and shown as "07".
    QTest::keyClick(game.widget<QSpinBox>("time_sec"), Qt::Key_Return);
    QCOMPARE(game.widget<QSpinBox>("time_sec")->value(), value);
    QCOMPARE(game.clock(), shown);
    // The countdown keeps two digits on the way down.
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton);
    game->dialog_close();
    game->timeout_run();
    QCOMPARE(game.clock(), after_a_tick);
}

void ConsoleTest::run_out_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("resume"); // from a pause instead of a fresh start
    QTest::newRow("start at 0:00") << 0 << false;
    QTest::newRow("start at 0:01") << 1 << false;
    // A match can also be resumed at 0:00, when the operator sets the clock to it during a pause.
    // It has to end like the others and not go on below zero.
    QTest::newRow("resume at 0:00") << 0 << true;
}

void ConsoleTest::run_out() {
    QFETCH(int, seconds);
    QFETCH(bool, resume);
    GamePage game;
    if (resume) {
        // Two presses: the match starts at the default 5:00 and is paused at once. The prompt that
        // the start brought up is closed, so a prompt seen after the third press would have come
        // from the resume.
        QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton);
        QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton);
        game->dialog_close();
    }
    game.set_clock(0, seconds);
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton);
    QCOMPARE(game->field_dialog()->isVisible(), !resume);
    // Put into play by hand, so that the return to waiting for a kick-off, checked below, is the
    // work of the tick.
    game->ball_fields().enter(RefereeState::in_play);

    game->timeout_run(); // the first tick ends the match
    // The match is over, but the button still says STOP and `start_flag` is still 1. The phase is
    // what tells whether a match is under way; the flag alone would be misleading here.
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::not_running);
    QCOMPARE(game.flags.start_flag, 1); // still 1 until a reset
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), stop_picture);
    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.clock(), QStringLiteral("0:00"));
    QVERIFY(!game->field_dialog()->isVisible());
    QVERIFY(game->finish_dialog()->isVisible());
    QCOMPARE(game->ball_fields().referee_state(), RefereeState::waiting_for_kickoff);
    QVERIFY(game.blurred());

    // OK: the result card goes; the final score stays until START, over the match's length.
    game.set_scores(4, 2);
    QTest::mouseClick(game.finish_btn(), Qt::LeftButton);
    QVERIFY(!game->finish_dialog()->isVisible());
    QCOMPARE(game.flags.start_flag, 0);
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), start_picture);
    // The length is the one the match was started with, not changed by a resume.
    QCOMPARE(game.clock(), resume ? QStringLiteral("5:00")
                                  : QStringLiteral("0:%1").arg(seconds, 2, 10, QLatin1Char('0')));
    QVERIFY(!game.blurred());
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("4"));
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("2"));
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::not_running);
    game->clicked_start();
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("0"));
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("0"));
    QCOMPARE(game->ball_fields().right_score, 0);
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
    QVERIFY(game->field_dialog()->isVisible());
}

void ConsoleTest::reset_clears_the_match_only() {
    GamePage game;
    // Everything from here to the kick-off picture is set to something other than its starting
    // value. What a reset clears and what it leaves can then both be seen; a value left at its
    // default would prove nothing.
    game->change_cam();
    game.widget<QSlider>("hue_Slider")->setValue(22);
    game->team1_change();
    game->team2_change();
    game->team2_change();
    game.set_scores(3, 4);
    // 7:15 is 435 seconds, and the tick below makes it 434. That number shows up again at the end
    // of the test.
    game.set_clock(7, 15);
    QTest::mouseClick(game.widget<QPushButton>("start_btn"), Qt::LeftButton);
    game->timeout_run();
    game.flags.text_flag = LastScorer::team2;
    game->ball_fields().enter(RefereeState::in_play);
    game->ball_fields().ball_last_pos_x = 123;
    game->start_dialog_open();

    // RESET takes its clicks with the kick-off picture up: the first only asks.
    game.click_on_page(game.widget<QPushButton>("reset_btn"));
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("3"));
    QVERIFY(game.match_clock()->isActive());
    // The second press, made while the button is still asking, is the one that resets.
    game.click_on_page(game.widget<QPushButton>("reset_btn"));

    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.clock(), QStringLiteral("5:00"));
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("0"));
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("0"));
    QCOMPARE(game->ball_fields().right_score, 0);
    QCOMPARE(game->ball_fields().left_score, 0);
    QCOMPARE(game->ball_fields().game_start_handler, 0);
    QCOMPARE(game->ball_fields().put_ball_inside_field_handler, 0);
    QCOMPARE(game.flags.text_flag, LastScorer::none);
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::not_running);
    QCOMPARE(game.flags.start_flag, 0);
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), start_picture);
    QVERIFY(!game->start_dialog()->isVisible());
    QVERIFY(!game.blurred());
    // Left alone: the view, the thresholds, the team pictures, the time and the last position.
    QCOMPARE(game.flags.cam_flag, CameraView::mask);
    QCOMPARE(game->ball_fields().lower_yellow[0], 22);
    QCOMPARE(game->match_fields().team1_color, 1);
    QCOMPARE(game->match_fields().team2_color, 2);
    // The display is back at 5:00 while the time left keeps its old 434. The number means nothing
    // until the next start, which loads the boxes again.
    QCOMPARE(game->match_fields().user_time, 434);
    QCOMPARE(game->ball_fields().ball_last_pos_x, 123);

    // The next start asks for the ball with the plain picture again.
    game->clicked_start();
    QCOMPARE(game->field_dialog()->styleSheet(),
             QStringLiteral("border-image: url(:/dialog/image/ball center.png);"));
}

void ConsoleTest::prompt_picture_follows_last_scorer_data() {
    QTest::addColumn<LastScorer>("text_flag");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("no goal") << LastScorer::none
                             << "border-image: url(:/dialog/image/ball center.png);";
    QTest::newRow("team 1 scored")
        << LastScorer::team1 << "border-image: url(:/dialog/image/team1_win.png);";
    QTest::newRow("team 2 scored")
        << LastScorer::team2 << "border-image: url(:/dialog/image/team2_win.png);";
    // A value outside the code, as a flag read back from elsewhere could hold.
    QTest::newRow("unknown value")
        << static_cast<LastScorer>(5) << "border-image: url(:/dialog/image/ball center.png);";
}

void ConsoleTest::prompt_picture_follows_last_scorer() {
    QFETCH(LastScorer, text_flag);
    QFETCH(QString, sheet);
    GamePage game;
    // The flag is read when the card opens. It has to be set before field_dialog_open(), and a
    // card that is already up is not what this test looks at.
    game.flags.text_flag = text_flag;
    game->field_dialog_open();
    QCOMPARE(game->field_dialog()->styleSheet(), sheet);
    QVERIFY(game->field_dialog()->isVisible());
    // A part of the page, not a window: it lies within the live picture, as large as fits.
    QVERIFY(!game->field_dialog()->isWindow());
    QCOMPARE(game->field_dialog()->window(), game.page.get());
    const QRect picture = game.area(game.widget<QLabel>("video_label"));
    const QRect card = game.area(game->field_dialog());
    QVERIFY(picture.contains(card));
    QCOMPARE(card.center(), picture.center());
    // Height is the side that limits the card: it takes the whole picture but for the margin above
    // and below. The check that the picture contains the card then covers its width.
    QCOMPARE(card.height(), picture.height() - 2 * PictureCover::margin);
}

// The rows with a 10 are the ones that matter. Compared as text, "10" comes before "9" and "2"
// after "10", which would name the wrong winner in all three; compared as numbers, they come out
// right.
void ConsoleTest::result_picture_compares_integers_data() {
    QTest::addColumn<int>("team1");
    QTest::addColumn<int>("team2");
    QTest::addColumn<QString>("picture");
    QTest::newRow("0 to 0") << 0 << 0 << "Tie";
    QTest::newRow("7 to 7") << 7 << 7 << "Tie";
    QTest::newRow("10 to 9") << 10 << 9 << "Team1_winner";
    QTest::newRow("9 to 10") << 9 << 10 << "Team2_winner";
    QTest::newRow("2 to 10") << 2 << 10 << "Team2_winner";
}

void ConsoleTest::result_picture_compares_integers() {
    QFETCH(int, team1);
    QFETCH(int, team2);
    QFETCH(QString, picture);
    GamePage game;
    game.set_scores(team1, team2);
    game->finish_game();
    QCOMPARE(game->finish_dialog()->styleSheet(),
             QStringLiteral("border-image: url(:/dialog/image/%1.png)").arg(picture));
    QVERIFY(game->finish_dialog()->isVisible());
    // The final score stands in the result's lower band.
    const auto *score = game->finish_dialog()->findChild<QLabel *>(QStringLiteral("final_score"));
    QVERIFY(score);
    QCOMPARE(score->text(), QStringLiteral("%1 : %2").arg(team1).arg(team2));
    QVERIFY(score->isVisible());
    // Closing the match must not clear the page behind the card: the operator may still want to
    // correct the score.
    QCOMPARE(game.widget<QLabel>("team1_num")->text(),
             QString::number(team1)); // scores stay on the page
}

void ConsoleTest::blur_rules() {
    GamePage game;
    game->help();
    QVERIFY(!game.blurred()); // help never blurs
    game->field_dialog_open();
    QVERIFY(game.blurred());
    game->close_dialog(); // the help's YES closes the help alone
    QVERIFY(game->field_dialog()->isVisible());
    QVERIFY(game.blurred());
    // dialog_close() and close_dialog() are two different calls with nearly the same name. This
    // one closes the cards over the live picture and lifts the blur; the other closes the help
    // sheet and leaves the cards alone.
    game->dialog_close();
    QVERIFY(!game.blurred());
    game->start_dialog_open();
    QVERIFY(game.blurred());
    game->dialog_close();
    game->dialog_close(); // closing what is closed changes nothing
    QVERIFY(!game.blurred());
    game->finish_game();
    QVERIFY(game.blurred());
    // Called directly, clicked_reset() resets at once. The question before a reset belongs to the
    // press on the button, which is why tests that click need two clicks and tests that call this
    // need one.
    game->clicked_reset();
    QVERIFY(!game.blurred());

    // The mask view is for checking the colour band: the cards step aside meanwhile, and
    // come back with the colour view.
    game->field_dialog_open();
    // The blur has to go with the cards, or the colours could not be judged in this view. The card
    // is only put aside: the page remembers it and shows the same one after the next change.
    game->change_cam();
    QVERIFY(!game.blurred());
    QVERIFY(!game->field_dialog()->isVisible());
    game->change_cam();
    QVERIFY(game.blurred());
    QVERIFY(game->field_dialog()->isVisible());
}

void ConsoleTest::help_sheet_stays_on_top_data() {
    QTest::addColumn<QString>("opened_under_it");
    QTest::newRow("goal prompt") << "prompt";
    QTest::newRow("kick-off picture") << "kick-off";
    QTest::newRow("result") << "result";
}

void ConsoleTest::help_sheet_stays_on_top() {
    QFETCH(QString, opened_under_it);
    GamePage game;
    // One second on the clock, so that the single tick in the last row ends the match and brings
    // the result up under the help sheet.
    game.set_clock(0, 1);
    game->clicked_start();
    game->dialog_close();
    game->help(); // from "?" while the ball is in play
    // Set to the card that each row opens. The same checks can then follow for all three: it is
    // there under the sheet, and it is still there when the sheet has gone.
    QWidget *under = nullptr;
    if (opened_under_it == QLatin1String("prompt")) {
        game->field_dialog_open();
        under = game->field_dialog();
    } else if (opened_under_it == QLatin1String("kick-off")) {
        game->start_dialog_open();
        under = game->start_dialog();
    } else {
        game->timeout_run(); // the clock runs out
        under = game->finish_dialog();
    }
    QVERIFY(under->isVisible());
    // The help sheet still takes the input, and its OK closes it alone.
    QCOMPARE(QApplication::activeModalWidget(), game->help_dialog());
    // The click goes to the sheet's own window, at a point counted from the sheet's corner. Going
    // through the page's window would not do, since a modal sheet keeps input away from it.
    QTest::mouseClick(game.help_ok_btn()->window()->windowHandle(), Qt::LeftButton, {},
                      game.help_ok_btn()->geometry().center());
    QVERIFY(!game->help_dialog()->isVisible());
    QVERIFY(under->isVisible());
    QVERIFY(game.blurred());
    // The sheet has a fixed size, and its button is centred in it: 423 + 104 / 2 = 475, half of
    // 949 to the nearest pixel. A change in the sheet's layout has to be matched here.
    QCOMPARE(game.help_ok_btn()->geometry(), QRect(423, 666, 104, 40));
    QCOMPARE(game->help_dialog()->size(), QSize(949, 718));
    QCOMPARE(game->help_dialog()->windowTitle(), QStringLiteral("Help"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void ConsoleTest::start_stop_and_reset_work_under_the_dialog_data() {
    QTest::addColumn<bool>("kickoff"); // the kick-off picture rather than the prompt
    QTest::newRow("prompt") << false;
    QTest::newRow("kick-off picture") << true;
}

void ConsoleTest::start_stop_and_reset_work_under_the_dialog() {
    QFETCH(bool, kickoff);
    GamePage game;
    game.click_on_page(game.widget<QPushButton>("start_btn"));
    // Follows the card that is expected to stay. Stopping, starting and resetting are then checked
    // in the same way for the prompt and for the kick-off picture.
    QWidget *dialog = game->field_dialog();
    if (kickoff) {
        game->dialog_close();
        game->start_dialog_open();
        dialog = game->start_dialog();
    }
    game->timeout_run();

    game.click_on_page(
        game.widget<QPushButton>("start_btn")); // STOP: the clock stops, the dialog stays
    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::paused);
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), start_picture);
    QVERIFY(dialog->isVisible());
    QVERIFY(game.blurred());
    // One second was counted before the stop, and the stop itself takes nothing off.
    QCOMPARE(game.clock(), QStringLiteral("4:59"));

    game.click_on_page(
        game.widget<QPushButton>("start_btn")); // START again: the match goes on, same dialog
    QVERIFY(game.match_clock()->isActive());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
    QVERIFY(dialog->isVisible());
    // A resume must not bring up the other card on top of the one that is showing. The check picks
    // whichever of the two the row did not open.
    QVERIFY(!(kickoff ? game->field_dialog() : game->start_dialog())->isVisible());

    // RESET, pressed twice: the match ends, the dialogs close.
    game.click_on_page(game.widget<QPushButton>("reset_btn"));
    game.click_on_page(game.widget<QPushButton>("reset_btn"));
    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::not_running);
    QCOMPARE(game.flags.start_flag, 0);
    for (QWidget *shown : game.dialogs()) {
        QVERIFY(!shown->isVisible());
    }
    QVERIFY(!game.blurred());
    QCOMPARE(game.clock(), QStringLiteral("5:00"));
}

void ConsoleTest::every_control_works_under_every_card_data() {
    QTest::addColumn<QString>("card");
    QTest::newRow("prompt") << "prompt";
    QTest::newRow("kick-off picture") << "kick-off";
    QTest::newRow("goal prompt") << "goal";
    QTest::newRow("result") << "result";
}

void ConsoleTest::every_control_works_under_every_card() {
    QFETCH(QString, card);
    GamePage game;
    game.set_clock(0, 30);
    game.click_on_page(game.widget<QPushButton>("start_btn"));
    QWidget *shown = game->field_dialog();
    if (card == QLatin1String("kick-off")) {
        game->dialog_close();
        game->start_dialog_open();
        shown = game->start_dialog();
    } else if (card == QLatin1String("goal")) {
        // A whole goal in four sightings and a wait: the ball on the centre spot kicks off, x 2 is
        // at the left edge, and after the waiting time team 1 has scored. The prompt for the next
        // ball comes with the sighting after that, so one more step is needed.
        game.step(seen_at(215, 160));
        game.step(seen_at(2, 160));
        game.step_gone_for_good(); // team 1 scores
        game.step(BallSighting{}); // the goal's prompt
        QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("1"));
        // Put back to 0 in the counter and on the label, so that the presses below lead to the
        // same score under every card.
        game->ball_fields().right_score = 0;
        game.widget<QLabel>("team1_num")->setText(QStringLiteral("0"));
    } else if (card == QLatin1String("result")) {
        game->dialog_close();
        game->finish_game();
        shown = game->finish_dialog();
    }
    QVERIFY(shown->isVisible());

    // The triangles, the team pictures, the view toggle and the sliders all take their clicks.
    game.click_on_page(game.widget<QPushButton>("team1_up_btn"));
    game.click_on_page(game.widget<QPushButton>("team1_up_btn"));
    game.click_on_page(game.widget<QPushButton>("team1_down_btn"));
    game.click_on_page(game.widget<QPushButton>("team2_up_btn"));
    // Two presses up and one down make 1 for team 1, one up makes 1 for team 2. A click swallowed
    // by the card would show as a different sum.
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("1"));
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("1"));
    QCOMPARE(game->ball_fields().right_score, 1);
    game.click_on_page(game.widget<QPushButton>("team1_color_btn"));
    game.click_on_page(game.widget<QPushButton>("team2_color_btn"));
    QCOMPARE(game->match_fields().team1_color, 1);
    QCOMPARE(game->match_fields().team2_color, 1);
    // Near its left end, away from the knob.
    QTest::mouseClick(game->windowHandle(), Qt::LeftButton, {},
                      game.widget<QSlider>("hue_Slider")->mapTo(game.page.get(), QPoint(4, 20)));
    // The hue starts at 17 and a click left of the knob lowers it. By how much depends on the way
    // the slider answers a click, so only the direction is checked, and then that the threshold
    // has followed.
    QVERIFY(game.widget<QSlider>("hue_Slider")->value() < 17);
    QCOMPARE(game->ball_fields().lower_yellow[0], game.widget<QSlider>("hue_Slider")->value());
    game.click_on_page(game.widget<QPushButton>("change_cam_btn"));
    QCOMPARE(game.flags.cam_flag, CameraView::mask);
    game.click_on_page(game.widget<QPushButton>("change_cam_btn"));
    QCOMPARE(game.flags.cam_flag, CameraView::colour);
    QVERIFY(shown->isVisible()); // the card itself stays until the match moves on

    // The help button too; over a running match the sheet pauses it.
    game.click_on_page(game.help_btn());
    QVERIFY(game->help_dialog()->isVisible());
    // Under the result no match is running and there is nothing to pause. Under the other cards
    // the match goes on behind the card, so the help stops it.
    QCOMPARE(game.flags.cam_calibration_flag,
             card == QLatin1String("result") ? MatchPhase::not_running : MatchPhase::paused);
}

void ConsoleTest::page_beside_the_picture_stays_sharp_data() {
    QTest::addColumn<QString>("card");
    QTest::newRow("prompt") << "prompt";
    QTest::newRow("kick-off picture") << "kick-off";
    QTest::newRow("result") << "result";
}

void ConsoleTest::page_beside_the_picture_stays_sharp() {
    QFETCH(QString, card);
    GamePage game;
    // Fixed scores and a fixed clock, because the two pictures of the page are compared pixel by
    // pixel and may differ only in what the card does.
    game.set_scores(7, 3);
    game.set_clock(0, 0); // as the result leaves the clock
    game.click_on_page(game.widget<QPushButton>("start_btn"));
    // The first picture is taken after the start, with the prompt closed. The start button then
    // has its STOP look in both pictures, and no card is in the first.
    game->dialog_close();
    const QImage plain = game.picture();

    if (card == QLatin1String("prompt")) {
        game->field_dialog_open();
    } else if (card == QLatin1String("kick-off")) {
        game->start_dialog_open();
    } else {
        game->finish_game();
    }
    const QImage covered = game.picture();
    QCOMPARE(covered.size(), plain.size());
    const QRect picture = game.area(game.widget<QLabel>("video_label"));
    // The picture is covered...
    QVERIFY(covered.copy(picture) != plain.copy(picture));
    // ...and every control beside it is drawn exactly as without a card. (Text labels are
    // left out: the toolkit may place a large glyph's edge a fraction of a pixel apart from one
    // drawing to the next.)
    const QWidget *controls[] = {game.widget<QPushButton>("start_btn"),
                                 game.widget<QPushButton>("reset_btn"),
                                 game.widget<QPushButton>("undo_btn"),
                                 game.help_btn(),
                                 game.widget<QPushButton>("team1_up_btn"),
                                 game.widget<QPushButton>("team1_down_btn"),
                                 game.widget<QPushButton>("team2_up_btn"),
                                 game.widget<QPushButton>("team2_down_btn"),
                                 game.widget<QPushButton>("team1_color_btn"),
                                 game.widget<QPushButton>("team2_color_btn"),
                                 game.widget<QPushButton>("change_cam_btn"),
                                 game.widget<QSlider>("hue_Slider"),
                                 game.widget<QSlider>("sat_Slider"),
                                 game.widget<QSlider>("val_Slider"),
                                 game.widget<QLabel>("hue_label"),
                                 game.widget<QSpinBox>("time_min"),
                                 game.widget<QSpinBox>("time_sec")};
    // The blur must end at the edge of the live picture. Each control is cut from both drawings
    // and has to match in every pixel; the message names the one that does not.
    for (const QWidget *control : controls) {
        QVERIFY2(covered.copy(game.area(control)) == plain.copy(game.area(control)),
                 qPrintable(control->objectName()));
    }
    // The card is drawn from its picture, scaled into its place.
    const QRect at =
        game.area(card == QLatin1String("result") ? game->finish_dialog() : game->field_dialog());
    // The upper half of the card's place is enough. The pixel looked at is in the middle of its
    // width, 4 rows below the top edge, and is compared with the same point of the page drawn
    // without a card.
    const QImage face = covered.copy(at.adjusted(0, 0, 0, -at.height() / 2));
    QVERIFY2(face.pixel(face.width() / 2, 4) != plain.pixel(at.center().x(), at.top() + 4),
             "no card drawn over the picture");
}

void ConsoleTest::escape_keys() {
    // Escape on the help sheet is its YES: the help closes, the prompt and the blur stay.
    GamePage game;
    // The prompt is opened first and the help over it, so that Escape has two things it could
    // close.
    game->field_dialog_open();
    game->help();
    press_escape(game->help_dialog());
    QVERIFY(!game->help_dialog()->isVisible());
    QVERIFY(game->field_dialog()->isVisible());
    QVERIFY(game.blurred());
}

void ConsoleTest::keyboard_drives_the_match() {
    GamePage game;
    game->activateWindow();
    // A window that is not active has no focus widget, and the keys would lead nowhere. Becoming
    // active can take a moment, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(game.page.get()));
    // The operator typed the minutes: the clock box has the keyboard, Space still starts.
    game.widget<QSpinBox>("time_min")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), game.widget<QSpinBox>("time_min"));
    // Sent to the window and not to the button. With the focus in the clock box the key would
    // normally belong to the box, so this shows that the page takes it first.
    game.key_on_page(Qt::Key_Space);
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
    QVERIFY(game.match_clock()->isActive());
    // The key must not have left a trace in the box that had the focus: the clock still reads as
    // before.
    QCOMPARE(game.clock(), QStringLiteral("5:00"));
    game.key_on_page(Qt::Key_Space);
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::paused);

    game.click_on_page(game.widget<QPushButton>("team2_up_btn"));
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("1"));
    // Text boxes have an undo of their own on the same keys. Here they have to take back the last
    // raise of the score, whatever has the focus.
    QTest::keyClick(game->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("0"));

    QTest::keyClick(game->windowHandle(), Qt::Key_F1);
    QVERIFY(game->help_dialog()->isVisible());
    press_escape(game->help_dialog());
    QVERIFY(!game->help_dialog()->isVisible());
    // Shown where the operator looks for it.
    QVERIFY(game.widget<QPushButton>("start_btn")->toolTip().contains(QStringLiteral("Space")));
    QVERIFY(game.widget<QPushButton>("undo_btn")->toolTip().contains(QStringLiteral("Ctrl+Z")));
    QVERIFY(game.help_btn()->toolTip().contains(QStringLiteral("F1")));
}

void ConsoleTest::tooltips_are_drawn_on_their_own_ground() {
    // A caption's picture is its own: the tooltip shown over it does not take it as ground.
    GamePage game;
    for (QLabel *caption : {game.widget<QLabel>("hue_label"), game.widget<QLabel>("sat_label"),
                            game.widget<QLabel>("val_label")}) {
        // Made as a child of the caption, since a child takes over its parent's style sheet, and
        // the caption's sheet sets a picture as its ground.
        QLabel tip(caption->toolTip(), caption);
        // Qt gives its own tooltip label this name. Style rules written for tooltips can pick it
        // out by the name, so the stand-alone label here is treated like a real one.
        tip.setObjectName(QStringLiteral("qtooltip_label"));
        tip.setFixedSize(220, 44);
        // Has no parent and so no caption's sheet to take over. Both labels have the same text and
        // size, which leaves the ground as the only thing in which they could differ.
        QLabel plain(caption->toolTip());
        plain.setFixedSize(tip.size());
        QCOMPARE(tip.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
}

void ConsoleTest::reset_asks_once_data() {
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("wait_ms"); // between the first and the second press
    QTest::addColumn<bool>("reset");
    QTest::newRow("one press") << 1 << 0 << false;
    QTest::newRow("two presses") << 2 << 0 << true;
    // The question goes away by itself within 3.3 seconds. A press after that counts as a first
    // press again: it asks, and nothing is reset.
    QTest::newRow("the second after the question went") << 2 << 3300 << false;
}

void ConsoleTest::reset_asks_once() {
    QFETCH(int, presses);
    QFETCH(int, wait_ms);
    QFETCH(bool, reset);
    test_support::PrivatePageMemory memory;
    GamePage game(&memory);
    // Read before the first press, as the look to which the button has to return, both when the
    // question runs out and after a reset.
    const QString plain = game.widget<QPushButton>("reset_btn")->styleSheet();
    game->clicked_start();
    // Two scores that are neither 0 nor alike, so a reset of one team only, or a swap, would be
    // seen.
    game.set_scores(3, 9);
    game.click_on_page(game.widget<QPushButton>("reset_btn"));
    QCOMPARE(game.widget<QPushButton>("reset_btn")->styleSheet(),
             QStringLiteral("QPushButton{border-image: url(:/image/image/Reset_confirm.png);}"));
    if (wait_ms > 0) {
        QTest::qWait(wait_ms);
        QCOMPARE(game.widget<QPushButton>("reset_btn")->styleSheet(), plain);
    }
    if (presses > 1) {
        game.click_on_page(game.widget<QPushButton>("reset_btn"));
    }
    QCOMPARE(game.widget<QLabel>("team1_num")->text(),
             reset ? QStringLiteral("0") : QStringLiteral("3"));
    QCOMPARE(game.widget<QLabel>("team2_num")->text(),
             reset ? QStringLiteral("0") : QStringLiteral("9"));
    QCOMPARE(game.flags.cam_calibration_flag,
             reset ? MatchPhase::not_running : MatchPhase::running);
    // The line is written with the score as it was before the reset cleared it: five minutes left,
    // 3 to 9. If the match was not reset, there must be no such line.
    QCOMPARE(recorded_last(memory).contains(QStringLiteral("reset 300 3:9")), reset);
    if (reset) {
        QCOMPARE(game.widget<QPushButton>("reset_btn")->styleSheet(), plain);
    }
}

void ConsoleTest::undo_takes_back_the_last_goals_data() {
    // Steps: "goal N" (the referee counts one for team N), "up N" / "down N" (by hand),
    // "undo".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("score");
    QTest::addColumn<LastScorer>("last_scorer");
    QTest::addColumn<QStringList>("undo_lines"); // as the record writes them
    QTest::newRow("a goal undone") << QStringList{"goal 1", "undo"} << "0:0" << LastScorer::none
                                   << QStringList{"undo 30 0:0 team 1 undid goal"};
    // The score goes 1:0, 1:1, 1:2, and the two undos lead back over 1:1 to 1:0. The last scorer
    // goes back with it and is team 1 again, so the next prompt would show the right picture.
    QTest::newRow("twice: the goal before too")
        << QStringList{"goal 1", "goal 2", "goal 2", "undo", "undo"} << "1:0" << LastScorer::team1
        << QStringList{"undo 30 1:1 team 2 undid goal", "undo 30 1:0 team 2 undid goal"};
    // From 0:1 the raise by hand makes 1:1, and the undo takes back that raise and not the goal
    // before it. The last scorer stays team 2 throughout, since a raise by hand is no goal.
    QTest::newRow("a score raised by hand")
        << QStringList{"goal 2", "up 1", "undo"} << "0:1" << LastScorer::team2
        << QStringList{"undo 30 0:1 team 1 undid score"};
    // Team 2 is at 0 and cannot go lower, so the press adds nothing to take back. The undo reaches
    // past it to team 1's goal.
    QTest::newRow("lowered by hand, not a goal")
        << QStringList{"goal 1", "down 2", "undo"} << "0:0" << LastScorer::none
        << QStringList{"undo 30 0:0 team 1 undid goal"};
    QTest::newRow("nothing to undo")
        << QStringList{"undo"} << "0:0" << LastScorer::none << QStringList{};
    // The first undo empties the list and the second finds nothing. It changes no score and writes
    // no line, and the score does not fall below 0.
    QTest::newRow("more undos than goals")
        << QStringList{"goal 2", "undo", "undo"} << "0:0" << LastScorer::none
        << QStringList{"undo 30 0:0 team 2 undid goal"};
}

void ConsoleTest::undo_takes_back_the_last_goals() {
    QFETCH(QStringList, steps);
    QFETCH(QString, score);
    QFETCH(LastScorer, last_scorer);
    QFETCH(QStringList, undo_lines);
    test_support::PrivatePageMemory memory;
    GamePage game(&memory);
    // The steps take no ticks, so the record's lines all have 30 seconds left and can be written
    // out in the table.
    game.set_clock(0, 30);
    game->clicked_start();
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(' '));
        // An "undo" has no second word. value() then gives an empty text and the team comes out as
        // 0, where an index would run past the end of the list.
        const int team = parts.value(1).toInt();
        if (parts[0] == QLatin1String("goal")) {
            game.step(seen_at(215, 160)); // kick-off
            // The edge decides who scores: the ball lost at the left, at x 2, is a goal for team
            // 1, and at the right, at x 410, one for team 2. Before it, the sighting on the centre
            // spot kicks off, which each new goal needs after the one before.
            game.step(seen_at(team == 1 ? 2 : 410, 160));
            game.step_gone_for_good();
        } else if (parts[0] == QLatin1String("up")) {
            (team == 1 ? game.widget<QPushButton>("team1_up_btn")
                       : game.widget<QPushButton>("team2_up_btn"))
                ->click();
        } else if (parts[0] == QLatin1String("down")) {
            (team == 1 ? game.widget<QPushButton>("team1_down_btn")
                       : game.widget<QPushButton>("team2_down_btn"))
                ->click();
        } else {
            game.click_on_page(game.widget<QPushButton>("undo_btn"));
        }
    }
    QCOMPARE(game.widget<QLabel>("team1_num")->text() + QLatin1Char(':') +
                 game.widget<QLabel>("team2_num")->text(),
             score);
    // The labels alone would not do: an undo that changed only the display would come undone with
    // the next goal, which counts on from these numbers.
    QCOMPARE(QString::number(game->ball_fields().right_score) + QLatin1Char(':') +
                 QString::number(game->ball_fields().left_score),
             score);
    QCOMPARE(game.flags.text_flag, last_scorer);
    QStringList undone;
    for (const QString &line : recorded_last(memory)) {
        if (line.startsWith(QLatin1String("undo"))) {
            undone.append(line);
        }
    }
    QCOMPARE(undone, undo_lines);
}

void ConsoleTest::undo_brings_the_play_back() {
    GamePage game;
    game->clicked_start();
    game.step(seen_at(215, 160));
    game.step(seen_at(300, 160)); // in play, the kick-off card gone
    game.step(seen_at(410, 160));
    game.step_gone_for_good(); // team 2 scores
    game.step(BallSighting{}); // the goal's card asks for the ball
    QVERIFY(game->field_dialog()->isVisible());
    QCOMPARE(game->field_dialog()->styleSheet(),
             QStringLiteral("border-image: url(:/dialog/image/team2_win.png);"));

    // Taken back while the prompt for the next ball is up. The prompt belongs to the goal, so it
    // has to go as well, and the blur with it.
    game->undo_goal();
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("0"));
    QVERIFY(!game->field_dialog()->isVisible());
    QVERIFY(!game.blurred());
    // The play the goal ended goes on: the ball still missing is not counted again, and its
    // next run over an edge is.
    QCOMPARE(game->ball_fields().referee_state(), RefereeState::in_play);
    // The ball stays away for another full waiting time. Without the undone goal being remembered
    // as settled, the referee would count it a second time here and the undo would have no effect.
    game.step_gone_for_good();
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("0"));
    QVERIFY(!game->field_dialog()->isVisible());
    // A new sighting makes the ball count again. Lost at the left edge this time, it is a goal for
    // team 1, which shows that the play goes on without a new kick-off.
    game.step(seen_at(2, 160));
    game.step_gone_for_good();
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("1"));
}

void ConsoleTest::camera_loss_pauses_the_clock() {
    test_support::PrivatePageMemory memory;
    GamePage game(&memory);
    game.set_clock(1, 0);
    game->clicked_start();
    game->dialog_close();
    game->timeout_run();
    // A field of one plain green, with no lines and no ball. It stands for a camera that works and
    // sees nothing to referee.
    const cv::Mat field(480, 640, CV_8UC3, cv::Scalar(43, 77, 30));
    game->update_image(field); // the last picture, at 0:59
    // Two more ticks bring the clock from 0:59 to 0:57 with no picture coming in. Those are the
    // two seconds the match could not be refereed.
    game->timeout_run();
    game->timeout_run();
    // The picture counts as lost a while after the last one: the clock gives that time back.
    game->picture_lost();
    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::paused);
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), start_picture);
    QCOMPARE(game.widget<QLabel>("match_note")->text(),
             QStringLiteral("PAUSED: the camera's picture was lost. START goes on"));
    // The camera's status card, over the picture meanwhile, says so too.
    const auto *status_note = game.widget<LinkStatusView>("link_status")
                                  ->findChild<QLabel *>(QStringLiteral("link_status_match_note"));
    QVERIFY(status_note);
    QVERIFY(!status_note->isHidden());
    QVERIFY(status_note->text().contains(QStringLiteral("paused")));
    // Back: still paused, until START.
    game->picture_back();
    QVERIFY(status_note->isHidden());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::paused);
    QVERIFY(!game.match_clock()->isActive());
    // The two seconds are back: 57 + 2 = 59, the time left when the last picture came. The
    // picture's return adds nothing to that.
    QCOMPARE(game.clock(), QStringLiteral("0:59"));
    game->clicked_start();
    QVERIFY(game.match_clock()->isActive());
    QVERIFY(game.widget<QLabel>("match_note")->isHidden());
    // Lost while paused or before a start, the picture changes nothing of the match.
    game->clicked_start();
    game->picture_lost();
    // The give-back can be followed in the lines: the picture is lost at 57 and the pause that
    // comes of it is at 59. The last line stands alone, since a match already paused is not paused
    // again and gets no second give-back.
    QCOMPARE(recorded_last(memory),
             (QStringList{"start 60 0:0", "prompt 60 0:0", "clock 59 0:0", "prompt 59 0:0",
                          "clock 58 0:0", "clock 57 0:0", "camera_lost 57 0:0",
                          "pause 59 0:0 cause camera", "camera_back 59 0:0", "resume 59 0:0",
                          "pause 59 0:0", "camera_lost 59 0:0"}));
}

void ConsoleTest::start_without_a_picture_waits_for_it() {
    GamePage game;
    // The camera link runs, and no picture has come yet.
    game->camthread()->link_monitor().start(QStringLiteral("127.0.0.1"));
    game.set_clock(0, 20);
    game->clicked_start();
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), stop_picture);
    // The phase says the match is running and the button says STOP, but no time is counted. A
    // start with no camera link begins counting at once; what makes the page wait here is a link
    // that has been started and has brought no picture.
    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.widget<QLabel>("match_note")->text(),
             QStringLiteral("The clock starts with the first picture from the camera"));
    const cv::Mat field(480, 640, CV_8UC3, cv::Scalar(43, 77, 30));
    game->update_image(field);
    QVERIFY(game.match_clock()->isActive());
    QVERIFY(game.widget<QLabel>("match_note")->text() !=
            QStringLiteral("The clock starts with the first "
                           "picture from the camera"));
    // The wait for the picture costs the match nothing. The clock begins with its full 20 seconds.
    QCOMPARE(game.clock(), QStringLiteral("0:20"));
}

void ConsoleTest::help_pauses_the_running_match_data() {
    QTest::addColumn<bool>("paused_before");
    QTest::newRow("running") << false;
    QTest::newRow("paused by the operator") << true;
}

void ConsoleTest::help_pauses_the_running_match() {
    QFETCH(bool, paused_before);
    GamePage game;
    game->clicked_start();
    if (paused_before) {
        // clicked_start() takes turns: it starts, pauses and resumes. The second call is the
        // operator's pause.
        game->clicked_start();
    }
    game.click_on_page(game.help_btn());
    QVERIFY(game->help_dialog()->isVisible());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::paused);
    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.widget<QLabel>("match_note")->text(), QStringLiteral("PAUSED"));
    // The page has to remember who paused the match. By the time the sheet closes, both rows look
    // the same, paused and with the clock stopped.
    QTest::mouseClick(game.help_ok_btn(), Qt::LeftButton);
    QVERIFY(!game->help_dialog()->isVisible());
    // It goes on only if the sheet paused it.
    QCOMPARE(game.flags.cam_calibration_flag,
             paused_before ? MatchPhase::paused : MatchPhase::running);
    QCOMPARE(game.match_clock()->isActive(), !paused_before);
}

void ConsoleTest::no_ball_seen_under_the_prompt_is_told() {
    GamePage game;
    game->clicked_start();
    const cv::Mat field(480, 640, CV_8UC3, cv::Scalar(43, 77, 30));
    // The hint depends on real time, so this test cannot be hurried by handing in times. It
    // measures its own wait from the start of the match.
    QElapsedTimer waited;
    waited.start();
    const QString hint = QStringLiteral("No ball seen: press ON/OFF to check the colour");
    while (waited.elapsed() < 4500) {
        // Frames without a ball keep coming, as from a working camera. The hint must not show
        // during the first 4.5 seconds: an operator still placing the ball needs no warning.
        game->update_image(field);
        QCOMPARE(game.widget<QLabel>("match_note")->isVisible() &&
                     game.widget<QLabel>("match_note")->text() == hint,
                 false);
        QTest::qWait(100);
    }
    // The expression is evaluated again and again, and each time its first part hands in one more
    // frame. Without new frames the page would have no occasion to show the hint. It has three
    // more seconds to appear.
    QTRY_VERIFY_WITH_TIMEOUT(
        (game->update_image(field), game.widget<QLabel>("match_note")->text() == hint), 3000);
    QVERIFY(game.widget<QLabel>("match_note")->isVisible());
    // The ball placed: the prompt goes, and the hint with it.
    game.step(seen_at(215, 160));
    // One more frame without a ball after the kick-off. The hint must not come back with it, as
    // the match is no longer waiting for the ball.
    game->update_image(field);
    QVERIFY(game.widget<QLabel>("match_note")->isHidden());
}

void ConsoleTest::match_notes_fit_their_strip_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("state");
    for (const Language language : {Language::english, Language::korean}) {
        const char *name = language == Language::english ? "English" : "Korean";
        for (const char *state : {"taken up", "camera lost", "waiting for a picture"}) {
            // Each language is combined with each of the three states, which makes six rows with
            // names such as "Korean, camera lost". They are the longer notes; a new long one
            // belongs in this list.
            QTest::addRow("%s, %s", name, state) << int(language) << QString::fromLatin1(state);
        }
    }
}

// Each note along the top of the live picture is read whole, in either language: a note too
// long for the strip's letters gets smaller ones instead of losing its ends.
void ConsoleTest::match_notes_fit_their_strip() {
    QFETCH(int, language);
    QFETCH(QString, state);
    // Chosen before the page is built and kept until the test ends, since the note is written
    // while the page is in use.
    LanguageSwitch language_switch{Language(language)};
    test_support::PrivatePageMemory memory;
    if (state == QLatin1String("taken up")) {
        // Leaves an unfinished match behind, 93 seconds left at 1 to 0. The record goes out of
        // scope before the page is built, so the page finds what a program that ended would leave.
        MatchRecord record(memory.record_folder());
        QVERIFY(record.begin(MatchEvent::start, {120, 0, 0}));
        QVERIFY(record.write(MatchEvent::clock, {93, 1, 0}));
    }
    GamePage game(&memory);
    const cv::Mat field(480, 640, CV_8UC3, cv::Scalar(43, 77, 30));
    if (state == QLatin1String("camera lost")) {
        game->clicked_start();
        game->update_image(field);
        game->picture_lost();
    } else if (state == QLatin1String("waiting for a picture")) {
        game->camthread()->link_monitor().start(QStringLiteral("127.0.0.1"));
        game->clicked_start();
    }
    const auto *note = game.widget<QLabel>("match_note");
    QVERIFY(note->isVisible());
    QVERIFY(!note->text().isEmpty());

    // The strip draws its note within its padding and cuts off whatever reaches beyond.
    const int drawn = note->fontMetrics().horizontalAdvance(note->text());
    // Measured with the label's own font at this moment, so that smaller letters are taken into
    // account. contentsRect() leaves out the padding, where no letters may be drawn.
    QVERIFY2(drawn <= note->contentsRect().width(),
             qPrintable(QStringLiteral("%1: %2 pixels across, room for %3")
                            .arg(note->text())
                            .arg(drawn)
                            .arg(note->contentsRect().width())));
}

void ConsoleTest::result_follows_a_late_correction_data() {
    QTest::addColumn<QStringList>("pressed"); // after the end, under the result
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("score");
    QTest::newRow("nothing") << QStringList{} << "Team1_winner"
                             << "2 : 1";
    QTest::newRow("team 1 lowered: a draw") << QStringList{"team1_down_btn"} << "Tie"
                                            << "1 : 1";
    QTest::newRow("team 2 raised twice: team 2 wins")
        << QStringList{"team2_up_btn", "team2_up_btn"} << "Team2_winner"
        << "2 : 3";
    // The raises come in the order team 1, team 2, team 1. The last is team 1's, so the undo turns
    // 2 : 1 into 1 : 1.
    QTest::newRow("the last raise undone: a draw") << QStringList{"undo_btn"} << "Tie"
                                                   << "1 : 1";
    QTest::newRow("raised and lowered again")
        << QStringList{"team2_up_btn", "team2_down_btn"} << "Team1_winner"
        << "2 : 1";
}

// A score put right under the result card puts the result right with it: the card never
// names a winner that the scores beside it contradict.
void ConsoleTest::result_follows_a_late_correction() {
    QFETCH(QStringList, pressed);
    QFETCH(QString, picture);
    QFETCH(QString, score);
    GamePage game;
    game.set_clock(0, 1);
    game.click_on_page(game.widget<QPushButton>("start_btn"));
    // All three raises are made before the time runs out and give 2 : 1. Every row then begins
    // from a win for team 1, and the order is what the undo row depends on.
    for (const char *button : {"team1_up_btn", "team2_up_btn", "team1_up_btn"}) {
        game.click_on_page(game.widget<QPushButton>(button));
    }
    game->timeout_run(); // the clock runs out at 2 : 1
    QVERIFY(game->finish_dialog()->isVisible());
    for (const QString &button : pressed) {
        // Pressed with the result card up, through the window. It shows both that the buttons can
        // be reached and that the card is drawn again after each press.
        game.click_on_page(game.widget<QPushButton>(qPrintable(button)));
    }
    QCOMPARE(game->finish_dialog()->styleSheet(),
             QStringLiteral("border-image: url(:/dialog/image/%1.png)").arg(picture));
    QCOMPARE(game->finish_dialog()->findChild<QLabel *>(QStringLiteral("final_score"))->text(),
             score);
    QVERIFY(game->finish_dialog()->isVisible());
}

// Makes the main function, with the application object that widgets need. The include after it
// brings in the generated code for the test class, which is required because a class with Q_OBJECT
// is defined in this source file. Test functions may be defined below it all the same.
QTEST_MAIN(ConsoleTest)
#include "test_console.moc"

void ConsoleTest::record_follows_the_match() {
    test_support::PrivatePageMemory memory;
    GamePage game(&memory);
    // Before a start there is no match to record.
    game->clicked_team1_up();
    // Without a match there is nowhere to write to, and a press on a score button must not open a
    // record. The file comes into being with the START below.
    game->clicked_team1_down();
    QVERIFY(record_files(memory).isEmpty());

    game.set_clock(0, 40);
    game->clicked_start();
    game->referee_step(seen_at(215, 160), 0);                         // kick-off
    game->referee_step(seen_at(2, 160), 40);                          // at the left edge
    game->referee_step(BallSighting{}, 80);                           // gone
    game->referee_step(BallSighting{}, 80 + referee::goal_grace_ms);  // still gone: team 1 scores
    game->referee_step(BallSighting{}, 120 + referee::goal_grace_ms); // the prompt
    // Two ticks take the clock from 40 to 38, each with a line of its own. These lines are what a
    // later run would take the time from.
    game->timeout_run();
    game->timeout_run();
    game->dialog_close();
    game->clicked_team2_up();
    game->clicked_team1_up();
    game->clicked_team1_down();
    game->clicked_team2_down();
    game->clicked_team2_down(); // at 0: nothing changes, nothing is recorded
    game->clicked_start();      // pause
    game.set_clock(0, 30);      // changed while paused: the resume loads it
    game->clicked_start();      // resume
    // No frame was ever handed to this page, so there is no last picture to count back to. The
    // pause has the same 30 seconds as the loss, unlike in the test where the clock gives time
    // back.
    game->picture_lost();
    game->picture_back();
    // The match is paused here, and the change is still recorded: a pause does not close the
    // record, only the end or a reset does.
    game->clicked_team2_up();
    game->clicked_reset();
    game->clicked_team1_up(); // after the reset: no match under way

    // The pause, the resume and the lost picture all stay in one file. A new file would cut the
    // match in two, and the next run would see only the second half.
    QCOMPARE(record_files(memory).size(), 1);
    QCOMPARE(recorded_last(memory), (QStringList{
                                        "start 40 0:0",
                                        "prompt 40 0:0",
                                        "kickoff 40 0:0",
                                        "goal 40 1:0 team 1",
                                        "prompt 40 1:0",
                                        "clock 39 1:0",
                                        "clock 38 1:0",
                                        "score 38 1:1 team 2",
                                        "score 38 2:1 team 1",
                                        "score 38 1:1 team 1",
                                        "score 38 1:0 team 2",
                                        "pause 38 1:0",
                                        "resume 30 1:0",
                                        "camera_lost 30 1:0",
                                        "pause 30 1:0 cause camera",
                                        "camera_back 30 1:0",
                                        "score 30 1:1 team 2",
                                        "reset 30 1:1",
                                    }));
    QVERIFY(game.widget<QLabel>("record_note")->isHidden());
}

void ConsoleTest::record_ends_with_the_result() {
    test_support::PrivatePageMemory memory;
    GamePage game(&memory);
    game.set_clock(0, 2);
    game->clicked_start();
    game->dialog_close();
    game->clicked_team2_up();
    // From two seconds, the first tick writes a "clock" line. The second reaches 0 and writes the
    // "end" line in its place, with the winner in it.
    game->timeout_run();
    game->timeout_run(); // the last second: the match is over
    QVERIFY(game->finish_dialog()->isVisible());
    // The record was closed by the end. A reset afterwards only clears the page, so the last line
    // remains the result and no "reset" follows it.
    game->clicked_reset(); // the result's YES: nothing more for this match
    QCOMPARE(recorded_last(memory),
             (QStringList{"start 2 0:0", "prompt 2 0:0", "score 2 0:1 team 2", "clock 1 0:1",
                          "end 0 0:1 team2"}));

    // The next start begins the record of a new match; one started at 0:00 ends at once.
    game.set_clock(0, 0);
    game->clicked_start();
    game->timeout_run();
    // Both matches begin almost at the same moment and still get a file each. The record of the
    // first must not be written over.
    QCOMPARE(record_files(memory).size(), 2);
    QCOMPARE(recorded_last(memory), (QStringList{"start 0 0:0", "prompt 0 0:0", "end 0 0:0 draw"}));
}

void ConsoleTest::unfinished_match_comes_back_paused_data() {
    // "event left team1 team2 [team]", after a start at 2:00 unless the first is a start.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("team1");
    QTest::addColumn<int>("team2");
    QTest::addColumn<LastScorer>("last_scorer");

    // 93 seconds are 1:33. The time comes from the last line and not from the goal, and the team
    // that scored last is kept for the picture on the next prompt.
    QTest::newRow("killed after the first goal")
        << QStringList{"kickoff 118 0 0", "goal 95 1 0 1", "clock 94 1 0", "clock 93 1 0"} << "1:33"
        << 93 << 1 << 0 << LastScorer::team1;
    QTest::newRow("killed before the kick-off") << QStringList{"prompt 120 0 0", "clock 119 0 0"}
                                                << "1:59" << 119 << 0 << 0 << LastScorer::none;
    QTest::newRow("closed while paused")
        << QStringList{"goal 100 0 1 2", "goal 80 1 1 1", "goal 60 1 2 2", "pause 55 1 2"} << "0:55"
        << 55 << 1 << 2 << LastScorer::team2;
    // The last line is a change made by hand for team 2. It sets the score to 1:7 but does not
    // make team 2 the last scorer: that remains team 1, from the goal.
    QTest::newRow("score changed by hand last") << QStringList{"goal 100 1 0 1", "score 90 1 7 2"}
                                                << "1:30" << 90 << 1 << 7 << LastScorer::team1;
    QTest::newRow("the longest match") << QStringList{"start 3659 0 0", "clock 3658 0 0"} << "60:58"
                                       << 3658 << 0 << 0 << LastScorer::none;
    // No more time comes back than the match had at its start.
    QTest::newRow("more time left than the match had")
        << QStringList{"clock 1000000000 0 0"} << "2:00" << 120 << 0 << 0 << LastScorer::none;
    // The time had run out, but no line says that the match ended. It comes back paused at 0:00
    // like any other unfinished match.
    QTest::newRow("the end line lost") << QStringList{"goal 3 99 0 1", "clock 0 99 0"} << "0:00"
                                       << 0 << 99 << 0 << LastScorer::team1;
}

void ConsoleTest::unfinished_match_comes_back_paused() {
    QFETCH(QStringList, events);
    QFETCH(QString, clock);
    QFETCH(int, left);
    QFETCH(int, team1);
    QFETCH(int, team2);
    QFETCH(LastScorer, last_scorer);
    test_support::PrivatePageMemory memory;
    {
        // In a block of its own, so the record is closed before the page is built. The page then
        // meets the files as a later run of the program would.
        MatchRecord record(memory.record_folder());
        QStringList lines = events;
        // A row may give the match's length as its first event, "start 3659 0 0". It is taken off
        // the list and used for begin(); otherwise the match has 120 seconds. This length is also
        // the limit for the time that may come back.
        const int length = !lines.isEmpty() && lines.first().startsWith(QLatin1String("start "))
                               ? lines.takeFirst().split(QLatin1Char(' '))[1].toInt()
                               : 120;
        // A fixed start time in local time, so that the note can be compared as a whole with its
        // 14:38.
        QVERIFY(record.begin(MatchEvent::start, {length, 0, 0},
                             QDateTime(QDate(2026, 5, 9), QTime(14, 38, 20), Qt::LocalTime)));
        for (const QString &line : lines) {
            const QStringList parts = line.split(QLatin1Char(' '));
            // event_named() is used without a check for an unknown name, so the events in the
            // table must be spelled as in the record. The fifth part is missing where no team is
            // meant, and value() then makes it 0.
            QVERIFY(record.write(*event_named(parts[0]),
                                 {parts[1].toInt(), parts[2].toInt(), parts[3].toInt()},
                                 parts.value(4).toInt()));
        }
    } // the program ends here, without an end line

    GamePage game(&memory);
    QCOMPARE(game.clock(), clock);
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QString::number(team1));
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QString::number(team2));
    QCOMPARE(game->ball_fields().right_score, team1);
    QCOMPARE(game->ball_fields().left_score, team2);
    QCOMPARE(game.flags.text_flag, last_scorer);
    // Paused and not running: whoever starts the program may not be ready, and time must not be
    // lost before START is pressed.
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::paused);
    QCOMPARE(game.flags.start_flag, 0);
    // Where the ball is now is not known, so the play does not go on from where it was. The
    // referee first wants to see a ball on the spot.
    QCOMPARE(game->ball_fields().referee_state(), RefereeState::waiting_for_ball);
    QVERIFY(!game.match_clock()->isActive());
    QCOMPARE(game.widget<QPushButton>("start_btn")->styleSheet(), start_picture);
    for (QWidget *dialog : game.dialogs()) {
        QVERIFY2(!dialog->isVisible(), qPrintable(dialog->objectName()));
    }
    QVERIFY(!game.blurred());
    // The page says so, with the match's start in local time.
    QVERIFY(game.widget<QLabel>("match_note")->isVisible());
    QCOMPARE(game.widget<QLabel>("match_note")->text(),
             QStringLiteral("Match of 14:38 taken up: START goes on, RESET starts a new one"));
    // The record goes on in the same file.
    QCOMPARE(record_files(memory).size(), 1);
    // Taking the match up is itself an event and is written down at once, with the time and score
    // that were taken over. In the row with too much time the line has the corrected 120.
    QCOMPARE(recorded_last(memory).last(),
             QStringLiteral("restored %1 %2:%3").arg(left).arg(team1).arg(team2));
    QCOMPARE(game->match_fields().user_time, left);
}

void ConsoleTest::going_on_and_starting_afresh_after_a_take_up() {
    test_support::PrivatePageMemory memory;
    {
        // A match of two minutes that broke off at 93 seconds, with team 1 having scored. That
        // goal decides which picture the first prompt shows below.
        MatchRecord record(memory.record_folder());
        QVERIFY(record.begin(MatchEvent::start, {120, 0, 0}));
        QVERIFY(record.write(MatchEvent::goal, {95, 1, 0}, 1));
        QVERIFY(record.write(MatchEvent::clock, {93, 1, 0}));
    }
    GamePage game(&memory);
    QVERIFY(game.widget<QLabel>("match_note")->text().contains(QStringLiteral("taken up")));
    // START goes on: no prompt from the clock, the referee asks once the ball is missing.
    game->clicked_start();
    QVERIFY(game.widget<QLabel>("match_note")->isHidden());
    QVERIFY(game.match_clock()->isActive());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
    QVERIFY(!game->field_dialog()->isVisible());
    // The first sighting after the resume has no ball in it, and this is what opens the prompt. It
    // shows team 1's goal, which was scored before the program ended.
    game->referee_step(BallSighting{}, 0);
    QVERIFY(game->field_dialog()->isVisible());
    QCOMPARE(game->field_dialog()->styleSheet(),
             QStringLiteral("border-image: url(:/dialog/image/team1_win.png);"));
    // From the centre spot to the right edge and gone: a full goal for team 2. The score goes on
    // from the one taken over, so it becomes 1:1.
    game->referee_step(seen_at(215, 160), 40);
    game->referee_step(seen_at(410, 160), 80);
    game->referee_step(BallSighting{}, 120);
    game->referee_step(BallSighting{}, 120 + referee::goal_grace_ms);
    QCOMPARE(game.widget<QLabel>("team2_num")->text(), QStringLiteral("1"));
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("1"));
    game->timeout_run();
    // The old and the new run stand in one list. Up to "clock 93" the lines come from the record
    // made above; "restored" is where this page took over.
    QCOMPARE(recorded_last(memory),
             (QStringList{"start 120 0:0", "goal 95 1:0 team 1", "clock 93 1:0", "restored 93 1:0",
                          "resume 93 1:0", "prompt 93 1:0", "kickoff 93 1:0", "goal 93 1:1 team 2",
                          "clock 92 1:1"}));

    // RESET starts afresh: this match is over, the next START begins another.
    game->dialog_close();
    game->clicked_reset();
    QCOMPARE(recorded_last(memory).last(), QStringLiteral("reset 92 1:1"));
    QCOMPARE(game.clock(), QStringLiteral("5:00"));
    game->clicked_start();
    // The reset closed the match that was taken up, so the next start opens a second file and
    // leaves the first as it is.
    QCOMPARE(record_files(memory).size(), 2);
    QCOMPARE(recorded_last(memory), (QStringList{"start 300 0:0", "prompt 300 0:0"}));

    // A finished match does not come back.
    game->clicked_start();
    game->clicked_reset();
    // Built on the same memory after a reset. The record's last match has its closing line, and
    // the new page starts with no match under way and without the note.
    GamePage next_run(&memory);
    QCOMPARE(next_run.flags.cam_calibration_flag, MatchPhase::not_running);
    QCOMPARE(next_run.clock(), QStringLiteral("5:00"));
}

void ConsoleTest::settings_come_back_in_the_next_run() {
    test_support::PrivatePageMemory memory;
    {
        // The first run is over at the end of this block. The second page is built after it, so
        // the two never use the settings at the same time.
        GamePage first(&memory);
        first.widget<QSlider>("hue_Slider")->setValue(25);
        first.widget<QSlider>("sat_Slider")->setValue(120);
        first.widget<QSlider>("val_Slider")->setValue(200);
        first->team1_change();
        first->team1_change();
        for (int i = 0; i < 3; ++i) {
            first->team2_change();
        }
        // 3:30 is kept because a match is started with it. Neither the tick nor the 5:00 that the
        // reset shows may take its place.
        first.set_clock(3, 30);
        first->clicked_start();
        first->timeout_run(); // the countdown is not the playtime
        first->clicked_reset();
        QCOMPARE(first.clock(), QStringLiteral("5:00"));
        first.set_clock(9, 0); // typed, not started: not kept
    }

    GamePage next(&memory);
    QCOMPARE(next.widget<QSlider>("hue_Slider")->value(), 25);
    QCOMPARE(next.widget<QSlider>("sat_Slider")->value(), 120);
    QCOMPARE(next.widget<QSlider>("val_Slider")->value(), 200);
    QCOMPARE(next->ball_fields().lower_yellow, (std::array<int, 3>{25, 120, 200}));
    // Two presses led to number 2, which is Blue for team 1. Three led to number 3, which is White
    // for team 2. Number and picture are checked together, since the page has to dress the button
    // itself when it takes the number over.
    QCOMPARE(next->match_fields().team1_color, 2);
    QCOMPARE(next.widget<QPushButton>("team1_color_btn")->styleSheet(),
             QStringLiteral("QPushButton{border-image: url(:/image/image/Blue_tovi_L.png);}"));
    QCOMPARE(next->match_fields().team2_color, 3);
    QCOMPARE(next.widget<QPushButton>("team2_color_btn")->styleSheet(),
             QStringLiteral("QPushButton{border-image: url(:/image/image/White_tovi_R.png);}"));
    QCOMPARE(next.clock(), QStringLiteral("3:30"));
    // The colours go on from where they were.
    next->team2_change();
    QCOMPARE(next.widget<QPushButton>("team2_color_btn")->styleSheet(),
             QStringLiteral("QPushButton{border-image: url(:/image/image/Blue_tovi_R.png);}"));
    // From 3 the next press goes round to 0. The file is read while the page is still open, so the
    // change has to be written when it is made and not only when the program closes.
    QCOMPARE(SettingsStore(memory.settings_file()).load().team2_color, 0);
}

void ConsoleTest::record_failure_shows_a_note_and_the_match_goes_on() {
    test_support::PrivatePageMemory memory;
    // A file where the record folder should be: the folder cannot be made.
    QVERIFY(QDir().mkpath(QFileInfo(memory.record_folder()).path()));
    test_support::write_file(memory.record_folder(), "in the way");
    GamePage game(&memory);
    // Nothing has been written yet, so there is nothing to complain about. The note comes with the
    // first line that cannot be saved.
    QVERIFY(game.widget<QLabel>("record_note")->isHidden());
    game.set_clock(1, 0);
    game->clicked_start();
    QVERIFY(game.widget<QLabel>("record_note")->isVisible());
    QCOMPARE(game.widget<QLabel>("record_note")->text(),
             QStringLiteral("Match record not saved: cannot create its folder"));
    QVERIFY2(game.widget<QLabel>("record_note")->toolTip().contains(memory.record_folder()),
             qPrintable(game.widget<QLabel>("record_note")->toolTip()));
    // The match is not held up by it.
    QVERIFY(game.match_clock()->isActive());
    QCOMPARE(game.flags.cam_calibration_flag, MatchPhase::running);
    QVERIFY(game->field_dialog()->isVisible());
    game->dialog_close();
    game->clicked_team1_up();
    QCOMPARE(game.widget<QLabel>("team1_num")->text(), QStringLiteral("1"));
    // The tick tries to write as well and fails like the start did. The clock goes on and the note
    // stays up, since it describes how things stand and not a single event.
    game->timeout_run();
    QCOMPARE(game.clock(), QStringLiteral("0:59"));
    QVERIFY(game.widget<QLabel>("record_note")->isVisible());

    // Once the folder can be made, the next line goes in and the note goes away.
    QVERIFY(QFile::remove(memory.record_folder()));
    // Each event tries the folder again, so the record recovers without a restart of the program
    // or of the match.
    game->timeout_run();
    QVERIFY(game.widget<QLabel>("record_note")->isHidden());
    // The lines that failed are not written later: the start, the score and the first tick are
    // missing. The file begins with the first event after the folder could be made, with the right
    // time and score.
    QCOMPARE(recorded_last(memory), QStringList{"clock 58 1:0"});
}
