#pragma once

#include <QMetaType>
#include <opencv2/core.hpp>

// One decoded camera picture: 8-bit, three channels, blue-green-red, of the picture's size.
// Each frame handed from the capture thread owns its pixels.
using Frame = cv::Mat;

Q_DECLARE_METATYPE(cv::Mat)
