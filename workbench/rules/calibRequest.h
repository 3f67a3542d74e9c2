// What Calibrate checks, sends and reports, on plain inputs: the four item texts of the
// camera list (comboBox_view), the views' eight shown points each and the length fields.
#ifndef CALIBREQUEST_H
#define CALIBREQUEST_H

#include <array>
#include <cstdint>
#include <vector>

#include <QSize>
#include <QString>
#include <QStringList>

#include "sv_types.h"

namespace calibRequest {

using ViewPoints = float[4][8][2];

// A camera list item names a picture when it contains ".jpg".
bool viewHasPicture(const QString& viewItem);

// SV_ENUM_REGION_ALL, or NO_BACK without a back picture, or NO_FRONT without a front picture
// (also when both are missing).
int32_t regionModeOf(const QStringList& viewItems);

// Appends "<camera> :\tPoint_<point + 1>\n" for an invalid point.
void appendIllegalPoint(QString& text, int view, int point);

// The point check: illegalPoints is empty when Calibrate may go on, else the text of the
// "Illegal Points" box. A point is valid when 0 < x < width and 0 < y < height of the shown
// picture: (0, 0) is an unset point, and one on the right or bottom edge is as far off the
// picture as one on the left or top edge.
struct PointCheck {
    int32_t regionMode;
    QString illegalPoints;
};
PointCheck checkPoints(const QStringList& viewItems, const ViewPoints& points, const QSize& shown);

// The width, length and board size fields' texts, read in the unit as Calibrate reads them:
// refusal is empty and the sizes hold whole centimetres when all three are valid, else it is
// the information box text for the first field that is not.
struct CalibSizes {
    QString refusal;
    SV_VEHICLE_SIZE_S vehicle;
    int32_t boardSize;
};
CalibSizes calibSizes(const QString& width, const QString& length, const QString& board, int32_t unitType);

// Four requests in channel order with the eight points in picture pixels (needs
// pictureScale::hasShownSize(shown); pictures by channel): SV_ENUM_CALI_U8P for a view whose
// item names a picture, SV_ENUM_CALI_NONE for the others.
std::vector<SV_CALI_REQUEST_S> calibRequests(const QStringList& viewItems, const ViewPoints& points,
                                             const QSize& shown, const std::array<QSize, 4>& pictures,
                                             int32_t boardSize);

// The "Calibration Result" text: the headline, then one line for each entry of channel 0..3.
QString resultMessage(const std::vector<SV_CALI_STATUS_S>& statuses);

// The listing of all 32 points: "picture<n>:" and "(x,y) " for each of its points (six
// significant digits), then a blank line, for the four views.
QString allPointsText(const ViewPoints& points);

}  // namespace calibRequest

#endif
