#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// The display pixmap of a field-region picture: QImage::scaled to fit 640 x 480 with
// Qt::KeepAspectRatio and Qt::FastTransformation, then QPixmap::fromImage. Fast scaling is a
// fixed nearest-neighbour map (for the full region: 2 source columns to 3, 2 rows to 3), so
// the map is read once per picture size from Qt's own scaler and then applied by table (a
// 2 to 3 map by byte shuffles, six display columns at a time), straight into
// a 32-bit image the pixmap can adopt without converting it again.
class DisplayScaler {
public:
    static const QSize bounds;
    // How many times smaller the small picture is than the display picture.
    static constexpr int small_scale = 3;

    // rgb: 8-bit RGB, continuous. With a mask, pixels where it is 0 show black, as
    // cv::bitwise_and of the picture with itself under the mask gives.
    QPixmap to_pixmap(const cv::Mat &rgb, const cv::Mat *mask = nullptr);

    // The same pixels written straight into 32-bit rows at `target`, `bytes_per_line` apart,
    // when the picture has exactly the size of the `room` there; false, writing nothing,
    // when it has another size or Qt would scale it itself.
    bool draw_into(const cv::Mat &rgb, const cv::Mat *mask, const QSize &room, uchar *target,
                   qsizetype bytes_per_line);
    // Whether draw_into would write the picture of `rgb` into `room`.
    bool fits(const cv::Mat &rgb, const QSize &room);

    // The display picture shrunk `small_scale` times, each pixel the mean of a block of the
    // display picture's, rounded down, as the blur behind the dialogs shrinks the live
    // picture; worked out from the source without the display picture. Null when the display
    // picture's sides do not divide by the scale, or Qt scales the picture itself.
    QPixmap to_small_pixmap(const cv::Mat &rgb, const cv::Mat *mask = nullptr);

    // The map for the last size seen, in source pixels per destination column and row;
    // empty when Qt's result is not a plain row-and-column map and Qt itself scales.
    const std::vector<int> &source_columns() const { return source_columns_; }
    const std::vector<int> &source_rows() const { return source_rows_; }

private:
    void learn_map(const QSize &source);
    void learn_map_of(const cv::Mat &rgb);
    void learn_small_pairs();
    void spread(const cv::Mat &rgb, const cv::Mat *mask, uchar *target, qsizetype bytes_per_line);
    QImage scaled_by_qt(const cv::Mat &rgb, const cv::Mat *mask) const;
    bool has_small_size() const;
    // A source row as shown: itself, or its copy in `masked`, black where the mask is 0.
    static const uchar *shown_row(const cv::Mat &rgb, const cv::Mat *mask, int row,
                                  std::vector<uchar> &masked);
    void shrink_pairs(const cv::Mat &rgb, const cv::Mat *mask, QImage &small);
    void shrink_by_row_sums(const cv::Mat &rgb, const cv::Mat *mask, QImage &small);

    QSize source_size_;
    QSize scaled_size_;
    std::vector<int> source_columns_;
    std::vector<int> source_rows_;
    // The first six display columns' sources when a byte shuffle spreads the rows.
    std::vector<int> six_from_four_;
    std::vector<QRgb> source_row_;   // the source row being spread, as 32-bit pixels
    std::vector<uchar> masked_row_;  // the source row being spread, black where masked
    std::vector<uint16_t> row_sums_; // a small row's source rows added up, value by value
    // When the map takes each small pixel's three display columns from source columns 2x and
    // 2x + 1, and its rows from rows 2y and 2y + 1, as for the full region: how many come from
    // the second column and the second row. A block is then a fixed weighing of four source
    // pixels.
    struct SmallPairs {
        int column;
        int row;
    };
    std::optional<SmallPairs> small_pairs_;
    std::vector<uchar> masked_pair_[2]; // a small row's two source rows, black where masked
};
