// Points between the camera picture shown in the large view and the camera picture itself.
#ifndef PICTURESCALE_H
#define PICTURESCALE_H

#include <cstdint>

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

namespace pictureScale {

// The engine's picture size of a camera, or 1920 x 1080 when it holds no picture for it.
QSize cameraPictureSize(int32_t channel);

// A shown picture can be mapped only when both of its sides are above 0.
bool hasShownSize(const QSize& shown);

// The information box text when no camera picture is shown to map against.
QString noShownPictureText();

// A point of the shown picture in picture pixels: each axis scaled by picture / shown.
// Needs hasShownSize(shown).
QPointF shownToPicture(const QPointF& point, const QSize& shown, const QSize& picture);

// A picture point in the shown picture, the inverse of shownToPicture: the detector's
// corners keep their fractions, so that where they land in the picture does not depend on
// the size it is shown at. Needs a picture with both sides above 0.
QPointF pictureToShown(const QPointF& point, const QSize& shown, const QSize& picture);

}  // namespace pictureScale

#endif
