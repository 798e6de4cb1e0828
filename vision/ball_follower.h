#pragma once

#include "vision/ball_detector.h"

#include <cstddef>
#include <optional>
#include <vector>

// Which of a frame's blobs is the ball. The colour band finds the ball, and also whatever
// else is yellow enough: a sticker on a robot, a sleeve, a pencil at the field's edge. So the
// ball is followed from the kick-off to the goal, and a blob is taken for it only if
// - its size is the ball's: the size is learned at each kick-off, where the ball lies on the
//   centre spot (before the first, it is that of a ball seen from the camera's height over a
//   field that fills the field region), and a blob much larger, or much smaller while the
//   ball is awaited, is not the ball (a ball going over the line or behind a robot shrinks
//   to a sliver, so a followed ball may be small);
// - once followed, it lies where the ball could have got to since it was last seen: along
//   its last travel, within what a kick adds in a frame, and wider the longer it has been
//   out of view, as a robot may push it while it hides it;
// - it is not something else: a blob seen beside the followed ball is something else for as
//   long as it stays in view, however long the ball stays away; one appearing out of the
//   ball's reach while the ball is out of view is too, until it moves (a still sticker never
//   becomes the ball, a ball put down elsewhere does once it rolls within reach).
// Frames are counted by the calls, and the camera's frames that were never looked at are
// added (frames_missed): a repeated picture is not handed over.
class BallFollower {
public:
    // A blob's area may be this many times the ball's, or this many times smaller.
    static constexpr double size_margin = 2.5;
    // The ball's radius in the field region before it is measured at a kick-off, and how
    // many times smaller a blob may be then.
    static constexpr double expected_radius = 14.0;
    static constexpr double unmeasured_margin = 4.0;
    // How far a blob's centre may lie from the ball's path in the frame after it was seen:
    // the centre shifts as the ball is cut by the edge or by a robot, and a kick adds speed.
    static constexpr double reach_margin = 16.0;
    static constexpr double kick_reach = 40.0;
    // The reach grows by this much for every further frame the ball stays out of view.
    static constexpr double hidden_drift = 10.0;
    // Something else is known again within this distance, plus a robot's drive for every
    // frame it was not seen, up to a limit; it is forgotten after this many frames looked at
    // without it (frames never looked at, as over a stall of the page, do not count: it did
    // not leave the picture meanwhile).
    static constexpr double other_reach = 12.0;
    static constexpr double other_drift = 10.0;
    static constexpr double other_reach_limit = 60.0;
    static constexpr long long other_memory_frames = 50;
    // A blob that stays within this distance of where it was first seen has not moved.
    static constexpr double still_tolerance = 8.0;

    // The ball among `blobs`, or none. `in_play`: the referee watches for goals and the ball
    // is followed; otherwise it is awaited, first of all on the centre spot.
    std::optional<std::size_t> choose(const std::vector<BallFix> &blobs, bool in_play);
    // The camera sent `count` frames that were never looked at, replaced by newer ones while
    // the page was busy or damaged: the ball went on over them, and may be that much further.
    void frames_missed(long long count) { frame_ += count; }

    // The ball's area learned at the last kick-off, if any.
    std::optional<double> ball_area() const { return ball_area_; }
    bool following() const { return following_; }

private:
    struct Track {
        cv::Point2d at;
        cv::Point2d velocity; // pixels a frame
        long long seen_frame = 0;
    };
    struct Other {
        cv::Point2d at;
        long long seen_frame = 0;
        cv::Point2d first_at;
        bool seen_beside_ball = false;
        long long looks_without = 0; // frames looked at since it was seen
        // Whether a blob here is kept from being the ball.
        bool bars(const cv::Point2d &blob) const {
            return seen_beside_ball || cv::norm(blob - first_at) <= still_tolerance;
        }
    };

    void start_following();
    bool fits_size(const BallFix &blob, bool awaited) const;
    std::optional<std::size_t> awaited_ball(const std::vector<BallFix> &blobs,
                                            const std::vector<bool> &barred) const;
    std::optional<std::size_t> followed_ball(const std::vector<BallFix> &blobs) const;
    // The nearest thing known not to be the ball within its reach of `at`.
    const Other *nearest_other(const cv::Point2d &at) const;
    double reach_of(const Other &known) const;
    double ball_radius() const;
    double expected_area() const;
    void recognise_others(const std::vector<BallFix> &blobs, std::vector<bool> &matched,
                          std::vector<bool> &barred);
    void note_new_others(const std::vector<BallFix> &blobs, const std::vector<bool> &matched,
                         std::optional<std::size_t> ball);

    long long frame_ = 0;
    bool following_ = false;
    std::optional<double> ball_area_;
    std::optional<Track> track_;
    std::optional<BallFix> last_pick_;
    std::vector<Other> others_;
};
