#include "vision/band_reach.h"

#include "vision/channel_planes.h"
#include "vision/row_bits.h"

#include <algorithm>
#include <immintrin.h>

// The three conditions. Take a blurred pixel (r, g, b) whose hue h is at most 30 and whose
// saturation s and value v reach the band's lower bounds sl and vl; as in hsv_band.cpp, h lies
// within 0.66 of Y = 30 * num / diff before its wrap, and s within 0.54 of 255 * diff / v.
// - Blue the largest (b > r, b > g): Y >= 90, so h > 30. Not in the band.
// - Green the largest (g > r, g >= b): Y = 60 + 30 * (b - r) / diff < 30.66 needs
//   r - b > 0.978 * diff. So b < r, diff = g - b, and g - r < 0.022 * 255: g - r <= 5.
// - Red the largest (r >= g, r >= b): h in 0..30 needs g >= b, or a hue rounded to 0 from
//   just below it, which needs 30 * (b - g) < diff: b - g <= 8.
// In each case r >= g - 5, r >= b, v <= r + 5 and min(r, g, b) >= b - 8. With s >= sl, that is
// 255 * diff > (sl - 1) * v, then (256 - sl) * v > 255 * min(r, g, b), so:
//   (1) r - g >= -5,
//   (2) (256 - sl) * r - 255 * b > -5 * (256 - sl) - 2040,
//   (3) r >= vl - 5.
// A blurred value is floor(W + 0.5) for the weighted mean W of its channel, within 0.5 of it.
// So (1) needs r - g > -6 somewhere around, (2) needs twice its left side above
// -11 * (256 - sl) - 4335 somewhere, and (3) needs r >= vl - 5.5 somewhere. Each pixel of the
// picture notes which of the three it meets; a blurred pixel can be in the band only where
// all three are met around it.

namespace {

constexpr int highest_hue = 30;
constexpr int condition_count = 3;
// Tiles of a row are kept as the bits of one word.
constexpr int max_tiles = 64;

struct Thresholds {
    int red_over_green;   // (1): r - g at least this
    int saturation_red;   // (2): (256 - sl), the weight of r
    int saturation_least; // (2): weighted r minus 255 * b at least this
    int red_least;        // (3): r at least this
};

Thresholds thresholds_for(const HsvBound &lower) {
    const int saturation_weight = 256 - cv::saturate_cast<uchar>(lower[1]);
    // The least whole t with 2 * t > -m is 1 - ceil(m / 2).
    const int m = 11 * saturation_weight + 4335;
    return Thresholds{-5, saturation_weight, 1 - (m + 1) / 2,
                      cv::saturate_cast<uchar>(lower[2]) - 5};
}

__attribute__((target_clones("avx2", "default"))) void
note_conditions(const uchar *__restrict r, const uchar *__restrict g, const uchar *__restrict b,
                uchar *__restrict out, int width, const Thresholds &thresholds) {
    const Thresholds t = thresholds;
    for (int x = 0; x < width; ++x) {
        const int red = r[x];
        const bool near_largest = red - g[x] >= t.red_over_green;
        const bool saturated = t.saturation_red * red - 255 * b[x] >= t.saturation_least;
        const bool bright = red >= t.red_least;
        out[x] = static_cast<uchar>(near_largest | saturated << 1 | bright << 2);
    }
}

// The conditions met in each tile of a row, as the bits of one word per condition.
void note_tiles(const uchar *r, const uchar *g, const uchar *b, int width, uchar *conditions,
                const Thresholds &thresholds, uint64_t *met) {
    constexpr int tile = BandReach::tile_width;
    note_conditions(r, g, b, conditions, width, thresholds);
    for (int k = 0; k * tile < width; ++k) {
        const uchar any = bits_in(conditions + k * tile, std::min(tile, width - k * tile));
        for (int c = 0; c < condition_count; ++c) {
            met[c] |= uint64_t{(any >> c) & 1u} << k;
        }
    }
}

__attribute__((target("avx2"))) inline __m256i widen(const uchar *bytes) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)));
}

// The same for AVX2, a tile at a time in 16-bit lanes, for the whole tiles of a row: returns
// the columns done. Condition (2) compares 255 * b with (256 - sl) * r plus the threshold's
// magnitude, added with saturation: where that reaches 65535 the condition holds anyway.
__attribute__((target("avx2"))) int note_tiles_avx2(const uchar *r_row, const uchar *g_row,
                                                    const uchar *b_row, int width,
                                                    const Thresholds &t, uint64_t *met) {
    static_assert(BandReach::tile_width == 16, "one tile per vector of 16-bit lanes");
    const __m256i green_below = _mm256_set1_epi16(static_cast<short>(t.red_over_green - 1));
    const __m256i red_weight = _mm256_set1_epi16(static_cast<short>(t.saturation_red));
    const __m256i blue_weight = _mm256_set1_epi16(255);
    const __m256i allowance = _mm256_set1_epi16(static_cast<short>(-t.saturation_least));
    const __m256i red_above = _mm256_set1_epi16(static_cast<short>(t.red_least - 1));
    int x = 0;
    for (int k = 0; x + 16 <= width; x += 16, ++k) {
        const __m256i r = widen(r_row + x), g = widen(g_row + x), b = widen(b_row + x);
        const __m256i near_largest = _mm256_cmpgt_epi16(_mm256_sub_epi16(r, g), green_below);
        const __m256i weighted_red =
            _mm256_adds_epu16(_mm256_mullo_epi16(r, red_weight), allowance);
        const __m256i saturated = _mm256_cmpeq_epi16(
            _mm256_max_epu16(weighted_red, _mm256_mullo_epi16(b, blue_weight)), weighted_red);
        const __m256i bright = _mm256_cmpgt_epi16(r, red_above);
        met[0] |= uint64_t{_mm256_movemask_epi8(near_largest) != 0} << k;
        met[1] |= uint64_t{_mm256_movemask_epi8(saturated) != 0} << k;
        met[2] |= uint64_t{_mm256_movemask_epi8(bright) != 0} << k;
    }
    return x;
}

__attribute__((target_clones("avx2", "default"))) void
split_row(const uchar *__restrict pixels, int width, uchar *__restrict planes) {
    split_channels(pixels, width, planes, planes + width, planes + 2 * width);
}

// One row of interleaved pixels, split into planes, then its tiles noted with the widest
// lanes the processor has.
void note_row(const uchar *pixels, int width, uchar *planes, uchar *conditions,
              const Thresholds &thresholds, uint64_t *met) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    split_row(pixels, width, planes);
    const uchar *r = planes, *g = r + width, *b = g + width;
    const int done = avx2 ? note_tiles_avx2(r, g, b, width, thresholds, met) : 0;
    uint64_t rest[condition_count] = {};
    note_tiles(r + done, g + done, b + done, width - done, conditions, thresholds, rest);
    const int tiles_done = done / BandReach::tile_width;
    for (int c = 0; c < condition_count; ++c) {
        met[c] |= tiles_done < 64 ? rest[c] << tiles_done : 0;
    }
}

} // namespace

uchar BandReach::conditions_met(const cv::Vec3b &rgb, const HsvBound &lower) {
    uchar met = 0;
    note_conditions(&rgb[0], &rgb[1], &rgb[2], &met, 1, thresholds_for(lower));
    return met;
}

void BandReach::find(const cv::Mat &rgb, int radius, const HsvBound &lower, const HsvBound &upper) {
    CV_Assert(rgb.type() == CV_8UC3 && radius >= 0 && radius <= tile_width);
    const int width = rgb.cols;
    const int height = rgb.rows;
    const int tile_count = (width + tile_width - 1) / tile_width;
    if (cv::saturate_cast<uchar>(upper[0]) > highest_hue || tile_count > max_tiles) {
        rows_.assign(height, 1);
        columns_ = cv::Range(0, width);
        return;
    }
    const Thresholds thresholds = thresholds_for(lower);
    const uint64_t every_tile =
        tile_count == max_tiles ? ~uint64_t{0} : (uint64_t{1} << tile_count) - 1;
    planes_.resize(static_cast<size_t>(width) * 3);
    conditions_.resize(width);
    tiles_met_.resize(static_cast<size_t>(height) * condition_count);
    for (int y = 0; y < height; ++y) {
        uint64_t *met = tiles_met_.data() + y * condition_count;
        std::fill(met, met + condition_count, 0);
        note_row(rgb.ptr<uchar>(y), width, planes_.data(), conditions_.data(), thresholds, met);
        // A pixel's neighbours at most one tile width away lie in its own tile or the next.
        for (int c = 0; c < condition_count; ++c) {
            met[c] = (met[c] | met[c] << 1 | met[c] >> 1) & every_tile;
        }
    }
    rows_.assign(height, 0);
    int first_tile = tile_count, last_tile = -1;
    for (int y = 0; y < height; ++y) {
        uint64_t around[condition_count] = {};
        for (int row = std::max(0, y - radius); row <= std::min(height - 1, y + radius); ++row) {
            for (int c = 0; c < condition_count; ++c) {
                around[c] |= tiles_met_[row * condition_count + c];
            }
        }
        const uint64_t reached = around[0] & around[1] & around[2];
        if (reached != 0) {
            rows_[y] = 1;
            first_tile = std::min(first_tile, __builtin_ctzll(reached));
            last_tile = std::max(last_tile, 63 - __builtin_clzll(reached));
        }
    }
    columns_ = last_tile < 0 ? cv::Range(0, 0)
                             : cv::Range(first_tile * tile_width,
                                         std::min(width, (last_tile + 1) * tile_width));
}
