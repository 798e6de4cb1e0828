#pragma once

#include "camera/frame.h"

#include <cstddef>

// Decodes one JPEG picture whole with TurboJPEG into a new blue-green-red frame of the
// picture's size, on the calling thread alone; its pixels are those of cv::imdecode.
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

    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    Result decode(const unsigned char *bytes, std::size_t size);

private:
    void *turbojpeg_ = nullptr;
};
