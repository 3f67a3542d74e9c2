/*
 * Reads field text as whole centimetres in the chosen unit. centimetresViaFloat narrows the
 * Imperial sum to a float before truncating, while centimetresViaDouble truncates the double sum.
 * Both go through truncatedOrZero, so NaN or out-of-range sums give 0.
 */
#include "unitRules.h"

#include <cmath>

namespace unitRules {

namespace {

bool isImperial(int32_t unitType)
{
    return unitType == kImperial;
}

double imperialSum(float inches)
{
    return inches / kInchesPerCm + 0.5;
}

// Truncation toward zero of a value an int can hold; every other value reads as 0.
int32_t truncatedOrZero(double value)
{
    // The bounds are the int32 range widened by just under one, because a value such as
    // -2147483648.9 still truncates into range; NaN fails the test and gives 0.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return 0;
    }
    return static_cast<int32_t>(value);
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

int32_t centimetresViaFloat(const QString& text, int32_t unitType)
{
    return truncatedOrZero(floatSum(text.toFloat(), unitType));
}

int32_t centimetresViaDouble(const QString& text, int32_t unitType)
{
    const float value = text.toFloat();
    return truncatedOrZero(isImperial(unitType) ? imperialSum(value) : value);
}

int32_t gridSpacingCm(const QString& text, int32_t unitType)
{
    float value = text.toFloat();
    // The negated tests send NaN and infinity, as well as values of 0 or less, to the fallback of
    // 1 in the field's unit.
    if (!(value > 0) || !(floatSum(value, unitType) <= kMaxGridSpacingCm)) {
        value = 1;
    }
    return static_cast<int32_t>(floatSum(value, unitType));
}

}  // namespace unitRules
