// Save on the page: the export folder and its files, the boxes and the cursor, failed
// exports that take back only what they wrote, the unsaved prompt in Open and on close,
// and an export that opens again with the same values.
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>
#include <QtTest>

#include <cstring>

#include <opencv2/imgcodecs.hpp>

#include "calibrationToolMainWindow.h"
#include "handleCalib.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_engine.h"

using pagefixture::child;
using pagefixture::FixtureDirectory;
using pagefixture::Unit;

namespace {

// The three result texts are compared whole, leading and trailing newlines and spaces included,
// against what the Information and failure boxes show.
const QString kSucceeded = "\nSaved Succeed!  \n";
const QString kFailed = "\nSaved Failed!  \n";
const QString kXmlFailed = "\nSaved xml file failed!\n";
// Every export folder must hold copies of these four pictures, and each copy must match its source
// byte for byte.
const QStringList kPictures = {"car_b.jpg", "car_f.jpg", "car_l.jpg", "car_r.jpg"};
// Long enough for the click to reach the export under the sanitizers.
constexpr int kSecondsCovered = 20;

// Each channel gets its own colour (the first component is 20 times the channel), so a copy of the
// wrong picture cannot pass the byte comparison. A failed QVERIFY here returns from this helper
// only, so callers should check the result afterwards.
void makeFourCameras(FixtureDirectory& dir)
{
    for (int channel = 0; channel < 4; ++channel) {
        QVERIFY(dir.addPlainPicture(pagefixture::pictureName("car", channel), cv::Scalar(20 * channel, 90, 160)));
    }
    QVERIFY(dir.addParameterFile("scene.xml"));
}

// An unreadable or missing file gives an empty array, so it compares equal to an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries are listed too, so nothing a Save leaves behind escapes the check;
// name order lets results be compared with fixed lists.
QStringList entries(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                     QDir::Name);
}

// The folder names a Save may give during the next seconds.
QStringList comingFolderNames()
{
    // Starting now and stepping one second at a time, kSecondsCovered names are produced: a start
    // at 12:00:00 gives import…120000 through import…120019. The C locale keeps the digits ASCII
    // whatever the system locale is, and the fixed width makes name order equal time order.
    QStringList names;
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < kSecondsCovered; ++second) {
        names << "import" + QLocale::c().toString(now.addSecs(second), "yyyyMMddhhmmss");
    }
    return names;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the whole buffer was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool isPrompt(QWidget* dialog)
{
    auto* box = qobject_cast<QMessageBox*>(dialog);
    // The prompt is told apart from other message boxes by its exact text only.
    return box != nullptr && box->text() == "Not saved yet, do it now?";
}

// The prompt answered by its button, or by Escape when `button` is empty; `buttons`
// gets its title and icon, its buttons (in no set order) and its Escape button.
std::shared_ptr<DialogWait> answerPrompt(const QString& button, QStringList* buttons = nullptr)
{
    return answerNextDialog(isPrompt, [button, buttons](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (buttons != nullptr) {
            *buttons << box->windowTitle() + ":" + QString::number(box->icon());
            for (QAbstractButton* shown : box->buttons()) {
                *buttons << shown->text() + ":" + QString::number(box->buttonRole(shown));
            }
            *buttons << "Escape:" + box->escapeButton()->text();
        }
        // Escape is sent to the box itself, which answers with its escape button.
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Every button whose text matches is clicked; if none matches, no button is clicked here.
        for (QAbstractButton* shown : box->buttons()) {
            if (shown->text() == button) {
                shown->click();
            }
        }
    });
}

QString onlyExportFolder(const QString& directory)
{
    const QStringList folders = QDir(directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The result is empty both when nothing was written and when more than one folder exists, so
    // isEmpty() means "not exactly one export".
    return folders.size() == 1 ? directory + "/" + folders.first() : QString();
}

SV_CAMERA_PARAM_S cameraBlock(int32_t channel)
{
    SV_CAMERA_PARAM_S block;
    // The block is zeroed first so that two reads of equal values also agree in their padding,
    // which makes memcmp between blocks meaningful.
    std::memset(&block, 0, sizeof block);
    // The engine takes the channel by pointer, hence the by-value parameter.
    SV_s32GetCameraParam(&channel, &block);
    return block;
}

void setCameraBlock(int32_t channel, const SV_CAMERA_PARAM_S& block)
{
    QCOMPARE(SV_s32SetCameraParam(&channel, &block), 0);
}

// What a calibration or an adjustment leaves behind.
void markModified(handleCalib& page)
{
    // The flag is set directly, without running a calibration.
    HandleCalibAccess::modified(page) = true;
}

// Four pictures opened on a page whose results are not saved yet, and a directory to save into.
struct UnsavedPage {
    // The declaration order matters: the structured bindings in the tests take these four members
    // in this order, and the page is destroyed before both directories.
    FixtureDirectory pictures;
    FixtureDirectory target;
    handleCalib page;
    bool opened = false;

    UnsavedPage()
    {
        makeFourCameras(pictures);
        // opened stays false when Open fails; every test checks it before going on.
        opened = pagefixture::open(page, Unit::Metric, pictures.path());
        markModified(page);
    }
};

}  // namespace

class PageExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A closed main window must not end the event loops of the tests after it.
        qApp->setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        // Runs before each test, so a camera block changed in one test cannot reach the next.
        SV_s32DeinitParam();
    }

    void saveWritesOneTimeStampedFolder_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("chosen without a slash") << "";
        // A trailing slash on the chosen path must still give a single folder directly inside
        // target.
        QTest::newRow("chosen with a slash") << "/";
    }

    void saveWritesOneTimeStampedFolder()
    {
        QFETCH(QString, suffix);
        UnsavedPage unsaved;
        auto& [pictures, target, page, opened] = unsaved;
        QVERIFY(opened);

        QString chooserTitle;
        Qt::CursorShape cursorInChooser = Qt::ArrowCursor;
        Qt::CursorShape cursorInBox = Qt::ArrowCursor;
        auto peek = answerNextDialog(
            [](QWidget* dialog) { return dialog->windowTitle() == "Save As"; },
            [&](QWidget* chooser) {
                chooserTitle = chooser->windowTitle();
                // The wait cursor must already be set while the chooser is open, not only during
                // writing.
                cursorInChooser = QApplication::overrideCursor()->shape();
                // Qt's own file dialog names its file name field fileNameEdit.
                chooser->findChild<QLineEdit*>("fileNameEdit")->setText(target.path() + suffix);
                static_cast<QDialog*>(chooser)->accept();
            });
        QString result;
        auto box = answerNextDialog(
            [](QWidget* dialog) { return dialog->windowTitle() == "Information"; },
            [&](QWidget* dialog) {
                cursorInBox = QApplication::overrideCursor()->shape();
                result = qobject_cast<QMessageBox*>(dialog)->text();
                // The first button dismisses the box so that Save can return.
                qobject_cast<QMessageBox*>(dialog)->buttons().first()->click();
            });
        // The folder stamp has whole seconds only. A Save at 12:00:00.700 is stamped 120000, which
        // parses as 12:00:00.000 and is earlier than a `before` taken at 12:00:00.500; going back
        // 1000 ms covers that.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        // The click runs the whole Save, modal dialogs included, before returning; the waits armed
        // above answer them.
        child<QPushButton>(page, "btn_save")->click();
        const QDateTime after = QDateTime::currentDateTime();

        QVERIFY(peek->answered && box->answered);
        QCOMPARE(chooserTitle, QString("Save As"));
        QCOMPARE(cursorInChooser, Qt::WaitCursor);
        QCOMPARE(cursorInBox, Qt::WaitCursor);
        // The override cursor must be popped again once the box is closed.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(result, kSucceeded);
        // Only a successful Save clears the unsaved flag.
        QVERIFY(!HandleCalibAccess::modified(page));

        const QStringList folders = entries(target.path());
        QCOMPARE(folders.size(), 1);
        const QRegularExpressionMatch name = QRegularExpression("^import(\\d{14})$").match(folders.first());
        QVERIFY2(name.hasMatch(), qPrintable(folders.first()));
        const QString stamp = name.captured(1);
        const QDateTime when = QDateTime::fromString(stamp, "yyyyMMddhhmmss");
        QVERIFY(when >= before && when <= after);
        const QString folder = target.filePath(folders.first());
        // In name order the folder holds the parameter file, the four picture copies, and the
        // mosaic named after the folder.
        QCOMPARE(entries(folder),
                 QStringList({"caliresult" + stamp + ".xml", "car_b.jpg", "car_f.jpg", "car_l.jpg", "car_r.jpg",
                              "import" + stamp + ".jpg"}));
        for (const QString& picture : kPictures) {
            QCOMPARE(fileBytes(folder + "/" + picture), fileBytes(pictures.filePath(picture)));
        }
    }

    void saveBeforeOpenWarnsAndOpensNoChooser()
    {
        handleCalib page;
        QString warning;
        auto box = pagefixture::answerMessageBox("Warning", QString(), &warning);
        auto chooser = pagefixture::answerChooserTitled("Save As", QString());
        child<QPushButton>(page, "btn_save")->click();
        // Both waits are cancelled after the click; the chooser's answered flag then tells whether
        // a Save As dialog ever appeared.
        box->cancel();
        chooser->cancel();
        QVERIFY(box->answered);
        QCOMPARE(warning, QString("No file imported!"));
        QVERIFY(!chooser->answered);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void cancelledChooserWritesNothing()
    {
        UnsavedPage unsaved;
        auto& [pictures, target, page, opened] = unsaved;
        QVERIFY(opened);
        // An empty path cancels the chooser, and the empty list means no result box was shown; the
        // results stay unsaved.
        QCOMPARE(pagefixture::save(page, QString()), QStringList());
        QVERIFY(HandleCalibAccess::modified(page));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void promptBeforeOpen_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("saveTo");  // "" cancels Save's chooser
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("openGoesOn");
        // Only Yes followed by a completed Save, or No, lets Open go on. Cancle and Escape stop
        // it, and so does a Yes whose Save chooser is cancelled.
        QTest::newRow("Yes") << "Yes" << "target" << true << true;
        QTest::newRow("Yes, Save cancelled") << "Yes" << "" << false << false;
        QTest::newRow("No") << "No" << "" << false << true;
        QTest::newRow("Cancle") << "Cancle" << "" << false << false;
        QTest::newRow("Escape") << "" << "" << false << false;
    }

    void promptBeforeOpen()
    {
        QFETCH(QString, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, saved);
        QFETCH(bool, openGoesOn);
        UnsavedPage unsaved;
        auto& [first, target, page, opened] = unsaved;
        QVERIFY(opened);
        FixtureDirectory second;
        QVERIFY(second.addPlainPicture("other_f.jpg"));
        // Taken before the click so that a stopped Open can be shown to have left the front block
        // untouched.
        const SV_CAMERA_PARAM_S frontBefore = cameraBlock(SV_ENUM_CAMERA_FRONT);

        QStringList buttons;
        // All waits are armed before the click, because the prompt, Save and Open dialogs all run
        // one after another inside it.
        auto prompt = answerPrompt(answer, &buttons);
        auto saveChooser = pagefixture::answerChooserTitled("Save As", saveTo.isEmpty() ? QString() : target.path());
        QString result;
        auto resultBox = pagefixture::answerMessageBox("Information", QString(), &result);
        auto unitBox = pagefixture::answerUnitBox(Unit::Metric);
        auto openChooser = pagefixture::answerChooserTitled("Open Directory", second.path());
        child<QPushButton>(page, "btn_open")->click();
        for (const auto& wait : {prompt, saveChooser, resultBox, unitBox, openChooser}) {
            wait->cancel();
        }

        QVERIFY(prompt->answered);
        QCOMPARE(buttons.takeFirst(), "Warning:" + QString::number(QMessageBox::Warning));
        QCOMPARE(buttons.takeLast(), QString("Escape:Cancle"));
        // Sorting gives Cancle, No, Yes whatever order the box lists them in.
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancle:" + QString::number(QMessageBox::RejectRole),
                                       "No:" + QString::number(QMessageBox::NoRole),
                                       "Yes:" + QString::number(QMessageBox::YesRole)}));
        QCOMPARE(saveChooser->answered, answer == "Yes");
        QCOMPARE(resultBox->answered, saved);
        // An export folder exists exactly when the result box reported a Save.
        QCOMPARE(onlyExportFolder(target.path()).isEmpty(), !saved);
        if (saved) {
            QCOMPARE(result, kSucceeded);
        }
        QCOMPARE(unitBox->answered, openGoesOn);
        QCOMPARE(openChooser->answered, openGoesOn);
        // The directory field shows the second directory only when Open went on.
        QCOMPARE(child<QLineEdit>(page, "lineEdit_directory")->text(), openGoesOn ? second.path() : first.path());
        // Open clears `modified`; an Open that stopped keeps the results and the flag.
        QCOMPARE(HandleCalibAccess::modified(page), !openGoesOn);
        if (!openGoesOn) {
            const SV_CAMERA_PARAM_S frontAfter = cameraBlock(SV_ENUM_CAMERA_FRONT);
            // A byte comparison is valid because cameraBlock zeroes each block before reading it.
            QVERIFY(std::memcmp(&frontBefore, &frontAfter, sizeof frontBefore) == 0);
            QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_FRONT) != nullptr);
        }
    }

    void promptOnlyWhileModified()
    {
        UnsavedPage unsaved;
        auto& [pictures, target, page, opened] = unsaved;
        QVERIFY(opened);
        // The successful Save clears the flag, so the reopen that follows must not prompt.
        QCOMPARE(pagefixture::save(page, target.path()), QStringList{kSucceeded});
        // pagefixture::open fails when any other dialog, such as the prompt, shows up.
        QVERIFY(pagefixture::open(page, Unit::Metric, pictures.path()));
        // No prompt wait is armed here, so askSaveChanges must return true without showing the
        // prompt.
        QVERIFY(page.askSaveChanges());
    }

    void closingTheWindowAsks_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("byWindowSystem");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("saveTo");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        // Rows without unsaved results expect no prompt. No closes without saving, Yes closes only
        // after a completed Save, and Cancle, Escape or a cancelled Save chooser keep the window
        // open.
        QTest::newRow("saved results, close button") << false << false << "" << "" << true << false;
        QTest::newRow("Cancle, close button") << true << false << "Cancle" << "" << false << false;
        QTest::newRow("Cancle, window system") << true << true << "Cancle" << "" << false << false;
        QTest::newRow("Escape, window system") << true << true << "" << "" << false << false;
        QTest::newRow("No, window system") << true << true << "No" << "" << true << false;
        QTest::newRow("Yes, close button") << true << false << "Yes" << "target" << true << true;
        QTest::newRow("Yes, Save cancelled") << true << false << "Yes" << "" << false << false;
    }

    void closingTheWindowAsks()
    {
        QFETCH(bool, modified);
        QFETCH(bool, byWindowSystem);
        QFETCH(QString, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        FixtureDirectory pictures;
        makeFourCameras(pictures);
        FixtureDirectory target;
        pagefixture::ShownMainWindow shown;
        QVERIFY(pagefixture::open(shown.page(), Unit::Metric, pictures.path()));
        HandleCalibAccess::modified(shown.page()) = modified;

        auto prompt = answerPrompt(answer);
        auto saveChooser = pagefixture::answerChooserTitled("Save As", saveTo.isEmpty() ? QString() : target.path());
        auto resultBox = pagefixture::answerMessageBox("Information");
        if (byWindowSystem) {
            // Closing the native window handle takes the window system's route to the close event,
            // not the close button's.
            shown.window().windowHandle()->close();
        } else {
            child<QPushButton>(shown.window(), "btn_close")->click();
        }
        for (const auto& wait : {prompt, saveChooser, resultBox}) {
            wait->cancel();
        }

        QCOMPARE(prompt->answered, modified);
        QCOMPARE(shown.window().isVisible(), !closed);
        QCOMPARE(onlyExportFolder(target.path()).isEmpty(), !saved);
        // Only a completed Save clears the flag; every other answer keeps it as it was set.
        QCOMPARE(HandleCalibAccess::modified(shown.page()), modified && !saved);
    }

    void pageCloseEventAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("No") << "No" << true;
        QTest::newRow("Cancle") << "Cancle" << false;
    }

    void pageCloseEventAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        handleCalib page;
        markModified(page);
        auto prompt = answerPrompt(answer);
        // A QCloseEvent starts out accepted, so a false result means the page ignored it after
        // Cancle.
        QCloseEvent event;
        // Sent to the page alone, with no main window, so the page's own close handling is what
        // answers.
        QApplication::sendEvent(&page, &event);
        prompt->cancel();
        QVERIFY(prompt->answered);
        QCOMPARE(event.isAccepted(), accepted);
    }

    // A second Save within the same second writes into the first one's folder.
    void failedExportIntoAnEarlierFolderLeavesItAlone_data()
    {
        QTest::addColumn<QString>("inTheWay");
        QTest::newRow("mosaic cannot be written") << "mosaic";
        QTest::newRow("picture copy fails") << "picture";
    }

    void failedExportIntoAnEarlierFolderLeavesItAlone()
    {
        QFETCH(QString, inTheWay);
        UnsavedPage unsaved;
        auto& [pictures, target, page, opened] = unsaved;
        QVERIFY(opened);
        // The folder name depends on the clock's second, so every name Save could pick in the next
        // kSecondsCovered seconds is created beforehand with earlier contents. Whichever second
        // the Save runs in, its folder already exists.
        const QStringList folders = comingFolderNames();
        for (const QString& name : folders) {
            const QString folder = target.filePath(name);
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(writeFile(folder + "/notes.txt", "operator notes"));
            // The earlier parameter file carries the same stamp as the one Save would write, so it
            // must come through the failure unchanged.
            QVERIFY(writeFile(folder + "/caliresult" + name.right(14) + ".xml", "earlier parameter file"));
            if (inTheWay == "mosaic") {
                // A directory sitting at the mosaic's path makes writing the mosaic fail.
                QVERIFY(QDir().mkpath(folder + "/" + name + ".jpg"));
            } else {
                // A file already at car_l.jpg makes copying the left picture fail.
                QVERIFY(writeFile(folder + "/car_l.jpg", "another left picture"));
            }
        }

        QCOMPARE(pagefixture::save(page, target.path()), QStringList{kFailed});

        QVERIFY(HandleCalibAccess::modified(page));
        // No folder may be added or removed; comparing with the generated list works because its
        // names are already in name order.
        QCOMPARE(entries(target.path()), folders);
        for (const QString& name : folders) {
            const QString folder = target.filePath(name);
            const QString blocker = inTheWay == "mosaic" ? name + ".jpg" : "car_l.jpg";
            // Exactly the three earlier entries remain: nothing the failed Save wrote is left, and
            // nothing that was there before is lost.
            QCOMPARE(entries(folder), QStringList({"caliresult" + name.right(14) + ".xml", blocker, "notes.txt"}));
            QCOMPARE(fileBytes(folder + "/notes.txt"), QByteArray("operator notes"));
            QCOMPARE(fileBytes(folder + "/caliresult" + name.right(14) + ".xml"), QByteArray("earlier parameter file"));
        }
    }

    void blockThatWouldNotReadBackFailsWithTheBox()
    {
        UnsavedPage unsaved;
        auto& [pictures, target, page, opened] = unsaved;
        QVERIFY(opened);
        SV_CAMERA_PARAM_S front = cameraBlock(SV_ENUM_CAMERA_FRONT);
        // With K[0] negative, Save must show the xml failure box followed by the general failure
        // box and leave target empty.
        front.K[0] = -1.0;
        setCameraBlock(SV_ENUM_CAMERA_FRONT, front);

        QCOMPARE(pagefixture::save(page, target.path()), QStringList({kXmlFailed, kFailed}));

        QCOMPARE(entries(target.path()), QStringList());
        QVERIFY(HandleCalibAccess::modified(page));
    }

    void removeFolderTreeLeavesLinkTargetsAlone()
    {
        FixtureDirectory outside;
        QVERIFY(outside.addFile("kept.jpg", "kept"));
        QVERIFY(outside.addSubdirectory("inner"));
        QVERIFY(outside.addFile("inner/kept.xml", "kept"));
        FixtureDirectory target;
        const QString folder = target.filePath("import20240305170809");
        QVERIFY(QDir().mkpath(folder + "/sub"));
        QVERIFY(writeFile(folder + "/a.jpg", "a"));
        // A link to a whole directory sits inside a subfolder, and a file link sits at the top
        // level. Removing the tree must remove the links themselves and leave what they point to
        // alone.
        QVERIFY(QFile::link(outside.path(), folder + "/sub/folderLink"));
        QVERIFY(QFile::link(outside.filePath("kept.jpg"), folder + "/fileLink"));
        handleCalib page;

        QVERIFY(page.removeFolderTree(folder));

        QCOMPARE(entries(target.path()), QStringList());
        QCOMPARE(entries(outside.path()), QStringList({"inner", "kept.jpg"}));
        QCOMPARE(fileBytes(outside.filePath("inner/kept.xml")), QByteArray("kept"));
        // An empty path counts as failure, while a path that does not exist counts as success.
        QVERIFY(!page.removeFolderTree(QString()));
        QVERIFY(page.removeFolderTree(target.filePath("missing")));
    }

    // The opened export must carry the saved values, not the defaults or the first directory's.
    void savedExportOpensWithTheSameValues()
    {
        FixtureDirectory pictures;
        QVERIFY(pictures.addScenePictures());
        QVERIFY(pictures.addParameterFile("scene.xml"));
        FixtureDirectory target;
        pagefixture::ShownMainWindow shown;
        handleCalib& page = shown.page();
        QVERIFY(pagefixture::open(page, Unit::Metric, pictures.path()));
        SV_CAMERA_PARAM_S front = cameraBlock(SV_ENUM_CAMERA_FRONT);
        // These values have many significant digits, a tiny increment, a fraction with no exact
        // binary form, and an exact zero. A text round trip with too few digits would change them
        // and fail the memcmp below.
        front.K[2] += 0.1234567890123;
        front.Rotate[1] += 1e-13;
        front.Translate[0] = -0.1 / 3.0;
        front.Distortion[3] = 0.0;
        setCameraBlock(SV_ENUM_CAMERA_FRONT, front);
        // All four blocks are taken after the change, so the expected values include the edited
        // front block.
        SV_CAMERA_PARAM_S saved[4];
        for (int32_t channel = 0; channel < 4; ++channel) {
            saved[channel] = cameraBlock(channel);
        }
        SV_VEHICLE_SIZE_S savedVehicle{};
        QCOMPARE(SV_s32GetVehicleSize(&savedVehicle), 0);
        // The mosaic shown on the page is captured before Save so it can be compared pixel by
        // pixel with the written picture.
        const QImage shownMosaic = HandleCalibAccess::svmPixmap(page).toImage();
        markModified(page);

        QCOMPARE(pagefixture::save(page, target.path()), QStringList{kSucceeded});
        const QString folder = onlyExportFolder(target.path());
        QVERIFY(!folder.isEmpty());

        const QString folderName = QFileInfo(folder).fileName();
        const cv::Mat written = cv::imread((folder + "/" + folderName + ".jpg").toStdString());
        QCOMPARE(written.cols, 640);
        QCOMPARE(written.rows, 1080);
        const pagefixture::PixelComparison mosaic = pagefixture::compareWithPicture(shownMosaic, written);
        // More than 10000 compared pixels keeps a zero mismatch count from passing on an almost
        // empty comparison.
        QVERIFY2(mosaic.compared > 10000, qPrintable(QString::number(mosaic.compared)));
        QCOMPARE(mosaic.mismatched, 0);

        // Clearing the engine means every value read after the reopen must have come from the
        // export folder.
        SV_s32DeinitParam();
        QVERIFY(pagefixture::open(page, Unit::Metric, folder));
        // The export's own caliresult file must be the only parameter file found in the reopened
        // folder.
        QCOMPARE(HandleCalibAccess::xmlFiles(page), QStringList{folder + "/caliresult" + folderName.right(14) + ".xml"});
        for (int32_t channel = 0; channel < 4; ++channel) {
            const SV_CAMERA_PARAM_S reopened = cameraBlock(channel);
            QVERIFY2(std::memcmp(&saved[channel], &reopened, sizeof reopened) == 0, qPrintable(QString::number(channel)));
            QVERIFY(SV_GetCameraImage(channel) != nullptr);
        }
        SV_VEHICLE_SIZE_S reopenedVehicle{};
        QCOMPARE(SV_s32GetVehicleSize(&reopenedVehicle), 0);
        QCOMPARE(reopenedVehicle.s32Width, savedVehicle.s32Width);
        QCOMPARE(reopenedVehicle.s32Length, savedVehicle.s32Length);
        // The vehicle size must also equal the scene's value, so the round trip carried real
        // values and not zeros on both sides.
        QCOMPARE(savedVehicle.s32Width, pagefixture::scene().vehicle.s32Width);
    }
};

SV_PAGE_TEST_MAIN(PageExportTest)
#include "page_export_test.moc"
