// The page's unit rules: lengths shown in the chosen unit, field texts read back
// in centimetres, and the grid spacing.
#include <QtTest>

#include <cmath>

#include "unitRules.h"

using unitRules::ImperialSum;
using unitRules::kImperial;
using unitRules::kMetric;
using unitRules::kUnchosen;

class UnitRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Imperial lengths are centimetres divided by 2.54, shown with two decimals: 660 / 2.54 =
    // 259.84 and 20 / 2.54 = 7.87. An unchosen unit shows centimetres. The two decimals are
    // rounded, so 660.996 shows as 661.00.
    void lengthTextHasTwoDecimals_data()
    {
        QTest::addColumn<double>("centimetres");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<QString>("text");
        QTest::newRow("length cm") << 660.0 << kMetric << "660.00";
        QTest::newRow("width cm") << 280.0 << kMetric << "280.00";
        QTest::newRow("board cm") << 120.0 << kMetric << "120.00";
        QTest::newRow("grid cm") << 20.0 << kMetric << "20.00";
        QTest::newRow("length in") << 660.0 << kImperial << "259.84";
        QTest::newRow("width in") << 280.0 << kImperial << "110.24";
        QTest::newRow("board in") << 120.0 << kImperial << "47.24";
        QTest::newRow("grid in") << 20.0 << kImperial << "7.87";
        QTest::newRow("before any choice: cm") << 660.0 << kUnchosen << "660.00";
        QTest::newRow("fraction rounded for show") << 660.996 << kMetric << "661.00";
    }

    void lengthTextHasTwoDecimals()
    {
        QFETCH(double, centimetres);
        QFETCH(int, unitType);
        QFETCH(QString, text);
        QCOMPARE(unitRules::lengthText(centimetres, unitType), text);
    }

    // Both sums read a 32-bit float; they differ only in how the Imperial sum is held.
    void readingInCentimetres_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<int>("viaFloat");
        QTest::addColumn<int>("viaDouble");
        // The test truncates each result, so 660.9 cm gives 660 and -0.9 gives 0. The shown inch
        // figures read back to their whole centimetres. Empty text or text that is not a number
        // reads as 0, and blanks around a number are ignored. 1025 inches is the one row where
        // holding the sum as a float gives 2604 but holding it as a double gives 2603.
        QTest::newRow("cm truncated, not rounded") << "660.9" << kMetric << 660 << 660;
        QTest::newRow("length in") << "259.84" << kImperial << 660 << 660;
        QTest::newRow("width in") << "110.24" << kImperial << 280 << 280;
        QTest::newRow("board in") << "47.24" << kImperial << 120 << 120;
        QTest::newRow("grid in") << "7.87" << kImperial << 20 << 20;
        QTest::newRow("before any choice: cm") << "660.9" << kUnchosen << 660 << 660;
        QTest::newRow("no number cm") << "abc" << kMetric << 0 << 0;
        QTest::newRow("no number in") << "abc" << kImperial << 0 << 0;
        QTest::newRow("empty") << "" << kMetric << 0 << 0;
        QTest::newRow("blanks around") << " 280 " << kMetric << 280 << 280;
        QTest::newRow("negative toward zero") << "-0.9" << kMetric << 0 << 0;
        QTest::newRow("negative") << "-5" << kMetric << -5 << -5;
        QTest::newRow("float sum rounds up") << "1025" << kImperial << 2604 << 2603;
    }

    void readingInCentimetres()
    {
        QFETCH(QString, text);
        QFETCH(int, unitType);
        QFETCH(int, viaFloat);
        QFETCH(int, viaDouble);
        QCOMPARE(int(std::trunc(unitRules::fieldCentimetres(text, unitType, ImperialSum::Float))), viaFloat);
        QCOMPARE(int(std::trunc(unitRules::fieldCentimetres(text, unitType, ImperialSum::Double))), viaDouble);
    }

    void readingKeepsWhatIsNotFinite()
    {
        // 1e39 is beyond a 32-bit float's largest value of about 3.4e38, so reading it gives
        // infinity. Infinities and NaN come through as they are rather than being turned into 0.
        QVERIFY(std::isinf(unitRules::fieldCentimetres("1e39", kMetric, ImperialSum::Float)));
        QVERIFY(std::isinf(unitRules::fieldCentimetres("inf", kMetric, ImperialSum::Double)));
        QVERIFY(unitRules::fieldCentimetres("-inf", kImperial, ImperialSum::Float) < -1e300);
        QVERIFY(std::isnan(unitRules::fieldCentimetres("nan", kImperial, ImperialSum::Double)));
    }

    void shownLengthsReadBack_data()
    {
        QTest::addColumn<int>("centimetres");
        QTest::addColumn<int>("unitType");
        for (int cm : {20, 120, 280, 660, 2000}) {
            QTest::addRow("%d cm", cm) << cm << kMetric;
            QTest::addRow("%d cm in inches", cm) << cm << kImperial;
        }
    }

    void shownLengthsReadBack()
    {
        QFETCH(int, centimetres);
        QFETCH(int, unitType);
        // Each length, shown in either unit and then read in that unit, comes back as the same
        // whole centimetres under both sums; for example, 2000 cm shows as 787.40 inches.
        const QString text = unitRules::lengthText(centimetres, unitType);
        QCOMPARE(int(unitRules::fieldCentimetres(text, unitType, ImperialSum::Float)), centimetres);
        QCOMPARE(int(unitRules::fieldCentimetres(text, unitType, ImperialSum::Double)), centimetres);
    }

    // The spacing falls back to 1 cm, or to 3 cm in inches, for zero, negative values,
    // non-numbers, empty text, infinity, NaN and anything over 100000 cm; 100000 itself is kept.
    // 0.5 cm is positive, so it passes and is then truncated to 0, whereas "0" falls back.
    void gridSpacingFallsBackToOneUnit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<int>("centimetres");
        QTest::newRow("default cm") << "20" << kMetric << 20;
        QTest::newRow("default in") << "7.87" << kImperial << 20;
        QTest::newRow("zero cm") << "0" << kMetric << 1;
        QTest::newRow("zero in: one inch") << "0" << kImperial << 3;
        QTest::newRow("negative") << "-5" << kMetric << 1;
        QTest::newRow("no number") << "abc" << kMetric << 1;
        QTest::newRow("empty") << "" << kMetric << 1;
        QTest::newRow("inf") << "inf" << kMetric << 1;
        QTest::newRow("1e39") << "1e39" << kMetric << 1;
        QTest::newRow("3e9") << "3e9" << kMetric << 1;
        QTest::newRow("3e9 in") << "3e9" << kImperial << 3;
        QTest::newRow("nan") << "nan" << kMetric << 1;
        QTest::newRow("bound") << "100000" << kMetric << 100000;
        QTest::newRow("above the bound") << "100000.5" << kMetric << 1;
        // 39369.8 inches is 99999.29 cm, inside the bound, and truncates to 99999.
        QTest::newRow("in below the bound") << "39369.8" << kImperial << 99999;
        QTest::newRow("in above the bound once rounded") << "39370" << kImperial << 3;
        QTest::newRow("below one cm truncates") << "0.5" << kMetric << 0;
    }

    void gridSpacingFallsBackToOneUnit()
    {
        QFETCH(QString, text);
        QFETCH(int, unitType);
        QFETCH(int, centimetres);
        QCOMPARE(unitRules::gridSpacingCm(text, unitType), centimetres);
    }
};

// Runs these slots without a QApplication.
QTEST_APPLESS_MAIN(UnitRulesTest)
#include "unit_rules_test.moc"
