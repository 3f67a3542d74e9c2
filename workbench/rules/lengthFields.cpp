/*
 * Checks length values as whole centimetres and builds the refusal and limit texts; fieldLength
 * reads the text through unitRules and passes the result to wholeLength.
 */
#include "lengthFields.h"

namespace lengthFields {

namespace {

constexpr double kMaxCentimetres = 2000.0;
constexpr double kMaxInches = kMaxCentimetres * unitRules::kInchesPerCm;
const char* const kFieldNames[3] = {"Width", "Length", "Board size"};

}  // namespace

// Compared before the conversion to an integer, which a value beyond its range would not survive.
WholeLength wholeLength(double cm)
{
    // The negated test sends NaN, which fails every comparison, to Invalid; 0.5 cm is Invalid too.
    if (!(cm >= 1.0)) {
        return {Verdict::Invalid, 0};
    }
    // The bound is 2001 exclusive, so 2000.9 truncates to 2000 and passes, while infinity fails.
    if (!(cm < kMaxCentimetres + 1.0)) {
        return {Verdict::TooLong, 0};
    }
    return {Verdict::Valid, static_cast<int32_t>(cm)};
}

WholeLength fieldLength(const QString& text, int32_t unitType, unitRules::ImperialSum sum)
{
    return wholeLength(unitRules::fieldCentimetres(text, unitType, sum));
}

QString refusalText(Field field, bool imperial)
{
    return QString("%1 must be a number from %2 to %3 %4.")
        .arg(kFieldNames[static_cast<int>(field)], imperial ? "0.2" : "1", limitText(imperial),
             imperial ? "in" : "cm");
}

QString limitText(bool imperial)
{
    return QString("%1").arg(imperial ? kMaxInches : kMaxCentimetres);
}

}  // namespace lengthFields
