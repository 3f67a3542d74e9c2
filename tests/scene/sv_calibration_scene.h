// A whole calibration set: the ground around a vehicle with the two tag boards of every
// camera lying where the eight-point calibration expects that camera's eight ground points,
// seen by four known cameras. Engine tests, widget tests, benchmarks and the demo tool draw
// their pictures from it.
#ifndef SV_CALIBRATION_SCENE_H
#define SV_CALIBRATION_SCENE_H

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "sv_engine.h"
#include "sv_test_scene.h"

namespace svtest {

struct CalibrationScene {
    SV_VEHICLE_SIZE_S vehicle;
    int32_t boardCm;
    std::array<SV_CAMERA_PARAM_S, 4> cameras;  // by channel
    GroundTexture ground;                      // boards included
};

// Side of the checker cells under the boards: small enough that an offset of a few
// centimetres shows at a seam of the mosaic.
constexpr double kSceneCellCm = 40.0;

// The base texture with a tag16h5 tag on each of the four corner boards, laid face up
// (picture top towards the front): id 23 front-left and rear-right, id 11 front-right and
// rear-left, so every camera sees one of each. A tag's black square is the board; its white
// border lies outside it.
GroundTexture TagBoardGround(const SV_VEHICLE_SIZE_S& vehicle, int32_t boardCm, GroundTexture base);

// Tag boards on a coloured checker of kSceneCellCm cells, which gives way to plain floor well
// beyond the ground a mosaic shows.
CalibrationScene MakeCalibrationScene(const SV_VEHICLE_SIZE_S& vehicle, int32_t boardCm,
                                      const std::array<SV_CAMERA_PARAM_S, 4>& cameras);

// The camera's picture of the scene (ImageSize of its block), 8-bit BGR. The vehicle's body
// hides its footprint and the ground beyond its far side, so no camera sees a third tag.
cv::Mat RenderScenePicture(const CalibrationScene& scene, int32_t s32Ch, int supersample);

// The true eight board corners in the camera's picture, in the order of the calibration
// points: 0, 1, 6, 7 the left board and 2, 3, 4, 5 the right one, each top-left, top-right,
// bottom-right, bottom-left.
std::vector<cv::Point2d> TrueBoardCorners(const CalibrationScene& scene, int32_t s32Ch);

// The same camera seen through a half turn about its ground frame's y axis: it sees the
// ground mirrored across that axis. The engine's default back camera sees the ground
// mirrored; a real one, whose picture shows the tags as themselves, is its mirror.
SV_CAMERA_PARAM_S MirroredCamera(const SV_CAMERA_PARAM_S& camera);

// The cameras a vehicle carries, above the ground: the engine's defaults with the back one
// mirrored, since the default back camera stands below the ground (so that it sees the
// ground mirrored) and the calibration refuses such a camera.
SV_CAMERA_PARAM_S CarriedCamera(int32_t s32Ch);

// Cameras a little off the engine's defaults (a few hundredths of a radian and of a unit),
// the back one mirrored first, so that a mosaic drawn with the defaults is visibly
// misaligned while the boards stay well inside every picture.
std::array<SV_CAMERA_PARAM_S, 4> NearDefaultCameras();

// The demo directory's scene: the page's default vehicle (280 x 660 cm) and board (120 cm)
// seen by NearDefaultCameras().
const CalibrationScene& DemoScene();

// The eight calibration points of a tag detection (values 0 to 7 the left tag, 8 to 15 the
// right one) as the page orders them: each board's corners sorted top-left, top-right,
// bottom-right, bottom-left by picture row, then column.
SV_CALI_U8P_PATERN_S PageOrderedPatern(const SV_TAG_POINTS_S& stPoints, int32_t boardCm);

// Orders of the eight points: point i of a relabeled set is point from[i] of the true one.
using PointOrder = std::array<int, 8>;
// Consistent mistakes, each easy to make by hand in a fisheye picture: the boards' near and far
// edges confused, the picture's left and right confused, and both at once.
constexpr PointOrder kNearForFar = {7, 6, 5, 4, 3, 2, 1, 0};
constexpr PointOrder kLeftForRight = {3, 2, 1, 0, 7, 6, 5, 4};
constexpr PointOrder kNearForFarAndLeftForRight = {4, 5, 6, 7, 0, 1, 2, 3};
void Relabel(SV_POINT2F_S (&points)[8], const PointOrder& from);

// The ground the camera faces, on a grid of stepCm: beyond the vehicle line it faces, up to
// depthCm away, across the vehicle and depthCm past its ends. Vehicle frame, cm.
std::vector<cv::Point2d> FacingGround(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, double depthCm,
                                      double stepCm);

// The largest distance in picture pixels between where two blocks put the ground points,
// over the points that `truth` sees in front of it and inside its picture.
double ReprojectionGapPx(const SV_CAMERA_PARAM_S& truth, const SV_CAMERA_PARAM_S& other, int32_t s32Ch,
                         const SV_VEHICLE_SIZE_S& vehicle, const std::vector<cv::Point2d>& groundCm);

}  // namespace svtest

#endif
