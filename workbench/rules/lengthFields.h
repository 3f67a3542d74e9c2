// The checks of the page's length fields (vehicle width and length, board size): whole
// centimetres from 1 to 2000.
#ifndef LENGTHFIELDS_H
#define LENGTHFIELDS_H

#include <cstdint>

#include <QString>

#include "unitRules.h"

namespace lengthFields {

enum class Field { Width, Length, BoardSize };

// The lengths the page starts with and every Open resets to, in centimetres.
constexpr int32_t kDefaultWidthCm = 280;
constexpr int32_t kDefaultLengthCm = 660;
constexpr int32_t kDefaultBoardCm = 120;
constexpr int32_t kDefaultGridSpacingCm = 20;

enum class Verdict {
    Valid,
    Invalid,   // not a number, or less than 1 whole centimetre
    TooLong,   // above 2000 whole centimetres (infinity included)
};

// centimetres holds the whole value, truncated, when the verdict is Valid, else 0.
struct WholeLength {
    Verdict verdict;
    int32_t centimetres;
};

// cm: the field's value in centimetres before truncation; any double.
WholeLength wholeLength(double cm);

// The field's text read in the unit (unitRules::fieldCentimetres), then checked.
WholeLength fieldLength(const QString& text, int32_t unitType, unitRules::ImperialSum sum);

// The information box text for a length that is not valid, naming the field.
QString refusalText(Field field, bool imperial);

// The text a length field shows at the limit of 2000 cm: "2000", or "787.402" in inches.
QString limitText(bool imperial);

}  // namespace lengthFields

#endif
