#include "camera/jpeg_decoder.h"

#include <turbojpeg.h>

namespace {

// Far beyond the field camera's pictures; a header claiming more is no camera picture, and
// is refused before anything is allocated for it (8192 x 8192 took over a gigabyte).
constexpr int largest_side = 4096;

} // namespace

JpegDecoder::JpegDecoder() : turbojpeg_(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder() {
    if (turbojpeg_) {
        tjDestroy(turbojpeg_);
    }
}

JpegDecoder::Result JpegDecoder::decode(const unsigned char *bytes, std::size_t size) {
    Result result;
    if (!turbojpeg_ || size == 0) {
        return result;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colour_space = 0;
    const auto length = static_cast<unsigned long>(size);
    if (tjDecompressHeader3(turbojpeg_, bytes, length, &width, &height, &subsampling,
                            &colour_space) != 0) {
        // A header that fails to parse leaves the handle halfway through it, and every later
        // header would fail too: a fresh handle for the next picture.
        tjDestroy(turbojpeg_);
        turbojpeg_ = tjInitDecompress();
        return result;
    }
    if (width <= 0 || height <= 0 || width > largest_side || height > largest_side) {
        return result;
    }
    // A fresh frame for every picture: the previous one may still wait in the GUI thread's
    // queue.
    Frame frame(height, width, CV_8UC3);
    if (tjDecompress2(turbojpeg_, bytes, length, frame.data, width, static_cast<int>(frame.step),
                      height, TJPF_BGR, 0) == 0) {
        result.outcome = Outcome::decoded;
    } else if (tjGetErrorCode(turbojpeg_) == TJERR_WARNING) {
        result.outcome = Outcome::damaged;
    } else {
        return result;
    }
    result.frame = frame;
    return result;
}
