// How the page shows a length held in centimetres and reads a field's text back
// as whole centimetres, in the unit chosen at Open.
#ifndef UNITRULES_H
#define UNITRULES_H

#include <QString>

#include <cstdint>

namespace unitRules {

// Values of the page's unitType; kUnchosen until the first Open reaches the unit prompt.
constexpr int32_t kMetric = 0;
constexpr int32_t kImperial = 1;
constexpr int32_t kUnchosen = 2;

constexpr double kInchesPerCm = 0.3937008;
// A grid spacing beyond this is as meaningless as one of 0 or less.
constexpr int32_t kMaxGridSpacingCm = 100000;

// Two decimals, in inches for Imperial and in centimetres otherwise.
QString lengthText(double centimetres, int32_t unitType);

// Which reading of an Imperial field: Calibrate and the grid spacing hold the sum in a
// 32-bit float, the Adjust tab's length and width keep it as a double.
enum class ImperialSum { Float, Double };

// A length field's text in centimetres before truncation: the text as a 32-bit float
// (0 for no number), and v / 0.3937008 + 0.5 in Imperial. The whole centimetres and
// their checks are lengthFields'.
double fieldCentimetres(const QString& text, int32_t unitType, ImperialSum sum);

// The mosaic's grid spacing: a text that is no number, or a value of 0 or less, not
// finite or above kMaxGridSpacingCm, counts as 1 in the field's unit (1 cm, or 3 cm
// for one inch).
int32_t gridSpacingCm(const QString& text, int32_t unitType);

}  // namespace unitRules

#endif
