// Draws what the four cameras see of a known ground scene, through the fisheye model
// with known camera values, so tests can compare the engine's results with the truth.
#ifndef SV_TEST_SCENE_H
#define SV_TEST_SCENE_H

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "sv_engine.h"

namespace svtest {

// Ground colour at a vehicle-frame point in centimetres: X towards the vehicle's right,
// Y forward, origin at the centre of the footprint.
using GroundTexture = std::function<cv::Vec3b(double xCm, double yCm)>;

// Normalised unit of the engine: centimetres x 2 / max(width, length).
double UnitPerCm(const SV_VEHICLE_SIZE_S& vehicle);

// Vehicle point (cm) to the camera's own ground frame (normalised units) and back.
cv::Point3f VehicleToCameraWorld(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, double xCm, double yCm);
cv::Point2d CameraWorldToVehicleCm(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, double wx, double wy);

// Half the vehicle across the camera's view (x) and from its centre to the vehicle line the
// camera faces (y), in the camera's ground frame, cm.
cv::Point2d HalfVehicleSeenBy(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle);

// Fisheye projection of vehicle ground points (cm) into the camera's picture.
std::vector<cv::Point2d> ProjectGroundPoints(const SV_CAMERA_PARAM_S& camera, int32_t s32Ch,
                                             const SV_VEHICLE_SIZE_S& vehicle,
                                             const std::vector<cv::Point2d>& groundCm);

// The eight corners of the two square boards (side boardCm) that lie diagonally outside the two
// vehicle corners the camera faces, as the camera sees them: corners 0, 1, 6, 7 the board on the
// camera's left, 2 to 5 the one on its right, each top-left, top-right, bottom-right, bottom-left
// with the far side on top. Vehicle frame, cm.
std::vector<cv::Point2d> CornerBoardGroundPoints(int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle, double boardCm);
// The eight-point pattern an exact operator would pick in the camera's picture.
SV_CALI_U8P_PATERN_S EightPointPatern(const SV_CAMERA_PARAM_S& camera, int32_t s32Ch,
                                      const SV_VEHICLE_SIZE_S& vehicle, int32_t boardCm);

// Renders the camera's picture (ImageSize of the block) as 8-bit BGR. Each pixel averages
// supersample x supersample rays; rays that miss the ground, or leave the front half-space
// of the camera, get the background colour.
cv::Mat RenderCameraPicture(const SV_CAMERA_PARAM_S& camera, int32_t s32Ch, const SV_VEHICLE_SIZE_S& vehicle,
                            const GroundTexture& texture, int supersample = 2,
                            cv::Vec3b background = cv::Vec3b(40, 40, 40));

// Camera values that see the ground around a 280 x 660 cm vehicle: the engine's defaults.
SV_CAMERA_PARAM_S TruthCamera(int32_t s32Ch);

// Textures.
GroundTexture Uniform(cv::Vec3b colour);
// A coloured checker of square cells, distinct hue per cell so seams and offsets show.
GroundTexture ColourChecker(double cellCm);
// The four square boards of CornerBoardGroundPoints (side boardCm, diagonally outside the
// vehicle's corners) in one colour on a ground of another.
GroundTexture CornerBoards(const SV_VEHICLE_SIZE_S& vehicle, double boardCm, cv::Vec3b board, cv::Vec3b ground);
// Draws a picture on the ground: its pixel (col, row) covers origin + col/cols * uAxis + row/rows * vAxis;
// everything else falls through to the base texture.
GroundTexture WithDecal(GroundTexture base, const cv::Mat& picture, cv::Point2d originCm, cv::Point2d uAxisCm,
                        cv::Point2d vAxisCm);
// A chessboard of squaresAcross x squaresDown squares (first square black) as a decal picture.
cv::Mat ChessboardPicture(int squaresAcross, int squaresDown, int pixelsPerSquare = 16);
// A tag16h5 tag with its white border, one pixel per bit, as 8-bit BGR.
cv::Mat Tag16h5Picture(int id);
// The corners of the black square of a Tag16h5Picture as fractions of its width and height, in the
// order the tag detector reports them: the picture's bottom-left, bottom-right, top-right, top-left.
std::vector<cv::Point2d> Tag16h5CornerFractions();

// Copies a picture into the canvas at topLeft, each pixel becoming a scale x scale block.
void PastePicture(cv::Mat& canvas, const cv::Mat& picture, cv::Point topLeft, int scale);

}  // namespace svtest

#endif
