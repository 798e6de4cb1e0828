/*
 * Quiets FFmpeg both by level and with a callback that drops every message, and OpenCV by its log
 * level.
 */
#include "camera/library_logging.h"

#include <opencv2/core/utils/logger.hpp>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>

namespace {

void drop_message(void *, int, const char *, va_list) {}

} // namespace

void silence_library_logging() {
    av_log_set_level(AV_LOG_QUIET);
    av_log_set_callback(drop_message);
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}
