/*
 * Builds the calibration scene used across the tests: a checker mat that gives way to plain floor,
 * four face-up tag boards at the vehicle's corners, and four cameras taken from the engine's
 * defaults (back camera mirrored, then all nudged by fixed offsets). The scene stores a single
 * ground texture for all cameras. Each render wraps it per channel with the body mask before ray
 * casting, while TrueBoardCorners projects the board corners through the same camera block.
 * PageOrderedPatern and Relabel turn tag detections into eight-point patterns and permute them.
 * FacingGround and ReprojectionGapPx measure how far two camera blocks disagree on ground a camera
 * faces.
 */
#include "sv_calibration_scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <opencv2/calib3d.hpp>

namespace svtest {

namespace {

// Added to the defaults' rotation vectors (radians) and translations (normalised units,
// 3.3 m for the demo's vehicle), by channel; the back camera's after mirroring.
constexpr double kRotateOffset[4][3] = {
    {0.05, -0.04, 0.04},
    {-0.04, 0.05, -0.04},
    {0.04, 0.04, -0.05},
    {-0.05, -0.04, 0.04},
};
constexpr double kTranslateOffset[4][3] = {
    {0.04, -0.03, 0.04},
    {-0.04, 0.04, -0.03},
    {0.04, 0.03, -0.04},
    {-0.03, -0.04, 0.04},
};

// BGR, like every colour the renderer writes.
const cv::Vec3b kFloorColour(120, 120, 120);
// Given to all ground the vehicle's body hides, so hidden tags never reach a picture.
const cv::Vec3b kBodyColour(70, 55, 45);

// The checker covers the ground the mosaic can show, with room to spare; plain floor
// beyond it keeps the far field of the pictures free of aliasing.
GroundTexture CheckerMat(const SV_VEHICLE_SIZE_S& vehicle)
{
    // For a 280 x 660 cm vehicle the margin is 660, giving halfX = 140 + 660 = 800 and halfY = 330
    // + 660 = 990 cm.
    const double margin = std::max(vehicle.s32Width, vehicle.s32Length);
    const double halfX = vehicle.s32Width / 2.0 + margin;
    const double halfY = vehicle.s32Length / 2.0 + margin;
    const GroundTexture checker = ColourChecker(kSceneCellCm);
    return [checker, halfX, halfY](double xCm, double yCm) {
        // The rectangle's edges are inclusive; only points strictly outside it get the floor
        // colour.
        return std::abs(xCm) <= halfX && std::abs(yCm) <= halfY ? checker(xCm, yCm) : kFloorColour;
    };
}

// What the vehicle's body hides from the camera: its own footprint and everything beyond
// the vehicle line opposite the one the camera faces (tags there would count as the
// camera's own).
GroundTexture SeenPastBody(GroundTexture ground, int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle)
{
    // half is in the camera's ground frame: x across its view, y out to the vehicle line it faces.
    const cv::Point2d half = HalfVehicleSeenBy(s32Ch, vehicle);
    const double cmPerUnit = 1.0 / UnitPerCm(vehicle);
    // The vehicle is captured by value, so the returned texture does not depend on the caller's
    // argument staying alive.
    return [ground = std::move(ground), s32Ch, vehicle, half, cmPerUnit](double xCm, double yCm) {
        // The point comes back in normalised units and is scaled back to cm, which makes it
        // comparable with half.
        const cv::Point3f w = VehicleToCameraWorld(s32Ch, vehicle, xCm, yCm);
        const double x = w.x * cmPerUnit;
        const double y = w.y * cmPerUnit;
        // The band within the vehicle's width below the facing line covers the footprint and its
        // continuation past the far end. Beyond the far line (y < -half.y), everything is hidden
        // at any x. The texture is still sampled with the original vehicle coordinates.
        const bool underBody = y < half.y && std::abs(x) <= half.x;
        return underBody || y < -half.y ? kBodyColour : ground(xCm, yCm);
    };
}

// The corner board diagonally outside the vehicle corner (sideX, sideY), each +1 or -1:
// x to the right, y forward, cm.
cv::Rect2d CornerBoard(const SV_VEHICLE_SIZE_S& vehicle, int32_t boardCm, int sideX, int sideY)
{
    const double halfW = vehicle.s32Width / 2.0;
    const double halfL = vehicle.s32Length / 2.0;
    // Example with width 280 and board 120: sideX = -1 gives left = -260, so the board spans x
    // -260 to -140; sideX = +1 gives 140 to 260.
    const double left = sideX > 0 ? halfW : -halfW - boardCm;
    const double back = sideY > 0 ? halfL : -halfL - boardCm;
    // x and y are the board's smallest coordinates; it extends boardCm towards the right and the
    // front.
    return {left, back, static_cast<double>(boardCm), static_cast<double>(boardCm)};
}

GroundTexture WithFaceUpTag(GroundTexture base, int id, const cv::Rect2d& board)
{
    // The black square spans the tag picture between its border fractions.
    const double border = Tag16h5CornerFractions()[3].x;
    // With border fraction b, the picture's side is boardCm / (1 - 2b), so its black square is
    // exactly boardCm wide and the white border of b * side falls outside the board.
    const double side = board.width / (1.0 - 2.0 * border);
    // The picture's top-left lands at the board's front-left corner moved out by the border. Its v
    // axis points backward (-y), so picture rows run from front to rear and the tag reads face up.
    const cv::Point2d topLeft(board.x - border * side, board.y + board.height + border * side);
    return WithDecal(std::move(base), Tag16h5Picture(id), topLeft, {side, 0.0}, {0.0, -side});
}

bool InFrontOf(const SV_CAMERA_PARAM_S& camera, int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, cv::Point2d cm)
{
    cv::Matx33d R;
    cv::Rodrigues(cv::Vec3d(camera.Rotate), R);
    const cv::Point3f w = VehicleToCameraWorld(s32Ch, vehicle, cm.x, cm.y);
    // Same rigid transform that fisheye projection applies; a positive camera z means in front.
    const cv::Vec3d inCamera = R * cv::Vec3d(w.x, w.y, w.z) + cv::Vec3d(camera.Translate);
    // Fisheye projection divides by depth, so a point behind the camera can still land on a
    // plausible pixel; this check filters such points out first.
    return inCamera[2] > 0;
}

bool InsidePicture(const SV_CAMERA_PARAM_S& camera, cv::Point2d p)
{
    // Half-open bounds: a pixel coordinate equal to the width or height is outside.
    return p.x >= 0 && p.y >= 0 && p.x < camera.ImageSize[0] && p.y < camera.ImageSize[1];
}

// Top-left, top-right, bottom-right, bottom-left: the two upper points left first, the
// two lower ones right first.
void SortByPictureCorner(std::array<cv::Point2d, 4>& corners)
{
    // Smaller y is higher in the picture, so the two upper points come first. This relies on the
    // two upper corners lying clearly above the two lower ones.
    std::stable_sort(corners.begin(), corners.end(),
                     [](const cv::Point2d& a, const cv::Point2d& b) { return a.y < b.y; });
    if (corners[1].x < corners[0].x) {
        std::swap(corners[0], corners[1]);
    }
    // The lower pair is ordered right first so that the four points run round the board.
    if (corners[2].x < corners[3].x) {
        std::swap(corners[2], corners[3]);
    }
}

}  // namespace

GroundTexture TagBoardGround(const SV_VEHICLE_SIZE_S& vehicle, int32_t boardCm, GroundTexture base)
{
    GroundTexture ground = std::move(base);
    for (const int sideX : {-1, 1}) {
        for (const int sideY : {-1, 1}) {
            // sideX * sideY < 0 holds for front-left (-1, +1) and rear-right (+1, -1), which get
            // id 23; the other two corners get 11.
            const int id = sideX * sideY < 0 ? 23 : 11;
            // Each board wraps the texture built so far, so ground outside all four boards falls
            // through to the base.
            ground = WithFaceUpTag(std::move(ground), id, CornerBoard(vehicle, boardCm, sideX, sideY));
        }
    }
    return ground;
}

CalibrationScene MakeCalibrationScene(const SV_VEHICLE_SIZE_S& vehicle, int32_t boardCm,
                                      const std::array<SV_CAMERA_PARAM_S, 4>& cameras)
{
    // The boards are laid over the checker mat, so the mat shows only between and around them.
    return {vehicle, boardCm, cameras, TagBoardGround(vehicle, boardCm, CheckerMat(vehicle))};
}

cv::Mat RenderScenePicture(const CalibrationScene& scene, int32_t s32Ch, int supersample)
{
    // at() throws std::out_of_range for a channel outside 0 to 3. The body mask is built here
    // rather than stored because it depends on the channel.
    return RenderCameraPicture(scene.cameras.at(s32Ch), s32Ch, scene.vehicle,
                               SeenPastBody(scene.ground, s32Ch, scene.vehicle), supersample);
}

std::vector<cv::Point2d> TrueBoardCorners(const CalibrationScene& scene, int32_t s32Ch)
{
    // Same projection as EightPointPatern, but through the scene's own camera, so the result is
    // the ground truth for pictures rendered from this scene.
    return ProjectGroundPoints(scene.cameras.at(s32Ch), s32Ch, scene.vehicle,
                               CornerBoardGroundPoints(s32Ch, scene.vehicle, scene.boardCm));
}

SV_CAMERA_PARAM_S MirroredCamera(const SV_CAMERA_PARAM_S& camera)
{
    // Negates x and z. Ground points (x, y, 0) map to (-x, y, 0), a mirror across the y axis. The
    // camera centre -(R H)^T t also has its x and z negated, so a camera below the ground ends up
    // above it.
    const cv::Matx33d halfTurnAboutY(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    cv::Matx33d R;
    cv::Rodrigues(cv::Vec3d(camera.Rotate), R);
    cv::Vec3d rotate;
    cv::Rodrigues(R * halfTurnAboutY, rotate);
    // Translation, intrinsics and image size are kept; only the rotation vector changes.
    SV_CAMERA_PARAM_S mirrored = camera;
    std::copy(rotate.val, rotate.val + 3, mirrored.Rotate);
    return mirrored;
}

SV_CAMERA_PARAM_S CarriedCamera(int32_t s32Ch)
{
    const SV_CAMERA_PARAM_S defaults = TruthCamera(s32Ch);
    // Only the back channel is mirrored; the other three defaults are used unchanged.
    return s32Ch == SV_ENUM_CAMERA_BACK ? MirroredCamera(defaults) : defaults;
}

std::array<SV_CAMERA_PARAM_S, 4> NearDefaultCameras()
{
    std::array<SV_CAMERA_PARAM_S, 4> cameras{};
    for (int32_t ch = 0; ch < 4; ++ch) {
        SV_CAMERA_PARAM_S& camera = cameras[ch];
        camera = CarriedCamera(ch);
        for (int i = 0; i < 3; ++i) {
            // For the back channel the offsets apply to the mirrored rotation, not to the raw
            // default.
            camera.Rotate[i] += kRotateOffset[ch][i];
            camera.Translate[i] += kTranslateOffset[ch][i];
        }
    }
    return cameras;
}

const CalibrationScene& DemoScene()
{
    // A function-local static: built on the first call, then the same object is returned on every
    // later call.
    static const CalibrationScene scene = MakeCalibrationScene({280, 660}, 120, NearDefaultCameras());
    return scene;
}

SV_CALI_U8P_PATERN_S PageOrderedPatern(const SV_TAG_POINTS_S& stPoints, int32_t boardCm)
{
    // Sorted corners of board 0 fill slots 0, 1, 6, 7 and those of board 1 fill slots 2 to 5,
    // matching the order of CornerBoardGroundPoints.
    constexpr int kBoardSlots[2][4] = {{0, 1, 6, 7}, {2, 3, 4, 5}};
    SV_CALI_U8P_PATERN_S patern{};
    patern.U8PatternSize = boardCm;
    for (int board = 0; board < 2; ++board) {
        std::array<cv::Point2d, 4> corners;
        for (int i = 0; i < 4; ++i) {
            // Each board takes eight doubles (four x, y pairs), so board 1 starts at value 8.
            const double* xy = stPoints.f64Points + 8 * board + 2 * i;
            corners[i] = {xy[0], xy[1]};
        }
        SortByPictureCorner(corners);
        for (int i = 0; i < 4; ++i) {
            patern.stf32ImagePoints[kBoardSlots[board][i]] = {static_cast<float>(corners[i].x),
                                                             static_cast<float>(corners[i].y)};
        }
    }
    return patern;
}

void Relabel(SV_POINT2F_S (&points)[8], const PointOrder& from)
{
    SV_POINT2F_S before[8];
    // The copy is required because later writes would otherwise overwrite points that are still to
    // be read. Example with kNearForFar: points[0] = before[7] and points[7] = before[0].
    std::copy(std::begin(points), std::end(points), before);
    for (int i = 0; i < 8; ++i) {
        points[i] = before[from[i]];
    }
}

std::vector<cv::Point2d> FacingGround(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, double depthCm,
                                      double stepCm)
{
    const cv::Point2d half = HalfVehicleSeenBy(s32Ch, vehicle);
    // For a front camera on 280 x 660 cm with depth 200 and step 50: half = (140, 330), so across
    // = 340.
    const double across = half.x + depthCm;
    const double unit = UnitPerCm(vehicle);
    // Both counts truncate and both loops are inclusive. In the example, rows = 4 and columns = 13
    // (680 / 50 = 13.6), giving 5 x 14 = 70 points from x = -340 to 310 and y = 330 to 530. The
    // far x edge falls short when 2 * across is not a multiple of step.
    const int rows = static_cast<int>(depthCm / stepCm);
    const int columns = static_cast<int>(2 * across / stepCm);
    std::vector<cv::Point2d> ground;
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const double x = -across + column * stepCm;
            const double y = half.y + row * stepCm;
            // The grid is laid out in the camera's ground frame and converted to vehicle cm via
            // normalised units.
            ground.push_back(CameraWorldToVehicleCm(s32Ch, vehicle, x * unit, y * unit));
        }
    }
    return ground;
}

double ReprojectionGapPx(const SV_CAMERA_PARAM_S& truth, const SV_CAMERA_PARAM_S& other, int32_t s32Ch,
                         const SV_VEHICLE_SIZE_S& vehicle, const std::vector<cv::Point2d>& groundCm)
{
    std::vector<cv::Point2d> seen;
    for (const cv::Point2d& cm : groundCm) {
        // Both blocks project the same filtered list, so expected[i] and actual[i] refer to the
        // same ground point.
        if (InFrontOf(truth, s32Ch, vehicle, cm)) {
            seen.push_back(cm);
        }
    }
    const std::vector<cv::Point2d> expected = ProjectGroundPoints(truth, s32Ch, vehicle, seen);
    const std::vector<cv::Point2d> actual = ProjectGroundPoints(other, s32Ch, vehicle, seen);
    double gap = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        // Only points inside truth's picture count; whether other sees them in front is not
        // checked. With no such point, the gap stays 0.
        if (InsidePicture(truth, expected[i])) {
            gap = std::max(gap, cv::norm(actual[i] - expected[i]));
        }
    }
    return gap;
}

}  // namespace svtest
