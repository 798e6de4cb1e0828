#pragma once

#include <QMetaType>

// Why one try to open or read the camera's stream ended.
enum class LinkFault {
    nobody_there,   // the connection was refused, or the host cannot be reached or found
    sends_nothing,  // the connection was taken, but no answer or no picture came in time
    login_refused,  // the camera answered 401 or 403
    not_camera,     // another HTTP status, or an answer that is not Motion-JPEG pictures
    picture_lost,   // the stream ended, broke or stalled after pictures had come
    sent_elsewhere, // the camera answered with a redirect, which is not followed
};

Q_DECLARE_METATYPE(LinkFault)
