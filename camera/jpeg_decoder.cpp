#include "camera/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <limits>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

namespace {

// Far beyond the field camera's pictures; a header claiming more is no camera picture, and
// is refused before anything is allocated for it (8192 x 8192 took over a gigabyte).
constexpr int largest_side = 4096;
// Columns decoded beyond the part on either side. A cropped row starts at a block edge, and
// libjpeg repeats the colour samples at both ends of the row it decodes where the whole
// picture's colour smoothing takes the next sample; one column would do, two leave a spare.
constexpr int smoothing_reach = 2;
// As many rows as libjpeg may hand back in one call.
constexpr int rows_per_call = 16;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// to the setjmp in `guarded`. Everything between, libjpeg and the jobs below, holds nothing
// with a destructor, so the jump skips no clean-up.
struct ErrorTrap {
    jpeg_error_mgr manager; // first: libjpeg's pointer to it is one to the trap
    std::jmp_buf way_out;
};

[[noreturn]] void jump_out(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap *>(info->err)->way_out, 1);
}

// Warnings, such as that of a picture cut off in the middle, are counted, and a camera's
// stream is no place for messages on standard error.
void keep_quiet(j_common_ptr) {}

// One picture's decoding, in plain data.
struct Job {
    const unsigned char *bytes = nullptr;
    unsigned long size = 0;
    // From the header.
    int width = 0;
    int height = 0;
    // Decodable in part with the same pixels as whole: a progressive picture's block
    // smoothing looks at neighbouring blocks across the cut edges, and other colour spaces
    // than these two are left to the whole decode.
    bool croppable = false;
    // The columns first..end and rows top..bottom (ends not included) to decode, into the
    // pixels of a frame of the picture's size.
    int first = 0;
    int end = 0;
    int top = 0;
    int bottom = 0;
    unsigned char *pixels = nullptr;
    std::size_t step = 0;
    // What was decoded: the columns from a block edge at or left of `first`.
    int decoded_first = 0;
    int decoded_end = 0;
    bool complete = false;
    bool warned = false;
};

// Runs `work`; false when libjpeg gave up, the decompressor then being ready for the next
// picture.
bool guarded(jpeg_decompress_struct &info, void (*work)(jpeg_decompress_struct &, Job &),
             Job &job) {
    if (setjmp(reinterpret_cast<ErrorTrap *>(info.err)->way_out)) {
        jpeg_abort_decompress(&info);
        return false;
    }
    work(info, job);
    return true;
}

void read_header(jpeg_decompress_struct &info, Job &job) {
    jpeg_mem_src(&info, job.bytes, job.size);
    jpeg_read_header(&info, TRUE);
    job.width = static_cast<int>(info.image_width);
    job.height = static_cast<int>(info.image_height);
    job.croppable = !info.progressive_mode &&
                    ((info.jpeg_color_space == JCS_YCbCr && info.num_components == 3) ||
                     (info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1));
}

void decode_rows(jpeg_decompress_struct &info, Job &job) {
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    JDIMENSION column = static_cast<JDIMENSION>(job.first);
    JDIMENSION width = static_cast<JDIMENSION>(job.end - job.first);
    if (width < info.output_width) {
        jpeg_crop_scanline(&info, &column, &width);
    }
    job.decoded_first = static_cast<int>(column);
    job.decoded_end = static_cast<int>(column + width);
    if (job.top > 0) {
        jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(job.top));
    }
    JSAMPROW rows[rows_per_call];
    while (static_cast<int>(info.output_scanline) < job.bottom) {
        const int at = static_cast<int>(info.output_scanline);
        const int count = std::min(job.bottom - at, rows_per_call);
        for (int n = 0; n < count; ++n) {
            rows[n] = job.pixels + static_cast<std::size_t>(at + n) * job.step + column * 3;
        }
        // No row only when the data source waits for more, which one in memory never does.
        if (jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count)) == 0) {
            break;
        }
    }
    job.complete = static_cast<int>(info.output_scanline) >= job.bottom;
    if (info.output_scanline >= info.output_height) {
        // To the end of the picture, whose last markers may still warn.
        jpeg_finish_decompress(&info);
    } else {
        // The rows below are not needed; the decompressor is ready for the next picture.
        jpeg_abort_decompress(&info);
    }
    job.warned = info.err->num_warnings > 0;
}

void create(jpeg_decompress_struct &info, Job &) {
    jpeg_create_decompress(&info);
}

// Blackens the pixels of `frame` outside `area`, which lies within it.
void blacken_outside(Frame &frame, const cv::Rect &area) {
    const cv::Rect parts[] = {
        {0, 0, frame.cols, area.y},
        {0, area.br().y, frame.cols, frame.rows - area.br().y},
        {0, area.y, area.x, area.height},
        {area.br().x, area.y, frame.cols - area.br().x, area.height},
    };
    for (const cv::Rect &part : parts) {
        if (!part.empty()) {
            frame(part).setTo(cv::Scalar::all(0));
        }
    }
}

} // namespace

struct JpegDecoder::Libjpeg {
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    bool created = false;
};

const cv::Rect JpegDecoder::whole_picture(0, 0, std::numeric_limits<int>::max(),
                                          std::numeric_limits<int>::max());

JpegDecoder::JpegDecoder() : libjpeg_(std::make_unique<Libjpeg>()) {
    jpeg_decompress_struct &info = libjpeg_->info;
    info.err = jpeg_std_error(&libjpeg_->trap.manager);
    libjpeg_->trap.manager.error_exit = jump_out;
    libjpeg_->trap.manager.output_message = keep_quiet;
    Job none;
    libjpeg_->created = guarded(info, create, none);
}

JpegDecoder::~JpegDecoder() {
    if (libjpeg_->created) {
        jpeg_destroy_decompress(&libjpeg_->info);
    }
}

JpegDecoder::Result JpegDecoder::decode(const unsigned char *bytes, std::size_t size,
                                        const cv::Rect &wanted) {
    Result result;
    if (!libjpeg_->created || size == 0) {
        return result;
    }
    jpeg_decompress_struct &info = libjpeg_->info;
    Job job;
    job.bytes = bytes;
    job.size = static_cast<unsigned long>(size);
    if (!guarded(info, read_header, job)) {
        return result;
    }
    if (job.width <= 0 || job.height <= 0 || job.width > largest_side ||
        job.height > largest_side) {
        jpeg_abort_decompress(&info);
        return result;
    }
    const cv::Rect picture(0, 0, job.width, job.height);
    const cv::Rect area = wanted & picture;
    // A fresh frame for every picture: the previous one may still wait in the GUI thread's
    // queue.
    Frame frame(job.height, job.width, CV_8UC3);
    if (area.empty()) {
        jpeg_abort_decompress(&info);
        frame.setTo(cv::Scalar::all(0));
        result.outcome = Outcome::decoded;
        result.frame = frame;
        return result;
    }
    const cv::Rect decoded = job.croppable ? area : picture;
    job.first = std::max(0, decoded.x - smoothing_reach);
    job.end = std::min(job.width, decoded.br().x + smoothing_reach);
    job.top = decoded.y;
    job.bottom = decoded.br().y;
    job.pixels = frame.data;
    job.step = frame.step;
    if (!guarded(info, decode_rows, job) || !job.complete) {
        return result;
    }
    blacken_outside(frame, area);
    result.outcome = job.warned ? Outcome::damaged : Outcome::decoded;
    result.frame = frame;
    return result;
}
