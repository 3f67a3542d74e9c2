/*
 * Converts between stored centimetres and field text in the chosen unit. Only kImperial counts as
 * Imperial, so kUnchosen reads as metric. Imperial input is divided by kInchesPerCm and has 0.5
 * added, so the later truncation rounds.
 */
#include "unitRules.h"

namespace unitRules {

namespace {

bool isImperial(int32_t unitType)
{
    return unitType == kImperial;
}

double imperialSum(float inches)
{
    // Example: 10 in gives 10 / 0.3937008 + 0.5 ≈ 25.9, which truncates to 25.
    return inches / kInchesPerCm + 0.5;
}

float floatSum(float value, int32_t unitType)
{
    return isImperial(unitType) ? static_cast<float>(imperialSum(value)) : value;
}

}  // namespace

QString lengthText(double centimetres, int32_t unitType)
{
    return QString::number(isImperial(unitType) ? centimetres * kInchesPerCm : centimetres, 'f', 2);
}

double fieldCentimetres(const QString& text, int32_t unitType, ImperialSum sum)
{
    const float value = text.toFloat();
    if (sum == ImperialSum::Float) {
        return floatSum(value, unitType);
    }
    return isImperial(unitType) ? imperialSum(value) : value;
}

int32_t gridSpacingCm(const QString& text, int32_t unitType)
{
    float value = text.toFloat();
    // The negated tests also send NaN to the fallback of 1.
    if (!(value > 0) || !(floatSum(value, unitType) <= kMaxGridSpacingCm)) {
        value = 1;
    }
    return static_cast<int32_t>(floatSum(value, unitType));
}

}  // namespace unitRules
