/*
 * Turns tag-detector corners into a view's eight calibration points. shownTagPoints scales each
 * corner into the shown picture, puts it in its slot through kCornerSlots and clamps negative
 * coordinates to 0. orderDetectedPoints then reorders each board's four slots in place through
 * orderBoardPoints. detectReport builds the message from the outcome and the per-view flags.
 */
#include "tagPoints.h"

#include <algorithm>

#include "pictureScale.h"

namespace tagPoints {

namespace {

// The index is the detector's corner pair and the value is its point slot: pairs 0..3 go to the
// left board's slots, 4..7 to the right's.
constexpr int kCornerSlots[8] = {0, 1, 6, 7, 4, 5, 2, 3};
constexpr int kLeftBoard[4] = {0, 1, 6, 7};
constexpr int kRightBoard[4] = {2, 3, 4, 5};
const char* const kReportNames[4] = {"Left Camera", "Right Camera", "Front Camera", "Back Camera"};

bool notFound(const QPointF& shown)
{
    // Both coordinates must be at most 1 for a corner to count as missing; a corner with only one
    // small coordinate counts as found.
    return shown.x() <= 1 && shown.y() <= 1;
}

// The detector gives a corner it did not find as (-1, -1): off the picture, it stays unset.
QPointF onPicture(const QPointF& shown)
{
    return QPointF(std::max(shown.x(), 0.0), std::max(shown.y(), 0.0));
}

void orderBoard(float (&points)[8][2], const int (&board)[4])
{
    std::array<QPointF, 4> corners;
    for (int i = 0; i < 4; ++i) {
        // The corners are gathered in the board table's slot order and written back to the same
        // slots, so the ordered corners fill the slots in that order.
        corners[i] = QPointF(points[board[i]][0], points[board[i]][1]);
    }
    orderBoardPoints(corners);
    for (int i = 0; i < 4; ++i) {
        points[board[i]][0] = static_cast<float>(corners[i].x());
        points[board[i]][1] = static_cast<float>(corners[i].y());
    }
}

QString outcomeLine(DetectOutcome outcome)
{
    switch (outcome) {
    case DetectOutcome::Failed:
        return QStringLiteral("Tag detection failed.\n");
    case DetectOutcome::NoView:
        return QStringLiteral("No camera with a picture is checked.\n");
    case DetectOutcome::Detected:
        break;
    }
    return QString();
}

}  // namespace

int slotOfCorner(int pair)
{
    return kCornerSlots[pair];
}

ViewTagPoints shownTagPoints(const SV_TAG_POINTS_S& corners, const QSize& shown, const QSize& picture)
{
    ViewTagPoints view{{}, true};
    for (int pair = 0; pair < 8; ++pair) {
        // f64Points holds x and y interleaved, so pair n sits at 2n and 2n + 1.
        const QPointF corner(corners.f64Points[2 * pair], corners.f64Points[2 * pair + 1]);
        const QPointF point = pictureScale::pictureToShown(corner, shown, picture);
        // Tested before clamping; once any corner is missing, allFound stays false for the rest of
        // the loop.
        view.allFound = view.allFound && !notFound(point);
        view.points[slotOfCorner(pair)] = onPicture(point);
    }
    return view;
}

// Rows by y (ties keep their list order), then the top pair left first and the bottom pair
// right first.
void orderBoardPoints(std::array<QPointF, 4>& points)
{
    std::array<QPointF, 4> slots = points;
    std::stable_sort(slots.begin(), slots.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    // After the sort, slots 0 and 1 are the top row and 2 and 3 the bottom. Example: (10,5),
    // (50,6), (12,40), (48,42) becomes (10,5), (50,6), (48,42), (12,40).
    if (slots[1].x() < slots[0].x()) {
        std::swap(slots[0], slots[1]);
    }
    if (slots[2].x() < slots[3].x()) {
        std::swap(slots[2], slots[3]);
    }
    points = slots;
}

void orderDetectedPoints(float (&points)[8][2])
{
    orderBoard(points, kLeftBoard);
    orderBoard(points, kRightBoard);
}

QString detectReport(const bool (&viewDetectFlags)[4], DetectOutcome outcome)
{
    // With Detected the outcome line is empty; views whose flag is false are listed after it
    // whatever the outcome.
    QString text = outcomeLine(outcome);
    for (int view = 0; view < 4; ++view) {
        if (!viewDetectFlags[view]) {
            text += QString(kReportNames[view]) + " select points failed.\n";
        }
    }
    return text;
}

}  // namespace tagPoints
