#include "tools/camera_sim/field_scene.h"

#include <opencv2/imgproc.hpp>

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

void draw_ball(cv::Mat &picture, const cv::Point &centre) {
    using namespace scene;
    const int r = ball_radius;
    for (int y = centre.y - r; y <= centre.y + r; ++y) {
        if (y < 0 || y >= picture.rows) {
            continue;
        }
        auto *row = picture.ptr<cv::Vec3b>(y);
        for (int x = centre.x - r; x <= centre.x + r; ++x) {
            const int dx = x - centre.x;
            const int dy = y - centre.y;
            const int squared = dx * dx + dy * dy;
            if (x < 0 || x >= picture.cols || squared > r * r) {
                continue;
            }
            // Scaling all three channels together darkens the rim by up to 12 % while hue and
            // saturation stay those of the lit centre.
            const double shade = 1.0 - 0.12 * squared / (r * r);
            row[x] = cv::Vec3b(cv::saturate_cast<uchar>(ball_colour[0] * shade),
                               cv::saturate_cast<uchar>(ball_colour[1] * shade),
                               cv::saturate_cast<uchar>(ball_colour[2] * shade));
        }
    }
}

} // namespace

cv::Mat render_field(const std::optional<cv::Point> &ball) {
    cv::Mat picture = empty_field().clone();
    if (ball) {
        draw_ball(picture, *ball);
    }
    return picture;
}

} // namespace camera_sim
