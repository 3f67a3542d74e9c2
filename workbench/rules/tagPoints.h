// The tag detector's corners as the eight calibration points of a view.
#ifndef TAGPOINTS_H
#define TAGPOINTS_H

#include <array>

#include <QPointF>
#include <QSize>
#include <QString>

#include "sv_types.h"

namespace tagPoints {

// The point slot of detected corner pair 0..7: the left tag fills the left board's points
// 0, 1, 6, 7 and the right tag the right board's points 2, 3, 4, 5.
int slotOfCorner(int pair);

// A view's detected corners in the shown picture at their full precision, by point slot;
// allFound is false when a corner lands at (1, 1) or above-left of it, where a corner that
// was not found (-1) lands. A coordinate left of or above the picture comes out as 0, unset.
struct ViewTagPoints {
    std::array<QPointF, 8> points;
    bool allFound;
};
ViewTagPoints shownTagPoints(const SV_TAG_POINTS_S& corners, const QSize& shown, const QSize& picture);

// Orders four board corners as top-left, top-right, bottom-right, bottom-left of the picture.
void orderBoardPoints(std::array<QPointF, 4>& points);

// Orders both boards of a view's eight points, keeping their fractions.
void orderDetectedPoints(float (&points)[8][2]);

// How a press of Auto Select Point ended.
enum class DetectOutcome {
    Detected,     // the detector ran; failed views are those whose flag is false
    Failed,       // the detector could not run on the pictures
    NoView,       // no camera with a picture was checked
};

// The text of the "Detect Result" box: a line for the outcome unless the detector ran, then
// one line for each view 0..3 whose flag is false. Empty when there is nothing to say.
QString detectReport(const bool (&viewDetectFlags)[4], DetectOutcome outcome);

}  // namespace tagPoints

#endif
