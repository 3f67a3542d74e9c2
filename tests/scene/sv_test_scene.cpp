/*
 * Draws synthetic pictures of a known ground scene and converts between coordinate frames.
 * Vehicle-frame cm are mapped to each camera's own ground frame in the engine's normalised units
 * and back. Ground points are projected with OpenCV's fisheye model, and pictures are rendered by
 * inverting that model per sample ray and meeting the ground plane z = 0. Textures are
 * std::function closures that compose by wrapping a base texture. Boards, tags and decals are
 * built from them, and TruthCamera reads the engine's default camera blocks.
 */
#include "sv_test_scene.h"

#include <algorithm>
#include <cmath>

#include <apriltag/apriltag.h>
#include <apriltag/tag16h5.h>
#include <iostream>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "svmparam/sv_param_class.h"

namespace svtest {

double UnitPerCm(const SV_VEHICLE_SIZE_S& vehicle)
{
    // For 280 x 660 cm this gives 2 / 660, so the longer side spans 2 units (±1 from the centre).
    // Width or length must be positive.
    return 2.0 / std::max(vehicle.s32Width, vehicle.s32Length);
}

cv::Point3f VehicleToCameraWorld(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, double xCm, double yCm)
{
    const double s = UnitPerCm(vehicle);
    const double X = xCm * s;
    const double Y = yCm * s;
    // In each camera's frame, y points away from the vehicle line the camera faces. Example: the
    // left camera maps vehicle (X, Y) to (Y, -X), so a point left of the vehicle (X < 0) gets
    // positive y. The ground is z = 0, and the result is stored as float.
    switch (s32Ch) {
    case SV_ENUM_CAMERA_LEFT:
        return {static_cast<float>(Y), static_cast<float>(-X), 0.0f};
    case SV_ENUM_CAMERA_RIGHT:
        return {static_cast<float>(-Y), static_cast<float>(X), 0.0f};
    case SV_ENUM_CAMERA_FRONT:
        return {static_cast<float>(X), static_cast<float>(Y), 0.0f};
    // Covers the back channel and any channel value not matched above; both axes are negated.
    default:
        return {static_cast<float>(-X), static_cast<float>(-Y), 0.0f};
    }
}

cv::Point2d CameraWorldToVehicleCm(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, double wx, double wy)
{
    const double cm = 1.0 / UnitPerCm(vehicle);
    // Exact inverse of VehicleToCameraWorld. For the left camera, world (Y s, -X s) comes back as
    // (-wy / s, wx / s) = (X, Y).
    switch (s32Ch) {
    case SV_ENUM_CAMERA_LEFT:
        return {-wy * cm, wx * cm};
    case SV_ENUM_CAMERA_RIGHT:
        return {wy * cm, -wx * cm};
    case SV_ENUM_CAMERA_FRONT:
        return {wx * cm, wy * cm};
    default:
        return {-wx * cm, -wy * cm};
    }
}

cv::Point2d HalfVehicleSeenBy(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle)
{
    const bool side = s32Ch == SV_ENUM_CAMERA_LEFT || s32Ch == SV_ENUM_CAMERA_RIGHT;
    const cv::Point2d half(vehicle.s32Width / 2.0, vehicle.s32Length / 2.0);
    // Side cameras swap the axes: for 280 x 660 cm, left and right get (330, 140), while front and
    // back get (140, 330).
    return side ? cv::Point2d(half.y, half.x) : half;
}

std::vector<cv::Point2d> ProjectGroundPoints(const SV_CAMERA_PARAM_S& camera, int32_t s32Ch,
                                             const SV_VEHICLE_SIZE_S& vehicle,
                                             const std::vector<cv::Point2d>& groundCm)
{
    std::vector<cv::Point3d> world;
    for (const cv::Point2d& p : groundCm) {
        const cv::Point3f w = VehicleToCameraWorld(s32Ch, vehicle, p.x, p.y);
        world.emplace_back(w.x, w.y, w.z);
    }
    std::vector<cv::Point2d> image;
    // Returns an empty result without calling the projection.
    if (world.empty()) {
        return image;
    }
    const cv::Matx33d K(camera.K);
    const cv::Vec4d D(camera.Distortion);
    const cv::Vec3d rvec(camera.Rotate);
    const cv::Vec3d tvec(camera.Translate);
    // K and Distortion are taken from the block's arrays; alpha is passed as 0.
    cv::fisheye::projectPoints(world, image, rvec, tvec, K, D, 0.0);
    return image;
}

std::vector<cv::Point2d> CornerBoardGroundPoints(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, double boardCm)
{
    const cv::Point2d half = HalfVehicleSeenBy(s32Ch, vehicle);
    const double nearX = half.x;
    const double farX = half.x + boardCm;
    const double nearY = half.y;
    const double farY = half.y + boardCm;
    // Far row first: 0 and 1 are the far edge of the left board and 2 and 3 the far edge of the
    // right one (left to right). Then 4 and 5 are the near edge of the right board and 6 and 7 the
    // near edge of the left board (right to left).
    const cv::Point2d cameraFrame[8] = {{-farX, farY},  {-nearX, farY}, {nearX, farY},  {farX, farY},
                                        {farX, nearY},  {nearX, nearY}, {-nearX, nearY}, {-farX, nearY}};
    const double unit = UnitPerCm(vehicle);
    std::vector<cv::Point2d> ground;
    for (const cv::Point2d& p : cameraFrame) {
        // Camera-frame cm are scaled to units and converted back to vehicle cm, reusing the single
        // frame conversion.
        ground.push_back(CameraWorldToVehicleCm(s32Ch, vehicle, p.x * unit, p.y * unit));
    }
    return ground;
}

SV_CALI_U8P_PATERN_S EightPointPatern(const SV_CAMERA_PARAM_S& camera, int32_t s32Ch,
                                      const SV_VEHICLE_SIZE_S& vehicle, int32_t boardCm)
{
    const std::vector<cv::Point2d> image =
        ProjectGroundPoints(camera, s32Ch, vehicle, CornerBoardGroundPoints(s32Ch, vehicle, boardCm));
    SV_CALI_U8P_PATERN_S patern{};
    // The pattern carries the board side in cm alongside the eight picture points.
    patern.U8PatternSize = boardCm;
    for (int i = 0; i < 8; ++i) {
        patern.stf32ImagePoints[i] = {static_cast<float>(image[i].x), static_cast<float>(image[i].y)};
    }
    return patern;
}

namespace {

// theta_d = theta (1 + k1 theta^2 + k2 theta^4 + k3 theta^6 + k4 theta^8), solved for theta.
double UndistortTheta(double thetaD, const double* k)
{
    // Newton's method for theta, starting from thetaD, with a fixed 20 steps and no convergence
    // test; df is the derivative of the polynomial.
    double theta = thetaD;
    for (int i = 0; i < 20; ++i) {
        const double t2 = theta * theta;
        const double f = theta * (1 + t2 * (k[0] + t2 * (k[1] + t2 * (k[2] + t2 * k[3])))) - thetaD;
        const double df = 1 + t2 * (3 * k[0] + t2 * (5 * k[1] + t2 * (7 * k[2] + t2 * 9 * k[3])));
        theta -= f / df;
    }
    return theta;
}

struct RayCaster {
    cv::Matx33d Rt;      // camera to world rotation
    cv::Vec3d centre;    // camera centre in world
    double fx, fy, cx, cy, skew;
    const double* k;

    // Ground point (camera world frame) seen through pixel (u, v); false when the ray misses.
    bool Cast(double u, double v, double& wx, double& wy) const
    {
        // The row is solved first because it does not depend on skew. skew is K[1] in pixels, so u
        // = fx xd + skew yd + cx is inverted next.
        const double yd = (v - cy) / fy;
        const double xd = (u - cx - skew * yd) / fx;
        const double thetaD = std::sqrt(xd * xd + yd * yd);
        const double theta = UndistortTheta(thetaD, k);
        // The negated comparison also rejects NaN; theta of pi/2 or more is not in front of the
        // lens.
        if (!(theta < CV_PI / 2)) {
            return false;
        }
        // Near the principal point, sin(theta) / thetaD tends to 1, so that limit is used to avoid
        // dividing by zero.
        const double scale = thetaD > 1e-12 ? std::sin(theta) / thetaD : 1.0;
        const cv::Vec3d ray(xd * scale, yd * scale, std::cos(theta));
        const cv::Vec3d d = Rt * ray;
        if (std::abs(d[2]) < 1e-12) {
            return false;
        }
        // Solves centre.z + s d.z = 0 for the ground plane; s <= 0 means the plane lies behind the
        // ray's direction.
        const double s = -centre[2] / d[2];
        if (s <= 0) {
            return false;
        }
        wx = centre[0] + s * d[0];
        wy = centre[1] + s * d[1];
        return true;
    }
};

}  // namespace

cv::Mat RenderCameraPicture(const SV_CAMERA_PARAM_S& camera, int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle,
                            const GroundTexture& texture, int supersample, cv::Vec3b background)
{
    cv::Matx33d R;
    cv::Rodrigues(cv::Vec3d(camera.Rotate), R);
    RayCaster caster;
    caster.Rt = R.t();
    // Inverse of x_cam = R x_world + t: the centre is where x_cam = 0, that is -R^T t.
    caster.centre = -(caster.Rt * cv::Vec3d(camera.Translate));
    // K is read row-major: fx, skew, cx in the first row and fy, cy in the second.
    caster.fx = camera.K[0];
    caster.skew = camera.K[1];
    caster.cx = camera.K[2];
    caster.fy = camera.K[4];
    caster.cy = camera.K[5];
    caster.k = camera.Distortion;

    // Rows follow ImageSize[1] (height) and columns ImageSize[0] (width).
    cv::Mat picture(camera.ImageSize[1], camera.ImageSize[0], CV_8UC3);
    // A supersample of 0 or less is treated as 1.
    const int n = std::max(1, supersample);
    // Row ranges run concurrently and each writes only its own rows, but texture and caster are
    // shared, so the texture is called from several threads at once.
    cv::parallel_for_(cv::Range(0, picture.rows), [&](const cv::Range& rows) {
        for (int row = rows.start; row < rows.end; ++row) {
            auto* out = picture.ptr<cv::Vec3b>(row);
            for (int col = 0; col < picture.cols; ++col) {
                cv::Vec3d sum(0, 0, 0);
                for (int sy = 0; sy < n; ++sy) {
                    for (int sx = 0; sx < n; ++sx) {
                        // Sample offsets are centred on the pixel. For n = 2 they are -0.25 and
                        // +0.25, and for n = 1 the sample falls on the integer pixel coordinate.
                        const double u = col + (sx + 0.5) / n - 0.5;
                        const double v = row + (sy + 0.5) / n - 0.5;
                        double wx = 0;
                        double wy = 0;
                        cv::Vec3b colour = background;
                        if (caster.Cast(u, v, wx, wy)) {
                            const cv::Point2d cm = CameraWorldToVehicleCm(s32Ch, vehicle, wx, wy);
                            colour = texture(cm.x, cm.y);
                        }
                        sum += cv::Vec3d(colour[0], colour[1], colour[2]);
                    }
                }
                // Box-filter average of the n x n samples; saturate_cast rounds and clamps to 0 to
                // 255.
                sum *= 1.0 / (n * n);
                out[col] = cv::Vec3b(cv::saturate_cast<uchar>(sum[0]), cv::saturate_cast<uchar>(sum[1]),
                                     cv::saturate_cast<uchar>(sum[2]));
            }
        }
    });
    return picture;
}

SV_CAMERA_PARAM_S TruthCamera(int32_t s32Ch)
{
    // A fresh parameter object is built and initialised on every call. s32Ch indexes its camera
    // array without a range check.
    InnerSV_SvmParamClass param;
    std::streambuf* saved = std::cout.rdbuf(nullptr);  // keep the init line out of the test output
    param.InnerSV_Init();
    // Setting the stream buffer with rdbuf() also clears the error state that writing to the null
    // buffer set.
    std::cout.rdbuf(saved);
    return param.stCameraParams[s32Ch];
}

GroundTexture Uniform(cv::Vec3b colour)
{
    return [colour](double, double) { return colour; };
}

GroundTexture ColourChecker(double cellCm)
{
    return [cellCm](double xCm, double yCm) {
        // floor, unlike truncation, keeps cells uniform across zero: -10 cm with 40 cm cells is
        // cell -1, not 0.
        const long i = static_cast<long>(std::floor(xCm / cellCm));
        const long j = static_cast<long>(std::floor(yCm / cellCm));
        const bool dark = ((i + j) & 1) != 0;
        // The double modulo keeps the index in 0 to 6 even for negative cells, so the hue is 0 to
        // 180 in steps of 30.
        const auto hue = static_cast<uchar>(((i * 37 + j * 91) % 7 + 7) % 7 * 30);
        // Dark cells put hue / 2 (0 to 90) in the green channel and light cells hue + 40 (40 to
        // 220), so adjacent cells differ both in brightness and in hue.
        return dark ? cv::Vec3b(30, static_cast<uchar>(hue / 2), 60) : cv::Vec3b(200, static_cast<uchar>(hue + 40), 230);
    };
}

GroundTexture CornerBoards(const SV_VEHICLE_SIZE_S& vehicle, double boardCm, cv::Vec3b board, cv::Vec3b ground)
{
    const double halfWidth = vehicle.s32Width / 2.0;
    const double halfLength = vehicle.s32Length / 2.0;
    return [=](double xCm, double yCm) {
        // Absolute values fold the four corner boards into one test. Ranges are half-open: a board
        // includes its inner edges but not its outer ones.
        const double x = std::abs(xCm);
        const double y = std::abs(yCm);
        const bool onBoard = x >= halfWidth && x < halfWidth + boardCm && y >= halfLength && y < halfLength + boardCm;
        return onBoard ? board : ground;
    };
}

GroundTexture WithDecal(GroundTexture base, const cv::Mat& picture, cv::Point2d originCm, cv::Point2d uAxisCm,
                        cv::Point2d vAxisCm)
{
    // The axes must not be parallel, because det is the divisor below.
    const double det = uAxisCm.x * vAxisCm.y - uAxisCm.y * vAxisCm.x;
    cv::Mat bgr;
    if (picture.channels() == 1) {
        cv::Mat planes[3] = {picture, picture, picture};
        cv::merge(planes, 3, bgr);
    } else {
        // Cloned so that later changes to the caller's picture do not reach the texture;
        // three-channel 8-bit input is expected.
        bgr = picture.clone();
    }
    return [base, bgr, originCm, uAxisCm, vAxisCm, det](double xCm, double yCm) {
        const double dx = xCm - originCm.x;
        const double dy = yCm - originCm.y;
        // Cramer's rule for d = a u + b v. Example with u = (s, 0) and v = (0, -s): det = -s^2, so
        // a = dx / s and b = -dy / s.
        const double a = (dx * vAxisCm.y - dy * vAxisCm.x) / det;
        const double b = (uAxisCm.x * dy - uAxisCm.y * dx) / det;
        if (a < 0 || a >= 1 || b < 0 || b >= 1) {
            return base(xCm, yCm);
        }
        // The clamps keep rounding just below 1 from indexing past the last column or row.
        const int col = std::min(bgr.cols - 1, static_cast<int>(a * bgr.cols));
        const int row = std::min(bgr.rows - 1, static_cast<int>(b * bgr.rows));
        return bgr.at<cv::Vec3b>(row, col);
    };
}

cv::Mat ChessboardPicture(int squaresAcross, int squaresDown, int pixelsPerSquare)
{
    cv::Mat board(squaresDown * pixelsPerSquare, squaresAcross * pixelsPerSquare, CV_8UC3);
    for (int row = 0; row < board.rows; ++row) {
        for (int col = 0; col < board.cols; ++col) {
            // Integer division gives the square index; an even sum, including the first square (0,
            // 0), is black.
            const bool black = ((row / pixelsPerSquare + col / pixelsPerSquare) % 2) == 0;
            board.at<cv::Vec3b>(row, col) = black ? cv::Vec3b(0, 0, 0) : cv::Vec3b(255, 255, 255);
        }
    }
    return board;
}

cv::Mat Tag16h5Picture(int id)
{
    apriltag_family_t* family = tag16h5_create();
    image_u8_t* tag = apriltag_to_image(family, static_cast<uint32_t>(id));
    cv::Mat gray(tag->height, tag->width, CV_8UC1);
    for (int row = 0; row < tag->height; ++row) {
        // Copied row by row because the library image's stride may exceed its width.
        std::copy(tag->buf + row * tag->stride, tag->buf + row * tag->stride + tag->width, gray.ptr<uchar>(row));
    }
    // Both the image and the family are released before returning; only the OpenCV copy survives.
    image_u8_destroy(tag);
    tag16h5_destroy(family);
    cv::Mat bgr;
    cv::Mat planes[3] = {gray, gray, gray};
    cv::merge(planes, 3, bgr);
    return bgr;
}

std::vector<cv::Point2d> Tag16h5CornerFractions()
{
    apriltag_family_t* family = tag16h5_create();
    // The width of the white border on each side is half of (total_width - width_at_border),
    // expressed as a fraction of total_width.
    const double lo = (family->total_width - family->width_at_border) / 2.0 / family->total_width;
    tag16h5_destroy(family);
    const double hi = 1.0 - lo;
    return {{lo, hi}, {hi, hi}, {hi, lo}, {lo, lo}};
}

void PastePicture(cv::Mat& canvas, const cv::Mat& picture, cv::Point topLeft, int scale)
{
    cv::Mat scaled;
    // Nearest-neighbour scaling keeps each source pixel a sharp scale x scale block.
    cv::resize(picture, scaled, cv::Size(), scale, scale, cv::INTER_NEAREST);
    // The target rectangle must lie inside the canvas, or OpenCV raises cv::Exception.
    scaled.copyTo(canvas(cv::Rect(topLeft, scaled.size())));
}

}  // namespace svtest
