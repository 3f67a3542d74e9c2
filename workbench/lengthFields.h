// The checks of the page's length fields (vehicle width and length, board size), on lengths
// already read as centimetres.
#ifndef LENGTHFIELDS_H
#define LENGTHFIELDS_H

#include <cstdint>

#include <QString>

namespace lengthFields {

enum class Field { Width, Length, BoardSize };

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

// The information box text for a length that is not valid, naming the field.
QString refusalText(Field field, bool imperial);

// The text a length field shows at the limit of 2000 cm: "2000", or "787.402" in inches.
QString limitText(bool imperial);

}  // namespace lengthFields

#endif
