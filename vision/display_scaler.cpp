#include "vision/display_scaler.h"

#include "vision/value_sums.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <optional>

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

// How many of a small pixel's three display columns (or rows) the map takes from the second of
// its two source columns, 2x and 2x + 1: the same one or two for every x when each two source
// columns become three display columns; none when the map is not that.
std::optional<int> second_of_pair(const std::vector<int> &map) {
    if (map.size() < 3 || map.size() % 3 != 0) {
        return std::nullopt;
    }
    for (size_t i = 0; i < map.size(); ++i) {
        const int offset = map[i] - 2 * static_cast<int>(i / 3);
        if (offset != map[i % 3] || offset < 0 || offset > 1) {
            return std::nullopt;
        }
    }
    const int second = static_cast<int>(std::count(map.begin(), map.begin() + 3, 1));
    return second == 1 || second == 2 ? std::optional<int>(second) : std::nullopt;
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
    small_pairs_.reset();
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
    learn_small_pairs();
}

void DisplayScaler::learn_small_pairs() {
    const std::optional<int> column = second_of_pair(source_columns_);
    const std::optional<int> row = second_of_pair(source_rows_);
    if (column && row && __builtin_cpu_supports("ssse3")) {
        small_pairs_ = SmallPairs{*column, *row};
    }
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

constexpr int block = DisplayScaler::small_scale * DisplayScaler::small_scale;

// A block's sum over 9, rounded down, as a multiply and a 16-bit shift: exact for every sum of
// nine bytes, as the check below shows.
constexpr int ninth_multiplier = 7282;
constexpr bool ninths_exact() {
    for (int sum = 0; sum <= block * 255; ++sum) {
        if ((sum * ninth_multiplier) >> 16 != sum / block) {
            return false;
        }
    }
    return true;
}
static_assert(ninths_exact(), "the multiply-shift must divide every block sum exactly");

// A small row's two source rows, 2y and 2y + 1 (masked already in the mask view), and how a
// block weighs their pixels 2x and 2x + 1.
struct RowPair {
    RowPair(const uchar *first, const uchar *second, int bytes, int second_column, int second_row)
        : first(first), second(second), bytes(bytes), second_row(second_row) {
        const int first_column = 3 - second_column;
        const int first_row = 3 - second_row;
        first_weights[0] = first_row * first_column;
        first_weights[1] = first_row * second_column;
        second_weights[0] = second_row * first_column;
        second_weights[1] = second_row * second_column;
    }
    const uchar *first;
    const uchar *second;
    int bytes; // each row's length
    int second_row;
    int first_weights[2];
    int second_weights[2];
};

// Two small pixels' source pixels, 2x .. 2x + 3 in the 16 bytes loaded from pixel 2x, set out
// as byte pairs (one per source column) in a QRgb's order, blue, green, red and a zero pair
// for alpha, for pmaddubsw to weigh and add.
__attribute__((target("ssse3"))) __m128i pairs_shuffle() {
    alignas(16) signed char bytes[16];
    for (int pixel = 0; pixel < 2; ++pixel) {
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 2; ++k) {
                bytes[8 * pixel + 2 * c + k] =
                    static_cast<signed char>(3 * (2 * pixel + k) + 2 - c);
            }
        }
        bytes[8 * pixel + 6] = bytes[8 * pixel + 7] = -128;
    }
    return _mm_load_si128(reinterpret_cast<const __m128i *>(bytes));
}

// A pixel pair's two weights as pmaddubsw takes them, in every byte pair.
__attribute__((target("ssse3"))) __m128i weights_of(const int *weights) {
    return _mm_set1_epi16(static_cast<short>(weights[0] | (weights[1] << 8)));
}

// The shuffle and the two rows' weights.
struct Weighing {
    __m128i shuffle;
    __m128i first;
    __m128i second;
};

__attribute__((target("ssse3"))) Weighing weighing_of(const RowPair &rows) {
    return {pairs_shuffle(), weights_of(rows.first_weights), weights_of(rows.second_weights)};
}

// Two small pixels' means, as 16-bit blue, green, red and zero, from the 16 bytes at both rows'
// byte `byte`.
__attribute__((target("ssse3"))) __m128i two_means(const RowPair &rows, int byte,
                                                   const Weighing &weighing) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows.first + byte));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows.second + byte));
    const __m128i sums = _mm_add_epi16(
        _mm_maddubs_epi16(_mm_shuffle_epi8(first, weighing.shuffle), weighing.first),
        _mm_maddubs_epi16(_mm_shuffle_epi8(second, weighing.shuffle), weighing.second));
    return _mm_mulhi_epu16(sums, _mm_set1_epi16(static_cast<short>(ninth_multiplier)));
}

// A small row's pixels from its start, four at a time while their loads stay in the rows (bytes
// 6x .. 6x + 27); returns the first pixel not done.
__attribute__((target("ssse3"))) int shrink_by_fours(const RowPair rows, int width,
                                                     QRgb *__restrict out) {
    const Weighing weighing = weighing_of(rows);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 4 <= width && 6 * x + 28 <= rows.bytes; x += 4) {
        const __m128i means = _mm_packus_epi16(two_means(rows, 6 * x, weighing),
                                               two_means(rows, 6 * x + 12, weighing));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_or_si128(means, opaque));
    }
    return x;
}

// Small pixels from `x` to the row's end by the column map, where a load would pass the rows.
void shrink_by_columns(const RowPair &rows, const int *columns, int x, int width,
                       QRgb *__restrict out) {
    const int first_row = 3 - rows.second_row;
    for (; x < width; ++x) {
        int sums[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const int byte = 3 * columns[3 * x + k];
            for (int c = 0; c < 3; ++c) {
                sums[c] +=
                    first_row * rows.first[byte + c] + rows.second_row * rows.second[byte + c];
            }
        }
        out[x] = qRgb(sums[0] / block, sums[1] / block, sums[2] / block);
    }
}

} // namespace

bool DisplayScaler::has_small_size() const {
    return !source_columns_.empty() && scaled_size_.width() % small_scale == 0 &&
           scaled_size_.height() % small_scale == 0;
}

QPixmap DisplayScaler::to_small_pixmap(const cv::Mat &rgb, const cv::Mat *mask) {
    learn_map_of(rgb);
    if (!has_small_size()) {
        return QPixmap();
    }
    QImage small(scaled_size_ / small_scale, QImage::Format_RGB32);
    if (small_pairs_) {
        shrink_pairs(rgb, mask, small);
    } else {
        shrink_by_row_sums(rgb, mask, small);
    }
    return QPixmap::fromImage(std::move(small));
}

const uchar *DisplayScaler::shown_row(const cv::Mat &rgb, const cv::Mat *mask, int row,
                                      std::vector<uchar> &masked) {
    if (!mask) {
        return rgb.ptr<uchar>(row);
    }
    mask_row(rgb.ptr<uchar>(row), mask->ptr<uchar>(row), rgb.cols, masked);
    return masked.data();
}

void DisplayScaler::shrink_pairs(const cv::Mat &rgb, const cv::Mat *mask, QImage &small) {
    const int width = small.width();
    for (int y = 0; y < small.height(); ++y) {
        const uchar *first = shown_row(rgb, mask, 2 * y, masked_pair_[0]);
        const uchar *second = shown_row(rgb, mask, 2 * y + 1, masked_pair_[1]);
        const RowPair rows(first, second, 3 * rgb.cols, small_pairs_->column, small_pairs_->row);
        auto *out = reinterpret_cast<QRgb *>(small.scanLine(y));
        const int done = shrink_by_fours(rows, width, out);
        shrink_by_columns(rows, source_columns_.data(), done, width, out);
    }
}

void DisplayScaler::shrink_by_row_sums(const cv::Mat &rgb, const cv::Mat *mask, QImage &small) {
    // A block of the display picture is the sum of its display rows' source rows, each as
    // often as the map repeats it, taken at its display columns' source columns.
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
}
