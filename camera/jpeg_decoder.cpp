#include "camera/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>
#include <turbojpeg.h>

namespace {

// Far beyond any camera; a header claiming more is taken for garbage.
constexpr int largest_side = 8192;
// Enough for the frames the worker may have in flight, the one being decoded and those the
// receiver is still letting go of.
constexpr std::size_t most_buffers = 8;
// Columns decoded beyond the wanted area on each side. The colour smoothing of a pixel takes
// the next colour sample on either side, which libjpeg repeats from the edge at the end of
// a cropped row: one column more is enough (the tests fail without it), two leave a spare.
constexpr int smoothing_reach = 2;

bool held_elsewhere(const Frame &frame) {
    // Atomic read: the receiver drops its references in another thread.
    return CV_XADD(&frame.u->refcount, 0) != 1;
}

// libjpeg reports a fatal error by calling error_exit, which must not return. Here it jumps
// back to the setjmp in run_guarded (or create_decompressor) below; the calls in between are
// C-style and hold nothing with a destructor, so the jump skips no clean-up.
struct ErrorTrap {
    jpeg_error_mgr manager; // first: libjpeg's pointer to it is one to the trap
    std::jmp_buf way_out;
};

[[noreturn]] void jump_out(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap *>(info->err)->way_out, 1);
}

// Warnings, such as that of a picture cut off in the middle, are no reason to stop, and a
// camera's stream is no place for messages on standard error.
void keep_quiet(j_common_ptr) {}

bool create_decompressor(jpeg_decompress_struct &info, ErrorTrap &trap) {
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jump_out;
    trap.manager.output_message = keep_quiet;
    if (setjmp(trap.way_out)) {
        return false;
    }
    jpeg_create_decompress(&info);
    return true;
}

// Runs `work` on the decompressor; false when libjpeg gave up, the decompressor then being
// ready for the next picture. `work` and everything it calls hold nothing with a destructor.
template <typename Job>
bool run_guarded(jpeg_decompress_struct &info, void (*work)(jpeg_decompress_struct &, Job &),
                 Job &job) {
    if (setjmp(reinterpret_cast<ErrorTrap *>(info.err)->way_out)) {
        jpeg_abort_decompress(&info);
        return false;
    }
    work(info, job);
    return true;
}

struct HeaderJob {
    const unsigned char *bytes = nullptr;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    // Decodable in part with the same pixels as whole.
    bool croppable = false;
};

void read_header(jpeg_decompress_struct &info, HeaderJob &job) {
    jpeg_mem_src(&info, job.bytes, static_cast<unsigned long>(job.size));
    jpeg_read_header(&info, TRUE);
    job.width = static_cast<int>(info.image_width);
    job.height = static_cast<int>(info.image_height);
    // A progressive picture's block smoothing looks at neighbouring blocks across the
    // cropped edges; colour spaces other than these two are left to the whole decode.
    job.croppable = !info.progressive_mode &&
                    ((info.jpeg_color_space == JCS_YCbCr && info.num_components == 3) ||
                     (info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1));
}

// The columns first..end (not included) of the rows top..bottom (not included), decoded into
// the pixels of a frame of the picture's size, after its header has been read.
struct RowsJob {
    int first = 0;
    int end = 0;
    int top = 0;
    int bottom = 0;
    unsigned char *pixels = nullptr;
    std::size_t step = 0;
    // The decoded columns start here: a block edge at or left of `first`.
    int decoded_first = 0;
    bool complete = false;
};

void decode_rows(jpeg_decompress_struct &info, RowsJob &job) {
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    JDIMENSION column = static_cast<JDIMENSION>(job.first);
    JDIMENSION width = static_cast<JDIMENSION>(job.end - job.first);
    jpeg_crop_scanline(&info, &column, &width);
    job.decoded_first = static_cast<int>(column);
    if (job.top > 0) {
        jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(job.top));
    }
    // As many rows a call as libjpeg may hand back at once.
    constexpr int batch = 16;
    JSAMPROW rows[batch];
    while (static_cast<int>(info.output_scanline) < job.bottom) {
        const int at = static_cast<int>(info.output_scanline);
        const int count = std::min(job.bottom - at, batch);
        for (int n = 0; n < count; ++n) {
            rows[n] = job.pixels + static_cast<std::size_t>(at + n) * job.step + column * 3;
        }
        // No row only when the data source waits for more, which one in memory never does.
        if (jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count)) == 0) {
            break;
        }
    }
    job.complete = static_cast<int>(info.output_scanline) >= job.bottom;
    // The rows below are never needed; the decompressor is ready for the next picture.
    jpeg_abort_decompress(&info);
}

// Blackens the pixels of `around` that lie outside `area`, which lies within it. A plain fill
// row by row: beside the area a row is a few pixels, less than OpenCV's overhead per row.
void blacken_around(Frame &frame, const cv::Rect &around, const cv::Rect &area) {
    const cv::Rect parts[] = {
        {around.x, around.y, around.width, area.y - around.y},
        {around.x, area.br().y, around.width, around.br().y - area.br().y},
        {around.x, area.y, area.x - around.x, area.height},
        {area.br().x, area.y, around.br().x - area.br().x, area.height},
    };
    for (const cv::Rect &part : parts) {
        for (int y = part.y; y < part.br().y && part.width > 0; ++y) {
            std::memset(frame.ptr(y, part.x), 0, static_cast<std::size_t>(part.width) * 3);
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

JpegDecoder::JpegDecoder() : turbojpeg_(tjInitDecompress()), libjpeg_(std::make_unique<Libjpeg>()) {
    libjpeg_->created = create_decompressor(libjpeg_->info, libjpeg_->trap);
}

JpegDecoder::~JpegDecoder() {
    if (libjpeg_->created) {
        jpeg_destroy_decompress(&libjpeg_->info);
    }
    if (turbojpeg_) {
        tjDestroy(turbojpeg_);
    }
}

Frame JpegDecoder::decode(const unsigned char *bytes, std::size_t size, const cv::Rect &wanted) {
    if (!turbojpeg_ || !libjpeg_->created || size == 0) {
        return {};
    }
    jpeg_decompress_struct &info = libjpeg_->info;
    HeaderJob header;
    header.bytes = bytes;
    header.size = size;
    if (!run_guarded(info, read_header, header)) {
        return {};
    }
    if (header.width <= 0 || header.height <= 0 || header.width > largest_side ||
        header.height > largest_side) {
        jpeg_abort_decompress(&info);
        return {};
    }
    const cv::Rect picture(0, 0, header.width, header.height);
    const cv::Rect area = wanted & picture;
    Buffer &buffer = free_buffer(header.width, header.height);
    if (area.empty()) {
        jpeg_abort_decompress(&info);
        if (buffer.black_outside != area) {
            buffer.frame.setTo(cv::Scalar::all(0));
            buffer.black_outside = area;
        }
        return buffer.frame;
    }
    if (!header.croppable || area == picture) {
        jpeg_abort_decompress(&info);
        return decode_whole(bytes, size, buffer, area);
    }
    return decode_part(buffer, area);
}

Frame JpegDecoder::decode_whole(const unsigned char *bytes, std::size_t size, Buffer &buffer,
                                const cv::Rect &area) {
    Frame &frame = buffer.frame;
    if (tjDecompress2(turbojpeg_, bytes, static_cast<unsigned long>(size), frame.data, frame.cols,
                      static_cast<int>(frame.step), frame.rows, TJPF_BGR, 0) != 0 &&
        tjGetErrorCode(turbojpeg_) != TJERR_WARNING) {
        buffer.black_outside.reset();
        return {};
    }
    blacken_around(frame, cv::Rect(0, 0, frame.cols, frame.rows), area);
    buffer.black_outside = area;
    return frame;
}

Frame JpegDecoder::decode_part(Buffer &buffer, const cv::Rect &area) {
    Frame &frame = buffer.frame;
    if (buffer.black_outside != area) {
        // Once per buffer and area: the rows outside the area are never written again.
        frame.setTo(cv::Scalar::all(0));
        buffer.black_outside = area;
    }
    RowsJob rows;
    rows.first = std::max(0, area.x - smoothing_reach);
    rows.end = std::min(frame.cols, area.br().x + smoothing_reach);
    rows.top = area.y;
    rows.bottom = area.br().y;
    rows.pixels = frame.data;
    rows.step = frame.step;
    rows.decoded_first = rows.first;
    const bool decoded = run_guarded(libjpeg_->info, decode_rows, rows) && rows.complete;
    // The columns decoded beside the area, also in rows read before a failure.
    blacken_around(frame,
                   cv::Rect(rows.decoded_first, area.y, rows.end - rows.decoded_first, area.height),
                   area);
    return decoded ? frame : Frame();
}

JpegDecoder::Buffer &JpegDecoder::free_buffer(int width, int height) {
    for (Buffer &buffer : buffers_) {
        if (buffer.frame.cols == width && buffer.frame.rows == height &&
            !held_elsewhere(buffer.frame)) {
            return buffer;
        }
    }
    if (buffers_.size() >= most_buffers) {
        // The oldest goes; whoever holds it keeps it.
        buffers_.erase(buffers_.begin());
    }
    buffers_.push_back(Buffer{Frame(height, width, CV_8UC3), std::nullopt});
    return buffers_.back();
}
