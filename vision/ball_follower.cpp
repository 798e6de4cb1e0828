/*
 * Chooses, frame by frame, which of the detected blobs is the ball. Out of play it takes the
 * likeliest blob of the ball's size; in play it follows one blob along its expected path. Blobs
 * seen in play that are not taken for the ball are remembered across frames and matched again by
 * nearness, so that they can be kept from being chosen. Ages and speeds are counted in calls of
 * choose(), so it must be called once per frame, in order, also when there are no blobs.
 */
#include "vision/ball_follower.h"

#include "vision/referee.h"

#include <algorithm>
#include <cmath>

namespace {

cv::Point2d centre_of(const BallFix &blob) {
    return {static_cast<double>(blob.sighting.center.x),
            static_cast<double>(blob.sighting.center.y)};
}

bool in_centre_circle(const BallFix &blob) {
    const int dx = blob.sighting.center.x - referee::kickoff_x;
    const int dy = blob.sighting.center.y - referee::kickoff_y;
    return dx * dx + dy * dy <= referee::centre_circle_d2;
}

// Distance from `point` to the stretch from `from` over `travel`.
double distance_to_path(const cv::Point2d &point, const cv::Point2d &from,
                        const cv::Point2d &travel) {
    const double length2 = travel.dot(travel);
    const double along =
        length2 > 0.0 ? std::clamp((point - from).dot(travel) / length2, 0.0, 1.0) : 0.0;
    return cv::norm(point - (from + travel * along));
}

} // namespace

std::optional<std::size_t> BallFollower::choose(const std::vector<BallFix> &blobs, bool in_play) {
    ++frame_;
    others_.erase(std::remove_if(others_.begin(), others_.end(),
                                 [](const Other &other) {
                                     return other.looks_without >= other_memory_frames;
                                 }),
                  others_.end());
    // Blobs that something else known was seen again in, and those of them kept from being
    // the ball.
    std::vector<bool> matched(blobs.size(), false);
    std::vector<bool> barred(blobs.size(), false);
    std::optional<std::size_t> ball;
    if (!in_play) {
        // The next frame in play then starts a new track; the measured ball area and the known
        // others are kept.
        following_ = false;
        track_.reset();
        recognise_others(blobs, matched, barred);
        ball = awaited_ball(blobs, barred);
    } else {
        if (!following_) {
            start_following();
        }
        if (track_) {
            // Before recognise_others(), which moves the others to this frame: followed_ball()
            // compares with where they were last seen, and reach_of() counts on their not having
            // been seen in this frame yet.
            ball = followed_ball(blobs);
            if (ball) {
                matched[*ball] = true; // not to be taken for something else below
            }
            recognise_others(blobs, matched, barred);
        } else {
            recognise_others(blobs, matched, barred);
            ball = awaited_ball(blobs, barred);
        }
        note_new_others(blobs, matched, ball);
        if (ball) {
            const cv::Point2d at = centre_of(blobs[*ball]);
            if (track_) {
                // At least 1, as the track was last seen in an earlier frame. A ball found again
                // after 3 frames and 30 pixels away gets a velocity of 10 pixels per frame.
                const double frames = static_cast<double>(frame_ - track_->seen_frame);
                track_->velocity = (at - track_->at) / frames;
                track_->at = at;
                track_->seen_frame = frame_;
            } else {
                // No velocity yet, so the next frame searches around this point. The ball's area
                // is not measured here, only in start_following().
                track_ = Track{at, {}, frame_};
            }
        }
    }
    // Emptied when no ball was chosen, so start_following() only ever sees the pick of the frame
    // directly before.
    last_pick_.reset();
    if (ball) {
        last_pick_ = blobs[*ball];
    }
    return ball;
}

void BallFollower::start_following() {
    following_ = true;
    track_.reset();
    // The ball of the frame before, the one that kicked off, lying on the centre spot.
    if (last_pick_) {
        ball_area_ = last_pick_->area;
        track_ = Track{centre_of(*last_pick_), {}, frame_ - 1};
    }
}

double BallFollower::ball_radius() const {
    return std::sqrt(expected_area() / CV_PI);
}

double BallFollower::expected_area() const {
    return ball_area_ ? *ball_area_ : CV_PI * expected_radius * expected_radius;
}

// Too large is refused in both cases; too small only while awaiting the ball, since a followed
// ball may be partly hidden.
bool BallFollower::fits_size(const BallFix &blob, bool awaited) const {
    const double area = expected_area();
    if (blob.area > area * size_margin) {
        return false;
    }
    // Before the first kick-off the ball's size is only roughly known: sliders set near the
    // edge of its colour keep only its middle.
    return !awaited || blob.area * (ball_area_ ? size_margin : unmeasured_margin) >= area;
}

std::optional<std::size_t> BallFollower::awaited_ball(const std::vector<BallFix> &blobs,
                                                      const std::vector<bool> &barred) const {
    // The largest blob of the ball's size, one on the centre spot before any other: that is
    // where the ball is put for the kick-off.
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        if (barred[i] || !fits_size(blobs[i], true)) {
            continue;
        }
        if (!best) {
            best = i;
            continue;
        }
        const bool centred = in_centre_circle(blobs[i]);
        const bool best_centred = in_centre_circle(blobs[*best]);
        // When just one of the two is in the centre circle it wins whatever its area; otherwise
        // the larger wins, and of equal ones the earlier stays.
        if (centred != best_centred ? centred : blobs[i].area > blobs[*best].area) {
            best = i;
        }
    }
    return best;
}

const BallFollower::Other *BallFollower::nearest_other(const cv::Point2d &at) const {
    const Other *nearest = nullptr;
    for (const Other &known : others_) {
        const double distance = cv::norm(at - known.at);
        if (distance <= reach_of(known) && (!nearest || distance < cv::norm(at - nearest->at))) {
            nearest = &known;
        }
    }
    return nearest;
}

double BallFollower::reach_of(const Other &known) const {
    // 0 for one seen in the frame before; each further frame unseen widens the reach by
    // other_drift, up to the limit.
    const double unseen = static_cast<double>(frame_ - known.seen_frame - 1);
    return std::min(other_reach + other_drift * unseen, other_reach_limit);
}

std::optional<std::size_t> BallFollower::followed_ball(const std::vector<BallFix> &blobs) const {
    const double frames = static_cast<double>(frame_ - track_->seen_frame);
    // The hidden_drift share is 0 when the ball was seen in the frame before and grows with each
    // frame it was missed.
    const double reach = reach_margin + kick_reach + hidden_drift * (frames - 1.0);
    const cv::Point2d travel = track_->velocity * frames;
    std::optional<std::size_t> nearest;
    double nearest_distance = 0.0;
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        if (!fits_size(blobs[i], false)) {
            continue;
        }
        const cv::Point2d at = centre_of(blobs[i]);
        const double distance = distance_to_path(at, track_->at, travel);
        // Not a blob that lies nearer something else known than the ball's path.
        const Other *other = nearest_other(at);
        if (other && cv::norm(at - other->at) < distance && other->bars(at)) {
            continue;
        }
        if (distance <= reach && (!nearest || distance < nearest_distance)) {
            nearest = i;
            nearest_distance = distance;
        }
    }
    return nearest;
}

// Each known other, in the order of the list, claims the nearest blob within its reach that is
// still unmatched, so no blob serves two. One that finds none keeps its old place and is dropped
// by choose() once it has gone without for long enough.
void BallFollower::recognise_others(const std::vector<BallFix> &blobs, std::vector<bool> &matched,
                                    std::vector<bool> &barred) {
    for (Other &known : others_) {
        const double reach = reach_of(known);
        std::optional<std::size_t> nearest;
        double nearest_distance = 0.0;
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            const double distance = cv::norm(centre_of(blobs[i]) - known.at);
            if (!matched[i] && distance <= reach && (!nearest || distance < nearest_distance)) {
                nearest = i;
                nearest_distance = distance;
            }
        }
        if (!nearest) {
            ++known.looks_without;
            continue;
        }
        const cv::Point2d at = centre_of(blobs[*nearest]);
        matched[*nearest] = true;
        // Asked before known.at moves to the new place.
        barred[*nearest] = known.bars(at);
        known.at = at;
        known.seen_frame = frame_;
        known.looks_without = 0;
    }
}

void BallFollower::note_new_others(const std::vector<BallFix> &blobs,
                                   const std::vector<bool> &matched,
                                   std::optional<std::size_t> ball) {
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        if (matched[i] || (ball && i == *ball)) {
            continue;
        }
        // A piece of the ball itself, split off by a robot's edge, lies within the ball's
        // diameter of the piece taken for it.
        if (ball &&
            cv::norm(centre_of(blobs[i]) - centre_of(blobs[*ball])) <= 2.0 * ball_radius()) {
            continue;
        }
        const cv::Point2d at = centre_of(blobs[i]);
        // The last value records whether a ball was chosen in the frame in which this one was
        // first noted.
        others_.push_back(Other{at, frame_, at, ball.has_value()});
    }
}
