#pragma once

#include "camera/frame.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// Decodes one JPEG picture into a blue-green-red frame of the picture's full size, on the
// calling thread alone, and only as much of it as the caller wants: the pixels inside the
// wanted area are those of cv::imdecode, those outside it are not decoded and are black.
//
// A part of a picture is decoded with libjpeg's cropping and line skipping: the columns are
// decoded in whole blocks with a little room on each side, so that the smoothing of colour
// across block edges sees the same neighbours as in a whole picture; rows above the area cost
// only their entropy decoding and rows below it nothing. Pictures this cannot reproduce
// exactly (progressive ones, colours other than YCbCr or gray) and wanted areas that cover
// the whole picture are decoded whole with TurboJPEG.
//
// Pictures go into buffers that nobody else holds any more, so that a steady stream costs
// no allocation: a fresh 640 x 480 buffer each time means page faults in this thread and,
// once the receiver frees it, a TLB flush on every core.
class JpegDecoder {
public:
    // A wanted area that covers any picture.
    static const cv::Rect whole_picture;

    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // A new frame with its own pixels, or an empty one when the bytes hold no JPEG picture.
    // Only the part of `wanted` inside the picture is decoded; a picture it misses is all
    // black. A damaged picture that still decodes, as after a dropped packet, counts as a
    // picture.
    Frame decode(const unsigned char *bytes, std::size_t size, const cv::Rect &wanted);

private:
    struct Buffer {
        Frame frame;
        // Every pixel outside this area is black; nothing known when there is none.
        std::optional<cv::Rect> black_outside;
    };
    struct Libjpeg;

    Frame decode_whole(const unsigned char *bytes, std::size_t size, Buffer &buffer,
                       const cv::Rect &area);
    Frame decode_part(Buffer &buffer, const cv::Rect &area);
    // A buffer of the given size that only this decoder holds, or a new one.
    Buffer &free_buffer(int width, int height);

    void *turbojpeg_ = nullptr;
    std::unique_ptr<Libjpeg> libjpeg_;
    std::vector<Buffer> buffers_;
};
