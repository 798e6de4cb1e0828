// The pixel loops of the page blur's live picture on pictures of every awkward width and
// height, against plain per-pixel arithmetic: the vector loops and their scalar ends must
// agree with the formula on the first, last and every other pixel.
#include "console/blur_pixels.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <type_traits>

namespace {

QImage noise(const QSize &size, QImage::Format format, unsigned seed) {
    std::mt19937 random(seed);
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = format == QImage::Format_RGB32 ? 255 : int(random() % 256);
            row[x] = qPremultiply(
                qRgba(int(random() % 256), int(random() % 256), int(random() % 256), alpha));
        }
    }
    return image;
}

int channel(QRgb pixel, int c) {
    const int values[4] = {qBlue(pixel), qGreen(pixel), qRed(pixel), qAlpha(pixel)};
    return values[c];
}

// The exponential fall-off one value at a time, as its description reads: in floating point,
// rounded to a level after each pass, or in the blur's own fixed point.
template <typename Value> void blur_by_pixel(std::vector<std::vector<Value>> &values, float decay) {
    const int height = int(values.size());
    const int width = int(values[0].size());
    const int fixed_decay = blur_decay(decay);
    const auto pass = [&](auto &&at, int length, int from, int step) {
        float state = 0.f;
        int fixed_state = 0; // in 1/128 of a level
        for (int i = from; i >= 0 && i < length; i += step) {
            if constexpr (std::is_same_v<Value, float>) {
                state = at(i) + decay * (state - at(i));
                at(i) = static_cast<uchar>(state + 0.5f);
            } else {
                const int level = 128 * at(i);
                fixed_state =
                    level +
                    int(std::floor((double(fixed_state - level) * fixed_decay + 16384) / 32768.0));
                at(i) = int(std::floor((fixed_state + 64) / 128.0));
            }
        }
    };
    const auto both_ways = [&](auto &&at, int length) {
        pass(at, length, 0, 1);
        pass(at, length, length - 1, -1);
    };
    for (int x = 0; x < width; ++x) {
        both_ways([&](int y) -> Value & { return values[y][x]; }, height);
    }
    for (int y = 0; y < height; ++y) {
        both_ways([&](int x) -> Value & { return values[y][x]; }, width);
    }
}

} // namespace

class BlurPixelsTest : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void shrink_averages_each_block_data() { sizes_data(); }
    void shrink_averages_each_block();
    void enlargement_interpolates_between_centres_data() { sizes_data(); }
    void enlargement_interpolates_between_centres();
    void enlargement_drawn_over_as_qt_draws_it_data() { sizes_data(); }
    void enlargement_drawn_over_as_qt_draws_it();
    void blur_falls_off_along_columns_then_rows_data() { sizes_data(); }
    void blur_falls_off_along_columns_then_rows();
};

// Small pictures: one pixel, fewer than the four or two a vector step takes, odd remainders;
// and the live picture's own third size with its room around it.
void BlurPixelsTest::sizes_data() {
    QTest::addColumn<QSize>("small");
    for (const QSize &size : {QSize(1, 1), QSize(2, 3), QSize(3, 5), QSize(4, 4), QSize(5, 2),
                              QSize(6, 7), QSize(7, 9), QSize(232, 182)}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())))
            << size;
    }
}

void BlurPixelsTest::shrink_averages_each_block() {
    QFETCH(QSize, small);
    const QImage picture = noise(small * blur_scale, QImage::Format_RGB32, 1);
    QImage into(small + QSize(4, 2), QImage::Format_ARGB32_Premultiplied);
    into.fill(Qt::transparent);
    std::vector<uint16_t> sums;
    shrink_into(picture, into, QPoint(3, 1), sums);
    for (int y = 0; y < into.height(); ++y) {
        for (int x = 0; x < into.width(); ++x) {
            const QPoint block(x - 3, y - 1);
            for (int c = 0; c < 4; ++c) {
                int expected = 0; // outside the shrunk picture, untouched
                if (QRect(QPoint(), small).contains(block)) {
                    int sum = 0;
                    for (int k = 0; k < blur_scale * blur_scale; ++k) {
                        sum += channel(picture.pixel(blur_scale * block.x() + k % blur_scale,
                                                     blur_scale * block.y() + k / blur_scale),
                                       c);
                    }
                    expected = sum / (blur_scale * blur_scale);
                }
                QCOMPARE(channel(into.pixel(x, y), c), expected);
            }
        }
    }
}

void BlurPixelsTest::enlargement_interpolates_between_centres() {
    QFETCH(QSize, small);
    const QImage picture = noise(small, QImage::Format_ARGB32_Premultiplied, 2);
    const QImage base =
        noise(small * blur_scale + QSize(9, 7), QImage::Format_ARGB32_Premultiplied, 3);
    const QPoint at(5, 4);
    // The box starts inside the enlargement and reaches past it on the right and below.
    const QRect box(2, 6, base.width() - 2, base.height() - 6);
    QImage out(box.size(), QImage::Format_ARGB32_Premultiplied);
    EnlargeMemory memory;
    add_enlarged(base, picture, at, box, out, memory);
    const auto clamped = [](int i, int size) { return std::clamp(i, 0, size - 1); };
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            const QPoint page = box.topLeft() + QPoint(x, y);
            const QPoint enlarged = page - at;
            const bool inside = QRect(QPoint(), small * blur_scale).contains(enlarged);
            // Pixel centres: a third of the way between the small picture's, clamped at its
            // sides.
            const double sx = (enlarged.x() + 0.5) / blur_scale - 0.5;
            const double sy = (enlarged.y() + 0.5) / blur_scale - 0.5;
            const int x0 = int(std::floor(sx));
            const int y0 = int(std::floor(sy));
            const double fx = sx - x0;
            const double fy = sy - y0;
            for (int c = 0; c < 4; ++c) {
                const auto value = [&](int px, int py) {
                    return channel(
                        picture.pixel(clamped(px, small.width()), clamped(py, small.height())), c);
                };
                const double interpolated =
                    (1 - fy) * ((1 - fx) * value(x0, y0) + fx * value(x0 + 1, y0)) +
                    fy * ((1 - fx) * value(x0, y0 + 1) + fx * value(x0 + 1, y0 + 1));
                const int base_value = channel(base.pixel(page), c);
                const int expected =
                    inside ? std::min(255, base_value + int(std::lround(interpolated)))
                           : base_value;
                const int got = channel(out.pixel(x, y), c);
                // Sixteen-bit fixed point rounds within a level of the exact value.
                if (std::abs(got - expected) > 1) {
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) channel %3: %4, expected %5")
                                         .arg(page.x())
                                         .arg(page.y())
                                         .arg(c)
                                         .arg(got)
                                         .arg(expected)));
                }
            }
        }
    }
}

// Composed straight over a window's pixels, the enlargement leaves them as Qt's raster engine
// leaves them drawing the composed image there: over opaque and see-through pages (runs of
// opaque pixels copied, the rest blended), into windows with and without alpha. A page with a
// clear hole gives the same whether the hole is read or known to be clear.
void BlurPixelsTest::enlargement_drawn_over_as_qt_draws_it() {
    QFETCH(QSize, small);
    const QImage picture = noise(small, QImage::Format_ARGB32_Premultiplied, 5);
    const QSize page = small * blur_scale + QSize(9, 7);
    const QPoint at(5, 4);
    const QRect box(2, 6, page.width() - 3, page.height() - 7);
    for (const QImage::Format window_format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const QImage::Format page_format :
             {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            QImage base =
                noise(page, page_format, 6).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // A hole of clear pixels with uneven sides, its rows inside the box, its top and bottom
            // beyond it.
            for (int y = 1; y < page.height() - 1; ++y) {
                for (int x = 4 + y % 3; x < page.width() - 5 - y % 2; ++x) {
                    base.setPixel(x, y, 0);
                }
            }
            const QImage window = noise(page + QSize(3, 2), window_format, 7);
            QImage composed(box.size(), QImage::Format_ARGB32_Premultiplied);
            EnlargeMemory memory;
            add_enlarged(base, picture, at, box, composed, memory);
            QImage expected = window;
            QPainter(&expected).drawImage(box.topLeft(), composed);
            ClearRuns clear;
            clear.find(base, QRect(QPoint(0, 3), page));
            const ClearRuns *const knowns[] = {nullptr, &clear};
            for (const ClearRuns *known : knowns) {
                QImage ours = window;
                add_enlarged_over(base, picture, at, box,
                                  ours.bits() + box.y() * ours.bytesPerLine() + 4 * box.x(),
                                  ours.bytesPerLine(), memory, known);
                QCOMPARE(ours, expected);
            }
            QImage composed_knowing(box.size(), QImage::Format_ARGB32_Premultiplied);
            add_enlarged(base, picture, at, box, composed_knowing, memory, &clear);
            QCOMPARE(composed_knowing, composed);
        }
    }
}

// The blur's fixed point exactly, and within a level of the fall-off in floating point.
void BlurPixelsTest::blur_falls_off_along_columns_then_rows() {
    QFETCH(QSize, small);
    QImage image = noise(small, QImage::Format_ARGB32_Premultiplied, 4);
    const auto planes_of = [&](auto zero) {
        using Value = decltype(zero);
        std::vector<std::vector<std::vector<Value>>> planes(
            4, std::vector<std::vector<Value>>(small.height(), std::vector<Value>(small.width())));
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x) {
                for (int c = 0; c < 4; ++c) {
                    planes[c][y][x] = Value(channel(image.pixel(x, y), c));
                }
            }
        }
        return planes;
    };
    auto fixed = planes_of(0);
    auto floating = planes_of(0.f);
    constexpr float decay = 0.61f;
    std::vector<int16_t> state;
    QImage turned;
    exponential_blur(image, decay, state, turned);
    for (int c = 0; c < 4; ++c) {
        blur_by_pixel(fixed[c], decay);
        blur_by_pixel(floating[c], decay);
    }
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                const int got = channel(image.pixel(x, y), c);
                QCOMPARE(got, fixed[c][y][x]);
                QVERIFY2(std::abs(got - int(floating[c][y][x])) <= 1,
                         qPrintable(QStringLiteral("(%1, %2) channel %3: %4, floating %5")
                                        .arg(x)
                                        .arg(y)
                                        .arg(c)
                                        .arg(got)
                                        .arg(floating[c][y][x])));
            }
        }
    }
}

QTEST_MAIN(BlurPixelsTest)
#include "test_blur_pixels.moc"
