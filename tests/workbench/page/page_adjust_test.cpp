// The Adjust tab on the page: the ten values stepped, refused or reset and written into the
// engine, the camera choice, and the vehicle length, width and grid spacing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <array>

#include "adjustSteps.h"
#include "handleCalib.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_engine.h"

using pagefixture::child;
using pagefixture::FixtureDirectory;
using pagefixture::Unit;

namespace {

// Edit names in value-id order: rotation x, y, z (ids 0–2), translation x, y, z (3–5), then fx,
// fy, cx, cy (6–9).
const char* const kEditNames[10] = {"lineEdit_r_x", "lineEdit_r_y", "lineEdit_r_z",  "lineEdit_t_x", "lineEdit_t_y",
                                    "lineEdit_t_z", "lineEdit_c_fx", "lineEdit_c_fy", "lineEdit_c_u", "lineEdit_c_v"};

// Returns a copy of one channel's parameters, starting from a zeroed block. The channel is a value
// parameter because the engine call takes its address.
SV_CAMERA_PARAM_S engineBlock(int32_t channel)
{
    SV_CAMERA_PARAM_S block{};
    SV_s32GetCameraParam(&channel, &block);
    return block;
}

SV_VEHICLE_SIZE_S engineVehicle()
{
    SV_VEHICLE_SIZE_S vehicle{};
    SV_s32GetVehicleSize(&vehicle);
    return vehicle;
}

// The current text of the edit that holds value id.
QString editText(handleCalib& page, int id)
{
    return child<QLineEdit>(page, kEditNames[id])->text();
}

// Sets value id of the camera's block in the engine and shows the camera on the panel.
void setEngineValue(handleCalib& page, int32_t channel, int id, double value)
{
    SV_CAMERA_PARAM_S block = engineBlock(channel);
    // Maps ids 6–9 onto the 3×3 K array: fx to K[0], fy to K[4], cx to K[2], cy to K[5]. For
    // example, id 8 gives kIndex[2], which is 2.
    const int kIndex[4] = {0, 4, 2, 5};
    double* field = id < 3 ? &block.Rotate[id] : id < 6 ? &block.Translate[id - 3] : &block.K[kIndex[id - 6]];
    *field = value;
    // After writing the block back, showCameraParam refills the edits from the engine, so the
    // panel starts from the new value.
    SV_s32SetCameraParam(&channel, &block);
    page.showCameraParam(channel);
}

// A calibrated camera has distortion, which the panel's writes drop.
void setDistortion(int32_t channel)
{
    SV_CAMERA_PARAM_S block = engineBlock(channel);
    // Four non-zero coefficients make a dropped distortion visible as zeros afterwards.
    const double distortion[4] = {0.05, -0.01, 0.002, -0.0004};
    std::copy(std::begin(distortion), std::end(distortion), block.Distortion);
    SV_s32SetCameraParam(&channel, &block);
}

// Exact comparison. It works for the factor 2.0 used below because doubling a double is exact.
bool sameTranslations(const SV_CAMERA_PARAM_S& a, const SV_CAMERA_PARAM_S& b, double factor = 1.0)
{
    for (int i = 0; i < 3; ++i) {
        if (a.Translate[i] != b.Translate[i] * factor) {
            return false;
        }
    }
    return true;
}

// Enters the text in the edit and presses Return, answering the box it may show.
QString enterText(handleCalib& page, const QString& edit, const QString& text)
{
    // setText alone emits no returnPressed; the Return key below triggers the field's handling.
    child<QLineEdit>(page, edit)->setText(text);
    QString shown;
    // The wait is armed before the key because any box opens while the key is handled. shown
    // receives the box's text and stays empty if no box appeared.
    auto box = pagefixture::answerMessageBox("Warning", QString(), &shown);
    QTest::keyClick(child<QLineEdit>(page, edit), Qt::Key_Return);
    // Stops the pending wait when no box came, so it cannot answer a later one.
    box->cancel();
    return shown;
}

// Clicks the button, answering the box it may show.
QString clickButton(handleCalib& page, const QString& button)
{
    QString shown;
    auto box = pagefixture::answerMessageBox("Warning", QString(), &shown);
    {
        const pagefixture::QuietStdout quiet;
        child<QPushButton>(page, button)->click();
    }
    box->cancel();
    return shown;
}

// Whether the shown selected-camera mosaic has something at the top, bottom, left and right.
QList<bool> litBands(handleCalib& page)
{
    // Probes the centre column at 1/10 and 9/10 of the height, and the middle row at 1/12 and
    // 11/12 of the width. For a 1200×900 image: (600,90), (600,810), (100,450), (1100,450).
    const QImage shown = child<QLabel>(page, "label_singleView")->pixmap(Qt::ReturnByValue).toImage();
    const int w = shown.width();
    const int h = shown.height();
    QList<bool> lit;
    for (const QPoint probe : {QPoint(w / 2, h / 10), QPoint(w / 2, 9 * h / 10), QPoint(w / 12, h / 2),
                               QPoint(11 * w / 12, h / 2)}) {
        // Anything other than opaque black counts as lit.
        lit << (shown.pixel(probe) != qRgb(0, 0, 0));
    }
    return lit;
}

}  // namespace

// The picture directories are built once for the class; init() resets the engine before each slot.
class PageAdjustTest : public QObject
{
    Q_OBJECT

private:
    FixtureDirectory plainDir;  // small pictures, no parameter file: the engine's defaults
    // Scene pictures plus scene.xml, so the loaded values are those held by pagefixture::scene().
    FixtureDirectory sceneDir;

    // Opens the plain directory, shows the Adjust tab and checks the engine's default length of
    // 660, the starting point for every rescale below.
    void openPlain(handleCalib& page, Unit unit = Unit::Metric)
    {
        const pagefixture::QuietStdout quiet;
        QVERIFY(pagefixture::open(page, unit, plainDir.path()));
        child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabAdjust);
        QCOMPARE(engineVehicle().s32Length, 660);
    }

private slots:
    // Runs once: four plain pictures, one per channel, named by pictureName.
    void initTestCase()
    {
        for (int channel = 0; channel < 4; ++channel) {
            QVERIFY(plainDir.addPlainPicture(pagefixture::pictureName("car", channel)));
        }
        QVERIFY(sceneDir.addScenePictures("car"));
        QVERIFY(sceneDir.addParameterFile("scene.xml"));
    }

    void init()
    {
        // Deinitialises the engine's parameters before each slot, so one slot's writes do not
        // reach the next Open.
        SV_s32DeinitParam();
    }

    // Every step rewrites all ten values from their texts and drops the distortion.
    void stepWritesTheTenValues_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Rotation and translation step by 0.01, intrinsics by 1. For example, 2.45462 + 0.01 =
        // 2.46462, and −0.5 + 0.01 gives −0.49.
        QTest::newRow("plus on rotation x") << "btn_r_x_add" << 0 << 2.45462 << "2.46462";
        QTest::newRow("minus on fx") << "btn_c_fx_sub" << 6 << 504.959 << "503.959";
        QTest::newRow("plus on translation z") << "btn_t_z_add" << 5 << -0.5 << "-0.49";
        QTest::newRow("minus on cy") << "btn_c_v_sub" << 9 << 540.5 << "539.5";
    }

    void stepWritesTheTenValues()
    {
        QFETCH(QString, button);
        QFETCH(int, id);
        QFETCH(double, value);
        QFETCH(QString, expected);
        handleCalib page;
        openPlain(page);
        // Selects the right camera, so the buttons act on its block.
        child<QComboBox>(page, "comboBox_adjustView")->setCurrentIndex(SV_ENUM_CAMERA_RIGHT);
        // Distortion is set on both cameras: the right one's should be dropped by the step, the
        // left one's kept.
        setDistortion(SV_ENUM_CAMERA_LEFT);
        setDistortion(SV_ENUM_CAMERA_RIGHT);
        setEngineValue(page, SV_ENUM_CAMERA_RIGHT, id, value);
        const SV_CAMERA_PARAM_S before = engineBlock(SV_ENUM_CAMERA_RIGHT);
        const SV_CAMERA_PARAM_S otherBefore = engineBlock(SV_ENUM_CAMERA_LEFT);

        // An empty string means no Warning box appeared.
        QCOMPARE(clickButton(page, button), QString());

        QCOMPARE(editText(page, id), expected);
        const SV_CAMERA_PARAM_S after = engineBlock(SV_ENUM_CAMERA_RIGHT);
        const std::array<double, 10> values = adjustSteps::blockValues(after);
        for (int i = 0; i < 10; ++i) {
            // The engine holds each value as its edit's text read as float, not the exact double
            // from before.
            QCOMPARE(values[i], double(editText(page, i).toFloat()));
        }
        // K is rebuilt from the four values alone: the off-diagonal entries and the bottom row are
        // 0, and K[8] is 1.
        for (int i : {1, 3, 6, 7}) {
            QCOMPARE(after.K[i], 0.0);
        }
        QCOMPARE(after.K[8], 1.0);
        for (double d : after.Distortion) {
            QCOMPARE(d, 0.0);
        }
        // The image size is carried over unchanged through the rewrite.
        QCOMPARE(after.ImageSize[0], before.ImageSize[0]);
        QCOMPARE(after.ImageSize[1], before.ImageSize[1]);
        QVERIFY(HandleCalibAccess::modified(page));
        // Only the selected camera's block is rewritten; the left camera keeps its distortion.
        QCOMPARE(engineBlock(SV_ENUM_CAMERA_LEFT).Distortion[1], otherBefore.Distortion[1]);
    }

    // A value the parameter file would not read back stays at its last valid step.
    void stepBeyondTheFileRangeIsRefused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        // Each row starts one step from a bound: 0.5 − 1 goes below 0, 1919.5 + 1 passes 1920,
        // 9.995 + 0.01 passes 10, and −9.995 − 0.01 passes −10.
        QTest::newRow("fx below 0") << "btn_c_fx_sub" << 6 << 0.5
                                    << "fx cannot go further: the parameter file would not read the value back.";
        QTest::newRow("cx at 1920") << "btn_c_u_add" << 8 << 1919.5
                                    << "cx cannot go further: the parameter file would not read the value back.";
        QTest::newRow("rotation z beyond 10") << "btn_r_z_add" << 2 << 9.995
                                              << "Rotation z cannot go further: the parameter file would not "
                                                 "read the value back.";
        QTest::newRow("translation x below -10") << "btn_t_x_sub" << 3 << -9.995
                                                 << "Translation x cannot go further: the parameter file would "
                                                    "not read the value back.";
    }

    void stepBeyondTheFileRangeIsRefused()
    {
        QFETCH(QString, button);
        QFETCH(int, id);
        QFETCH(double, value);
        QFETCH(QString, message);
        handleCalib page;
        openPlain(page);
        setDistortion(SV_ENUM_CAMERA_LEFT);
        setEngineValue(page, SV_ENUM_CAMERA_LEFT, id, value);
        // Captured before the click, since the refusal must leave the edit's text as it was.
        const QString shownBefore = editText(page, id);
        const SV_CAMERA_PARAM_S before = engineBlock(SV_ENUM_CAMERA_LEFT);

        QCOMPARE(clickButton(page, button), message);

        QCOMPARE(editText(page, id), shownBefore);
        const SV_CAMERA_PARAM_S after = engineBlock(SV_ENUM_CAMERA_LEFT);
        // A refusal writes nothing: all ten values and the distortion match, whereas a successful
        // step would have dropped the distortion.
        QCOMPARE(adjustSteps::blockValues(after), adjustSteps::blockValues(before));
        QCOMPARE(after.Distortion[0], before.Distortion[0]);
        QVERIFY(!HandleCalibAccess::modified(page));
    }

    // Default means the values as loaded, before any calibration too.
    void defaultRestoresTheLoadedValues()
    {
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        child<QComboBox>(page, "comboBox_adjustView")->setCurrentIndex(SV_ENUM_CAMERA_FRONT);
        // The values as read from scene.xml, independent of what the engine holds now.
        const SV_CAMERA_PARAM_S loaded = pagefixture::scene().cameras[SV_ENUM_CAMERA_FRONT];
        clickButton(page, "btn_r_x_add");
        clickButton(page, "btn_r_x_add");
        clickButton(page, "btn_c_fx_sub");
        // Ensures the steps really changed the text; otherwise the reset below would prove
        // nothing.
        QVERIFY(editText(page, 0) != adjustSteps::valueText(loaded.Rotate[0]));

        // One default button resets rotation x and the other resets fx (id 6); each is checked in
        // the edit and in the engine.
        clickButton(page, "btn_rotate_x_default");
        clickButton(page, "btn_internal_x_default");

        QCOMPARE(editText(page, 0), adjustSteps::valueText(loaded.Rotate[0]));
        QCOMPARE(editText(page, 6), adjustSteps::valueText(loaded.K[0]));
        const SV_CAMERA_PARAM_S after = engineBlock(SV_ENUM_CAMERA_FRONT);
        // The engine holds the reset value as its text reads back, so it is compared through
        // valueText and toFloat.
        QCOMPARE(after.Rotate[0], double(adjustSteps::valueText(loaded.Rotate[0]).toFloat()));
        QCOMPARE(after.K[0], double(adjustSteps::valueText(loaded.K[0]).toFloat()));
    }

    // Before any Open the edits are empty and the buttons change nothing.
    void buttonsDoNothingBeforeAnOpen()
    {
        handleCalib page;
        // Without an Open, no click shows a box, the edits stay empty and nothing is marked
        // modified.
        for (const char* button : {"btn_r_x_add", "btn_c_fx_sub", "btn_rotate_x_default"}) {
            QCOMPARE(clickButton(page, button), QString());
        }
        for (int id = 0; id < 10; ++id) {
            QCOMPARE(editText(page, id), QString());
        }
        QVERIFY(!HandleCalibAccess::modified(page));
    }

    // The panel and the selected-camera mosaic follow the chosen camera.
    void cameraChoiceFillsTheEditsAndTheMosaic_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QList<bool>>("lit");  // top, bottom, left, right
        // One bit per probe. Each camera lights only its own band: right on the right, front at
        // the top, back at the bottom.
        QTest::newRow("right") << int(SV_ENUM_CAMERA_RIGHT) << QList<bool>{false, false, false, true};
        QTest::newRow("front") << int(SV_ENUM_CAMERA_FRONT) << QList<bool>{true, false, false, false};
        QTest::newRow("back") << int(SV_ENUM_CAMERA_BACK) << QList<bool>{false, true, false, false};
    }

    void cameraChoiceFillsTheEditsAndTheMosaic()
    {
        QFETCH(int, channel);
        QFETCH(QList<bool>, lit);
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, sceneDir.path()));
        child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(handleCalib::TabAdjust);
        {
            const pagefixture::QuietStdout quiet;
            child<QComboBox>(page, "comboBox_adjustView")->setCurrentIndex(channel);
        }
        const std::array<double, 10> values = adjustSteps::blockValues(pagefixture::scene().cameras[channel]);
        for (int id = 0; id < 10; ++id) {
            QCOMPARE(editText(page, id), adjustSteps::valueText(values[id]));
        }
        QCOMPARE(litBands(page), lit);
        {
            const pagefixture::QuietStdout quiet;
            child<QComboBox>(page, "comboBox_adjustView")->setCurrentIndex(SV_ENUM_CAMERA_LEFT);
        }
        // Switching to the left camera afterwards lights only the left band, so the mosaic follows
        // every change of choice.
        QCOMPARE(litBands(page), (QList<bool>{false, false, true, false}));
    }

    // The translations are normalised to the length: 660 -> 330 doubles them, by the whole
    // value that is stored.
    void lengthRescalesTheTranslations()
    {
        handleCalib page;
        openPlain(page);
        std::array<SV_CAMERA_PARAM_S, 4> before;
        for (int channel = 0; channel < 4; ++channel) {
            before[channel] = engineBlock(channel);
        }

        // lineEdit_innerW is the length field. 330 against the engine's 660 scales every channel's
        // translations by 660 / 330 = 2.
        QCOMPARE(enterText(page, "lineEdit_innerW", "330"), QString());

        for (int channel = 0; channel < 4; ++channel) {
            QVERIFY(sameTranslations(engineBlock(channel), before[channel], 2.0));
        }
        QCOMPARE(engineVehicle().s32Length, 330);
        QCOMPARE(engineVehicle().s32Width, 280);
        // The translation-x edit shows channel 0's doubled value.
        QCOMPARE(editText(page, 3), adjustSteps::valueText(2 * before[0].Translate[0]));
        QVERIFY(HandleCalibAccess::modified(page));

        // 330.7 truncates to the stored 330, so nothing is rescaled again; translations stay at
        // twice the original, not four times.
        enterText(page, "lineEdit_innerW", "330.7");
        QVERIFY(sameTranslations(engineBlock(SV_ENUM_CAMERA_FRONT), before[SV_ENUM_CAMERA_FRONT], 2.0));

        // A new Open resets the engine's length, and the same text applies again.
        auto discard = pagefixture::answerMessageBox("Warning", "No");
        openPlain(page);
        QVERIFY(discard->answered);
        // The reopen brought the engine back to 660, so 330 doubles the original translations once
        // more.
        enterText(page, "lineEdit_innerW", "330");
        QVERIFY(sameTranslations(engineBlock(SV_ENUM_CAMERA_BACK), before[SV_ENUM_CAMERA_BACK], 2.0));
        QCOMPARE(engineVehicle().s32Length, 330);
    }

    // The inch default 259.84 is 660 cm read back: nothing is rescaled or marked unsaved.
    void unchangedInchLengthRescalesNothing()
    {
        handleCalib page;
        openPlain(page, Unit::Imperial);
        const SV_CAMERA_PARAM_S before = engineBlock(SV_ENUM_CAMERA_FRONT);
        QCOMPARE(child<QLineEdit>(page, "lineEdit_innerW")->text(), QString("259.84"));
        // 259.84 in is about 659.99 cm, plus 0.5 truncates to 660, the stored length, so nothing
        // is rescaled or marked.
        enterText(page, "lineEdit_innerW", "259.84");
        QVERIFY(sameTranslations(engineBlock(SV_ENUM_CAMERA_FRONT), before));
        QCOMPARE(engineVehicle().s32Length, 660);
        QVERIFY(!HandleCalibAccess::modified(page));

        // 129.92 in is about 329.997 cm, plus 0.5 truncates to 330: the length is halved and the
        // translations doubled.
        enterText(page, "lineEdit_innerW", "129.92");
        QCOMPARE(engineVehicle().s32Length, 330);
        QVERIFY(sameTranslations(engineBlock(SV_ENUM_CAMERA_FRONT), before, 2.0));
    }

    // Nothing changes: a length above the limit shows the limit, one that is no length is refused.
    void lengthNotApplied_data()
    {
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("message");
        // An empty text does nothing silently. Values above the limit, including "inf", are
        // replaced by the limit text without a box. 0, negatives and non-numbers get the refusal
        // and keep their text.
        QTest::newRow("empty") << false << "" << "" << "";
        QTest::newRow("2500 cm") << false << "2500" << "2000" << "";
        QTest::newRow("1000 in") << true << "1000" << "787.402" << "";
        QTest::newRow("infinite") << false << "inf" << "2000" << "";
        QTest::newRow("0 cm") << false << "0" << "0" << "Length must be a number from 1 to 2000 cm.";
        QTest::newRow("negative") << false << "-330" << "-330" << "Length must be a number from 1 to 2000 cm.";
        QTest::newRow("no number in") << true << "long" << "long" << "Length must be a number from 0.2 to 787.402 in.";
    }

    void lengthNotApplied()
    {
        QFETCH(bool, imperial);
        QFETCH(QString, text);
        QFETCH(QString, fieldAfter);
        QFETCH(QString, message);
        handleCalib page;
        openPlain(page, imperial ? Unit::Imperial : Unit::Metric);
        const SV_CAMERA_PARAM_S before = engineBlock(SV_ENUM_CAMERA_LEFT);

        QCOMPARE(enterText(page, "lineEdit_innerW", text), message);

        QCOMPARE(child<QLineEdit>(page, "lineEdit_innerW")->text(), fieldAfter);
        QCOMPARE(engineVehicle().s32Length, 660);
        QVERIFY(sameTranslations(engineBlock(SV_ENUM_CAMERA_LEFT), before));
        QVERIFY(!HandleCalibAccess::modified(page));
    }

    // A length that would carry a translation beyond what the parameter file reads back is
    // refused like a step that goes too far: the engine and the fields keep the earlier values,
    // and Save and the buttons go on working.
    void lengthBeyondTheFileRangeIsRefused_data()
    {
        QTest::addColumn<bool>("imperial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fieldAfter");
        // After a refusal, the field shows the current length again: "660.00" in cm or "259.84" in
        // inches. At 79 cm, a translation of 1.2 would become 1.2 × 660 / 79 ≈ 10.03.
        QTest::newRow("3 cm") << false << "3" << "660.00";
        QTest::newRow("20 cm") << false << "20" << "660.00";
        QTest::newRow("79 cm: a translation of 1.2 would pass 10") << false << "79" << "660.00";
        QTest::newRow("0.5 in") << true << "0.5" << "259.84";
    }

    void lengthBeyondTheFileRangeIsRefused()
    {
        QFETCH(bool, imperial);
        QFETCH(QString, text);
        QFETCH(QString, fieldAfter);
        handleCalib page;
        openPlain(page, imperial ? Unit::Imperial : Unit::Metric);
        std::array<SV_CAMERA_PARAM_S, 4> before;
        for (int channel = 0; channel < 4; ++channel) {
            before[channel] = engineBlock(channel);
        }
        const QString translationBefore = editText(page, 3);

        QCOMPARE(enterText(page, "lineEdit_innerW", text),
                 QString("Length cannot go further: the parameter file would not read the translations back."));

        QCOMPARE(child<QLineEdit>(page, "lineEdit_innerW")->text(), fieldAfter);
        QCOMPARE(engineVehicle().s32Length, 660);
        for (int channel = 0; channel < 4; ++channel) {
            QVERIFY(sameTranslations(engineBlock(channel), before[channel]));
        }
        QCOMPARE(editText(page, 3), translationBefore);
        QVERIFY(!HandleCalibAccess::modified(page));

        // After the refusal, steps, a default and Save still work.
        QCOMPARE(clickButton(page, "btn_t_y_add"), QString());
        // The step is added in float, so the expected text is built the same way.
        QCOMPARE(editText(page, 4), adjustSteps::valueText(float(before[0].Translate[1]) + 0.01f));
        QCOMPARE(clickButton(page, "btn_t_y_sub"), QString());
        QCOMPARE(clickButton(page, "btn_translate_x_default"), QString());
        QCOMPARE(editText(page, 3), translationBefore);
        QCOMPARE(engineBlock(SV_ENUM_CAMERA_LEFT).Translate[0], double(translationBefore.toFloat()));
        FixtureDirectory target;
        // Save collects its printed lines; a single success line is expected.
        QCOMPARE(pagefixture::save(page, target.path()), QStringList{"\nSaved Succeed!  \n"});
    }

    // The translations cannot be rescaled from an engine length of 0.
    void lengthStopsWithoutAnEngineLength()
    {
        handleCalib page;
        openPlain(page);
        // Width 280 and length 0.
        const SV_VEHICLE_SIZE_S noLength{280, 0};
        SV_s32SetVehicleSize(&noLength);
        const SV_CAMERA_PARAM_S before = engineBlock(SV_ENUM_CAMERA_LEFT);
        // No box appears and nothing is rescaled; the engine length stays 0.
        QCOMPARE(enterText(page, "lineEdit_innerW", "330"), QString());
        QCOMPARE(engineVehicle().s32Length, 0);
        QVERIFY(sameTranslations(engineBlock(SV_ENUM_CAMERA_LEFT), before));
        QVERIFY(!HandleCalibAccess::modified(page));
    }

    void widthIsStoredOrRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("message");
        // lineEdit_innerH is the width. Widths are truncated like lengths, but they rescale
        // nothing. A refusal keeps 280, and 2500 is replaced by the limit text without being
        // stored.
        QTest::newRow("300 cm") << "300" << 300 << "300" << "";
        QTest::newRow("300.9 cm truncated") << "300.9" << 300 << "300.9" << "";
        QTest::newRow("0 cm") << "0" << 280 << "0" << "Width must be a number from 1 to 2000 cm.";
        QTest::newRow("no number") << "wide" << 280 << "wide" << "Width must be a number from 1 to 2000 cm.";
        QTest::newRow("2500 cm shows the limit") << "2500" << 280 << "2000" << "";
    }

    void widthIsStoredOrRefused()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, fieldAfter);
        QFETCH(QString, message);
        handleCalib page;
        openPlain(page);
        const SV_CAMERA_PARAM_S before = engineBlock(SV_ENUM_CAMERA_RIGHT);

        QCOMPARE(enterText(page, "lineEdit_innerH", text), message);

        QCOMPARE(child<QLineEdit>(page, "lineEdit_innerH")->text(), fieldAfter);
        QCOMPARE(engineVehicle().s32Width, width);
        QCOMPARE(engineVehicle().s32Length, 660);
        QVERIFY(sameTranslations(engineBlock(SV_ENUM_CAMERA_RIGHT), before));
        // The page counts as modified only when the stored width actually changed from 280.
        QCOMPARE(HandleCalibAccess::modified(page), width != 280);
    }

    // With the grid on, a new spacing redraws it at once.
    void gridSpacingRedrawsTheGrid()
    {
        handleCalib page;
        openPlain(page);
        // Space turns the grid on; showGrid confirms it is on before the grid is measured.
        page.toggleGrid(Qt::Key_Space);
        QVERIFY(HandleCalibAccess::showGrid(page));
        const int at20 = pagefixture::gridLineRows();
        enterText(page, "lineEdit_grids", "40");
        // Doubling the spacing halves the drawn rows, within one row for rounding at the edges.
        // For example, 41 rows at 20 cm allow 20 or 21 rows at 40 cm.
        QVERIFY2(pagefixture::gridLineRows() * 2 <= at20 + 1 && pagefixture::gridLineRows() * 2 >= at20 - 1,
                 qPrintable(QString("%1 rows at 40 cm, %2 at 20 cm").arg(pagefixture::gridLineRows()).arg(at20)));
    }
};

SV_PAGE_TEST_MAIN(PageAdjustTest)
#include "page_adjust_test.moc"
