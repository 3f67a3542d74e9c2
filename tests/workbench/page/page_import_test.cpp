// Open of a picture directory: filing by name, the File tab's lists, the parameter
// file, a cancelled or refused chooser, and the combo boxes' change handlers.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "adjustSteps.h"
#include "handleCalib.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_engine.h"
#include "unitRules.h"

using pagefixture::child;
using pagefixture::comboItems;
using pagefixture::setAllPoints;
using pagefixture::FixtureDirectory;
using pagefixture::Unit;

namespace {

// The order here is the order enabledInputs reports, so a test that expects every input enabled
// compares against this list as it stands.
const QStringList kFileTabInputs = {"comboBox_frontView", "comboBox_backView", "comboBox_leftView",
                                    "comboBox_rightView", "comboBox_configure", "btn_open", "btn_save"};
// Tests index this list by engine channel (kCameraCombos[channel] with an SV_ENUM_CAMERA value),
// so its order must follow the channel values: left, right, front, back.
const QStringList kCameraCombos = {"comboBox_leftView", "comboBox_rightView", "comboBox_frontView",
                                   "comboBox_backView"};

// Returns the names in kFileTabInputs order, so an empty list means the whole File tab is
// disabled.
QStringList enabledInputs(handleCalib& page)
{
    QStringList enabled;
    for (const QString& name : kFileTabInputs) {
        if (child<QWidget>(page, name)->isEnabled()) {
            enabled << name;
        }
    }
    return enabled;
}

// Any nonzero return from the engine gives an invalid QSize, so comparing against a real size
// fails instead of reading an unfilled struct.
QSize engineSize(int32_t channel)
{
    SV_SIZE_S size{};
    return SV_s32GetImageSize(channel, &size) == 0 ? QSize(size.s32Width, size.s32Height) : QSize();
}

// The size starts at -1 x -1, so a call that fills nothing shows an impossible size rather than
// old values. The call's return is not checked.
SV_VEHICLE_SIZE_S engineVehicle()
{
    SV_VEHICLE_SIZE_S size{-1, -1};
    SV_s32GetVehicleSize(&size);
    return size;
}

// Gives the text as "W x L", for example "300.00 x 700.00" after scene.xml is read in metric.
QString vehicleText(handleCalib& page)
{
    return child<QLineEdit>(page, "lineEdit_width")->text() + " x " + child<QLineEdit>(page, "lineEdit_length")->text();
}

bool viewPointsAre(handleCalib& page, int channel, float value)
{
    for (const auto& point : HandleCalibAccess::calibPoints(page)[channel]) {
        if (point[0] != value || point[1] != value) {
            return false;
        }
    }
    return true;
}

// One picture per camera, 64 x 36, and the scene's parameter file (300 x 700 cm).
void makeFourCameras(FixtureDirectory& dir)
{
    // A failing QVERIFY returns from this helper only. The failure is still recorded, but the
    // calling test goes on, so later checks may fail as well.
    for (int channel = 0; channel < 4; ++channel) {
        QVERIFY(dir.addPlainPicture(pagefixture::pictureName("car", channel)));
    }
    QVERIFY(dir.addParameterFile("scene.xml"));
}

}  // namespace

// Each slot builds its own FixtureDirectory and page. The engine is global, so init resets it
// first.
class PageImportTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Clears the engine's pictures, sizes and vehicle, so engineSize, engineVehicle and
        // SV_GetCameraImage see only what the current test loaded.
        SV_s32DeinitParam();
    }

    void filesEntriesByTheirMarkers()
    {
        FixtureDirectory dir;
        // "A_F.JPG", "a_f.jpeg", "car_R.jpg", the hidden file, the nested "sub/y_r.jpg" and the
        // directory "dir_r.jpg" are all expected in no list.
        QVERIFY(dir.addPlainPicture("B_f.jpg"));
        QVERIFY(dir.addPlainPicture("a_f.jpg"));
        QVERIFY(dir.addPlainPicture("a_f.jpg.xml"));
        // The two look-alike names get different sizes, so the last checks can tell which one the
        // engine loaded.
        QVERIFY(dir.addPlainPicture("11_f.jpg", cv::Scalar(1, 2, 3), QSize(32, 18)));
        QVERIFY(dir.addPlainPicture("1_f.jpg", cv::Scalar(1, 2, 3), QSize(48, 27)));
        QVERIFY(dir.addPlainPicture("car_b.jpg"));
        QVERIFY(dir.addPlainPicture("x_l.jpg"));
        QVERIFY(dir.addPlainPicture("A_F.JPG"));
        QVERIFY(dir.addPlainPicture("a_f.jpeg"));
        QVERIFY(dir.addPlainPicture("car_R.jpg"));
        QVERIFY(dir.addPlainPicture(".hidden_r.jpg"));
        QVERIFY(dir.addSubdirectory("sub"));
        QVERIFY(dir.addPlainPicture("sub/y_r.jpg"));
        QVERIFY(dir.addSubdirectory("dir_r.jpg"));
        QVERIFY(dir.addFile("notes.xml.bak", "not a parameter file"));
        QVERIFY(dir.addParameterFile("scene.xml"));
        handleCalib page;

        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));

        // The order is by character code. "11_f" comes before "1_f" because '1' sorts below '_',
        // and "B_f" before "a_f" because uppercase sorts below lowercase.
        QCOMPARE(comboItems(page, "comboBox_frontView"),
                 QStringList({"11_f.jpg", "1_f.jpg", "B_f.jpg", "a_f.jpg", "a_f.jpg.xml"}));
        QCOMPARE(comboItems(page, "comboBox_backView"), QStringList({"car_b.jpg"}));
        QCOMPARE(comboItems(page, "comboBox_leftView"), QStringList({"x_l.jpg"}));
        QCOMPARE(comboItems(page, "comboBox_rightView"), QStringList());
        // "notes.xml.bak" is listed even though it is not a parameter file, while "a_f.jpg.xml"
        // went to the front list and not here.
        QCOMPARE(comboItems(page, "comboBox_configure"), QStringList({"notes.xml.bak", "scene.xml"}));
        // After Open each combo stands on its last entry, so the front picture loaded is
        // "a_f.jpg.xml".
        QCOMPARE(child<QComboBox>(page, "comboBox_frontView")->currentText(), QString("a_f.jpg.xml"));
        QCOMPARE(child<QComboBox>(page, "comboBox_configure")->currentText(), QString("scene.xml"));
        QCOMPARE(HandleCalibAccess::frontPictures(page),
                 QStringList({dir.filePath("11_f.jpg"), dir.filePath("1_f.jpg"), dir.filePath("B_f.jpg"),
                              dir.filePath("a_f.jpg"), dir.filePath("a_f.jpg.xml")}));
        QCOMPARE(HandleCalibAccess::xmlFiles(page), QStringList({dir.filePath("notes.xml.bak"), dir.filePath("scene.xml")}));
        // Only the cameras that found a picture are ticked. The parameter file's box stays
        // unticked although two files are listed.
        for (const auto& [name, checked] : std::vector<std::pair<QString, bool>>{{"checkBox_frontView", true},
                                                                                 {"checkBox_backView", true},
                                                                                 {"checkBox_leftView", true},
                                                                                 {"checkBox_rightView", false},
                                                                                 {"checkBox_configure", false}}) {
            QVERIFY2(child<QCheckBox>(page, name)->isChecked() == checked, qPrintable(name));
        }
        QCOMPARE(child<QLineEdit>(page, "lineEdit_directory")->text(), dir.path());
        QVERIFY(!HandleCalibAccess::notImported(page));
        // Every input is enabled again once Open returns; openDisablesTheFileTabWhileItRuns shows
        // they are off in between.
        QCOMPARE(enabledInputs(page), kFileTabInputs);
        // The last parameter file was read; the selected pictures were loaded.
        QCOMPARE(vehicleText(page), QString("300.00 x 700.00"));
        // 64 x 36 is the default picture size, so the front picture is "a_f.jpg.xml" and not
        // either look-alike, whose sizes differ.
        QCOMPARE(engineSize(SV_ENUM_CAMERA_FRONT), QSize(64, 36));
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_BACK) != nullptr);
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_RIGHT) == nullptr);
        // One entry per camera in left, right, front, back order: the current picture's name, or a
        // placeholder for a camera with none.
        QCOMPARE(comboItems(page, "comboBox_view"),
                 QStringList({"x_l.jpg", "Lacking rigth-Camera", "a_f.jpg.xml", "car_b.jpg"}));
        QCOMPARE(child<QTabWidget>(page, "tabWidget_adjust")->currentIndex(), int(handleCalib::TabFile));

        // A whole-name match picks the shorter name out of its longer look-alike.
        auto* front = child<QComboBox>(page, "comboBox_frontView");
        // Setting the text runs the combo's change handler, which loads the file whose whole name
        // equals the text. A prefix or suffix match would mix up "1_f.jpg" and "11_f.jpg"; the
        // sizes show which file was loaded.
        front->setCurrentText("11_f.jpg");
        QCOMPARE(engineSize(SV_ENUM_CAMERA_FRONT), QSize(32, 18));
        front->setCurrentText("1_f.jpg");
        QCOMPARE(engineSize(SV_ENUM_CAMERA_FRONT), QSize(48, 27));
    }

    // A relative name: the engine looks for it in the working directory.
    void withoutParameterFileTheEngineReadsEmptyXml_data()
    {
        QTest::addColumn<bool>("emptyXmlPresent");
        QTest::addColumn<QString>("vehicle");
        QTest::newRow("empty.xml in the working directory") << true << "300.00 x 700.00";
        // 280 x 660 is the engine's default vehicle;
        // failedParameterFileLeavesFieldsAndEngineAgreeing expects the same numbers from the
        // engine.
        QTest::newRow("no empty.xml: defaults") << false << "280.00 x 660.00";
    }

    // Each row opens a directory with one left picture and no parameter file. Only the working
    // directory changes between rows.
    void withoutParameterFileTheEngineReadsEmptyXml()
    {
        QFETCH(bool, emptyXmlPresent);
        QFETCH(QString, vehicle);
        FixtureDirectory pictures;
        QVERIFY(pictures.addPlainPicture("car_l.jpg"));
        FixtureDirectory workingDirectory;
        if (emptyXmlPresent) {
            QVERIFY(workingDirectory.addParameterFile("empty.xml"));
        }
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workingDirectory.path()));
        handleCalib page;
        // The result is kept and checked only after the old working directory is restored. A
        // failing Open then cannot leave later tests running in the fixture directory.
        const bool answered = pagefixture::open(page, Unit::Metric, pictures.path());
        QDir::setCurrent(saved);
        QVERIFY(answered);
        // No parameter file is listed, yet the vehicle fields are still filled from empty.xml or
        // from the defaults.
        QCOMPARE(comboItems(page, "comboBox_configure"), QStringList());
        QCOMPARE(vehicleText(page), vehicle);
        QVERIFY(!HandleCalibAccess::notImported(page));
    }

    // A directory with no files at all still counts as imported.
    void emptyDirectoryIsAccepted()
    {
        FixtureDirectory dir;
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        QVERIFY(!HandleCalibAccess::notImported(page));
        for (const QString& name : kCameraCombos) {
            QCOMPARE(comboItems(page, name), QStringList());
        }
        // Every camera shows its placeholder, in left, right, front, back order.
        QCOMPARE(comboItems(page, "comboBox_view"), QStringList({"Lacking left-camera", "Lacking rigth-Camera",
                                                                 "Lacking front-camera", "Lacking Rear-camera"}));
        QVERIFY(child<QLabel>(page, "label_resultView")->pixmap(Qt::ReturnByValue).isNull());
    }

    void openDisablesTheFileTabWhileItRuns()
    {
        FixtureDirectory dir;
        makeFourCameras(dir);
        handleCalib page;
        QStringList enabledDuringPrompt;
        bool notImportedDuringPrompt = false;
        // The first lambda matches the unit prompt by title. The second runs while that box is
        // open, which is in the middle of Open, and takes a snapshot of the page before pressing
        // Metric.
        auto peek = answerNextDialog(
            [](QWidget* dialog) { return dialog->windowTitle() == "Unit Selection"; },
            [&](QWidget* box) {
                enabledDuringPrompt = enabledInputs(page);
                notImportedDuringPrompt = HandleCalibAccess::notImported(page);
                // The cast assumes the matched dialog is a QMessageBox. Every button labelled
                // Metric is clicked.
                for (QAbstractButton* button : qobject_cast<QMessageBox*>(box)->buttons()) {
                    if (button->text() == "Metric") {
                        button->click();
                    }
                }
            });
        auto chooser = pagefixture::answerDirectoryChooser(dir.path());
        child<QPushButton>(page, "btn_open")->click();
        // Both handlers must have run; otherwise the snapshots would only hold their starting
        // values.
        QVERIFY(peek->answered && chooser->answered);
        QCOMPARE(enabledDuringPrompt, QStringList());
        // While Open runs the page counts as not imported, as well as having the tab disabled.
        QVERIFY(notImportedDuringPrompt);
        QCOMPARE(enabledInputs(page), kFileTabInputs);
    }

    void cancelBeforeAnyImportLeavesThePageNotImported()
    {
        handleCalib page;
        // On a fresh page, a cancelled Open leaves the page not imported and the directory field
        // empty.
        QVERIFY(pagefixture::openCancelled(page, Unit::Imperial));
        QVERIFY(HandleCalibAccess::notImported(page));
        QCOMPARE(enabledInputs(page), kFileTabInputs);
        QVERIFY(child<QLineEdit>(page, "lineEdit_directory")->text().isEmpty());
        // The guard Save and Calibrate run first refuses.
        QString warning;
        // Catches the next box titled "Warning" and records its text in warning, so
        // checkImported's message can be checked.
        auto box = pagefixture::answerMessageBox("Warning", QString(), &warning);
        // checkImported returns false and shows the given text when nothing has been imported.
        QVERIFY(!page.checkImported("No file imported!"));
        QVERIFY(box->answered);
        QCOMPARE(warning, QString("No file imported!"));
    }

    // The unit prompt reset the engine's size; the earlier one returns with the cameras it belongs to.
    void cancelAfterAnImportKeepsItUsable()
    {
        FixtureDirectory dir;
        makeFourCameras(dir);
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));

        // Here the Imperial answer comes from the cancelled Open. The engine's vehicle returns,
        // but the fields now use inches.
        QVERIFY(pagefixture::openCancelled(page, Unit::Imperial));

        QVERIFY(!HandleCalibAccess::notImported(page));
        QCOMPARE(enabledInputs(page), kFileTabInputs);
        // The engine still holds scene.xml's 300 x 700 cm.
        QCOMPARE(engineVehicle().s32Width, 300);
        QCOMPARE(engineVehicle().s32Length, 700);
        // The engine's centimetres are shown in inches: 300 / 2.54 = 118.11 and 700 / 2.54 =
        // 275.59.
        QCOMPARE(vehicleText(page), QString("118.11 x 275.59"));
        // lineEdit_innerW shows the length, just as the failed-parameter test maps it.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_innerW")->text(), QString("275.59"));
        QCOMPARE(child<QLineEdit>(page, "lineEdit_gridSize")->text(), QString("47.24"));
        QCOMPARE(child<QLineEdit>(page, "lineEdit_grids")->text(), QString("7.87"));
        QCOMPARE(child<QLabel>(page, "label_lengt_title")->text(), QString("Length(in):"));
        QCOMPARE(comboItems(page, "comboBox_leftView"), QStringList({"car_l.jpg"}));
        // Passes without a warning box, because the earlier import still counts.
        QVERIFY(page.checkImported("No file imported!"));
    }

    // The chooser can only name a directory that exists; it may be gone by the time it is read.
    // The refusal stands when the next Open is cancelled: the directory shown was never imported.
    void vanishedDirectoryIsRefused_data()
    {
        QTest::addColumn<bool>("importedBefore");
        QTest::newRow("first Open") << false;
        QTest::newRow("after an import") << true;
    }

    void vanishedDirectoryIsRefused()
    {
        QFETCH(bool, importedBefore);
        FixtureDirectory earlier;
        makeFourCameras(earlier);
        handleCalib page;
        if (importedBefore) {
            QVERIFY(pagefixture::open(page, Unit::Metric, earlier.path()));
        }
        // Held in a unique_ptr so the chooser's callback can destroy the directory after it is
        // chosen but before the page reads it.
        auto dir = std::make_unique<FixtureDirectory>();
        makeFourCameras(*dir);
        const QString path = dir->path();
        QString refusal;
        auto unitBox = pagefixture::answerUnitBox(Unit::Metric);
        // dir.reset() runs as the chooser is answered, so the path the page gets no longer exists.
        auto chooser = pagefixture::answerDirectoryChooser(path, [&dir] { dir.reset(); });
        auto box = pagefixture::answerMessageBox("Warning", QString(), &refusal);
        child<QPushButton>(page, "btn_open")->click();
        QVERIFY(unitBox->answered && chooser->answered && box->answered);
        QCOMPARE(refusal, QString("This directory is incorrect!\nLack of pictures!"));
        QVERIFY(HandleCalibAccess::notImported(page));
        // The field shows the refused path even though nothing was imported from it.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_directory")->text(), path);
        QCOMPARE(enabledInputs(page), kFileTabInputs);

        // Unlike in cancelAfterAnImportKeepsItUsable, the cancelled Open brings nothing back here,
        // even in the "after an import" row. The guard still refuses.
        QVERIFY(pagefixture::openCancelled(page, Unit::Metric));
        QVERIFY(HandleCalibAccess::notImported(page));
        QString warning;
        auto guard = pagefixture::answerMessageBox("Warning", QString(), &warning);
        QVERIFY(!page.checkImported("No file imported!"));
        QVERIFY(guard->answered);
        QCOMPARE(warning, QString("No file imported!"));
    }

    // A parameter file that does not read gives the engine's defaults, as any unreadable file
    // does, and the fields show what the engine then holds, whatever the Open before held.
    void failedParameterFileLeavesFieldsAndEngineAgreeing_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("adjustCamera");
        QTest::newRow("metric, left camera") << int(Unit::Metric) << int(SV_ENUM_CAMERA_LEFT);
        QTest::newRow("imperial, back camera") << int(Unit::Imperial) << int(SV_ENUM_CAMERA_BACK);
    }

    void failedParameterFileLeavesFieldsAndEngineAgreeing()
    {
        QFETCH(int, unit);
        QFETCH(int, adjustCamera);
        FixtureDirectory good;
        makeFourCameras(good);
        FixtureDirectory damaged;
        for (int channel = 0; channel < 4; ++channel) {
            QVERIFY(damaged.addPlainPicture(pagefixture::pictureName("car", channel)));
        }
        QFile scene(good.filePath("scene.xml"));
        QVERIFY(scene.open(QIODevice::ReadOnly));
        const QByteArray content = scene.readAll();
        // Only the first half of scene.xml's bytes are written, so this parameter file does not
        // read.
        QVERIFY(damaged.addFile("caliresult.xml", content.left(content.size() / 2)));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, good.path()));
        // The Adjust camera is chosen under the good import, so its edits hold scene values before
        // the second Open replaces them.
        child<QComboBox>(page, "comboBox_adjustView")->setCurrentIndex(adjustCamera);

        QVERIFY(pagefixture::open(page, Unit(unit), damaged.path()));

        QVERIFY(!HandleCalibAccess::notImported(page));
        const SV_VEHICLE_SIZE_S vehicle = engineVehicle();
        QCOMPARE(vehicle.s32Width, 280);
        QCOMPARE(vehicle.s32Length, 660);
        const int32_t unitType = HandleCalibAccess::unitType(page);
        // Width and innerH both show the vehicle width, and length and innerW both show its
        // length. Each is formatted by unitRules::lengthText in the page's unit type.
        for (const auto& [name, cm] : std::vector<std::pair<QString, int32_t>>{{"lineEdit_width", vehicle.s32Width},
                                                                               {"lineEdit_innerH", vehicle.s32Width},
                                                                               {"lineEdit_length", vehicle.s32Length},
                                                                               {"lineEdit_innerW", vehicle.s32Length}}) {
            QVERIFY2(child<QLineEdit>(page, name)->text() == unitRules::lengthText(cm, unitType), qPrintable(name));
        }
        // SV_s32GetCameraParam takes the channel through a pointer, so it needs a variable.
        int32_t channel = adjustCamera;
        SV_CAMERA_PARAM_S block{};
        QCOMPARE(SV_s32GetCameraParam(&channel, &block), 0);
        // The block's ten values must match both the Adjust edits' text and the page's stored
        // defaults for that camera.
        const std::array<double, 10> values = adjustSteps::blockValues(block);
        for (int id = 0; id < 10; ++id) {
            QCOMPARE(HandleCalibAccess::adjustEdits(page)[id]->text(), adjustSteps::valueText(values[id]));
            QCOMPARE(HandleCalibAccess::defaultParams(page)[adjustCamera][id], values[id]);
        }
        // The defaults differ from the scene's own camera values, so edits left over from the good
        // import would be caught.
        QVERIFY(values != adjustSteps::blockValues(pagefixture::scene().cameras[adjustCamera]));
    }

    void pictureChangeClearsOnlyThatCamerasPoints_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("left") << int(SV_ENUM_CAMERA_LEFT);
        QTest::newRow("right") << int(SV_ENUM_CAMERA_RIGHT);
        QTest::newRow("front") << int(SV_ENUM_CAMERA_FRONT);
        QTest::newRow("back") << int(SV_ENUM_CAMERA_BACK);
    }

    void pictureChangeClearsOnlyThatCamerasPoints()
    {
        QFETCH(int, channel);
        FixtureDirectory dir;
        makeFourCameras(dir);
        // Only this channel gets a second picture, at 80 x 45, so it can be told apart from the 64
        // x 36 car pictures.
        QVERIFY(dir.addPlainPicture(pagefixture::pictureName("another", channel), cv::Scalar(9, 9, 9), QSize(80, 45)));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        // "another" sorts before "car", so the car picture is the current one after Open.
        QCOMPARE(engineSize(channel), QSize(64, 36));
        setAllPoints(page, 5.0f);

        // Changing the picture reloads that channel in the engine and clears only its points to 0.
        // The other views keep 5.
        child<QComboBox>(page, kCameraCombos[channel])->setCurrentText(pagefixture::pictureName("another", channel));

        QCOMPARE(engineSize(channel), QSize(80, 45));
        for (int view = 0; view < 4; ++view) {
            QVERIFY2(viewPointsAre(page, view, view == channel ? 0.0f : 5.0f), qPrintable(QString::number(view)));
        }
        QVERIFY(!HandleCalibAccess::svmPixmap(page).isNull());
    }

    void configurationChangeReadsTheFileAndKeepsThePoints()
    {
        FixtureDirectory dir;
        makeFourCameras(dir);
        // "a_defaults.xml" sorts before "scene.xml", so scene.xml is current after Open and sets
        // 300 x 700.
        QVERIFY(dir.addFile("a_defaults.xml", "not a parameter file"));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        QCOMPARE(vehicleText(page), QString("300.00 x 700.00"));
        setAllPoints(page, 5.0f);

        // Choosing a file that does not read puts the engine's defaults into both engine and
        // fields. The points and the loaded pictures stay.
        child<QComboBox>(page, "comboBox_configure")->setCurrentText("a_defaults.xml");

        QCOMPARE(vehicleText(page), QString("280.00 x 660.00"));
        QCOMPARE(engineVehicle().s32Length, 660);
        for (int view = 0; view < 4; ++view) {
            QVERIFY(viewPointsAre(page, view, 5.0f));
        }
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_LEFT) != nullptr);
    }

    // Before any Open the page counts as not imported. Adding the first item makes it current,
    // which fires the change handler, but the handler neither loads the picture nor clears point
    // [0][0][0].
    void comboHandlersWaitForAnImport()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addPlainPicture("a_l.jpg"));
        handleCalib page;
        // The list is filled by hand, so the handler would have a file to load if it did not wait
        // for an import.
        HandleCalibAccess::leftPictures(page) = QStringList{dir.filePath("a_l.jpg")};
        HandleCalibAccess::calibPoints(page)[0][0][0] = 5.0f;
        child<QComboBox>(page, "comboBox_leftView")->addItem("a_l.jpg");
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_LEFT) == nullptr);
        QCOMPARE(HandleCalibAccess::calibPoints(page)[0][0][0], 5.0f);
    }

    void copyDirectoryCopiesTheTree()
    {
        FixtureDirectory source;
        QVERIFY(source.addFile("top.txt", "1"));
        QVERIFY(source.addSubdirectory("a/b"));
        QVERIFY(source.addFile("a/b/deep.txt", "22"));
        FixtureDirectory target;
        handleCalib page;
        // Files and nested subdirectories are both copied, as the sizes of 1 and 2 bytes show.
        QVERIFY(page.copyDirectory(source.path(), target.path()));
        QCOMPARE(QFileInfo(target.filePath("top.txt")).size(), 1);
        QCOMPARE(QFileInfo(target.filePath("a/b/deep.txt")).size(), 2);
        // A source that does not exist gives false.
        QVERIFY(!page.copyDirectory(source.filePath("missing"), target.path()));
    }

    void currentViewFilePathNeedsAPicture()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addPlainPicture("car_r.jpg"));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        auto* view = child<QComboBox>(page, "comboBox_view");
        auto* result = child<QLabel>(page, "label_resultView");
        result->setText("shown");
        // The view combo's current camera has no picture, so the path is empty. This call is also
        // what clears the result label's text.
        QCOMPARE(page.currentViewFilePath(), QString());
        QCOMPARE(result->text(), QString());
        // The view combo's index equals the engine channel, so the right camera gives its
        // picture's path.
        view->setCurrentIndex(SV_ENUM_CAMERA_RIGHT);
        QCOMPARE(page.currentViewFilePath(), dir.filePath("car_r.jpg"));
    }

    void matchLastFieldMatchesTheWholeField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // Fields are split at ':'; only the last one is tested, and the pattern must match all of
        // it.
        QTest::newRow("last of three") << "a:b:12" << "\\d+" << true;
        QTest::newRow("whole field only") << "a:b:12x" << "\\d+" << false;
        QTest::newRow("no colon") << "12" << "\\d+" << true;
        // An empty pattern matches an empty last field.
        QTest::newRow("empty last field") << "a:" << "" << true;
        // Matching is case sensitive.
        QTest::newRow("case matters") << "x:ABC" << "abc" << false;
    }

    void matchLastFieldMatchesTheWholeField()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(handleCalib::matchLastField(text, pattern), matches);
    }

    void reloadIfIdleWaitsForAnImport()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addPlainPicture("car_l.jpg"));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        // Frees the engine's pictures so that a reload, or its absence, shows in
        // SV_GetCameraImage.
        SV_FreeImages();
        HandleCalibAccess::notImported(page) = true;
        // With notImported set, reloadIfIdle does nothing; once it is cleared, the call loads the
        // pictures again.
        page.reloadIfIdle();
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_LEFT) == nullptr);
        HandleCalibAccess::notImported(page) = false;
        page.reloadIfIdle();
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_LEFT) != nullptr);
    }
};

// Supplies main for this test class.
SV_PAGE_TEST_MAIN(PageImportTest)
#include "page_import_test.moc"
