#include "console/blur_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

__attribute__((target_clones("avx2", "default"))) void
add_values(const uchar *__restrict values, uint16_t *__restrict sums, int count) {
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
    // Column sums of up to 16 rows fit 16 bits.
    std::vector<uint16_t> sums(static_cast<size_t>(row_values));
    std::vector<uint32_t> blocks(static_cast<size_t>(values));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), uint16_t{0});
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

// One output row: the base row plus the enlargement's row, from two rows of the widened
// picture weighted `centre_weight` and `near_weight` (summing to the scale). Sixteen-bit
// lanes throughout: a scale of 5 keeps 25 times a value below 65536, and the division by the
// squared scale is a multiply-high.
__attribute__((target_clones("avx2", "default"))) void
add_row(const uchar *__restrict base, const uint16_t *__restrict centre,
        const uint16_t *__restrict near, uint16_t centre_weight, uint16_t near_weight,
        uint16_t inverse, uint16_t half, uchar *__restrict out, int values) {
    for (int i = 0; i < values; ++i) {
        const auto scaled =
            static_cast<uint16_t>(centre_weight * centre[i] + near_weight * near[i] + half);
        const auto value = static_cast<uint16_t>((uint32_t(scaled) * inverse) >> 16);
        const auto sum = static_cast<uint16_t>(base[i] + value);
        out[i] = static_cast<uchar>(std::min<uint16_t>(sum, 255));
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

// A row of the small picture `scale` times as wide, each value `scale` times too large:
// output column j lies between source columns j / scale and the one on the side it leans to.
// A pixel's four channels are worked on at once, as four 16-bit lanes of one 64-bit word.
void widen_row(const uint32_t *row, int width, int scale, uint16_t *line) {
    const int half_scale = scale / 2;
    for (int x = 0; x < width; ++x) {
        const uint64_t middle = lanes(row[x]);
        const uint64_t before = lanes(row[std::max(x - 1, 0)]);
        const uint64_t after = lanes(row[std::min(x + 1, width - 1)]);
        for (int phase = 0; phase < scale; ++phase) {
            const int lean = phase - half_scale;
            const auto near_weight = static_cast<uint64_t>(std::abs(lean));
            const uint64_t widened =
                (scale - near_weight) * middle + near_weight * (lean < 0 ? before : after);
            std::memcpy(line + 4 * (scale * x + phase), &widened, sizeof widened);
        }
    }
}

} // namespace

void add_enlarged(const QImage &base, const QImage &small, int scale, const QPoint &at,
                  const QRect &box, QImage &out, std::vector<uint16_t> &wide) {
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
            widen_row(reinterpret_cast<const uint32_t *>(small.constScanLine(y)), width, scale,
                      line);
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
        uchar *out_row = out.scanLine(y);
        const int row = box.y() + y - at.y();
        if (row < 0 || row >= scale * height || first >= last) {
            std::memcpy(out_row, base_row, static_cast<size_t>(4 * box.width()));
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
        add_row(base_row + first, centre + skip, near + skip,
                static_cast<uint16_t>(scale - std::abs(lean)),
                static_cast<uint16_t>(std::abs(lean)), inverse, half, out_row + first,
                last - first);
    }
}

namespace {

// One pass of the exponential blur down every column of a row at once: each value becomes a
// mix of itself and the result in the row before, which falls off by `decay` per pixel;
// `state` holds each column's result so far. Rounded to a level after each pass.
__attribute__((target_clones("avx2", "default"))) void
blur_columns(uchar *__restrict row, float *__restrict state, int values, float decay) {
    for (int i = 0; i < values; ++i) {
        state[i] = row[i] + decay * (state[i] - row[i]);
        row[i] = static_cast<uchar>(state[i] + 0.5f);
    }
}

// Down and up every column; beyond the image counts as transparent.
void blur_down_and_up(QImage &image, float decay, std::vector<float> &state) {
    const int values = 4 * image.width();
    state.assign(static_cast<size_t>(values), 0.f);
    for (int y = 0; y < image.height(); ++y) {
        blur_columns(image.scanLine(y), state.data(), values, decay);
    }
    std::fill(state.begin(), state.end(), 0.f);
    for (int y = image.height() - 1; y >= 0; --y) {
        blur_columns(image.scanLine(y), state.data(), values, decay);
    }
}

// `from`'s columns as `to`'s rows.
void transpose(const QImage &from, QImage &to) {
    uchar *const to_bits = to.bits();
    const auto to_line = static_cast<size_t>(to.bytesPerLine());
    for (int y = 0; y < from.height(); ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(from.constScanLine(y));
        for (int x = 0; x < from.width(); ++x) {
            std::memcpy(to_bits + x * to_line + 4 * y, &row[x], sizeof row[x]);
        }
    }
}

} // namespace

void exponential_blur(QImage &image, float decay, std::vector<float> &state, QImage &turned) {
    blur_down_and_up(image, decay, state);
    // Along the rows as down the columns of the image turned, where every column's pass runs
    // side by side with the others'.
    if (turned.width() != image.height() || turned.height() != image.width()) {
        turned = QImage(image.height(), image.width(), image.format());
    }
    transpose(image, turned);
    blur_down_and_up(turned, decay, state);
    transpose(turned, image);
}
