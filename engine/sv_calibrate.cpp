/*
 * Calibrates one fisheye camera per stored picture, from a chessboard layout or from eight clicked
 * U8P points, and installs the results. SV_s32CalibrateAll turns each request whose channel has a
 * picture into an input. SV_s32CalibrateCameras runs ISV_CalibrateInput on each input, which picks
 * the method by s32CaliMethod and turns OpenCV errors into CALC_ERROR. Both methods pair image
 * points with ground points scaled so that the vehicle's larger half-size is 1, then call
 * ISV_s32CalibrateCamera. That function keeps only the first view's pose and rejects fits that are
 * out of range, loose or physically impossible. Finished cameras go into g_pSvmParam through
 * SV_s32SetCameraParam, and the display layout is rebuilt once if any camera succeeded.
 */
#include "sv_calibrate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "sv_interface.h"
#include "sv_state.h"

namespace {

// Fast check lets findChessboardCorners give up early on a strip with no board, which
// ISV_FindEdgeBoards relies on when it searches both strips of every picture.
constexpr int32_t kFindChessBoardFlags = cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_FAST_CHECK;
// Caps the front and back display depth d in ISV_SetDisplayLayout, whatever the vehicle's size.
constexpr int32_t kMaxDisplayDepth = 400;
// Found or clicked corners fit to under 1 px, ones clicked a few px off to about 4; swapped points to 20 and more.
constexpr double kMaxFitRmsPx = 10.0;
// Sine of the largest tilt from straight down toward the vehicle of a camera standing beyond
// the near edge of its boards (17.5 degrees). Cameras pointing straight down reach 0.18 with
// corners 6 px off; sets labeled in a half-turned order give 0.56 and more.
constexpr double kMaxTiltTowardVehicle = 0.3;

// Side cameras look across the vehicle's length, so both world-point builders swap width and
// length for them.
bool ISV_bIsSideCamera(int32_t s32Chn)
{
    return s32Chn == SV_ENUM_CAMERA_LEFT || s32Chn == SV_ENUM_CAMERA_RIGHT;
}

// The error that the calibration returns: the RMS distance in pixels between every view's
// points and where the returned camera and poses put their ground points. A NaN fails.
bool ISV_bFitExplainsPoints(double f64FitRms)
{
    return f64FitRms <= kMaxFitRmsPx;
}

// A vehicle carries its cameras above the ground, and none that stands beyond the near edge of
// its boards looks back toward the vehicle. Points labeled near for far, or left for right, fit
// as exactly as the true ones but put the camera below the ground; both at once turn it half
// round about the vertical through the boards' middle, to beyond their near edge. The ground
// frame is that of the first view's points: z = 0 the ground, y pointing away from the vehicle.
bool ISV_bVehicleCanCarry(const cv::Mat& rvec, const cv::Mat& tvec, const std::vector<cv::Point3f>& ground)
{
    cv::Matx33d R;
    cv::Rodrigues(rvec, R);
    // The pose maps ground to camera as x_c = R x + t, so the camera centre in the ground frame is
    // -Rᵀt.
    const cv::Vec3d centre = -(R.t() * cv::Vec3d(tvec.ptr<double>()));
    // Row 2 of R is the camera's optical axis in ground coordinates, so this is its y component;
    // below zero means the camera looks toward the vehicle.
    const double f64AxisY = R(2, 1);
    // y points away from the vehicle, so the smallest y among the first view's ground points is
    // the boards' near edge.
    const double f64BoardsNearY =
        std::min_element(ground.begin(), ground.end(), [](const cv::Point3f& a, const cv::Point3f& b) {
            return a.y < b.y;
        })->y;
    // Example: centre y 3.2, near edge 1.1, axis y -0.56 gives true, so the pose is rejected; the
    // same pose with axis y -0.18 passes.
    const bool bLooksBackFromBeyond = centre[1] > f64BoardsNearY && f64AxisY < -kMaxTiltTowardVehicle;
    return centre[2] > 0 && !bLooksBackFromBeyond;
}

bool ISV_bVehicleUsable(const SV_VEHICLE_SIZE_S& vehicle)
{
    // Both world-point builders divide by the larger half-size, so zero or negative sizes must be
    // refused first.
    return vehicle.s32Width > 0 && vehicle.s32Length > 0;
}

// Converts the frame to what the chessboard search reads: gray, or RGB for UYVY.
bool InnerSV_ImageToGray(const SV_IMAGE_S& image, cv::Mat& searchPicture)
{
    int32_t s32Type = 0;
    int32_t s32Code = 0;
    switch (image.s32Format) {
    // UYVY becomes three-channel RGB rather than gray; findChessboardCorners converts colour input
    // itself.
    case SV_ENUM_FORMAT_UYVY:
        s32Type = CV_8UC2;
        s32Code = cv::COLOR_YUV2RGB_UYVY;
        break;
    case SV_ENUM_FORMAT_BGR:
        s32Type = CV_8UC3;
        s32Code = cv::COLOR_BGR2GRAY;
        break;
    case SV_ENUM_FORMAT_BGRA:
        s32Type = CV_8UC4;
        s32Code = cv::COLOR_BGRA2GRAY;
        break;
    default:
        std::cout << "InnerSV_ImageToGray" << ":Format Not Support\n" << std::endl;
        return false;
    }
    // Wraps the caller's buffer without a row stride, so rows must be packed with no padding.
    const cv::Mat frame(image.s32Height, image.s32Width, s32Type, image.pu8Data);
    cv::cvtColor(frame, searchPicture, s32Code, 0);
    return true;
}

cv::Size ISV_InnerCorners(const int32_t as32Squares[2])
{
    // Example: a board of 9 x 6 squares has 8 x 5 inner corners.
    return {as32Squares[0] - 1, as32Squares[1] - 1};
}

bool ISV_bChessBoardUsable(const SV_VEHICLE_SIZE_S& vehicle, const SV_CALI_UCHESSBOARD_PATERN_S& patern)
{
    // At least two squares each way, so every board has at least one inner corner.
    const auto hasInnerCorners = [](const int32_t as32Squares[2]) {
        return as32Squares[0] > 1 && as32Squares[1] > 1;
    };
    return ISV_bVehicleUsable(vehicle) && patern.GridSize > 0 && hasInnerCorners(patern.ChessBoardCenter) &&
           hasInnerCorners(patern.ChessBoardEdge);
}

// The edge boards lie in the strips left and right of the centre board's middle half.
void ISV_FindEdgeBoards(const cv::Mat& picture, cv::Size edge, SV_VIEW_POINTS_2D& boards)
{
    const auto range = std::minmax_element(boards[0].begin(), boards[0].end(),
                                           [](const cv::Point2f& a, const cv::Point2f& b) { return a.x < b.x; });
    const double f64MinX = range.first->x;
    const double f64MaxX = range.second->x;
    const double f64Cx = (f64MinX + f64MaxX) / 2;
    // Example: centre corners from x 600 to 1400 give cx 1000, a left strip of columns 0..799 and
    // a right strip from 1200 on.
    const auto s32LeftEnd = static_cast<int32_t>((f64MinX + f64Cx) / 2);
    const auto s32RightStart = static_cast<int32_t>((f64MaxX + f64Cx) / 2);
    // A zero-width left strip is skipped rather than searched.
    if (s32LeftEnd > 0) {
        const float f32Offset = 0;
        ISV_bFindChessBoard(picture.colRange(0, s32LeftEnd), edge, &f32Offset, boards);
    }
    if (s32RightStart < picture.cols) {
        // The offset moves corners found in the right strip back into whole-picture x. A board
        // missing from either strip is ignored, so boards ends with one to three views: the centre
        // board, then left, then right.
        const auto f32Offset = static_cast<float>(s32RightStart);
        ISV_bFindChessBoard(picture.colRange(s32RightStart, picture.cols), edge, &f32Offset, boards);
    }
}

// The edge boards' points: the centre grid's first rows and columns.
std::vector<cv::Point3f> ISV_GetEdgeBoardWorldPoints(const std::vector<cv::Point3f>& centre, int32_t s32CentreAcross,
                                                     cv::Size edge)
{
    std::vector<cv::Point3f> points;
    for (int32_t row = 0; row < edge.height; ++row) {
        for (int32_t col = 0; col < edge.width; ++col) {
            // Example: centre 8 across, edge 4 x 3 takes indices 0-3, 8-11 and 16-19. The caller
            // has already checked that the edge grid fits inside the centre grid, which keeps
            // these indices in range.
            points.push_back(centre[row * s32CentreAcross + col]);
        }
    }
    return points;
}

int32_t ISV_s32CalibrateByChessBoards(const SV_CALI_INPUT_S& input, const SV_VEHICLE_SIZE_S& vehicle,
                                      SV_CAMERA_PARAM_S* pstParam)
{
    const SV_IMAGE_S& image = input.stImage;
    if (image.pu8Data == nullptr || image.s32Width <= 0 || image.s32Height <= 0) {
        // No picture is reported as NONE, not as an error.
        return SV_ENUM_CALI_STATUS_NONE;
    }
    const SV_CALI_UCHESSBOARD_PATERN_S& patern = input.stCaliPatern.stChessBoard;
    if (!ISV_bChessBoardUsable(vehicle, patern)) {
        return SV_ENUM_CALI_STATUS_CALC_ERROR;
    }
    const cv::Size centre = ISV_InnerCorners(patern.ChessBoardCenter);
    const cv::Size edge = ISV_InnerCorners(patern.ChessBoardEdge);
    // An edge board larger than the centre board has no block of centre points to borrow, so it
    // counts as not found.
    if (edge.width > centre.width || edge.height > centre.height) {
        return SV_ENUM_CALI_STATUS_NOT_FOUND;
    }
    cv::Mat searchPicture;
    if (!InnerSV_ImageToGray(image, searchPicture)) {
        return SV_ENUM_CALI_STATUS_NOT_FOUND;
    }
    SV_VIEW_POINTS_2D boards;
    const float f32NoOffset = 0;
    if (!ISV_bFindChessBoard(searchPicture, centre, &f32NoOffset, boards)) {
        return SV_ENUM_CALI_STATUS_NOT_FOUND;
    }
    ISV_FindEdgeBoards(searchPicture, edge, boards);
    // The centre board alone gives one view; at least one edge board must have been found too.
    if (boards.size() < 2) {
        return SV_ENUM_CALI_STATUS_NOT_FOUND;
    }
    const std::vector<cv::Point3f> centrePoints = ISV_GetChessBoardWorldPoints(input.s32Chn, vehicle, patern);
    // Every view starts with the edge block of ground points, and the centre view then gets the
    // full grid. Each view gets its own pose in the fit, but only view 0's pose is kept.
    SV_VIEW_POINTS_3D objects(boards.size(), ISV_GetEdgeBoardWorldPoints(centrePoints, centre.width, edge));
    objects[0] = centrePoints;
    // Turns on CALIB_CHECK_COND for chessboards; a badly conditioned view then makes calibrate
    // raise, which ISV_s32CalibrateCamera turns into CALC_ERROR.
    const bool bCheck = true;
    return ISV_s32CalibrateCamera(boards, objects, {image.s32Width, image.s32Height}, &bCheck, pstParam);
}

bool ISV_bU8PUsable(const SV_VEHICLE_SIZE_S& vehicle, const SV_CALI_U8P_PATERN_S& patern)
{
    // All eight clicked points must be finite; a NaN coordinate refuses the whole pattern.
    const auto finite = [](const SV_POINT2F_S& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    return ISV_bVehicleUsable(vehicle) && patern.U8PatternSize > 0 &&
           std::all_of(std::begin(patern.stf32ImagePoints), std::end(patern.stf32ImagePoints), finite);
}

template <typename Point>
void ISV_LogPoints(const std::vector<Point>& points)
{
    for (const Point& p : points) {
        std::cout << "{" << p.x << "," << p.y << "}, ";
    }
    std::cout << std::endl;
}

void ISV_LogViews(const SV_VIEW_POINTS_2D& images, const SV_VIEW_POINTS_3D& objects)
{
    for (size_t i = 0; i < images.size(); ++i) {
        std::cout << "image point:" << i << std::endl;
        ISV_LogPoints(images[i]);
        std::cout << "word point:" << i << std::endl;
        ISV_LogPoints(objects[i]);
    }
}

// One picture gives two views: the true pairing, and the right board paired with the left
// board's ground points, i.e. the pattern turned half a turn about the frame's y axis.
int32_t ISV_s32CalibrateByU8Points(const SV_CALI_INPUT_S& input, const SV_VEHICLE_SIZE_S& vehicle,
                                   SV_CAMERA_PARAM_S* pstParam)
{
    const SV_CALI_U8P_PATERN_S& patern = input.stCaliPatern.stU8P;
    const std::array<cv::Point3f, 8> Y = ISV_GetU8PWorldPoints(input.s32Chn, vehicle, patern.U8PatternSize);
    const auto p = [&patern](int i) {
        return cv::Point2f(patern.stf32ImagePoints[i].x, patern.stf32ImagePoints[i].y);
    };
    // Six of the eight ground points: the three far points Y0-Y2, then the near points Y7-Y5 below
    // them.
    const std::vector<cv::Point3f> objectView = {Y[0], Y[1], Y[2], Y[7], Y[6], Y[5]};
    const SV_VIEW_POINTS_3D objects = {objectView, objectView};
    // The second view pairs the right board's clicks with the same ground points, traversed
    // mirrored.
    const SV_VIEW_POINTS_2D images = {{p(0), p(1), p(2), p(7), p(6), p(5)}, {p(3), p(2), p(1), p(4), p(5), p(6)}};
    // Logged before the usability check, so non-finite clicks are printed too.
    ISV_LogViews(images, objects);

    // Zeroed so that the rotation printed below is zeros whenever the fit is skipped or fails.
    std::memset(pstParam, 0, sizeof(*pstParam));
    // Condition check off for U8P: the two views share one set of ground points.
    const bool bCheck = false;
    const int32_t s32Status =
        ISV_bU8PUsable(vehicle, patern)
            ? ISV_s32CalibrateCamera(images, objects, {input.stImage.s32Width, input.stImage.s32Height}, &bCheck,
                                     pstParam)
            : SV_ENUM_CALI_STATUS_CALC_ERROR;
    std::cout << "stCameraParam:" << std::endl;
    std::cout << "R:" << pstParam->Rotate[0] << ";" << pstParam->Rotate[1] << ";" << pstParam->Rotate[2]
              << std::flush;
    return s32Status;
}

int32_t ISV_s32CalibrateByMethod(const SV_CALI_INPUT_S& input, const SV_VEHICLE_SIZE_S& vehicle,
                                 SV_CAMERA_PARAM_S* pstParam)
{
    switch (input.s32CaliMethod) {
    case SV_ENUM_CALI_CHESSBOARD:
        return ISV_s32CalibrateByChessBoards(input, vehicle, pstParam);
    case SV_ENUM_CALI_U8P:
        return ISV_s32CalibrateByU8Points(input, vehicle, pstParam);
    default:
        // An unknown method is reported as NONE, like a missing picture.
        return SV_ENUM_CALI_STATUS_NONE;
    }
}

// An error that OpenCV raises for one camera fails that camera only.
SV_CALI_RESULT_S ISV_CalibrateInput(const SV_CALI_INPUT_S& input, const SV_VEHICLE_SIZE_S& vehicle)
{
    SV_CAMERA_PARAM_S stParam{};
    int32_t s32Status = SV_ENUM_CALI_STATUS_NONE;
    // Picture conversion and the corner search can raise outside ISV_s32CalibrateCamera's own
    // catch.
    try {
        s32Status = ISV_s32CalibrateByMethod(input, vehicle, &stParam);
    } catch (const cv::Exception&) {
        s32Status = SV_ENUM_CALI_STATUS_CALC_ERROR;
    }
    SV_CALI_RESULT_S result{};
    result.s32Status = s32Status;
    result.s32Chn = input.s32Chn;
    // NOT_FOUND and NONE results keep only status and channel; everything else stays zero.
    if (s32Status == SV_ENUM_CALI_STATUS_CALC_ERROR || s32Status == SV_ENUM_CALI_STATUS_FINISHED) {
        ISV_FillCaliResult(input, stParam, &s32Status, &result);
    }
    return result;
}

SV_CALI_INPUT_S ISV_MakeCaliInput(const SV_CALI_REQUEST_S& request, const cv::Mat& picture)
{
    SV_CALI_INPUT_S input{};
    // Borrows the picture's pixels without copying, and treats them as BGR whatever the picture
    // holds.
    input.stImage.pu8Data = picture.data;
    input.stImage.s32Format = SV_ENUM_FORMAT_BGR;
    input.stImage.s32Width = picture.cols;
    input.stImage.s32Height = picture.rows;
    input.s32Chn = request.s32Chn;
    input.s32CaliMethod = request.s32CaliMethod;
    input.stCaliPatern = request.stCaliPatern;
    return input;
}

// The mosaic shows the vehicle with half its larger side (at most 400 cm) in front and
// behind, and side strips that give the shown area a width of about 0.88889 of its length.
void ISV_SetDisplayLayout(InnerSV_SvmParamClass& param, const SV_VEHICLE_SIZE_S& vehicle, int32_t s32RegionMode)
{
    const int32_t W = vehicle.s32Width;
    const int32_t L = vehicle.s32Length;
    // Example: W 200, L 500 gives d = min(250, 400) = 250 and e = 500.
    const int32_t d = std::min(static_cast<int32_t>(std::max(W, L) * 0.5), kMaxDisplayDepth);
    const int32_t e = 2 * d;
    // Same example: ((500 + 500) * 0.88889 - 200) * 0.5 = 344.4, truncated to b = 344.
    const int32_t b = std::abs(static_cast<int32_t>(((static_cast<double>(L) + e) * 0.88889 - W) * 0.5));
    param.VehicleSize = vehicle;
    param.DiplayRegion[SV_ENUM_CAMERA_LEFT] = b;
    param.DiplayRegion[SV_ENUM_CAMERA_RIGHT] = b;
    param.DiplayRegion[SV_ENUM_CAMERA_FRONT] = (s32RegionMode == SV_ENUM_REGION_NO_FRONT) ? 0 : d;
    param.DiplayRegion[SV_ENUM_CAMERA_BACK] = (s32RegionMode == SV_ENUM_REGION_NO_BACK) ? 0 : d;
    for (int32_t i = 0; i < 4; ++i) {
        param.OverlayAngle[i] = 0.52f;
        // Channels 0 and 1 get 0.25, channels 2 and 3 get 0.75.
        param.OutTrigle[i].Py = (i < 2) ? 0.25f : 0.75f;
        param.OutTrigle[i].Lenth = static_cast<int32_t>(W * 0.5);
        param.OutTrigle[i].Visable = 1;
    }
}

}  // namespace

std::array<cv::Point3f, 8> ISV_GetU8PWorldPoints(int32_t s32Chn, const SV_VEHICLE_SIZE_S& vehicle,
                                                 int32_t s32BoardSize)
{
    const double S = s32BoardSize;
    const bool bSide = ISV_bIsSideCamera(s32Chn);
    const double f64HalfAcross = (bSide ? vehicle.s32Length : vehicle.s32Width) / 2.0;
    const double f64HalfAlong = (bSide ? vehicle.s32Width : vehicle.s32Length) / 2.0;
    // Scale that brings the larger half-size to 1, matching s = 2 / max(W, L) in the chessboard
    // builder.
    const double R = 1 / std::max(vehicle.s32Width / 2.0, vehicle.s32Length / 2.0);
    const auto k = static_cast<float>(f64HalfAcross * R);
    const auto j = static_cast<float>(f64HalfAlong * R);
    const auto u = static_cast<float>((f64HalfAlong + S) * R);
    const auto v = static_cast<float>((f64HalfAcross + S) * R);
    // Example: front camera, W 200, L 500, board 100: k 0.4, j 1, u 1.4, v 0.8. Y0-Y3 run left to
    // right along y = u, and Y4-Y7 run back right to left along y = j, the vehicle's edge.
    return {{{-v, u, 0}, {-k, u, 0}, {k, u, 0}, {v, u, 0}, {v, j, 0}, {k, j, 0}, {-k, j, 0}, {-v, j, 0}}};
}

std::vector<cv::Point3f> ISV_GetChessBoardWorldPoints(int32_t s32Chn, const SV_VEHICLE_SIZE_S& vehicle,
                                                      const SV_CALI_UCHESSBOARD_PATERN_S& patern)
{
    const double W = vehicle.s32Width;
    const double L = vehicle.s32Length;
    const double s = 2 / std::max(W, L);
    const cv::Size centre = ISV_InnerCorners(patern.ChessBoardCenter);
    const double G = patern.GridSize;
    const double P = patern.ChessBoardPosition;
    float f32X0 = 0;
    float f32Half = static_cast<float>(L / 2);
    if (ISV_bIsSideCamera(s32Chn)) {
        // A side board sits P in from one end of the vehicle, mirrored in x between left and
        // right.
        f32X0 = static_cast<float>(s32Chn == SV_ENUM_CAMERA_LEFT ? P - L / 2 : L / 2 - P);
        f32Half = static_cast<float>(W / 2);
    }
    const auto f32Xb = static_cast<float>(f32X0 - (centre.width - 1) * G / 2);
    // Example: front, L 400, W 200, 5 x 3 inner corners, G 20: s 0.005, Xb -40, Yb 270. The first
    // point is (-0.2, 1.35), and the last row, at y 230, maps to 1.15.
    const auto f32Yb = static_cast<float>((centre.height + 0.5) * G + f32Half);
    std::vector<cv::Point3f> points;
    for (int32_t i = 0; i < centre.width * centre.height; ++i) {
        const int32_t row = i / centre.width;
        const int32_t col = i % centre.width;
        points.emplace_back(static_cast<float>((f32Xb + col * G) * s), static_cast<float>((f32Yb - row * G) * s),
                            0.0f);
    }
    return points;
}

int32_t ISV_s32CaliFlags(bool bCheck)
{
    // Only focal lengths, centre and poses are fitted. Skew and k1-k4 stay at their starting
    // values, which ISV_s32CalibrateCamera sets to zero.
    const int32_t s32Flags = cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC | cv::fisheye::CALIB_FIX_SKEW |
                             cv::fisheye::CALIB_FIX_K1 | cv::fisheye::CALIB_FIX_K2 | cv::fisheye::CALIB_FIX_K3 |
                             cv::fisheye::CALIB_FIX_K4;
    return bCheck ? (s32Flags | cv::fisheye::CALIB_CHECK_COND) : s32Flags;
}

bool ISV_bCaliResultInRange(const cv::Mat& K, const cv::Mat& rvecs, const cv::Mat& tvecs)
{
    if (rvecs.empty() || tvecs.empty()) {
        return false;
    }
    // checkRange with quiet set returns false on NaN or infinity and excludes the upper bound. K
    // must lie in [0, 1920) and the first view's vectors in [-10, 10) scaled units.
    return cv::checkRange(K, true, nullptr, 0, 1920) && cv::checkRange(tvecs.row(0), true, nullptr, -10, 10) &&
           cv::checkRange(rvecs.row(0), true, nullptr, -10, 10);
}

int32_t ISV_s32CalibrateCamera(const SV_VIEW_POINTS_2D& imagePoints, const SV_VIEW_POINTS_3D& objectPoints,
                               SV_SIZE_S stImageSize, const bool* pbCheck, SV_CAMERA_PARAM_S* pstParam)
{
    cv::Mat K = cv::Mat::zeros(3, 3, CV_64F);
    cv::Mat D = cv::Mat::zeros(1, 4, CV_64F);
    cv::Mat rvecs;
    cv::Mat tvecs;
    // Stops after 100 iterations, or once a step changes the fit by less than DBL_EPSILON.
    const cv::TermCriteria criteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, DBL_EPSILON);
    double f64FitRms = 0;
    try {
        f64FitRms = cv::fisheye::calibrate(objectPoints, imagePoints,
                                           cv::Size(stImageSize.s32Width, stImageSize.s32Height), K, D, rvecs, tvecs,
                                           ISV_s32CaliFlags(*pbCheck), criteria);
    } catch (const cv::Exception&) {
        return SV_ENUM_CALI_STATUS_CALC_ERROR;
    }
    // The range check comes first so that non-finite vectors never reach Rodrigues in
    // ISV_bVehicleCanCarry.
    if (!ISV_bCaliResultInRange(K, rvecs, tvecs) || !ISV_bFitExplainsPoints(f64FitRms) ||
        !ISV_bVehicleCanCarry(rvecs.row(0), tvecs.row(0), objectPoints[0])) {
        return SV_ENUM_CALI_STATUS_CALC_ERROR;
    }
    // pstParam is written only after every check passes; a rejected fit leaves it as the caller
    // gave it.
    pstParam->ImageSize[0] = stImageSize.s32Width;
    pstParam->ImageSize[1] = stImageSize.s32Height;
    const int32_t s32KCount = 9;
    const int32_t s32DCount = 4;
    const int32_t s32VecCount = 3;
    // K's nine values in row-major order, then four distortion values and the first view's
    // rotation vector and translation.
    ISV_CopyMatValues(K, &s32KCount, pstParam->K);
    ISV_CopyMatValues(D, &s32DCount, pstParam->Distortion);
    ISV_CopyMatValues(rvecs.row(0), &s32VecCount, pstParam->Rotate);
    ISV_CopyMatValues(tvecs.row(0), &s32VecCount, pstParam->Translate);
    return SV_ENUM_CALI_STATUS_FINISHED;
}

bool ISV_bFindChessBoard(const cv::Mat& picture, cv::Size patternSize, const float* pf32OffsetX,
                         SV_VIEW_POINTS_2D& boards)
{
    // A board with more inner corners than the picture has pixels cannot be in it.
    if (patternSize.width > picture.cols || patternSize.height > picture.rows) {
        // Refuses a board with more inner corners than the picture has pixels before
        // findChessboardCorners is called.
        return false;
    }
    std::vector<cv::Point2f> corners(static_cast<size_t>(patternSize.area()), cv::Point2f(0, 0));
    const bool bFound = cv::findChessboardCorners(picture, patternSize, corners, kFindChessBoardFlags);
    // The offset is applied even when nothing was found, but only found corners are stored.
    if (*pf32OffsetX != 0) {
        for (cv::Point2f& corner : corners) {
            corner.x += *pf32OffsetX;
        }
    }
    if (bFound) {
        boards.push_back(corners);
    }
    return bFound;
}

void ISV_FillCaliResult(const SV_CALI_INPUT_S& input, const SV_CAMERA_PARAM_S& stParam, const int32_t* ps32Status,
                        SV_CALI_RESULT_S* pstResult)
{
    std::memset(pstResult, 0, sizeof(*pstResult));
    // A result that did not finish carries method NONE and no camera or pattern data.
    pstResult->s32CaliMethod = SV_ENUM_CALI_NONE;
    pstResult->s32Status = *ps32Status;
    pstResult->s32Chn = input.s32Chn;
    if (*ps32Status != SV_ENUM_CALI_STATUS_FINISHED) {
        return;
    }
    pstResult->stCameraParam = stParam;
    pstResult->s32CaliMethod = input.s32CaliMethod;
    if (input.s32CaliMethod == SV_ENUM_CALI_CHESSBOARD) {
        pstResult->stCaliPatern.stChessBoard = input.stCaliPatern.stChessBoard;
    } else if (input.s32CaliMethod == SV_ENUM_CALI_U8P) {
        pstResult->stCaliPatern.stU8P = input.stCaliPatern.stU8P;
    }
}

void ISV_CopyMatValues(const cv::Mat& values, const int32_t* ps32Count, double* pf64Dst)
{
    const int32_t s32Type = values.type();
    if (s32Type != CV_64FC1 && s32Type != CV_64FC2 && s32Type != CV_64FC3) {
        // Only one- to three-channel double matrices are accepted; any other type ends the
        // program.
        std::exit(-1);
    }
    const cv::Mat continuous = values.isContinuous() ? values : values.clone();
    // Copies the requested count, clamped to between 0 and the number of doubles held. Example: 9
    // from a 3 x 3 K gives 9; 3 from a one-element three-channel vector gives 3.
    const size_t count = std::min(static_cast<size_t>(std::max(*ps32Count, 0)), continuous.total() * continuous.channels());
    std::copy_n(continuous.ptr<double>(), count, pf64Dst);
}

void SV_s32CalibrateCameras(const std::vector<SV_CALI_INPUT_S>& inputs, const SV_VEHICLE_SIZE_S& vehicle,
                            std::vector<SV_CALI_RESULT_S>& results)
{
    // Appends one result per input, in input order, without clearing results first.
    for (const SV_CALI_INPUT_S& input : inputs) {
        results.push_back(ISV_CalibrateInput(input, vehicle));
    }
}

int32_t SV_s32CalibrateAll(const std::vector<SV_CALI_REQUEST_S>& requests, const SV_VEHICLE_SIZE_S& vehicle,
                           std::vector<SV_CALI_STATUS_S>& statuses, int32_t s32RegionMode)
{
    statuses.clear();
    std::vector<SV_CALI_INPUT_S> inputs;
    std::vector<size_t> requestOfInput;
    for (size_t i = 0; i < requests.size(); ++i) {
        // Every request gets a NONE status; a channel with no picture keeps it and is not
        // calibrated.
        statuses.push_back({SV_ENUM_CALI_STATUS_NONE, requests[i].s32Chn});
        const cv::Mat* pPicture = SV_GetCameraImage(requests[i].s32Chn);
        if (pPicture != nullptr) {
            inputs.push_back(ISV_MakeCaliInput(requests[i], *pPicture));
            requestOfInput.push_back(i);
        }
    }
    std::vector<SV_CALI_RESULT_S> results;
    SV_s32CalibrateCameras(inputs, vehicle, results);

    size_t successes = 0;
    for (size_t k = 0; k < results.size(); ++k) {
        SV_CALI_STATUS_S& entry = statuses[requestOfInput[k]];
        // Without parameters nothing can be stored, so every calibrated input reports NO_PARAM.
        if (g_pSvmParam == nullptr) {
            entry.s32Status = SV_ENUM_CALI_STATUS_NO_PARAM;
            continue;
        }
        entry.s32Status = results[k].s32Status;
        if (results[k].s32Status == SV_ENUM_CALI_STATUS_FINISHED) {
            SV_s32SetCameraParam(&results[k].s32Chn, &results[k].stCameraParam);
            ++successes;
        }
    }
    if (successes > 0) {
        // The layout is rebuilt once, after all finished cameras have been stored.
        ISV_SetDisplayLayout(*g_pSvmParam, vehicle, s32RegionMode);
    }
    // Example: four requests, three pictures, all three finished gives 3 ≠ 4, so -1. An empty
    // request list gives 0.
    return successes == requests.size() ? 0 : -1;
}
