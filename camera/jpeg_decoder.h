#pragma once

#include "camera/frame.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <memory>

// Decodes JPEG pictures with libjpeg into a new blue-green-red frame of the picture's size,
// on the calling thread alone. Within the part asked for, the pixels are those of
// cv::imdecode; the rest of the frame is black and is not decoded at all, so a camera
// picture costs the rows and columns the program looks at.
class JpegDecoder {
public:
    enum class Outcome {
        decoded,     // the picture as it was sent
        damaged,     // decoded with a warning, as after a dropped packet: parts may be grey
        undecodable, // no JPEG picture: no frame
    };
    struct Result {
        Outcome outcome = Outcome::undecodable;
        Frame frame; // empty when undecodable; owns its pixels
    };

    // Every pixel of any picture.
    static const cv::Rect whole_picture;

    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // Decodes the pixels of `wanted` that lie in the picture. Damage is seen where the
    // picture is read: in the rows down to the last one wanted, and in all of them for a
    // picture decoded whole.
    Result decode(const unsigned char *bytes, std::size_t size,
                  const cv::Rect &wanted = whole_picture);

private:
    struct Libjpeg;
    std::unique_ptr<Libjpeg> libjpeg_;
};
