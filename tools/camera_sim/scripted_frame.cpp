/*
 * Makes one frame of the simulated camera as a client gets it: the script's scene is drawn, marked
 * with its index, compressed to JPEG and, on request, spoiled. The functions keep no state between
 * calls, so each works from its arguments alone.
 */
#include "tools/camera_sim/scripted_frame.h"

#include "tools/camera_sim/frame_stamp.h"

#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace camera_sim {

cv::Mat scripted_frame(Script script, long long frame_index, const Filming &filming) {
    const Shot shot =
        scripted_shot(script, frame_index, filming.robots, filming.look.sticker_side > 0);
    cv::Mat picture = render_field(shot, filming.look, static_cast<std::uint64_t>(frame_index));
    stamp_frame_index(picture, static_cast<std::uint32_t>(frame_index));
    return picture;
}

QByteArray encode_jpeg(const cv::Mat &picture) {
    std::vector<uchar> bytes;
    cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 90});
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
}

QByteArray damage_jpeg(const QByteArray &jpeg, Damage damage) {
    switch (damage) {
    case Damage::cut_off:
        return jpeg.left(jpeg.size() / 2);
    case Damage::corrupt: {
        // An end-of-image marker two fifths into the data: the rows after it are lost.
        QByteArray hit = jpeg;
        // For 1000 bytes of data the marker fills bytes 400 and 401; the image must have at least
        // two bytes.
        const int at = jpeg.size() * 2 / 5;
        hit[at] = static_cast<char>(0xff);
        hit[at + 1] = static_cast<char>(0xd9);
        return hit;
    }
    case Damage::garbage:
        break;
    }
    QByteArray noise(jpeg.size() / 4, '\0');
    // i = 0, 1, 2 give 17, 148, 28. The remainder stays below 251, so 0xff, which opens every JPEG
    // marker, does not occur.
    for (int i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 131 + 17) % 251);
    }
    return noise;
}

} // namespace camera_sim
