// Coordinate arithmetic of the picked points, without widgets: where a picture sits in
// its label, picture and page positions, the Ctrl+drag selection, the magnification's
// bounds, and the moves of the points into and out of the magnified picture.
#ifndef POINTMAPPING_H
#define POINTMAPPING_H

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

namespace pointMapping {

constexpr int kViewCount = 4;
constexpr int kPointCount = 8;
// The page layout's margin, at which the result window sits inside the page.
constexpr int kLayoutMargin = 11;

using ViewPoints = float[kPointCount][2];
using AllPoints = float[kViewCount][kPointCount][2];
using ZoomFlags = int32_t[kPointCount];

// A picture is shown centred in its label: its origin lies at this offset of the label.
QPoint centringOffset(const QSize& label, const QSize& pixmap);

// Page position of a picture point of a label placed at labelPos inside the result window.
QPoint pictureToPage(const QPoint& labelPos, const QPoint& offset, const QPoint& picturePoint);
QPoint labelToPicture(const QPoint& labelPoint, const QPoint& offset);
// A press counts on the picture including the pixel one past its last column and row.
bool hitsPicture(const QPoint& labelPoint, const QPoint& offset, const QSize& pixmap);

// The rectangle spanned by two corners, at least one pixel wide and high.
QRect rectFromCorners(const QPoint& a, const QPoint& b);
// Left above right, top above bottom.
QRect normalisedBand(const QRect& band);
// The end of a released selection kept off the page's left edge and first row.
QPoint clampedBandEnd(const QPoint& end);
// Whether the selection started on the left board: left of the picture's middle less 100.
bool startsOnLeftBoard(int bandLeft, int offX, int pixmapWidth);

// A page region the magnification accepts.
bool zoomRegionAllowed(const QRect& pageRect);
// Three times the selection, at most 800 x 480; empty when the selection has no width or height.
QSize zoomTargetSize(const QPoint& start, const QPoint& end);

// Entering moves the points inside band (bounds included) into magnified coordinates and
// flags them; leaving moves the flagged ones back. A point at (0, 0), unset, stays there
// both ways.
void mapPointsForZoom(ViewPoints& points, ZoomFlags& flags, const QRect& band, float zoomScale, bool entering);

// The factor by which the shown picture's width changed since the last call, remembering
// the new width; nothing at the first call or when the width stays.
std::optional<float> takeWidthRatio(std::optional<float>& lastWidth, int width);
// Every point of every view times ratio, each traced before it changes.
void rescaleAllPoints(AllPoints& points, float ratio);

}  // namespace pointMapping

#endif
