#include "vision/hsv_band.h"

#include "vision/channel_planes.h"
#include "vision/row_bits.h"

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <immintrin.h>
#include <vector>

namespace {

// Noise for the general case, then every grey, where saturation and hue have nothing to
// divide.
cv::Mat probe_colours() {
    constexpr int width = 64;
    cv::Mat probe(64 + 256 / width, width, CV_8UC3);
    cv::RNG rng(20240612);
    rng.fill(probe.rowRange(0, 64), cv::RNG::UNIFORM, 0, 256);
    for (int grey = 0; grey < 256; ++grey) {
        probe.at<cv::Vec3b>(64 + grey / width, grey % width) = cv::Vec3b::all(grey);
    }
    return probe;
}

bool agrees_with_library(const HsvScale &scale) {
    const cv::Mat probe = probe_colours();
    cv::Mat expected;
    cv::cvtColor(probe, expected, cv::COLOR_RGB2HSV);
    for (int y = 0; y < probe.rows; ++y) {
        for (int x = 0; x < probe.cols; ++x) {
            const cv::Vec3b rgb = probe.at<cv::Vec3b>(y, x);
            const cv::Vec3b hsv = expected.at<cv::Vec3b>(y, x);
            if (!(scale.hsv(rgb[0], rgb[1], rgb[2]) == Hsv{hsv[0], hsv[1], hsv[2]})) {
                return false;
            }
        }
    }
    return true;
}

const HsvScale &scale() {
    static const HsvScale table;
    return table;
}

uchar clamp_bound(int bound) {
    return cv::saturate_cast<uchar>(bound);
}

} // namespace

HsvScale::HsvScale() {
    saturation_divisor_[0] = 0;
    hue_divisor_[0] = 0;
    bool divided_exactly = true;
    for (int i = 1; i < 256; ++i) {
        saturation_divisor_[i] = cv::saturate_cast<int>((255 << 12) / static_cast<double>(i));
        hue_divisor_[i] = cv::saturate_cast<int>((180 << 12) / (6.0 * i));
        divided_exactly = divided_exactly &&
                          divided_entry(saturation_numerator, i) == saturation_divisor_[i] &&
                          divided_entry(hue_numerator, i) == hue_divisor_[i];
    }
    exact_ = divided_exactly && agrees_with_library(*this);
}

__attribute__((target_clones("avx2", "default"))) static void
band_row(const uchar *__restrict r_row, const uchar *__restrict g_row,
         const uchar *__restrict b_row, uchar *__restrict out, int width, const uchar *low_bound,
         const uchar *high_bound) {
    const int low[3] = {low_bound[0], low_bound[1], low_bound[2]};
    const int high[3] = {high_bound[0], high_bound[1], high_bound[2]};
    for (int x = 0; x < width; ++x) {
        const Hsv p = hsv_of(
            r_row[x], g_row[x], b_row[x],
            [](int v) { return divided_entry(saturation_numerator, v); },
            [](int diff) { return divided_entry(hue_numerator, diff); });
        const bool inside = (p.h >= low[0]) & (p.h <= high[0]) & (p.s >= low[1]) &
                            (p.s <= high[1]) & (p.v >= low[2]) & (p.v <= high[2]);
        out[x] = inside ? 255 : 0;
    }
}

namespace {

// A first look at a row in 16-bit lanes, twice as many as the exact test has and with no
// divisions: 0 where a pixel is surely outside the band, 255 where it may be inside. Value is
// tested exactly; saturation and hue against the ratios they round, with a margin.
//
// Saturation: s = (diff * sd + 2048) >> 12 with sd within 0.5 of 255 * 4096 / v, so s lies
// within diff / 8192 + 0.5 < 0.532 of X = 255 * diff / v. Then s >= sl needs X > sl - 1, that
// is 255 * diff > (sl - 1) * v, and s <= su needs X < su + 1, so 255 * diff <= (su + 1) * v
// (also for black, where both sides are 0). With sl = 0 the first always holds.
//
// Hue: before its wrap, h = (num * hd + 2048) >> 12 with hd within 0.5 of 30 * 4096 / diff and
// |num| <= 5 * diff, so h lies in (Y - 0.66, Y + 0.66] for Y = 30 * num / diff. A positive
// num gives h = floor of that, at least 0. A negative one (red towards magenta, num >= -diff)
// gives 0 when Y > -1, else h + 180 around Y + 180, that is 30 * (num + 6 * diff) / diff.
// With Z = 30 * num, or 30 * (num + 6 * diff) when num < 0, h in [hl, hh] thus needs
// Z > (hl - 1) * diff and Z < (hh + 1) * diff, or, with hl = 0, that h may be 0: a grey, or a
// negative num with 30 * -num < diff. Every quantity fits 16 bits: Z <= 30 * 1530.
struct BandOutline {
    uint16_t v_low, v_high;
    uint16_t s_low, s_low_bias, s_high;
    uint16_t h_low, h_low_bias, h_high;
    uint16_t h_from_zero;
};

BandOutline outline_of(const uchar *low, const uchar *high) {
    BandOutline o;
    o.v_low = low[2];
    o.v_high = high[2];
    // A bound of 0 always holds: one added to the left side makes the test true.
    o.s_low = low[1] == 0 ? 0 : low[1] - 1;
    o.s_low_bias = low[1] == 0 ? 1 : 0;
    o.s_high = high[1] + 1;
    o.h_low = low[0] == 0 ? 0 : low[0] - 1;
    o.h_low_bias = low[0] == 0 ? 1 : 0;
    o.h_high = high[0] + 1;
    o.h_from_zero = low[0] == 0 ? 1 : 0;
    return o;
}

__attribute__((target_clones("avx2", "default"))) static void
outline_row(const uchar *__restrict r_row, const uchar *__restrict g_row,
            const uchar *__restrict b_row, uchar *__restrict out, int width,
            const BandOutline &outline) {
    const BandOutline o = outline;
    for (int x = 0; x < width; ++x) {
        const int16_t r = r_row[x], g = g_row[x], b = b_row[x];
        const int16_t v = std::max(r, std::max(g, b));
        const int16_t diff = static_cast<int16_t>(v - std::min(r, std::min(g, b)));
        const int16_t num = static_cast<int16_t>(v == r   ? g - b
                                                 : v == g ? b - r + 2 * diff
                                                          : r - g + 4 * diff);
        const uint16_t z = static_cast<uint16_t>(30 * (num < 0 ? num + 6 * diff : num));
        const uint16_t weighted_diff = static_cast<uint16_t>(255 * diff);
        const uint16_t value = static_cast<uint16_t>(v), spread = static_cast<uint16_t>(diff);
        const bool value_in = (value >= o.v_low) & (value <= o.v_high);
        const bool saturation_in = (static_cast<uint16_t>(weighted_diff + o.s_low_bias) >
                                    static_cast<uint16_t>(o.s_low * value)) &
                                   (weighted_diff <= static_cast<uint16_t>(o.s_high * value));
        const bool hue_near_zero = (diff == 0) | ((num < 0) & (-30 * num < diff));
        const bool hue_in =
            ((static_cast<uint16_t>(z + o.h_low_bias) > static_cast<uint16_t>(o.h_low * spread)) &
             (z < static_cast<uint16_t>(o.h_high * spread))) |
            (hue_near_zero & (o.h_from_zero != 0));
        out[x] = value_in & saturation_in & hue_in ? 255 : 0;
    }
}

// The same first look written out for AVX2: the vectoriser's own version spends most of its
// time shuffling the tests' truth values between lane widths. Sixteen pixels at a time in
// 16-bit lanes; unsigned comparisons by flipping the sign bit.
__attribute__((target("avx2"))) static inline __m256i unsigned_greater(__m256i sign, __m256i a,
                                                                       __m256i b) {
    return _mm256_cmpgt_epi16(_mm256_xor_si256(a, sign), _mm256_xor_si256(b, sign));
}

__attribute__((target("avx2"))) static inline __m256i load_16(const uchar *p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

__attribute__((target("avx2"))) static int outline_row_avx2(const uchar *r_row, const uchar *g_row,
                                                            const uchar *b_row, uchar *out,
                                                            int width, const BandOutline &o) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sign = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i v_above = _mm256_set1_epi16(static_cast<short>(o.v_low - 1));
    const __m256i v_below = _mm256_set1_epi16(static_cast<short>(o.v_high + 1));
    const __m256i s_low = _mm256_set1_epi16(static_cast<short>(o.s_low));
    const __m256i s_low_bias = _mm256_set1_epi16(static_cast<short>(o.s_low_bias));
    const __m256i s_high = _mm256_set1_epi16(static_cast<short>(o.s_high));
    const __m256i h_low = _mm256_set1_epi16(static_cast<short>(o.h_low));
    const __m256i h_low_bias = _mm256_set1_epi16(static_cast<short>(o.h_low_bias));
    const __m256i h_high = _mm256_set1_epi16(static_cast<short>(o.h_high));
    const __m256i h_from_zero = _mm256_set1_epi16(static_cast<short>(o.h_from_zero ? -1 : 0));
    const __m256i thirty = _mm256_set1_epi16(30);
    const __m256i six = _mm256_set1_epi16(6);
    const __m256i weight = _mm256_set1_epi16(255);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i r = load_16(r_row + x), g = load_16(g_row + x), b = load_16(b_row + x);
        const __m256i v = _mm256_max_epi16(r, _mm256_max_epi16(g, b));
        const __m256i diff = _mm256_sub_epi16(v, _mm256_min_epi16(r, _mm256_min_epi16(g, b)));
        const __m256i num_r = _mm256_sub_epi16(g, b);
        const __m256i num_g =
            _mm256_add_epi16(_mm256_sub_epi16(b, r), _mm256_add_epi16(diff, diff));
        const __m256i num_b = _mm256_add_epi16(_mm256_sub_epi16(r, g), _mm256_slli_epi16(diff, 2));
        const __m256i num =
            _mm256_blendv_epi8(_mm256_blendv_epi8(num_b, num_g, _mm256_cmpeq_epi16(v, g)), num_r,
                               _mm256_cmpeq_epi16(v, r));
        const __m256i negative = _mm256_cmpgt_epi16(zero, num);
        const __m256i turned =
            _mm256_add_epi16(num, _mm256_and_si256(negative, _mm256_mullo_epi16(diff, six)));
        const __m256i z = _mm256_mullo_epi16(turned, thirty);
        __m256i hue_in =
            _mm256_and_si256(unsigned_greater(sign, _mm256_add_epi16(z, h_low_bias),
                                              _mm256_mullo_epi16(h_low, diff)),
                             unsigned_greater(sign, _mm256_mullo_epi16(h_high, diff), z));
        const __m256i near_zero = _mm256_or_si256(
            _mm256_cmpeq_epi16(diff, zero),
            _mm256_and_si256(
                negative,
                _mm256_cmpgt_epi16(diff, _mm256_mullo_epi16(_mm256_sub_epi16(zero, num), thirty))));
        hue_in = _mm256_or_si256(hue_in, _mm256_and_si256(near_zero, h_from_zero));
        const __m256i weighted_diff = _mm256_mullo_epi16(diff, weight);
        const __m256i saturation_in = _mm256_andnot_si256(
            unsigned_greater(sign, weighted_diff, _mm256_mullo_epi16(s_high, v)),
            unsigned_greater(sign, _mm256_add_epi16(weighted_diff, s_low_bias),
                             _mm256_mullo_epi16(s_low, v)));
        const __m256i value_in =
            _mm256_and_si256(_mm256_cmpgt_epi16(v, v_above), _mm256_cmpgt_epi16(v_below, v));
        const __m256i inside = _mm256_and_si256(_mm256_and_si256(hue_in, saturation_in), value_in);
        // Lanes 0-7 and 8-15 to bytes, then the two halves' low quarters together.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(inside, inside), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm256_castsi256_si128(bytes));
    }
    return x;
}

// The first look with the widest lanes the processor has.
void first_look(const uchar *r, const uchar *g, const uchar *b, uchar *out, int width,
                const BandOutline &o) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const int done = avx2 ? outline_row_avx2(r, g, b, out, width, o) : 0;
    outline_row(r + done, g + done, b + done, out + done, width - done, o);
}

} // namespace

HsvBand::HsvBand(const HsvBound &lower, const HsvBound &upper)
    : low_{clamp_bound(lower[0]), clamp_bound(lower[1]), clamp_bound(lower[2])},
      high_{clamp_bound(upper[0]), clamp_bound(upper[1]), clamp_bound(upper[2])} {}

cv::Range HsvBand::test_row(const uchar *r, const uchar *g, const uchar *b, uchar *out,
                            int width) const {
    // The first look writes its answer into out; the exact test then overwrites runs of
    // blocks where any pixel may be inside. The rest is already 0.
    constexpr int block = 16;
    const BandOutline outline = outline_of(low_, high_);
    first_look(r, g, b, out, width, outline);
    cv::Range looked(0, 0);
    int x = 0;
    while (x < width) {
        if (bits_in(out + x, std::min(block, width - x)) == 0) {
            x += block;
            continue;
        }
        int end = x + block;
        while (end < width && bits_in(out + end, std::min(block, width - end)) != 0) {
            end += block;
        }
        end = std::min(end, width);
        band_row(r + x, g + x, b + x, out + x, end - x, low_, high_);
        looked = cv::Range(looked.empty() ? x : looked.start, end);
        x = end;
    }
    return looked;
}

bool HsvBand::exact() {
    return scale().exact();
}

void hsv_band_mask(const cv::Mat &rgb, const HsvBound &lower, const HsvBound &upper,
                   cv::Mat &img_mask) {
    CV_Assert(rgb.type() == CV_8UC3);
    if (!HsvBand::exact()) {
        cv::Mat hsv;
        cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV);
        cv::inRange(hsv, cv::Scalar(lower[0], lower[1], lower[2]),
                    cv::Scalar(upper[0], upper[1], upper[2]), img_mask);
        return;
    }
    img_mask.create(rgb.size(), CV_8UC1);
    const HsvBand band(lower, upper);
    const int width = rgb.cols;
    std::vector<uchar> planes(static_cast<size_t>(width) * 3);
    uchar *r = planes.data(), *g = r + width, *b = g + width;
    for (int y = 0; y < rgb.rows; ++y) {
        split_channels(rgb.ptr<uchar>(y), width, r, g, b);
        band.test_row(r, g, b, img_mask.ptr<uchar>(y), width);
    }
}
