#include "tools/camera_sim/scripted_frame.h"

#include "tools/camera_sim/field_scene.h"
#include "tools/camera_sim/frame_stamp.h"

#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace camera_sim {

cv::Mat scripted_frame(Script script, long long frame_index) {
    cv::Mat picture = render_field(ball_position(script, frame_index));
    stamp_frame_index(picture, static_cast<std::uint32_t>(frame_index));
    return picture;
}

QByteArray encode_jpeg(const cv::Mat &picture) {
    std::vector<uchar> bytes;
    cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 90});
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
}

} // namespace camera_sim
