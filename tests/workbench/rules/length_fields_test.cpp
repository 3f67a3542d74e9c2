// The length fields' checks: whole centimetres, the refusals and the limit text.
#include <QtTest>

#include <limits>

#include "lengthFields.h"

using namespace lengthFields;

// Checks lengthFields: turning centimetres into a whole, bounded length, reading field texts in
// either unit, and the texts shown on refusal.
class LengthFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives centimetres in, the expected verdict, and the whole centimetres kept. The
    // value is truncated toward zero, and the whole value must be 1 to 2000.
    void wholeLength_data()
    {
        QTest::addColumn<double>("cm");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("centimetres");
        const int valid = int(Verdict::Valid);
        const int invalid = int(Verdict::Invalid);
        const int tooLong = int(Verdict::TooLong);
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("default width") << 280.0 << valid << 280;
        QTest::newRow("board size 120.9 truncated") << 120.9 << valid << 120;
        QTest::newRow("1 cm") << 1.0 << valid << 1;
        // 0.99 truncates to 0, which is below 1, so the verdict is Invalid with 0 kept.
        QTest::newRow("0.99 cm truncates to 0") << 0.99 << invalid << 0;
        QTest::newRow("0, also a text that is no number") << 0.0 << invalid << 0;
        QTest::newRow("negative") << -280.0 << invalid << 0;
        // Values far outside the int range, NaN and minus infinity all expect Invalid with 0,
        // never a converted number.
        QTest::newRow("far below any integer") << -1e30 << invalid << 0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << invalid << 0;
        QTest::newRow("minus infinity") << -inf << invalid << 0;
        QTest::newRow("2000 cm") << 2000.0 << valid << 2000;
        QTest::newRow("2000.9 cm truncates to 2000") << 2000.9 << valid << 2000;
        // The limit applies to the truncated value: 2000.9 passes as 2000, while 2001 and
        // everything above, up to infinity, is TooLong with 0 kept.
        QTest::newRow("2001 cm") << 2001.0 << tooLong << 0;
        QTest::newRow("2500 cm") << 2500.0 << tooLong << 0;
        QTest::newRow("far above any integer") << 1e30 << tooLong << 0;
        QTest::newRow("infinity") << inf << tooLong << 0;
    }

    void wholeLength()
    {
        QFETCH(double, cm);
        QFETCH(int, verdict);
        QFETCH(int, centimetres);
        const WholeLength length = lengthFields::wholeLength(cm);
        QCOMPARE(int(length.verdict), verdict);
        QCOMPARE(length.centimetres, centimetres);
    }

    // The texts read in the unit, with the Imperial sum held as a float (Calibrate) or as a
    // double (the Adjust tab).
    void fieldLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<int>("viaFloat");
        QTest::addColumn<int>("viaDouble");
        // tooLong and invalid use the same codes the lambda in fieldLength produces, -1 and 0.
        const int metric = unitRules::kMetric;
        const int imperial = unitRules::kImperial;
        const int tooLong = -1;
        const int invalid = 0;
        QTest::newRow("cm truncated, not rounded") << "660.9" << metric << 660 << 660;
        // Imperial texts are inches. 110.24 in comes out as 280 cm, matching the metric default
        // width, on both sum types.
        QTest::newRow("imperial width 110.24") << "110.24" << imperial << 280 << 280;
        QTest::newRow("imperial length 259.84") << "259.84" << imperial << 660 << 660;
        QTest::newRow("imperial board 47.24") << "47.24" << imperial << 120 << 120;
        // The same text gives 699 through the float sum and 698 through the double sum, so the two
        // sum types are not interchangeable.
        QTest::newRow("the float sum rounds up") << "275" << imperial << 699 << 698;
        // 0.2 in is the smallest Imperial value in the refusal text and still gives 1 cm. 787.402
        // in, the shown limit, still gives 2000.
        QTest::newRow("0.2 in") << "0.2" << imperial << 1 << 1;
        QTest::newRow("the shown limit 787.402 in") << "787.402" << imperial << 2000 << 2000;
        QTest::newRow("1000 in") << "1000" << imperial << tooLong << tooLong;
        QTest::newRow("2500 cm") << "2500" << metric << tooLong << tooLong;
        QTest::newRow("blanks around") << " 280 " << metric << 280 << 280;
        QTest::newRow("no number") << "abc" << imperial << invalid << invalid;
        QTest::newRow("empty") << "" << metric << invalid << invalid;
        QTest::newRow("negative in") << "-110.24" << imperial << invalid << invalid;
        // 1e39 is TooLong even in centimetres, on the float path as well as the double one.
        QTest::newRow("1e39 is infinite as a float") << "1e39" << metric << tooLong << tooLong;
        QTest::newRow("nan") << "nan" << imperial << invalid << invalid;
        // Before a unit is chosen, the text is read as centimetres.
        QTest::newRow("before any choice: cm") << "660.9" << int(unitRules::kUnchosen) << 660 << 660;
    }

    // viaFloat and viaDouble: the whole centimetres, 0 for Invalid, -1 for TooLong.
    void fieldLength()
    {
        QFETCH(QString, text);
        QFETCH(int, unitType);
        QFETCH(int, viaFloat);
        QFETCH(int, viaDouble);
        // Folds a WholeLength into one int so a single column can hold both the verdict and the
        // centimetres.
        const auto code = [](const WholeLength& length) {
            return length.verdict == Verdict::TooLong ? -1 : length.centimetres;
        };
        QCOMPARE(code(lengthFields::fieldLength(text, unitType, unitRules::ImperialSum::Float)), viaFloat);
        QCOMPARE(code(lengthFields::fieldLength(text, unitType, unitRules::ImperialSum::Double)), viaDouble);
    }

    void refusalText_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("text");
        // The bounds in the text follow the unit: 1 to 2000 cm, or 0.2 to 787.402 in.
        QTest::newRow("width") << int(Field::Width) << false << "Width must be a number from 1 to 2000 cm.";
        QTest::newRow("length in inches") << int(Field::Length) << true
                                          << "Length must be a number from 0.2 to 787.402 in.";
        QTest::newRow("board size") << int(Field::BoardSize) << false
                                    << "Board size must be a number from 1 to 2000 cm.";
    }

    void refusalText()
    {
        QFETCH(int, field);
        QFETCH(bool, imperial);
        QFETCH(QString, text);
        QCOMPARE(lengthFields::refusalText(Field(field), imperial), text);
    }

    void limitText()
    {
        // The limit is 2000 for centimetres and 787.402 for inches, written without a unit.
        QCOMPARE(lengthFields::limitText(false), QString("2000"));
        QCOMPARE(lengthFields::limitText(true), QString("787.402"));
    }
};

QTEST_APPLESS_MAIN(LengthFieldsTest)
#include "length_fields_test.moc"
