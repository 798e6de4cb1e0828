#include "tools/camera_sim/field_scene.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace camera_sim {
namespace {

const cv::Scalar floor_grey{60, 60, 60};
const cv::Scalar field_green{50, 150, 60};
const cv::Scalar line_white{235, 235, 235};
constexpr int line_thickness = 2;
constexpr int centre_circle_radius = 40;
// The printed sheet reaches a little past the goal lines on every side.
constexpr int sheet_margin = 16;

// The printed field never changes, so it is drawn once.
const cv::Mat &empty_field() {
    static const cv::Mat field = [] {
        using namespace scene;
        cv::Mat picture(frame_height, frame_width, CV_8UC3, floor_grey);
        cv::rectangle(picture,
                      cv::Point(field_left - sheet_margin, std::max(0, field_top - sheet_margin)),
                      cv::Point(field_right + sheet_margin, field_bottom + sheet_margin),
                      field_green, cv::FILLED);
        // The outline's left and right sides are the goal lines.
        cv::rectangle(picture, cv::Point(field_left, field_top),
                      cv::Point(field_right, field_bottom), line_white, line_thickness);
        cv::line(picture, cv::Point(centre_spot_x, field_top),
                 cv::Point(centre_spot_x, field_bottom), line_white, line_thickness);
        const cv::Point spot(centre_spot_x, centre_spot_y);
        cv::circle(picture, spot, centre_circle_radius, line_white, line_thickness, cv::LINE_AA);
        cv::circle(picture, spot, 3, line_white, cv::FILLED, cv::LINE_AA);
        for (const int goal_line : {field_left, field_right}) {
            const int depth = goal_line == field_left ? -sheet_margin + 4 : sheet_margin - 4;
            cv::rectangle(picture, cv::Point(goal_line, centre_spot_y - 45),
                          cv::Point(goal_line + depth, centre_spot_y + 45), line_white,
                          line_thickness);
        }
        return picture;
    }();
    return field;
}

// The ball's colour at offset (dx, dy) from its centre: flat with a darker rim, or, under the
// lighting, a sphere lit from above on the left with a white highlight.
cv::Vec3d ball_colour_at(int dx, int dy, bool lit) {
    using namespace scene;
    const double r = ball_radius;
    const double squared = (dx * dx + dy * dy) / (r * r);
    if (!lit) {
        // Scaling all three channels together darkens the rim by up to 12 % while hue and
        // saturation stay those of the lit centre.
        const double shade = 1.0 - 0.12 * squared;
        return {ball_colour[0] * shade, ball_colour[1] * shade, ball_colour[2] * shade};
    }
    const cv::Vec3d normal(dx / r, dy / r, std::sqrt(std::max(0.0, 1.0 - squared)));
    const cv::Vec3d light = cv::normalize(cv::Vec3d(-0.45, -0.55, 0.7));
    const cv::Vec3d halfway = cv::normalize(light + cv::Vec3d(0, 0, 1));
    const double diffuse = 0.6 + 0.4 * std::max(0.0, normal.dot(light));
    const double highlight = std::pow(std::max(0.0, normal.dot(halfway)), 40.0);
    cv::Vec3d colour;
    for (int c = 0; c < 3; ++c) {
        colour[c] = ball_colour[c] * diffuse * (1.0 - highlight) + 255.0 * highlight;
    }
    return colour;
}

// Adds the ball, weighted by `weight`, onto a picture of doubles.
void add_ball(cv::Mat &sum, const cv::Mat &under, const cv::Point &centre, double weight,
              bool lit) {
    using namespace scene;
    const int r = ball_radius;
    for (int y = std::max(0, centre.y - r); y <= std::min(sum.rows - 1, centre.y + r); ++y) {
        auto *row = sum.ptr<cv::Vec3d>(y);
        const auto *floor = under.ptr<cv::Vec3b>(y);
        for (int x = std::max(0, centre.x - r); x <= std::min(sum.cols - 1, centre.x + r); ++x) {
            const int dx = x - centre.x;
            const int dy = y - centre.y;
            const cv::Vec3d below(floor[x][0], floor[x][1], floor[x][2]);
            const cv::Vec3d seen = dx * dx + dy * dy <= r * r ? ball_colour_at(dx, dy, lit) : below;
            row[x] += (seen - below) * weight;
        }
    }
}

void draw_ball(cv::Mat &picture, const Shot &shot, const CameraLook &look) {
    const cv::Point centre = *shot.ball;
    // The exposure takes the last part of the frame's travel; the shot's position is where it
    // ends. Without blur, one instant.
    constexpr double exposure = 0.6;
    constexpr int instants = 8;
    const bool smeared = look.blur && shot.ball_travel != cv::Point();
    const int count = smeared ? instants : 1;
    std::vector<cv::Point> instants_at;
    cv::Rect reach;
    for (int i = 0; i < count; ++i) {
        const double back = smeared ? exposure * (count - 1 - i) / (count - 1) : 0.0;
        const cv::Point at(centre.x - static_cast<int>(std::lround(shot.ball_travel.x * back)),
                           centre.y - static_cast<int>(std::lround(shot.ball_travel.y * back)));
        instants_at.push_back(at);
        const int r = scene::ball_radius;
        reach |= cv::Rect(at.x - r, at.y - r, 2 * r + 1, 2 * r + 1);
    }
    reach &= cv::Rect(0, 0, picture.cols, picture.rows);
    if (reach.empty()) {
        return;
    }
    cv::Mat part = picture(reach);
    cv::Mat sum;
    part.convertTo(sum, CV_64FC3);
    for (const cv::Point &at : instants_at) {
        add_ball(sum, part, at - reach.tl(), 1.0 / count, look.lighting_gradient);
    }
    sum.convertTo(part, CV_8UC3);
}

void draw_robot(cv::Mat &picture, const Robot &robot, int sticker_side) {
    using namespace scene;
    const auto square = [&](double side_x, double side_y, cv::Point2d offset) {
        const double a = robot.heading_degrees * CV_PI / 180.0;
        const cv::Point2d along(std::cos(a), std::sin(a));
        const cv::Point2d across(-along.y, along.x);
        const cv::Point2d middle = cv::Point2d(robot.centre) + along * offset.x + across * offset.y;
        std::vector<cv::Point> corners;
        for (const auto &[u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            const cv::Point2d corner =
                middle + along * (u * side_x / 2) + across * (v * side_y / 2);
            corners.emplace_back(static_cast<int>(std::lround(corner.x)),
                                 static_cast<int>(std::lround(corner.y)));
        }
        return corners;
    };
    const double side = robot_side;
    // Wheels on either side, the dark body, a grey lid and a white arrow of its heading.
    for (const double sideways : {-side / 2, side / 2}) {
        cv::fillConvexPoly(picture, square(side * 0.55, 6, {0, sideways}), cv::Scalar(15, 15, 15),
                           cv::LINE_AA);
    }
    cv::fillConvexPoly(picture, square(side, side - 4, {0, 0}), cv::Scalar(45, 42, 40),
                       cv::LINE_AA);
    cv::fillConvexPoly(picture, square(side - 10, side - 14, {0, 0}), cv::Scalar(110, 105, 100),
                       cv::LINE_AA);
    cv::fillConvexPoly(picture, square(8, 4, {side / 2 - 8, 0}), cv::Scalar(230, 230, 230),
                       cv::LINE_AA);
    if (robot.sticker && sticker_side > 0) {
        cv::fillConvexPoly(picture, square(sticker_side, sticker_side, {-4, 0}), sticker_colour,
                           cv::LINE_8);
    }
}

// Brighter towards the right, as from a window on that side, and a shadow band across the
// field from a beam above it; every surface is lit the same way.
void light_unevenly(cv::Mat &picture) {
    for (int y = 0; y < picture.rows; ++y) {
        auto *row = picture.ptr<cv::Vec3b>(y);
        const double band_centre = 250.0 + 0.35 * y;
        for (int x = 0; x < picture.cols; ++x) {
            double gain = 0.82 + 0.28 * x / picture.cols;
            const double from_band = std::abs(x - band_centre);
            constexpr double band_half_width = 28.0;
            constexpr double band_soft_edge = 12.0;
            if (from_band < band_half_width + band_soft_edge) {
                const double depth = std::clamp(
                    (band_half_width + band_soft_edge - from_band) / band_soft_edge, 0.0, 1.0);
                gain *= 1.0 - 0.3 * depth;
            }
            for (int c = 0; c < 3; ++c) {
                row[x][c] = cv::saturate_cast<uchar>(row[x][c] * gain);
            }
        }
    }
}

void add_sensor_noise(cv::Mat &picture, std::uint64_t frame_index) {
    constexpr double noise_sigma = 5.0;
    cv::Mat noise(picture.size(), CV_16SC3);
    cv::RNG rng(0x5eed0000ULL + frame_index);
    rng.fill(noise, cv::RNG::NORMAL, 0.0, noise_sigma);
    cv::Mat noisy;
    picture.convertTo(noisy, CV_16SC3);
    noisy += noise;
    noisy.convertTo(picture, CV_8UC3);
}

} // namespace

cv::Mat render_field(const std::optional<cv::Point> &ball) {
    Shot shot;
    shot.ball = ball;
    return render_field(shot, CameraLook{}, 0);
}

cv::Mat render_field(const Shot &shot, const CameraLook &look, std::uint64_t frame_index) {
    cv::Mat picture = empty_field().clone();
    if (shot.ball) {
        draw_ball(picture, shot, look);
    }
    for (const Robot &robot : shot.robots) {
        draw_robot(picture, robot, look.sticker_side);
    }
    if (look.lighting_gradient) {
        light_unevenly(picture);
    }
    if (look.noise) {
        add_sensor_noise(picture, frame_index);
    }
    return picture;
}

} // namespace camera_sim
