#pragma once

#include "camera/frame.h"

#include <cstddef>
#include <vector>

// Decodes one JPEG picture straight into blue-green-red pixels with TurboJPEG, on the
// calling thread alone. The pixels are those of cv::imdecode.
//
// Pictures go into buffers that nobody else holds any more, so that a steady stream costs
// no allocation: a fresh 640 x 480 buffer each time means page faults in this thread and,
// once the receiver frees it, a TLB flush on every core.
class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // A new frame with its own pixels, or an empty one when the bytes hold no JPEG picture.
    // A damaged picture that still decodes, as after a dropped packet, counts as a picture.
    Frame decode(const unsigned char *bytes, std::size_t size);

private:
    // A buffer of the given size that only this decoder holds, or a new one.
    Frame free_buffer(int width, int height);

    void *handle_ = nullptr;
    std::vector<Frame> buffers_;
};
