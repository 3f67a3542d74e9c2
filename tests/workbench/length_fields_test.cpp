// The length fields' checks: whole centimetres, the refusals and the limit text.
#include <QtTest>

#include <limits>

#include "lengthFields.h"

using namespace lengthFields;

namespace {

// Inches per centimetre. Dividing an inch value by it gives centimetres.
constexpr double kInchesPerCm = 0.3937008;

// What Calibrate reads from a field in inches, held as a float before truncation.
double inchesAsCalibrateReadsThem(float inches)
{
    // Converts to centimetres and adds 0.5, so later truncation rounds to the nearest centimetre.
    // The float cast reproduces a float-held value. Example: 110.24 / 0.3937008 ≈ 280.01, plus 0.5
    // ≈ 280.51, which truncates to 280.
    return static_cast<float>(inches / kInchesPerCm + 0.5);
}

}  // namespace

class LengthFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a verdict and the centimetres; centimetres are 0 whenever the verdict is not
    // Valid.
    void wholeLength_data()
    {
        QTest::addColumn<double>("cm");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("centimetres");
        // The enum values are stored as int because the data columns are int.
        const int valid = int(Verdict::Valid);
        const int invalid = int(Verdict::Invalid);
        const int tooLong = int(Verdict::TooLong);
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("default width") << 280.0 << valid << 280;
        // Truncation, not rounding: 120.9 gives 120.
        QTest::newRow("board size 120.9 truncated") << 120.9 << valid << 120;
        QTest::newRow("imperial width 110.24") << inchesAsCalibrateReadsThem(110.24f) << valid << 280;
        QTest::newRow("imperial length 259.84") << inchesAsCalibrateReadsThem(259.84f) << valid << 660;
        QTest::newRow("1 cm") << 1.0 << valid << 1;
        // 0.2 in is about 0.508 cm; adding 0.5 gives 1.008, which truncates to 1, the smallest
        // valid length.
        QTest::newRow("0.2 in") << inchesAsCalibrateReadsThem(0.2f) << valid << 1;
        // Truncation happens before the lower bound check: 0.99 becomes 0, which is below 1.
        QTest::newRow("0.99 cm truncates to 0") << 0.99 << invalid << 0;
        QTest::newRow("0, also a text that is no number") << 0.0 << invalid << 0;
        QTest::newRow("negative") << -280.0 << invalid << 0;
        // The sign decides the refusal: NaN and values toward minus infinity are Invalid, while
        // huge positive values and +infinity are TooLong.
        QTest::newRow("far below any integer") << -1e30 << invalid << 0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << invalid << 0;
        QTest::newRow("minus infinity") << -inf << invalid << 0;
        QTest::newRow("2000 cm") << 2000.0 << valid << 2000;
        // The limit applies to the truncated value: 2000.9 becomes 2000 and is valid, while 2001
        // is too long.
        QTest::newRow("2000.9 cm truncates to 2000") << 2000.9 << valid << 2000;
        QTest::newRow("2001 cm") << 2001.0 << tooLong << 0;
        QTest::newRow("2500 cm") << 2500.0 << tooLong << 0;
        QTest::newRow("1000 in") << inchesAsCalibrateReadsThem(1000.0f) << tooLong << 0;
        // The shown inch limit round-trips: 787.402 in is about 2000.001 cm, plus 0.5 truncates to
        // exactly 2000.
        QTest::newRow("the shown limit 787.402 in") << inchesAsCalibrateReadsThem(787.402f) << valid << 2000;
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

    // The message names the field and its range in the chosen unit: 1 to 2000 cm, or 0.2 to
    // 787.402 in.
    void refusalText_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("text");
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
        QCOMPARE(lengthFields::limitText(false), QString("2000"));
        QCOMPARE(lengthFields::limitText(true), QString("787.402"));
    }
};

// No QApplication is created; these checks call plain functions only.
QTEST_APPLESS_MAIN(LengthFieldsTest)
#include "length_fields_test.moc"
