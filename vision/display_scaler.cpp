#include "vision/display_scaler.h"

#include "vision/value_sums.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>
#include <immintrin.h>

const QSize DisplayScaler::bounds(640, 480);

namespace {

QImage wrap_rgb(const cv::Mat &rgb) {
    return QImage(rgb.data, rgb.cols, rgb.rows, rgb.cols * 3, QImage::Format_RGB888);
}

QImage scaled_to_bounds(const QImage &image) {
    return image.scaled(DisplayScaler::bounds, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// Each pixel holds its own column in red and blue's spare bits and its row in green.
QImage coordinate_picture(const QSize &size) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x, p += 3) {
            p[0] = static_cast<uchar>(x & 0xff);
            p[1] = static_cast<uchar>(y & 0xff);
            p[2] = static_cast<uchar>(((x >> 8) & 0x0f) | ((y >> 8) << 4));
        }
    }
    return image;
}

int column_of(const uchar *p) {
    return p[0] | ((p[2] & 0x0f) << 8);
}
int row_of(const uchar *p) {
    return p[1] | ((p[2] >> 4) << 8);
}

// One source row as opaque 32-bit pixels, black where a mask is 0.
void convert_row(const uchar *__restrict rgb, const uchar *__restrict mask, int width,
                 QRgb *__restrict out) {
    for (int x = 0; x < width; ++x) {
        out[x] = qRgb(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
    }
    if (mask) {
        for (int x = 0; x < width; ++x) {
            out[x] = mask[x] != 0 ? out[x] : qRgb(0, 0, 0);
        }
    }
}

// One source row, black where a mask is 0: sixteen pixels at a time, each mask byte spread
// over its pixel's three bytes by shuffles.
__attribute__((target("ssse3"))) void mask_row(const uchar *__restrict rgb,
                                               const uchar *__restrict mask, int width,
                                               std::vector<uchar> &masked) {
    masked.resize(3 * static_cast<size_t>(width));
    uchar *__restrict out = masked.data();
    const auto thrice = [](int first) {
        alignas(16) signed char bytes[16];
        for (int i = 0; i < 16; ++i) {
            bytes[i] = static_cast<signed char>((first + i) / 3);
        }
        return _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
    };
    const __m128i spread[3] = {thrice(0), thrice(16), thrice(32)};
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i masked_out =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(mask + x)), zero);
        for (int k = 0; k < 3; ++k) {
            const auto *in = reinterpret_cast<const __m128i *>(rgb + 3 * x + 16 * k);
            _mm_storeu_si128(
                reinterpret_cast<__m128i *>(out + 3 * x + 16 * k),
                _mm_andnot_si128(_mm_shuffle_epi8(masked_out, spread[k]), _mm_loadu_si128(in)));
        }
    }
    for (; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            out[3 * x + c] = mask[x] != 0 ? rgb[3 * x + c] : 0;
        }
    }
}

// Six display columns from four source columns, with a byte shuffle: the source columns of
// the first six display columns, as offsets from the first, when each three display columns
// take the same places in the next two source columns as the three before them (the full
// region's 2 to 3) and all six lie in one 16-byte load; empty otherwise.
std::vector<int> six_from_four(const std::vector<int> &columns) {
    if (columns.size() < 6 || columns[0] != 0) {
        return {};
    }
    for (size_t x = 3; x < columns.size(); ++x) {
        if (columns[x] != columns[x - 3] + 2) {
            return {};
        }
    }
    // A pixel's three bytes must lie within the 16 loaded.
    if (columns[5] > 4) {
        return {};
    }
    return std::vector<int>(columns.begin(), columns.begin() + 6);
}

// RGB bytes to a QRgb's blue, green, red, with the alpha byte zeroed for the OR after.
__attribute__((target("ssse3"))) __m128i shuffle_for(const int *sources) {
    alignas(16) signed char bytes[16];
    for (int i = 0; i < 4; ++i) {
        bytes[4 * i] = static_cast<signed char>(3 * sources[i] + 2);
        bytes[4 * i + 1] = static_cast<signed char>(3 * sources[i] + 1);
        bytes[4 * i + 2] = static_cast<signed char>(3 * sources[i]);
        bytes[4 * i + 3] = -128;
    }
    return _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
}

// One unmasked display row; `last_column` is the source's last. The end, where a 16-byte load
// would pass the row, goes by the table.
__attribute__((target("ssse3"))) void spread_six_from_four(const uchar *rgb, int last_column,
                                                           const int *six, const int *columns,
                                                           int width, QRgb *out) {
    int four[4] = {six[0], six[1], six[2], six[3]};
    int two[4] = {six[4], six[5], six[4], six[5]};
    const __m128i low = shuffle_for(four);
    const __m128i high = shuffle_for(two);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    // A block reads source columns source .. source + 5 (16 bytes).
    for (int source = 0; x + 6 <= width && source + 5 <= last_column; x += 6, source += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rgb + 3 * source));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
                         _mm_or_si128(_mm_shuffle_epi8(pixels, low), opaque));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + x + 4),
                         _mm_or_si128(_mm_shuffle_epi8(pixels, high), opaque));
    }
    for (; x < width; ++x) {
        const uchar *p = rgb + 3 * columns[x];
        out[x] = qRgb(p[0], p[1], p[2]);
    }
}

} // namespace

void DisplayScaler::learn_map(const QSize &source) {
    source_size_ = source;
    six_from_four_.clear();
    source_columns_.clear();
    source_rows_.clear();
    // The coordinates fit 12 bits each, far beyond the field region.
    if (source.width() > 4096 || source.height() > 4096) {
        return;
    }
    const QImage scaled = scaled_to_bounds(coordinate_picture(source));
    scaled_size_ = scaled.size();
    if (scaled.isNull()) {
        return;
    }
    std::vector<int> columns(static_cast<size_t>(scaled.width()));
    std::vector<int> rows(static_cast<size_t>(scaled.height()));
    for (int x = 0; x < scaled.width(); ++x) {
        columns[x] = column_of(scaled.constScanLine(0) + 3 * x);
    }
    for (int y = 0; y < scaled.height(); ++y) {
        rows[y] = row_of(scaled.constScanLine(y));
    }
    for (int y = 0; y < scaled.height(); ++y) {
        const uchar *p = scaled.constScanLine(y);
        for (int x = 0; x < scaled.width(); ++x, p += 3) {
            if (column_of(p) != columns[x] || row_of(p) != rows[y]) {
                return;
            }
        }
    }
    six_from_four_ = __builtin_cpu_supports("ssse3") ? six_from_four(columns) : std::vector<int>();
    source_columns_ = std::move(columns);
    source_rows_ = std::move(rows);
}

QImage DisplayScaler::scaled_by_qt(const cv::Mat &rgb, const cv::Mat *mask) const {
    if (!mask) {
        return scaled_to_bounds(wrap_rgb(rgb));
    }
    cv::Mat masked;
    cv::bitwise_and(rgb, rgb, masked, *mask);
    return scaled_to_bounds(wrap_rgb(masked));
}

void DisplayScaler::learn_map_of(const cv::Mat &rgb) {
    CV_Assert(rgb.type() == CV_8UC3 && rgb.isContinuous());
    const QSize source(rgb.cols, rgb.rows);
    if (source != source_size_) {
        learn_map(source);
    }
}

QPixmap DisplayScaler::to_pixmap(const cv::Mat &rgb, const cv::Mat *mask) {
    learn_map_of(rgb);
    if (source_columns_.empty()) {
        return QPixmap::fromImage(scaled_by_qt(rgb, mask));
    }
    QImage scaled(scaled_size_, QImage::Format_RGB32);
    spread(rgb, mask, scaled.bits(), scaled.bytesPerLine());
    // Moved in, a 32-bit opaque image becomes the pixmap's own pixels without a conversion.
    return QPixmap::fromImage(std::move(scaled));
}

bool DisplayScaler::fits(const cv::Mat &rgb, const QSize &room) {
    learn_map_of(rgb);
    return !source_columns_.empty() && scaled_size_ == room;
}

bool DisplayScaler::draw_into(const cv::Mat &rgb, const cv::Mat *mask, const QSize &room,
                              uchar *target, qsizetype bytes_per_line) {
    if (!fits(rgb, room)) {
        return false;
    }
    spread(rgb, mask, target, bytes_per_line);
    return true;
}

void DisplayScaler::spread(const cv::Mat &rgb, const cv::Mat *mask, uchar *target,
                           qsizetype bytes_per_line) {
    const int width = scaled_size_.width();
    const int *columns = source_columns_.data();
    source_row_.resize(static_cast<size_t>(rgb.cols));
    int previous_row = -1;
    for (int y = 0; y < scaled_size_.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(target + y * bytes_per_line);
        const int row = source_rows_[y];
        if (row == previous_row) {
            std::memcpy(out, target + (y - 1) * bytes_per_line, static_cast<size_t>(width) * 4);
            continue;
        }
        previous_row = row;
        if (!six_from_four_.empty()) {
            const uchar *source = rgb.ptr<uchar>(row);
            if (mask) {
                mask_row(source, mask->ptr<uchar>(row), rgb.cols, masked_row_);
                source = masked_row_.data();
            }
            spread_six_from_four(source, rgb.cols - 1, six_from_four_.data(), columns, width, out);
            continue;
        }
        convert_row(rgb.ptr<uchar>(row), mask ? mask->ptr<uchar>(row) : nullptr, rgb.cols,
                    source_row_.data());
        for (int x = 0; x < width; ++x) {
            out[x] = source_row_[columns[x]];
        }
    }
}

namespace {

// One source row added to a small row's sums where a mask is not 0; the rest counts as black.
void add_masked_row(const uchar *__restrict rgb, const uchar *__restrict mask, int width,
                    uint16_t *__restrict sums) {
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            sums[3 * x + c] += mask[x] != 0 ? rgb[3 * x + c] : 0;
        }
    }
}

} // namespace

QPixmap DisplayScaler::to_small_pixmap(const cv::Mat &rgb, const cv::Mat *mask) {
    learn_map_of(rgb);
    if (source_columns_.empty() || scaled_size_.width() % small_scale != 0 ||
        scaled_size_.height() % small_scale != 0) {
        return QPixmap();
    }
    // A block of the display picture is the sum of its display rows' source rows, each as
    // often as the map repeats it, taken at its display columns' source columns.
    QImage small(scaled_size_ / small_scale, QImage::Format_RGB32);
    constexpr int block = small_scale * small_scale;
    const int *columns = source_columns_.data();
    row_sums_.resize(3 * static_cast<size_t>(rgb.cols));
    for (int y = 0; y < small.height(); ++y) {
        std::fill(row_sums_.begin(), row_sums_.end(), uint16_t{0});
        for (int k = 0; k < small_scale; ++k) {
            const int row = source_rows_[small_scale * y + k];
            if (mask) {
                add_masked_row(rgb.ptr<uchar>(row), mask->ptr<uchar>(row), rgb.cols,
                               row_sums_.data());
            } else {
                add_values(rgb.ptr<uchar>(row), row_sums_.data(), 3 * rgb.cols);
            }
        }
        auto *out = reinterpret_cast<QRgb *>(small.scanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            int sum[3] = {0, 0, 0};
            for (int k = 0; k < small_scale; ++k) {
                const uint16_t *column = &row_sums_[3 * columns[small_scale * x + k]];
                for (int c = 0; c < 3; ++c) {
                    sum[c] += column[c];
                }
            }
            out[x] = qRgb(sum[0] / block, sum[1] / block, sum[2] / block);
        }
    }
    return QPixmap::fromImage(std::move(small));
}
