#pragma once

#include "tools/camera_sim/field_scene.h"
#include "tools/camera_sim/match_script.h"

#include <QByteArray>
#include <opencv2/core.hpp>

namespace camera_sim {

// How the simulated camera films its script: how many robots play, and what the camera adds.
struct Filming {
    int robots = 0;
    CameraLook look;
};

// Frame `frame_index` of `script`: the field, the ball and the robots where the script puts
// them, filmed as `filming` says, and the stamped index.
cv::Mat scripted_frame(Script script, long long frame_index, const Filming &filming = {});

// The picture as one JPEG image, as the camera sends it.
QByteArray encode_jpeg(const cv::Mat &picture);

// The ways a cheap camera's picture arrives damaged.
enum class Damage {
    cut_off, // only its first half arrives
    corrupt, // a marker in the middle of its data, as after a lost packet
    garbage, // bytes that are no JPEG picture at all
};
QByteArray damage_jpeg(const QByteArray &jpeg, Damage damage);

} // namespace camera_sim
