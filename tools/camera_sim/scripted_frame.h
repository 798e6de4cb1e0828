#pragma once

#include "tools/camera_sim/match_script.h"

#include <QByteArray>
#include <opencv2/core.hpp>

namespace camera_sim {

// Frame `frame_index` of `script`: the field, the ball where the script puts it, and the
// stamped index.
cv::Mat scripted_frame(Script script, long long frame_index);

// The picture as one JPEG image, as the camera sends it.
QByteArray encode_jpeg(const cv::Mat &picture);

} // namespace camera_sim
