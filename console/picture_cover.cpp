#include "console/picture_cover.h"

#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// A sixth of the picture's size, blurred over a few of those pixels, reads as the strong blur
// of a page behind a dialog, at a small part of the cost of blurring it whole.
constexpr int shrink = 6;
constexpr double blur_sigma = 1.5;
// Three of those on either side: all but the last few thousandths of the Gaussian.
constexpr int blur_size = 11;
// The live picture label's own ground, shown before the first picture.
const QColor picture_ground(0x1E, 0x4D, 0x2B);

} // namespace

QImage blurred(const QImage &picture) {
    if (picture.isNull()) {
        return {};
    }
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const cv::Mat whole(source.height(), source.width(), CV_8UC4,
                        const_cast<uchar *>(source.constBits()),
                        static_cast<size_t>(source.bytesPerLine()));
    // Halved by averaging, the library's quick case, then down to a sixth by interpolation:
    // the blur hides what averaging all the way down would add, at a fifth of its cost.
    cv::Mat halved;
    cv::resize(whole, halved,
               cv::Size(std::max(1, source.width() / 2), std::max(1, source.height() / 2)), 0, 0,
               cv::INTER_AREA);
    cv::Mat shrunk;
    cv::resize(
        halved, shrunk,
        cv::Size(std::max(1, source.width() / shrink), std::max(1, source.height() / shrink)), 0, 0,
        cv::INTER_LINEAR);
    QImage result(shrunk.cols, shrunk.rows, QImage::Format_RGB32);
    cv::Mat into(result.height(), result.width(), CV_8UC4, result.bits(),
                 static_cast<size_t>(result.bytesPerLine()));
    // The Gaussian as two passes of a kernel made once: on a picture this small the library's
    // own Gaussian, made for exact results, took four times as long.
    static const cv::Mat kernel = cv::getGaussianKernel(blur_size, blur_sigma, CV_32F);
    cv::sepFilter2D(shrunk, into, -1, kernel, kernel);
    return result;
}

PictureCover::PictureCover(QLabel *picture) : QWidget(picture->parentWidget()) {
    setObjectName(QStringLiteral("picture_cover"));
    setGeometry(picture->geometry());
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

QRect PictureCover::card_rect(const QSize &area) {
    const QSize fitted = card_picture_size.scaled(area - QSize(0, 2 * margin), Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
                 fitted);
}

QWidget *PictureCover::add_card(const QString &object_name) {
    auto *card = new QWidget(this);
    card->setObjectName(object_name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setGeometry(card_rect(size()));
    card->hide();
    cards_.append(card);
    return card;
}

void PictureCover::open(QWidget *card) {
    card->show();
    // The card opened last lies on top.
    card->raise();
    update_shown();
}

void PictureCover::close(QWidget *card) {
    card->hide();
    update_shown();
}

bool PictureCover::is_open(const QWidget *card) const {
    return !card->isHidden();
}

bool PictureCover::any_open() const {
    return std::any_of(cards_.begin(), cards_.end(),
                       [this](const QWidget *card) { return is_open(card); });
}

void PictureCover::step_aside(bool aside) {
    stepped_aside_ = aside;
    update_shown();
}

void PictureCover::update_shown() {
    const bool was_shown = isVisible();
    setVisible(any_open() && !stepped_aside_);
    if (beneath_ && isVisible() != was_shown) {
        emit behind_changed(QRegion(rect()));
    }
}

void PictureCover::paint_beneath() {
    beneath_ = true;
    // A hole, whose edges may fall within pixels in a scaled window: the page beneath shows
    // there in part.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

void PictureCover::paint(QPainter &painter, const QRectF &target) const {
    if (beneath_ && isVisible()) {
        paint_blurred(painter, target);
    }
}

void PictureCover::show_behind(const QPixmap &picture) {
    blurred_ = blurred(picture.toImage());
    // Around the open cards only: a card is opaque, and scaling its picture again for every
    // frame would cost more than the blur.
    QRegion behind(rect());
    for (const QWidget *card : cards_) {
        if (is_open(card)) {
            behind -= card->geometry();
        }
    }
    if (beneath_) {
        emit behind_changed(behind);
    } else {
        update(behind);
    }
}

void PictureCover::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (beneath_) {
        // The hole the blurred picture beneath shows through; the cards are drawn over it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        return;
    }
    paint_blurred(painter, rect());
}

void PictureCover::paint_blurred(QPainter &painter, const QRectF &target) const {
    if (blurred_.isNull()) {
        painter.fillRect(target, picture_ground);
        return;
    }
    // Enlarged with smoothing where the painter is let draw: around the cards alone.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, blurred_);
}
