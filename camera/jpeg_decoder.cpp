#include "camera/jpeg_decoder.h"

#include <turbojpeg.h>

namespace {

// Far beyond any camera; a header claiming more is taken for garbage.
constexpr int largest_side = 8192;
// Enough for the frames the worker may have in flight, the one being decoded and those the
// receiver is still letting go of.
constexpr std::size_t most_buffers = 8;

bool held_elsewhere(const Frame &frame) {
    // Atomic read: the receiver drops its references in another thread.
    return CV_XADD(&frame.u->refcount, 0) != 1;
}

} // namespace

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder() {
    if (handle_) {
        tjDestroy(handle_);
    }
}

Frame JpegDecoder::decode(const unsigned char *bytes, std::size_t size) {
    if (!handle_ || size == 0) {
        return {};
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle_, bytes, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colourspace) != 0 ||
        width <= 0 || height <= 0 || width > largest_side || height > largest_side) {
        return {};
    }
    Frame frame = free_buffer(width, height);
    if (tjDecompress2(handle_, bytes, static_cast<unsigned long>(size), frame.data, width,
                      static_cast<int>(frame.step), height, TJPF_BGR, 0) != 0 &&
        tjGetErrorCode(handle_) != TJERR_WARNING) {
        return {};
    }
    return frame;
}

Frame JpegDecoder::free_buffer(int width, int height) {
    for (const Frame &buffer : buffers_) {
        if (buffer.cols == width && buffer.rows == height && !held_elsewhere(buffer)) {
            return buffer;
        }
    }
    Frame fresh(height, width, CV_8UC3);
    if (buffers_.size() >= most_buffers) {
        // The oldest goes; whoever holds it keeps it.
        buffers_.erase(buffers_.begin());
    }
    buffers_.push_back(fresh);
    return fresh;
}
