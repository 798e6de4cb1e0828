#pragma once

#include <array>

// Process-wide flags of the match. One instance, owned by the application shell and
// handed by reference to the pages and the worker; all zero at start-up.
struct GameFlags {
    int cam_flag = 0;             // 0 colour view, 1 ball-mask view
    int text_flag = 0;            // last scorer: 0 none, 1 team 1, 2 team 2
    int cam_calibration_flag = 0; // match phase: 0 not running, 1 running, 2 paused
    int start_flag = 0;           // 1 while the clock has been started and not paused or reset

    void clear() { *this = GameFlags{}; }
};

// Match fields carried by the capture worker: the colour band of the ball and the
// referee's memory. Used in the GUI thread only.
struct WorkerMatchFields {
    std::array<int, 3> lower_yellow{30, 150, 150}; // hue, saturation, value
    std::array<int, 3> upper_yellow{30, 255, 255};
    int ball_last_pos_x = 0; // 0: no position since the last goal
    int right_score = 0;     // team 1
    int left_score = 0;      // team 2
    int game_start_handler = 0;
    int put_ball_inside_field_handler = 0;
};

// Match fields carried by the game page.
struct PageMatchFields {
    int user_time = 0; // seconds left on the match clock
    int team1_color = 0;
    int team2_color = 0;
};
