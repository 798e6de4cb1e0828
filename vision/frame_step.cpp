#include "camera/video_thread.h"
#include "vision/ball_detector.h"
#include "vision/referee.h"

#include <QImage>
#include <opencv2/core.hpp>

QPixmap VideoThread::convert_cv_qt(const Frame &frame) {
    BallDetection detection = detect_ball(frame, lower_yellow, upper_yellow);
    referee_step(detection.sighting);

    cv::Mat shown = detection.video_color;
    if (flags_.cam_flag == 1) {
        // A fresh destination: under a mask only the mask's pixels are written, the rest
        // of a new image is black.
        cv::Mat img_result;
        cv::bitwise_and(detection.video_color, detection.video_color, img_result,
                        detection.img_mask);
        shown = img_result;
    }
    const QImage wrapped(shown.data, shown.cols, shown.rows, static_cast<int>(shown.step),
                         QImage::Format_RGB888);
    return QPixmap::fromImage(wrapped.scaled(640, 480, Qt::KeepAspectRatio));
}

void VideoThread::referee_step(const BallSighting &sighting) {
    if (console_) {
        referee::step(*this, flags_, sighting, *console_);
    }
}
