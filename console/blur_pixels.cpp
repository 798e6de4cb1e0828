#include "console/blur_pixels.h"

#include "vision/value_sums.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <immintrin.h>

namespace {

// Each value of a row of three-row sums plus the values one and two pixels to its right: at
// every third pixel, the sum of a 3 x 3 block.
__attribute__((target_clones("avx2", "default"))) void
add_right_neighbours(const uint16_t *__restrict sums, uint16_t *__restrict blocks, int count) {
    for (int i = 0; i < count; ++i) {
        blocks[i] = static_cast<uint16_t>(sums[i] + sums[i + 4] + sums[i + 8]);
    }
}

} // namespace

void shrink_into(const QImage &picture, QImage &into, const QPoint &at,
                 std::vector<uint16_t> &sums) {
    const int width = picture.width() / blur_scale;
    const int height = picture.height() / blur_scale;
    const int row_values = 4 * picture.width();
    // Fixed point: a block's sum times this, shifted down by 16, is its mean.
    constexpr uint32_t inverse = (65536 + blur_scale * blur_scale - 1) / (blur_scale * blur_scale);
    // A row's three-row sums, then the block sums beside them; nine values fit 16 bits.
    sums.resize(2 * static_cast<size_t>(row_values));
    uint16_t *const column_sums = sums.data();
    uint16_t *const block_sums = column_sums + row_values;
    for (int y = 0; y < height; ++y) {
        std::fill(column_sums, column_sums + row_values, uint16_t{0});
        for (int row = 0; row < blur_scale; ++row) {
            add_values(picture.constScanLine(y * blur_scale + row), column_sums, row_values);
        }
        add_right_neighbours(column_sums, block_sums, row_values - 8);
        uchar *__restrict out = into.scanLine(at.y() + y) + 4 * at.x();
        for (int x = 0; x < width; ++x) {
            const uint16_t *block = block_sums + 4 * blur_scale * x;
            for (int c = 0; c < 4; ++c) {
                out[4 * x + c] = static_cast<uchar>((block[c] * inverse) >> 16);
            }
        }
    }
}

namespace {

// One value of the enlargement's row, from two rows of the widened picture weighted
// `centre_weight` and `near_weight` (summing to the scale). Sixteen-bit lanes throughout: nine
// times a value stays below 65536, and the division by the squared scale is a multiply-high.
// The result never passes 255.
inline __attribute__((always_inline)) uint16_t enlarged_value(uint16_t centre, uint16_t near,
                                                              uint16_t centre_weight,
                                                              uint16_t near_weight,
                                                              uint16_t inverse, uint16_t half) {
    const auto scaled = static_cast<uint16_t>(centre_weight * centre + near_weight * near + half);
    return static_cast<uint16_t>((uint32_t(scaled) * inverse) >> 16);
}

// One output row: the base row plus the enlargement's row, saturating.
__attribute__((target_clones("avx2", "default"))) void
add_row(const uchar *__restrict base, const uint16_t *__restrict centre,
        const uint16_t *__restrict near, uint16_t centre_weight, uint16_t near_weight,
        uint16_t inverse, uint16_t half, uchar *__restrict out, int values) {
    for (int i = 0; i < values; ++i) {
        const uint16_t value =
            enlarged_value(centre[i], near[i], centre_weight, near_weight, inverse, half);
        out[i] =
            static_cast<uchar>(std::min<uint16_t>(static_cast<uint16_t>(base[i] + value), 255));
    }
}

// The same where the base is clear: the enlargement's row alone.
__attribute__((target_clones("avx2", "default"))) void
enlarged_row(const uint16_t *__restrict centre, const uint16_t *__restrict near,
             uint16_t centre_weight, uint16_t near_weight, uint16_t inverse, uint16_t half,
             uchar *__restrict out, int values) {
    for (int i = 0; i < values; ++i) {
        out[i] = static_cast<uchar>(
            enlarged_value(centre[i], near[i], centre_weight, near_weight, inverse, half));
    }
}

// A pixel's four bytes spread into four 16-bit lanes, in memory order.
uint64_t lanes(uint32_t pixel) {
    uint8_t bytes[4];
    std::memcpy(bytes, &pixel, sizeof pixel);
    uint16_t spread[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    uint64_t word;
    std::memcpy(&word, spread, sizeof word);
    return word;
}

// A row of the small picture three times as wide, each value three times too large: of the
// three columns a pixel becomes, the outer two lean one third towards the neighbour on their
// side, the middle one is the pixel. A pixel's four channels are one 64-bit word of 16-bit
// lanes.
void widen_pixel(const uint32_t *row, int width, int x, uint16_t *line) {
    const uint64_t middle = lanes(row[x]);
    const uint64_t before = lanes(row[std::max(x - 1, 0)]);
    const uint64_t after = lanes(row[std::min(x + 1, width - 1)]);
    const uint64_t widened[blur_scale] = {2 * middle + before, 3 * middle, 2 * middle + after};
    std::memcpy(line + 4 * blur_scale * x, widened, sizeof widened);
}

// Two pixels at a time, which need both their neighbours inside the row: the three columns
// of each are two halves of three 128-bit words.
void widen_row(const uint32_t *row, int width, uint16_t *line) {
    widen_pixel(row, width, 0, line);
    const __m128i zero = _mm_setzero_si128();
    const auto two_pixels = [&](int x) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + x)), zero);
    };
    int x = 1;
    for (; x + 2 < width; x += 2) {
        const __m128i middle = two_pixels(x);
        const __m128i twice = _mm_add_epi16(middle, middle);
        const __m128i leaning_before = _mm_add_epi16(twice, two_pixels(x - 1));
        const __m128i centre = _mm_add_epi16(twice, middle);
        const __m128i leaning_after = _mm_add_epi16(twice, two_pixels(x + 1));
        auto *out = reinterpret_cast<__m128i *>(line + 4 * blur_scale * x);
        _mm_storeu_si128(out, _mm_unpacklo_epi64(leaning_before, centre));
        _mm_storeu_si128(
            out + 1, _mm_unpacklo_epi64(leaning_after, _mm_unpackhi_epi64(leaning_before, zero)));
        _mm_storeu_si128(out + 2, _mm_unpackhi_epi64(centre, leaning_after));
    }
    for (; x < width; ++x) {
        widen_pixel(row, width, x, line);
    }
}

// Qt's rounding of a byte times a byte over 255, for the four channels of a pixel at once.
uint32_t byte_mul(uint32_t pixel, uint32_t factor) {
    uint64_t t = ((uint64_t{pixel} | (uint64_t{pixel} << 24)) & 0x00ff00ff00ff00ffULL) * factor;
    t = ((t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8) &
        0x00ff00ff00ff00ffULL;
    return static_cast<uint32_t>(t) | static_cast<uint32_t>(t >> 24);
}

void draw_pixel_over(uint32_t source, uint32_t &target) {
    if (source >= 0xff000000u) {
        target = source;
    } else if (source != 0) {
        target = source + byte_mul(target, 255 - (source >> 24));
    }
}

// Two pixels' channels in 16-bit lanes times their factors over 255, rounded as above.
__m128i times_over_255(__m128i channels, __m128i factors) {
    __m128i t = _mm_mullo_epi16(channels, factors);
    t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(t, 8);
}

// Four pixels at a time in SSE2: the same products, then added byte by byte, which for
// premultiplied pixels never carries from one channel into the next.
__m128i four_pixels_over(__m128i source, __m128i target) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i left = _mm_srli_epi32(_mm_xor_si128(source, _mm_set1_epi32(-1)), 24);
    // Each pixel's 255 - alpha in both 16-bit halves of its 32 bits, then in all four lanes.
    const __m128i spread = _mm_or_si128(left, _mm_slli_epi32(left, 16));
    const __m128i low =
        times_over_255(_mm_unpacklo_epi8(target, zero), _mm_unpacklo_epi32(spread, spread));
    const __m128i high =
        times_over_255(_mm_unpackhi_epi8(target, zero), _mm_unpackhi_epi32(spread, spread));
    return _mm_add_epi8(source, _mm_packus_epi16(low, high));
}

// The same for eight pixels' channels in AVX2.
__attribute__((target("avx2"))) __m256i times_over_255_avx2(__m256i channels, __m256i factors) {
    __m256i t = _mm256_mullo_epi16(channels, factors);
    t = _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(t, 8);
}

// Eight pixels at a time in AVX2, lane by lane as the four above, over the whole eights of a
// row: returns the pixels done.
__attribute__((target("avx2"))) int draw_over_avx2(const uint32_t *source, uint32_t *target,
                                                   int count) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(source + i));
        auto *t = reinterpret_cast<__m256i *>(target + i);
        if (_mm256_testc_si256(s, opaque)) {
            _mm256_storeu_si256(t, s);
            continue;
        }
        const __m256i left = _mm256_srli_epi32(_mm256_xor_si256(s, _mm256_set1_epi32(-1)), 24);
        const __m256i spread = _mm256_or_si256(left, _mm256_slli_epi32(left, 16));
        const __m256i under = _mm256_loadu_si256(t);
        const __m256i low = times_over_255_avx2(_mm256_unpacklo_epi8(under, zero),
                                                _mm256_unpacklo_epi32(spread, spread));
        const __m256i high = times_over_255_avx2(_mm256_unpackhi_epi8(under, zero),
                                                 _mm256_unpackhi_epi32(spread, spread));
        _mm256_storeu_si256(t, _mm256_add_epi8(s, _mm256_packus_epi16(low, high)));
    }
    return i;
}

// The rows of the box, each composed into the row that `row_at` gives for it, then handed to
// `landed`.
template <typename RowAt, typename Landed>
void compose_enlarged(const QImage &base, const QImage &small, const QPoint &at, const QRect &box,
                      const ClearRuns *clear, EnlargeMemory &memory, RowAt row_at, Landed landed) {
    std::vector<uint16_t> &wide = memory.wide;
    constexpr int scale = blur_scale;
    const int width = small.width();
    const int height = small.height();
    const int half_scale = scale / 2;
    const int values = scale * width * 4;
    // Rows `scale` times as wide, each value `scale` times too large, widened as the box's
    // rows come to need them. An output row needs two neighbouring rows of the small picture,
    // so three kept rows, each at its row number modulo three, serve the whole box from the
    // cache instead of the whole enlargement's width times height passing through memory.
    constexpr int kept_rows = 3;
    wide.resize(static_cast<size_t>(values) * kept_rows);
    int widened_row[kept_rows] = {-1, -1, -1};
    const auto widened = [&](int y) {
        uint16_t *line = &wide[static_cast<size_t>(y % kept_rows) * values];
        if (widened_row[y % kept_rows] != y) {
            widened_row[y % kept_rows] = y;
            widen_row(reinterpret_cast<const uint32_t *>(small.constScanLine(y)), width, line);
        }
        return static_cast<const uint16_t *>(line);
    };
    const auto inverse = static_cast<uint16_t>((65536 + scale * scale - 1) / (scale * scale));
    const auto half = static_cast<uint16_t>(scale * scale / 2);
    // Columns of the box the enlargement covers, as byte offsets into the box's rows.
    const int first = 4 * std::clamp(at.x() - box.x(), 0, box.width());
    const int last = 4 * std::clamp(at.x() + scale * width - box.x(), 0, box.width());
    for (int y = 0; y < box.height(); ++y) {
        const uchar *base_row = base.constScanLine(box.y() + y) + 4 * box.x();
        uchar *out_row = row_at(y);
        const int row = box.y() + y - at.y();
        if (row < 0 || row >= scale * height || first >= last) {
            std::memcpy(out_row, base_row, static_cast<size_t>(4 * box.width()));
            landed(y, out_row);
            continue;
        }
        std::memcpy(out_row, base_row, static_cast<size_t>(first));
        std::memcpy(out_row + last, base_row + last, static_cast<size_t>(4 * box.width() - last));
        const int source = row / scale;
        const int lean = row % scale - half_scale;
        const int near_row =
            lean == 0 ? source : std::clamp(source + (lean < 0 ? -1 : 1), 0, height - 1);
        const uint16_t *centre = widened(source);
        const uint16_t *near = widened(near_row);
        // Byte offset of the box's first covered column within the enlargement's row.
        const int skip = 4 * (box.x() - at.x()) + first;
        const auto centre_weight = static_cast<uint16_t>(scale - std::abs(lean));
        const auto near_weight = static_cast<uint16_t>(std::abs(lean));
        const auto add_part = [&](int from, int to) {
            if (from < to) {
                add_row(base_row + from, centre + skip + from - first, near + skip + from - first,
                        centre_weight, near_weight, inverse, half, out_row + from, to - from);
            }
        };
        const ClearRun run = clear ? clear->run_at(box.y() + y, box, first, last) : ClearRun{};
        add_part(first, run.empty() ? last : run.from);
        if (!run.empty()) {
            enlarged_row(centre + skip + run.from - first, near + skip + run.from - first,
                         centre_weight, near_weight, inverse, half, out_row + run.from,
                         run.to - run.from);
            add_part(run.to, last);
        }
        landed(y, out_row);
    }
}

} // namespace

void draw_over(const uint32_t *source, uint32_t *target, int count) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = avx2 ? draw_over_avx2(source, target, count) : 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i));
        auto *t = reinterpret_cast<__m128i *>(target + i);
        const bool all_opaque =
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff;
        // Opaque pixels need nothing of what lies beneath: no read of the window's memory.
        if (all_opaque) {
            _mm_storeu_si128(t, s);
        } else {
            _mm_storeu_si128(t, four_pixels_over(s, _mm_loadu_si128(t)));
        }
    }
    for (; i < count; ++i) {
        draw_pixel_over(source[i], target[i]);
    }
}

void ClearRuns::find(const QImage &image, const QRect &rows_of) {
    area = rows_of & image.rect();
    runs.assign(static_cast<size_t>(std::max(area.height(), 0)), {0, 0});
    for (int y = 0; y < area.height(); ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(image.constScanLine(area.y() + y));
        std::pair<int, int> longest{0, 0};
        for (int x = area.left(); x <= area.right();) {
            if (row[x] != 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end <= area.right() && row[end] == 0) {
                ++end;
            }
            if (end - x > longest.second - longest.first) {
                longest = {x, end};
            }
            x = end;
        }
        runs[static_cast<size_t>(y)] = longest;
    }
}

ClearRun ClearRuns::run_at(int y, const QRect &box, int first, int last) const {
    if (y < area.top() || y > area.bottom()) {
        return {};
    }
    const auto [from, to] = runs[static_cast<size_t>(y - area.y())];
    // As byte offsets into the box's row, within the columns the enlargement covers.
    return ClearRun{std::clamp(4 * (from - box.x()), first, last),
                    std::clamp(4 * (to - box.x()), first, last)};
}

void add_enlarged(const QImage &base, const QImage &small, const QPoint &at, const QRect &box,
                  QImage &out, EnlargeMemory &memory, const ClearRuns *clear) {
    compose_enlarged(
        base, small, at, box, clear, memory, [&out](int y) { return out.scanLine(y); },
        [](int, const uchar *) {});
}

void add_enlarged_over(const QImage &base, const QImage &small, const QPoint &at, const QRect &box,
                       uchar *target, qsizetype bytes_per_line, EnlargeMemory &memory,
                       const ClearRuns *clear) {
    memory.row.resize(static_cast<size_t>(box.width()));
    uchar *const row = reinterpret_cast<uchar *>(memory.row.data());
    compose_enlarged(
        base, small, at, box, clear, memory, [row](int) { return row; },
        [&](int y, const uchar *composed) {
            draw_over(reinterpret_cast<const uint32_t *>(composed),
                      reinterpret_cast<uint32_t *>(target + y * bytes_per_line), box.width());
        });
}

namespace {

// One pass of the exponential blur down every column of a row at once: each value becomes a
// mix of itself and the result in the row before, which falls off by `decay` (in 1/32768) per
// pixel; `state` holds each column's result so far in 1/128 of a level, and the row gets it
// rounded to a level. Sixteen-bit lanes: a mix of two values stays between them.
__attribute__((target_clones("avx2", "default"))) void
blur_columns(uchar *__restrict row, int16_t *__restrict state, int values, int16_t decay) {
    for (int i = 0; i < values; ++i) {
        const auto level = static_cast<int16_t>(row[i] << 7);
        const auto apart = static_cast<int16_t>(state[i] - level);
        // The product over 32768, rounded: written as two shifts, the compiler makes it one
        // rounding multiply-high per sixteen lanes.
        const auto mixed = static_cast<int16_t>(
            level + static_cast<int16_t>((((static_cast<int32_t>(apart) * decay) >> 14) + 1) >> 1));
        state[i] = mixed;
        row[i] = static_cast<uchar>((mixed + 64) >> 7);
    }
}

// Down and up every column; beyond the image counts as transparent.
void blur_down_and_up(QImage &image, int16_t decay, std::vector<int16_t> &state) {
    const int values = 4 * image.width();
    state.assign(static_cast<size_t>(values), 0);
    for (int y = 0; y < image.height(); ++y) {
        blur_columns(image.scanLine(y), state.data(), values, decay);
    }
    std::fill(state.begin(), state.end(), int16_t{0});
    for (int y = image.height() - 1; y >= 0; --y) {
        blur_columns(image.scanLine(y), state.data(), values, decay);
    }
}

// `from`'s columns as `to`'s rows, four rows by four columns at a time where they fit.
void transpose(const QImage &from, QImage &to) {
    const int width = from.width();
    const int height = from.height();
    const uchar *const from_bits = from.constBits();
    const auto from_line = static_cast<size_t>(from.bytesPerLine());
    uchar *const to_bits = to.bits();
    const auto to_line = static_cast<size_t>(to.bytesPerLine());
    const auto move = [&](int x, int y) {
        std::memcpy(to_bits + x * to_line + 4 * y, from_bits + y * from_line + 4 * x, 4);
    };
    int y = 0;
    for (; y + 4 <= height; y += 4) {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            __m128i rows[4];
            for (int k = 0; k < 4; ++k) {
                rows[k] = _mm_loadu_si128(
                    reinterpret_cast<const __m128i *>(from_bits + (y + k) * from_line + 4 * x));
            }
            const __m128i first_01 = _mm_unpacklo_epi32(rows[0], rows[1]);
            const __m128i first_23 = _mm_unpacklo_epi32(rows[2], rows[3]);
            const __m128i last_01 = _mm_unpackhi_epi32(rows[0], rows[1]);
            const __m128i last_23 = _mm_unpackhi_epi32(rows[2], rows[3]);
            const __m128i columns[4] = {
                _mm_unpacklo_epi64(first_01, first_23), _mm_unpackhi_epi64(first_01, first_23),
                _mm_unpacklo_epi64(last_01, last_23), _mm_unpackhi_epi64(last_01, last_23)};
            for (int k = 0; k < 4; ++k) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(to_bits + (x + k) * to_line + 4 * y),
                                 columns[k]);
            }
        }
        for (; x < width; ++x) {
            for (int k = 0; k < 4; ++k) {
                move(x, y + k);
            }
        }
    }
    for (; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            move(x, y);
        }
    }
}

} // namespace

int16_t blur_decay(float decay) {
    return static_cast<int16_t>(std::lround(std::clamp(decay, 0.f, 1.f) * 32767.f));
}

void exponential_blur(QImage &image, float decay, std::vector<int16_t> &state, QImage &turned) {
    const int16_t fixed_decay = blur_decay(decay);
    blur_down_and_up(image, fixed_decay, state);
    // Along the rows as down the columns of the image turned, where every column's pass runs
    // side by side with the others'.
    if (turned.width() != image.height() || turned.height() != image.width()) {
        turned = QImage(image.height(), image.width(), image.format());
    }
    transpose(image, turned);
    blur_down_and_up(turned, fixed_decay, state);
    transpose(turned, image);
}
