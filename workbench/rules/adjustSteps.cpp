/*
 * Converts between a camera parameter block and the Adjust panel's ten values in id order.
 * blockValues reads a block out to the panel, steppedText moves one value by its step, and
 * panelBlock turns the ten texts back into a block. The one table kIntrinsicIndex maps ids 6..9 to
 * K in both directions, so reading and writing agree. lengthRescales decides whether
 * rescaleTranslations may run, which keeps its divisor above zero.
 */
#include "adjustSteps.h"

namespace adjustSteps {

namespace {

// Where value id 6..9 sits in K.
constexpr int kIntrinsicIndex[4] = {0, 4, 2, 5};
// Indexed by value id, so outOfRangeText needs an id in 0..9.
const char* const kValueNames[kValueCount] = {"Rotation x",    "Rotation y",    "Rotation z", "Translation x",
                                              "Translation y", "Translation z", "fx",         "fy",
                                              "cx",            "cy"};

QString cannotGoFurther(const char* what, const char* values)
{
    return QString("%1 cannot go further: the parameter file would not read %2 back.").arg(what, values);
}

}  // namespace

// Ids 0..2 give Rotate, 3..5 Translate, and every id from 6 up gives Intrinsic; a negative id
// falls into Rotate.
StepRow stepRowOf(int id)
{
    if (id < 3) {
        return StepRow::Rotate;
    }
    return id < 6 ? StepRow::Translate : StepRow::Intrinsic;
}

QString valueText(double value)
{
    return QString::number(value, 'g', 6);
}

QString steppedText(const QString& text, const QString& stepText, bool add)
{
    // Text that does not parse reads as 0, so a blank field steps from 0; the sum is taken in
    // float, and six significant digits hide its rounding, as with "1.5" + "0.1" shown as "1.6".
    const float value = text.toFloat();
    const float step = stepText.toFloat();
    return valueText(add ? value + step : value - step);
}

std::array<double, kValueCount> blockValues(const SV_CAMERA_PARAM_S& block)
{
    std::array<double, kValueCount> values{};
    for (int i = 0; i < 3; ++i) {
        values[i] = block.Rotate[i];
        values[3 + i] = block.Translate[i];
    }
    for (int i = 0; i < 4; ++i) {
        values[6 + i] = block.K[kIntrinsicIndex[i]];
    }
    return values;
}

SV_CAMERA_PARAM_S panelBlock(const SV_CAMERA_PARAM_S& current, const QStringList& texts)
{
    // Value-initialised, so distortion and the unused K entries stay zero.
    SV_CAMERA_PARAM_S block{};
    block.ImageSize[0] = current.ImageSize[0];
    block.ImageSize[1] = current.ImageSize[1];
    for (int i = 0; i < 3; ++i) {
        // A missing text reads as an empty string and so as 0.
        block.Rotate[i] = texts.value(i).toFloat();
        block.Translate[i] = texts.value(3 + i).toFloat();
    }
    for (int i = 0; i < 4; ++i) {
        block.K[kIntrinsicIndex[i]] = texts.value(6 + i).toFloat();
    }
    // The positions 0, 4, 2 and 5 with 8 set to 1 lay K out as a row-major 3×3 camera matrix.
    block.K[8] = 1.0;
    return block;
}

QString outOfRangeText(int id)
{
    return cannotGoFurther(kValueNames[id], "the value");
}

QString lengthOutOfRangeText()
{
    return cannotGoFurther("Length", "the translations");
}

bool lengthRescales(int32_t newLength, int32_t engineLength)
{
    // An engine length of 0 or below means no length is known, and nothing is rescaled.
    return engineLength > 0 && newLength != engineLength;
}

void rescaleTranslations(SV_CAMERA_PARAM_S& block, int32_t newLength, int32_t engineLength)
{
    // For example, a length going from 400 to 500 gives factor 1.25, so a translation of 100
    // becomes 80.
    const double factor = static_cast<double>(newLength) / engineLength;
    for (double& t : block.Translate) {
        t /= factor;
    }
}

}  // namespace adjustSteps
