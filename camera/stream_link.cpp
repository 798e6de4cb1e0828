#include "camera/stream_link.h"

#include "camera/library_logging.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace {

// A camera's stream announces itself as multipart; anything else is a page or a file.
bool is_multipart(const char *mime_type) {
    static const char prefix[] = "multipart/";
    return mime_type && ::strncasecmp(mime_type, prefix, sizeof prefix - 1) == 0;
}

} // namespace

LinkFault fault_for_open_error(int error, bool gave_up) {
    if (gave_up) {
        // The library's own connect gives up sooner, with ETIMEDOUT: the connection was
        // taken and nothing answered.
        return LinkFault::sends_nothing;
    }
    switch (error) {
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        return LinkFault::login_refused;
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_NOT_FOUND:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR:
    case AVERROR_INVALIDDATA:
        return LinkFault::not_camera;
    case AVERROR_EOF:
    case AVERROR(ECONNRESET):
    case AVERROR(EPIPE):
        // Taken and closed again before an answer came.
        return LinkFault::sends_nothing;
    default:
        // Refused, unreachable, no route, the host name not found, the connect timed out.
        return LinkFault::nobody_there;
    }
}

StreamLink::StreamLink(const std::atomic<bool> &run_flag) : run_flag_(run_flag) {
    silence_library_logging();
}

StreamLink::~StreamLink() {
    av_packet_free(&packet_);
    avformat_close_input(&format_);
    avio_closep(&io_);
}

int StreamLink::interrupt(void *self) {
    auto *link = static_cast<StreamLink *>(self);
    if (!link->run_flag_) {
        return 1;
    }
    if (std::chrono::steady_clock::now() >= link->deadline_) {
        link->gave_up_ = true;
        return 1;
    }
    return 0;
}

void StreamLink::set_limit(int limit_ms) {
    gave_up_ = false;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
}

std::optional<LinkFault> StreamLink::open(const std::string &address, int limit_ms) {
    set_limit(limit_ms);
    const AVIOInterruptCB interrupt_callback{&StreamLink::interrupt, this};
    AVDictionary *options = nullptr;
    // One plain request, as the camera expects; no retries of the library's own, the worker
    // decides when to try again.
    av_dict_set(&options, "reconnect", "0", 0);
    av_dict_set(&options, "multiple_requests", "0", 0);
    const int opened =
        avio_open2(&io_, address.c_str(), AVIO_FLAG_READ, &interrupt_callback, &options);
    av_dict_free(&options);
    if (opened < 0) {
        return fault_for_open_error(opened, gave_up_);
    }
    std::uint8_t *mime_type = nullptr;
    av_opt_get(io_, "mime_type", AV_OPT_SEARCH_CHILDREN, &mime_type);
    const bool multipart = is_multipart(reinterpret_cast<const char *>(mime_type));
    av_free(mime_type);
    if (!multipart) {
        return LinkFault::not_camera;
    }

    format_ = avformat_alloc_context();
    packet_ = av_packet_alloc();
    if (!format_ || !packet_) {
        return LinkFault::sends_nothing;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->interrupt_callback = interrupt_callback;
    // On failure the library frees the context; the connection stays ours to close.
    const int demuxing =
        avformat_open_input(&format_, nullptr, av_find_input_format("mpjpeg"), nullptr);
    if (demuxing < 0) {
        return gave_up_ ? LinkFault::sends_nothing : LinkFault::not_camera;
    }
    return std::nullopt;
}

bool StreamLink::read_part(int limit_ms) {
    av_packet_unref(packet_);
    set_limit(limit_ms);
    return av_read_frame(format_, packet_) >= 0 && packet_->size > 0;
}

const unsigned char *StreamLink::part_data() const {
    return packet_->data;
}

std::size_t StreamLink::part_size() const {
    return static_cast<std::size_t>(packet_->size);
}
