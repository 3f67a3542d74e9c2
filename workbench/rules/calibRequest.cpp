/*
 * Prepares a calibration run and reports on it. checkPoints tests the 32 shown points against the
 * shown picture and chooses the region mode from the views that have pictures. calibSizes reads
 * the three length fields as whole centimetres. calibRequests maps the points to each picture's
 * pixels and builds one request per channel. resultMessage and allPointsText turn the engine's
 * statuses and the points into text. Views are indexed 0..3 throughout, and that index is also the
 * request channel.
 */
#include "calibRequest.h"

#include <utility>

#include "adjustSteps.h"
#include "lengthFields.h"
#include "pictureScale.h"

namespace calibRequest {

namespace {

// Indexed by view 0..3: left, right, front, rear.
const char* const kIllegalPointNames[4] = {"Left_Camera :", "Right_Camera :", "Front_Camera :", "Rear_Camera :"};
const char* const kStatusNames[4] = {"Left   : ", "Right : ", "Front : ", "Back  : "};

// The comparisons are strict, so a point with x equal to the width is as invalid as one with x
// equal to 0.
bool pointOnPicture(const float (&point)[2], const QSize& shown)
{
    return point[0] > 0 && point[1] > 0 && point[0] < shown.width() && point[1] < shown.height();
}

// An unknown status still yields a newline, so each channel's entry ends a line.
QString statusText(int32_t status)
{
    switch (status) {
    case SV_ENUM_CALI_STATUS_NOT_FOUND:
        return QStringLiteral("No chessboard found!\n");
    case SV_ENUM_CALI_STATUS_CALC_ERROR:
        return QStringLiteral("Calculate error\n");
    case SV_ENUM_CALI_STATUS_CHECK_FAILED:
        return QStringLiteral("Finished,but calibrate failed!\n");
    case SV_ENUM_CALI_STATUS_FINISHED:
        return QStringLiteral("Finished!\n");
    default:
        return QStringLiteral("\n");
    }
}

// An empty status list counts as all finished.
bool allFinished(const std::vector<SV_CALI_STATUS_S>& statuses)
{
    for (const SV_CALI_STATUS_S& status : statuses) {
        if (status.s32Status != SV_ENUM_CALI_STATUS_FINISHED) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool viewHasPicture(const QString& viewItem)
{
    return viewItem.contains(".jpg");
}

// A missing front picture decides when both are missing.
int32_t regionModeOf(const QStringList& viewItems)
{
    // A missing item reads as an empty string, so that view counts as having no picture.
    if (!viewHasPicture(viewItems.value(SV_ENUM_CAMERA_FRONT))) {
        return SV_ENUM_REGION_NO_FRONT;
    }
    if (!viewHasPicture(viewItems.value(SV_ENUM_CAMERA_BACK))) {
        return SV_ENUM_REGION_NO_BACK;
    }
    return SV_ENUM_REGION_ALL;
}

void appendIllegalPoint(QString& text, int view, int point)
{
    text += QString(kIllegalPointNames[view]) + "\t" + "Point_" + QString::number(point + 1) + "\n";
}

// Passes when the valid points are exactly eight per view with a picture, or when no point
// is invalid at all.
PointCheck checkPoints(const QStringList& viewItems, const ViewPoints& points, const QSize& shown)
{
    // Pictures are counted over every item in the list, not only the first four.
    int pictured = 0;
    for (const QString& item : viewItems) {
        pictured += viewHasPicture(item) ? 1 : 0;
    }
    QString text;
    int valid = 0;
    for (int view = 0; view < 4; ++view) {
        for (int point = 0; point < 8; ++point) {
            if (pointOnPicture(points[view][point], shown)) {
                ++valid;
            } else {
                appendIllegalPoint(text, view, point);
            }
        }
    }
    // Only the totals are compared: with three pictured views, any 24 valid points pass wherever
    // they lie, and the list of invalid points is then dropped.
    const bool balanced = (valid == 8 * pictured);
    return {regionModeOf(viewItems), balanced ? QString() : text};
}

CalibSizes calibSizes(const QString& width, const QString& length, const QString& board, int32_t unitType)
{
    using lengthFields::Field;
    // Each field text is paired with its Field so a refusal can name the field.
    const std::pair<Field, const QString&> fields[3] = {
        {Field::Width, width}, {Field::Length, length}, {Field::BoardSize, board}};
    int32_t whole[3] = {};
    for (int i = 0; i < 3; ++i) {
        const lengthFields::WholeLength checked =
            lengthFields::fieldLength(fields[i].second, unitType, unitRules::ImperialSum::Float);
        // The fields are read in the order width, length, board size; the first one that is not
        // valid ends the reading with zero sizes.
        if (checked.verdict != lengthFields::Verdict::Valid) {
            return {lengthFields::refusalText(fields[i].first, unitType == unitRules::kImperial), {0, 0}, 0};
        }
        whole[i] = checked.centimetres;
    }
    return {QString(), {whole[0], whole[1]}, whole[2]};
}

std::vector<SV_CALI_REQUEST_S> calibRequests(const QStringList& viewItems, const ViewPoints& points,
                                             const QSize& shown, const std::array<QSize, 4>& pictures,
                                             int32_t boardSize)
{
    std::vector<SV_CALI_REQUEST_S> requests;
    for (int32_t view = 0; view < 4; ++view) {
        SV_CALI_REQUEST_S request{};
        request.s32Chn = view;
        // A view without a picture still gets its points and board size, but with method NONE.
        request.s32CaliMethod = viewHasPicture(viewItems.value(view)) ? SV_ENUM_CALI_U8P : SV_ENUM_CALI_NONE;
        SV_CALI_U8P_PATERN_S& patern = request.stCaliPatern.stU8P;
        patern.U8PatternSize = boardSize;
        for (int point = 0; point < 8; ++point) {
            // Converts each point from shown coordinates to the pixels of its own view's picture.
            const QPointF mapped = pictureScale::shownToPicture(
                QPointF(points[view][point][0], points[view][point][1]), shown, pictures[view]);
            patern.stf32ImagePoints[point] = {static_cast<float>(mapped.x()), static_cast<float>(mapped.y())};
        }
        requests.push_back(request);
    }
    return requests;
}

QString resultMessage(const std::vector<SV_CALI_STATUS_S>& statuses)
{
    // The headline considers every status, including those whose channel is not listed below.
    QString text = allFinished(statuses) ? QStringLiteral("Calibrating succeed!\n") : QStringLiteral("Calibrating failed!\n");
    for (const SV_CALI_STATUS_S& status : statuses) {
        // This bound keeps the index into kStatusNames in range.
        if (status.s32Chn >= SV_ENUM_CAMERA_LEFT && status.s32Chn <= SV_ENUM_CAMERA_BACK) {
            text += QString(kStatusNames[status.s32Chn]) + statusText(status.s32Status);
        }
    }
    return text;
}

QString allPointsText(const ViewPoints& points)
{
    QString text;
    for (int view = 0; view < 4; ++view) {
        // Views are numbered from 1 in the text.
        text += QString("picture%1:").arg(view + 1);
        for (const auto& point : points[view]) {
            text += QString("(%1,%2) ").arg(adjustSteps::valueText(point[0]), adjustSteps::valueText(point[1]));
        }
        text += "\n\n";
    }
    return text;
}

}  // namespace calibRequest
