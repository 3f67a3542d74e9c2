// What Calibrate checks, sends and reports, on plain inputs: the four item texts of the
// camera list (comboBox_view) and the views' eight shown points each.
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
// "Illegal Points" box.
struct PointCheck {
    int32_t regionMode;
    QString illegalPoints;
};
PointCheck checkPoints(const QStringList& viewItems, const ViewPoints& points);

// Four requests in channel order: the eight points mapped to picture pixels (needs
// pointMapping::hasShownSize(shown)), method eight points for a view whose item names a
// picture and no calibration for the others; pictures by channel.
std::vector<SV_CALI_REQUEST_S> calibRequests(const QStringList& viewItems, const ViewPoints& points,
                                             const QSize& shown, const std::array<QSize, 4>& pictures,
                                             int32_t boardSize);

// The "Calibration Result" text: the headline, then one line for each entry of channel 0..3.
QString resultMessage(const std::vector<SV_CALI_STATUS_S>& statuses);

}  // namespace calibRequest

#endif
