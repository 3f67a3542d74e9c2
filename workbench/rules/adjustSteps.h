// The arithmetic of the Adjust panel: its ten values by id 0..9 (rotation x, y, z,
// translation x, y, z, fx, fy, cx, cy), their steps and the vehicle length's rescaling.
#ifndef ADJUSTSTEPS_H
#define ADJUSTSTEPS_H

#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "sv_types.h"

namespace adjustSteps {

constexpr int kValueCount = 10;

// The precision combo whose text is the step of a value.
enum class StepRow { Rotate, Translate, Intrinsic };
StepRow stepRowOf(int id);

// A value as the panel shows it: six significant digits.
QString valueText(double value);

// The value's text after one step: value plus or minus step, both texts read as floats.
QString steppedText(const QString& text, const QString& stepText, bool add);

// The block's ten values in id order.
std::array<double, kValueCount> blockValues(const SV_CAMERA_PARAM_S& block);

// The block the panel writes: rotation and translation from the ten texts (in id order, read
// as floats), K all zero but fx, fy, cx, cy and K[8] = 1, no distortion; the picture size of
// current.
SV_CAMERA_PARAM_S panelBlock(const SV_CAMERA_PARAM_S& current, const QStringList& texts);

// The information box text when a step would take a value where the parameter file refuses it.
QString outOfRangeText(int id);

// The same when a new vehicle length would rescale a translation where the file refuses it.
QString lengthOutOfRangeText();

// A new vehicle length rescales the translations only when the engine has a length and the
// new whole length differs from it.
bool lengthRescales(int32_t newLength, int32_t engineLength);

// The translations for a vehicle length changed from engineLength to newLength (both whole
// centimetres, above 0): divided by newLength / engineLength.
void rescaleTranslations(SV_CAMERA_PARAM_S& block, int32_t newLength, int32_t engineLength);

}  // namespace adjustSteps

#endif
