/*
 * Coordinate arithmetic for picked points. centringOffset places a centred pixmap in its label,
 * and the page, label and picture conversions build on that offset. A drag selection is
 * normalised, clamped, bounds-checked and sized for magnification. mapPointsForZoom moves a view's
 * points in and out, keeping per-point flags between the two calls. takeWidthRatio keeps the last
 * width in caller-owned state, so rescaleAllPoints can follow a resize.
 */
#include "pointMapping.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace pointMapping {

namespace {

constexpr int kZoomFactor = 3;
constexpr int kZoomMaxWidth = 800;
constexpr int kZoomMaxHeight = 480;
constexpr int kPageMaxRight = 1919;
constexpr int kPageMaxBottom = 1079;
constexpr int kLeftBoardMargin = 100;

// An unset point, (0, 0), stays unset both ways; a set point moves as a whole, also when
// one of its coordinates lies on the selection's edge or on the magnified picture's.
bool isUnset(const float (&point)[2])
{
    return point[0] == 0.0f && point[1] == 0.0f;
}

}  // namespace

QPoint centringOffset(const QSize& label, const QSize& pixmap)
{
    // Example: a 800 x 450 label and a 640 x 360 pixmap give (80, 45); a pixmap larger than its
    // label gives a negative offset.
    return QPoint((label.width() - pixmap.width()) / 2, (label.height() - pixmap.height()) / 2);
}

QPoint pictureToPage(const QPoint& labelPos, const QPoint& offset, const QPoint& picturePoint)
{
    // The margin is added on both axes because the result window sits inset by it within the page.
    return labelPos + offset + picturePoint + QPoint(kLayoutMargin, kLayoutMargin);
}

QPoint labelToPicture(const QPoint& labelPoint, const QPoint& offset)
{
    return labelPoint - offset;
}

bool hitsPicture(const QPoint& labelPoint, const QPoint& offset, const QSize& pixmap)
{
    return offset.x() <= labelPoint.x() && labelPoint.x() <= offset.x() + pixmap.width() &&
           offset.y() <= labelPoint.y() && labelPoint.y() <= offset.y() + pixmap.height();
}

QRect rectFromCorners(const QPoint& a, const QPoint& b)
{
    const int width = std::max(1, std::abs(a.x() - b.x()));
    const int height = std::max(1, std::abs(a.y() - b.y()));
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), width, height);
}

QRect normalisedBand(const QRect& band)
{
    QRect normal = band;
    // A drag up or to the left leaves right before left; swapping the edges gives later
    // containment tests a positive extent.
    if (band.right() < band.left()) {
        normal.setLeft(band.right());
        normal.setRight(band.left());
    }
    if (band.bottom() < band.top()) {
        normal.setTop(band.bottom());
        normal.setBottom(band.top());
    }
    return normal;
}

QPoint clampedBandEnd(const QPoint& end)
{
    // A y of 0 or less becomes 1, in line with zoomRegionAllowed's top of at least 1.
    return QPoint(std::max(end.x(), 0), end.y() <= 0 ? 1 : end.y());
}

bool startsOnLeftBoard(int bandLeft, int offX, int pixmapWidth)
{
    // Example: offX 80 and a width of 640 give 720 / 2 - 100 = 260, so a band starting at x 259 is
    // on the left board.
    return bandLeft < (offX + pixmapWidth) / 2 - kLeftBoardMargin;
}

bool zoomRegionAllowed(const QRect& pageRect)
{
    return pageRect.left() >= 0 && pageRect.top() >= 1 && pageRect.right() <= kPageMaxRight &&
           pageRect.bottom() <= kPageMaxBottom;
}

QSize zoomTargetSize(const QPoint& start, const QPoint& end)
{
    const int dx = std::abs(start.x() - end.x());
    const int dy = std::abs(start.y() - end.y());
    // Example: a 100 x 200 drag gives 300 x 600, capped to 300 x 480; each axis is capped on its
    // own, so the aspect can change.
    return QSize(std::min(kZoomFactor * dx, kZoomMaxWidth), std::min(kZoomFactor * dy, kZoomMaxHeight));
}

void mapPointsForZoom(ViewPoints& points, ZoomFlags& flags, const QRect& band, float zoomScale, bool entering)
{
    for (int i = 0; i < kPointCount; ++i) {
        float& x = points[i][0];
        float& y = points[i][1];
        if (entering) {
            // Entering rewrites every flag, so leaving moves back only the points this band took
            // in; the same band and zoomScale must be passed both times.
            const bool inside = band.left() <= x && x <= band.right() && band.top() <= y && y <= band.bottom();
            flags[i] = inside ? 1 : 0;
            if (inside && !isUnset(points[i])) {
                x = (x - band.left()) * zoomScale;
                y = (y - band.top()) * zoomScale;
            }
        } else if (flags[i] == 1 && !isUnset(points[i])) {
            x = x / zoomScale + band.left();
            y = y / zoomScale + band.top();
        }
    }
}

std::optional<float> takeWidthRatio(std::optional<float>& lastWidth, int width)
{
    const auto current = static_cast<float>(width);
    // The first call only records the width, and an unchanged width returns nothing, so points are
    // never rescaled by 1.
    if (!lastWidth || *lastWidth == current) {
        lastWidth = current;
        return std::nullopt;
    }
    // Example: a width of 640 followed by 960 gives 1.5.
    const float ratio = current / *lastWidth;
    lastWidth = current;
    return ratio;
}

void rescaleAllPoints(AllPoints& points, float ratio)
{
    for (auto& view : points) {
        for (auto& point : view) {
            std::cout << QString::asprintf("x:%f y:%f\n", point[0], point[1]).toStdString();
            point[0] *= ratio;
            point[1] *= ratio;
        }
    }
    std::cout << std::flush;
}

}  // namespace pointMapping
