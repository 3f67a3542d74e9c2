// The Adjust panel's arithmetic: steps and their texts, the block it writes and whether the
// parameter file would read that block back, and the vehicle length's rescaling.
#include <QtTest>

#include "adjustSteps.h"
#include "lengthFields.h"
#include "sv_engine.h"

using namespace adjustSteps;

namespace {

// A calibrated-looking block with distortion and a full K.
SV_CAMERA_PARAM_S calibratedBlock()
{
    // Value-initialised, so every field not set below stays zero.
    SV_CAMERA_PARAM_S block{};
    // K is read row by row; the 0.2 skew at K[1] is nonzero so that panelBlock can be seen
    // dropping it.
    const double k[9] = {504.959, 0.2, 961.5, 0.0, 505.5, 541.25, 0.0, 0.0, 1.0};
    std::copy(std::begin(k), std::end(k), block.K);
    // Nonzero distortion lets the panel-block test show that the written block clears it.
    const double distortion[4] = {0.05, -0.01, 0.002, -0.0004};
    std::copy(std::begin(distortion), std::end(distortion), block.Distortion);
    const double rotate[3] = {2.45462, -0.125, 0.0625};
    std::copy(std::begin(rotate), std::end(rotate), block.Rotate);
    const double translate[3] = {0.5, -1.25, 0.375};
    std::copy(std::begin(translate), std::end(translate), block.Translate);
    block.ImageSize[0] = 1920;
    block.ImageSize[1] = 1080;
    return block;
}

// Gives one text for each panel value, in the order of blockValues, so an index here is the same
// id that stepRowOf takes.
QStringList panelTexts(const SV_CAMERA_PARAM_S& block)
{
    QStringList texts;
    for (double value : blockValues(block)) {
        texts << valueText(value);
    }
    return texts;
}

}  // namespace

class AdjustStepsTest : public QObject
{
    Q_OBJECT

private slots:
    void stepRows()
    {
        // Ids 0 to 2 step on the rotation row, 3 to 5 on the translation row, and the remaining
        // four on the intrinsic row.
        const StepRow rows[kValueCount] = {StepRow::Rotate,    StepRow::Rotate,    StepRow::Rotate,
                                           StepRow::Translate, StepRow::Translate, StepRow::Translate,
                                           StepRow::Intrinsic, StepRow::Intrinsic, StepRow::Intrinsic,
                                           StepRow::Intrinsic};
        for (int id = 0; id < kValueCount; ++id) {
            QCOMPARE(stepRowOf(id), rows[id]);
        }
    }

    void steppedText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plus on rotation x") << "2.45462" << "0.01" << true << "2.46462";
        QTest::newRow("minus on fx") << "504.959" << "1" << false << "503.959";
        QTest::newRow("minus through 0") << "0.004" << "0.01" << false << "-0.006";
        QTest::newRow("six significant digits") << "1234.56" << "0.01" << true << "1234.57";
        // A text that does not parse counts as 0, so stepping it up by 1 gives "1".
        QTest::newRow("a text that is no number reads as 0") << "abc" << "1" << true << "1";
    }

    void steppedText()
    {
        QFETCH(QString, value);
        QFETCH(QString, step);
        QFETCH(bool, add);
        QFETCH(QString, expected);
        QCOMPARE(adjustSteps::steppedText(value, step, add), expected);
    }

    void panelBlockWritesTheTenValuesAndNoDistortion()
    {
        const SV_CAMERA_PARAM_S current = calibratedBlock();
        QStringList texts = panelTexts(current);
        // Only rotation x changes; every other text is the current block's own value.
        texts[0] = "2.46462";
        const SV_CAMERA_PARAM_S block = panelBlock(current, texts);
        // The panel value passes through float, so the expected value is 2.46462f widened, and fx
        // likewise becomes 504.959f widened.
        QCOMPARE(block.Rotate[0], double(2.46462f));
        QCOMPARE(block.Rotate[1], -0.125);
        QCOMPARE(block.Translate[2], 0.375);
        // K[1] comes back as 0 although the current block holds 0.2; 961.5, 505.5 and 541.25
        // survive exactly because float can hold them exactly.
        const double k[9] = {double(504.959f), 0.0, 961.5, 0.0, 505.5, 541.25, 0.0, 0.0, 1.0};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(block.K[i], k[i]);
        }
        for (double d : block.Distortion) {
            QCOMPARE(d, 0.0);
        }
        // The image size is not a panel value and is copied from the current block.
        QCOMPARE(block.ImageSize[0], 1920);
        QCOMPARE(block.ImageSize[1], 1080);
    }

    // Stepping a value of the panel's block: the parameter file must read the result back,
    // or the step is not taken.
    void stepsTheParameterFileReadsBack_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("readable");
        // Ids follow panelTexts order: 6 is fx, 8 is cx, 9 is cy, and 1 to 4 are rotation y,
        // rotation z, translation x and translation y. The rows pin these edges: fx 0 is read
        // back, below 0 is not; cx 1920 is not; rotation z 10.005 is not, while rotation y -10 is;
        // translation 10 and anything below -10 are not.
        QTest::newRow("fx 1 down to 0") << 6 << "1" << "1" << false << true;
        QTest::newRow("fx 0.5 down below 0") << 6 << "0.5" << "1" << false << false;
        QTest::newRow("cy 1918.5 up to 1919.5") << 9 << "1918.5" << "1" << true << true;
        QTest::newRow("cx 1919.5 up to 1920") << 8 << "1919.5" << "0.5" << true << false;
        QTest::newRow("rotation z up to 9.995") << 2 << "9.985" << "0.01" << true << true;
        QTest::newRow("rotation z up to 10.005") << 2 << "9.995" << "0.01" << true << false;
        QTest::newRow("rotation y down to -10") << 1 << "-9.99" << "0.01" << false << true;
        QTest::newRow("translation x down below -10") << 3 << "-9.995" << "0.01" << false << false;
        QTest::newRow("translation y up to 10") << 4 << "9.99" << "0.01" << true << false;
    }

    void stepsTheParameterFileReadsBack()
    {
        QFETCH(int, id);
        QFETCH(QString, value);
        QFETCH(QString, step);
        QFETCH(bool, add);
        QFETCH(bool, readable);
        const SV_CAMERA_PARAM_S current = calibratedBlock();
        QStringList texts = panelTexts(current);
        // Only the stepped value changes. The check returning 0 counts as a block the parameter
        // file reads back.
        texts[id] = adjustSteps::steppedText(value, step, add);
        const SV_CAMERA_PARAM_S block = panelBlock(current, texts);
        QCOMPARE(SV_s32CheckCameraParam(&block) == 0, readable);
    }

    void outOfRangeTextNamesTheValue()
    {
        // Id 6 is named fx in the message.
        QCOMPARE(outOfRangeText(6), QString("fx cannot go further: the parameter file would not read the value back."));
        QVERIFY(outOfRangeText(3).startsWith("Translation x "));
    }

    // The Adjust tab's length field read as whole centimetres, against the engine's length.
    void lengthRescales_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<int>("engineLength");
        QTest::addColumn<bool>("rescales");
        const int metric = unitRules::kMetric;
        const int imperial = unitRules::kImperial;
        QTest::newRow("660 to 330") << "330" << metric << 660 << true;
        QTest::newRow("the same length") << "660" << metric << 660 << false;
        // 660.9 cm counts as 660, so the fraction is dropped rather than rounded up to 661.
        QTest::newRow("660.9 cm is the same whole length") << "660.9" << metric << 660 << false;
        // 259.84 in is about 659.99 cm, which counts as the engine's 660, so nothing rescales;
        // against an engine length of 700 it does rescale.
        QTest::newRow("the unchanged inch default 259.84") << "259.84" << imperial << 660 << false;
        QTest::newRow("259.84 in after a length of 700") << "259.84" << imperial << 700 << true;
        // An engine length of 0 or -1 never triggers a rescale.
        QTest::newRow("no length in the engine") << "330" << metric << 0 << false;
        QTest::newRow("a length of -1 in the engine") << "330" << metric << -1 << false;
    }

    void lengthRescales()
    {
        QFETCH(QString, entered);
        QFETCH(int, unitType);
        QFETCH(int, engineLength);
        QFETCH(bool, rescales);
        const lengthFields::WholeLength length =
            lengthFields::fieldLength(entered, unitType, unitRules::ImperialSum::Double);
        // The entered text must first be valid, so each row tests only the comparison and not the
        // parsing.
        QCOMPARE(length.verdict, lengthFields::Verdict::Valid);
        QCOMPARE(adjustSteps::lengthRescales(length.centimetres, engineLength), rescales);
    }

    void rescaleTranslations_data()
    {
        QTest::addColumn<int>("newLength");
        QTest::addColumn<int>("engineLength");
        QTest::addColumn<double>("factor");
        // The factor is the engine length over the new length: 660/330 = 2, 330/660 = 0.5, 660/440
        // = 1.5.
        QTest::newRow("660 to 330 doubles") << 330 << 660 << 2.0;
        QTest::newRow("330 to 660 halves") << 660 << 330 << 0.5;
        QTest::newRow("660 to 440") << 440 << 660 << 1.5;
    }

    void rescaleTranslations()
    {
        QFETCH(int, newLength);
        QFETCH(int, engineLength);
        QFETCH(double, factor);
        const SV_CAMERA_PARAM_S before = calibratedBlock();
        SV_CAMERA_PARAM_S block = before;
        adjustSteps::rescaleTranslations(block, newLength, engineLength);
        for (int i = 0; i < 3; ++i) {
            // Only the translations scale; rotations and fx must come through unchanged.
            QCOMPARE(block.Translate[i], before.Translate[i] * factor);
            QCOMPARE(block.Rotate[i], before.Rotate[i]);
        }
        QCOMPARE(block.K[0], before.K[0]);
    }
};

QTEST_APPLESS_MAIN(AdjustStepsTest)
#include "adjust_steps_test.moc"
