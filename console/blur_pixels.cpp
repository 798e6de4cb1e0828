#include "console/blur_pixels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

__attribute__((target_clones("avx2", "default"))) void
add_values(const uchar *__restrict values, uint32_t *__restrict sums, int count) {
    for (int i = 0; i < count; ++i) {
        sums[i] += values[i];
    }
}

} // namespace

void shrink_into(const QImage &picture, int scale, QImage &into, const QPoint &at) {
    const int width = picture.width() / scale;
    const int height = picture.height() / scale;
    const int values = 4 * width;
    // Fixed point: a block's sum times this, shifted down by 16, is its mean.
    const uint32_t inverse = (65536 + scale * scale - 1) / (scale * scale);
    const int row_values = 4 * picture.width();
    std::vector<uint32_t> sums(static_cast<size_t>(row_values));
    std::vector<uint32_t> blocks(static_cast<size_t>(values));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int row = 0; row < scale; ++row) {
            add_values(picture.constScanLine(y * scale + row), sums.data(), row_values);
        }
        std::fill(blocks.begin(), blocks.end(), 0u);
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < scale; ++k) {
                for (int c = 0; c < 4; ++c) {
                    blocks[4 * x + c] += sums[4 * (x * scale + k) + c];
                }
            }
        }
        uchar *__restrict out = into.scanLine(at.y() + y) + 4 * at.x();
        for (int i = 0; i < values; ++i) {
            out[i] = static_cast<uchar>((blocks[i] * inverse) >> 16);
        }
    }
}

namespace {

// One output row of the enlargement added to `out`. Sixteen-bit lanes throughout: nine times
// a value stays below 2300, and the division by nine is a multiply-high.
__attribute__((target_clones("avx2", "default"))) void
add_row(const uint16_t *__restrict centre, const uint16_t *__restrict near, uint16_t centre_weight,
        uint16_t near_weight, uchar *__restrict out, int values) {
    for (int i = 0; i < values; ++i) {
        const auto nine =
            static_cast<uint16_t>(centre_weight * centre[i] + near_weight * near[i] + 4);
        const auto value = static_cast<uint16_t>((uint32_t(nine) * 7282u) >> 16);
        const auto sum = static_cast<uint16_t>(out[i] + value);
        out[i] = static_cast<uchar>(std::min<uint16_t>(sum, 255));
    }
}

} // namespace

void add_enlarged_thrice(const QImage &small, const QPoint &at, QImage &into) {
    const int width = small.width();
    const int height = small.height();
    const int values = 3 * width * 4;
    // Rows three times as wide, each value three times too large.
    std::vector<uint16_t> wide(static_cast<size_t>(values) * height);
    for (int y = 0; y < height; ++y) {
        const uchar *row = small.constScanLine(y);
        uint16_t *out = &wide[static_cast<size_t>(y) * values];
        for (int x = 0; x < width; ++x) {
            const uchar *left = row + 4 * std::max(x - 1, 0);
            const uchar *middle = row + 4 * x;
            const uchar *right = row + 4 * std::min(x + 1, width - 1);
            for (int c = 0; c < 4; ++c) {
                out[12 * x + c] = static_cast<uint16_t>(left[c] + 2 * middle[c]);
                out[12 * x + 4 + c] = static_cast<uint16_t>(3 * middle[c]);
                out[12 * x + 8 + c] = static_cast<uint16_t>(2 * middle[c] + right[c]);
            }
        }
    }
    const int first = 4 * std::max(0, -at.x());
    const int last = 4 * std::min(3 * width, into.width() - at.x());
    for (int y = std::max(0, -at.y()); y < std::min(3 * height, into.height() - at.y()); ++y) {
        // Output row y lies a third of a row before, on or after source row y / 3.
        const int source = y / 3;
        const int phase = y % 3;
        const int near_row =
            phase == 0 ? std::max(source - 1, 0) : std::min(source + 1, height - 1);
        const uint16_t *__restrict centre = &wide[static_cast<size_t>(source) * values];
        const uint16_t *__restrict near = &wide[static_cast<size_t>(near_row) * values];
        const uint16_t centre_weight = phase == 1 ? 3 : 2;
        const uint16_t near_weight = phase == 1 ? 0 : 1;
        add_row(centre + first, near + first, centre_weight, near_weight,
                into.scanLine(at.y() + y) + 4 * at.x() + first, last - first);
    }
}
