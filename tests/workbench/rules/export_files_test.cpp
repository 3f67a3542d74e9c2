// The export's file work without a page: names, writing, checking, and taking back
// exactly what a failed export wrote.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include "exportFiles.h"
#include "sv_engine.h"

namespace {

// The one moment every name test uses, so each expected file and folder name carries the same
// fourteen-digit stamp, from year down to second.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(17, 8, 9));

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fails the running test when the file cannot be opened for writing or not every byte is written.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// QDir::mkpath creates any missing parents and also succeeds when the folder already exists.
void makeDir(const QString& path)
{
    QVERIFY(QDir().mkpath(path));
}

void symlink(const QString& target, const QString& link)
{
    QVERIFY(QFile::link(target, link));
}

// Expects the engine to accept a parameter file that does not exist; callers use this to start
// from the engine's default parameters.
void useDefaultParameters()
{
    QCOMPARE(SV_s32InitParam("/nonexistent/empty.xml"), 0);
}

// Reads the front camera's parameter block, changes only K[0], and writes the block back, so every
// other field keeps its current value.
void setFx(double fx)
{
    const int32_t ch = SV_ENUM_CAMERA_FRONT;
    SV_CAMERA_PARAM_S block{};
    QCOMPARE(SV_s32GetCameraParam(&ch, &block), 0);
    block.K[0] = fx;
    QCOMPARE(SV_s32SetCameraParam(&ch, &block), 0);
}

// A picture of 1080 rows by 640 columns in one flat colour. After JPEG it decodes close to the
// original, which the mosaic test checks with a tolerance of 2.
cv::Mat mosaic()
{
    return cv::Mat(1080, 640, CV_8UC3, cv::Scalar(30, 90, 200));
}

}  // namespace

// Tests the export's file steps one by one in temporary folders: names, folder creation, writing
// the parameter file, picture copies and the mosaic, tree removal, and the restore after a failed
// export.
class ExportFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // A slash at the end of the directory is not doubled. A root directory gets the folder
    // straight under it, and a question mark in the path is kept as it stands.
    void namesCarryOneTimeStamp_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no slash at the end") << "/home/op/runs" << "/home/op/runs/import20240305170809";
        QTest::newRow("slash at the end") << "/home/op/runs/" << "/home/op/runs/import20240305170809";
        QTest::newRow("file system root") << "/" << "/import20240305170809";
        QTest::newRow("drive root") << "C:/" << "C:/import20240305170809";
        QTest::newRow("question mark") << "/tmp/a?b" << "/tmp/a?b/import20240305170809";
    }

    void namesCarryOneTimeStamp()
    {
        QFETCH(QString, directory);
        QFETCH(QString, folder);
        // All four names share the stamp of kWhen. The picture copy keeps only the source's file
        // name and drops its folder, even one with a space in it.
        QCOMPARE(exportFiles::exportFolderPath(directory, kWhen), folder);
        QCOMPARE(exportFiles::paramFilePath(folder), folder + "/caliresult20240305170809.xml");
        QCOMPARE(exportFiles::mosaicFilePath(folder), folder + "/import20240305170809.jpg");
        QCOMPARE(exportFiles::pictureCopyPath(folder, "/pics/day 1/front_f.jpg"), folder + "/front_f.jpg");
    }

    // The rows cover midnight, noon and the last second of a day, so the hour must be written on a
    // 24-hour clock with leading zeros.
    void stampIsTwentyFourHour_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("name");
        QTest::newRow("midnight") << QDateTime(QDate(2023, 12, 31), QTime(0, 0, 0)) << "import20231231000000";
        QTest::newRow("noon") << QDateTime(QDate(2023, 1, 2), QTime(12, 30, 5)) << "import20230102123005";
        QTest::newRow("last second") << QDateTime(QDate(2023, 1, 2), QTime(23, 59, 59)) << "import20230102235959";
    }

    void stampIsTwentyFourHour()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, name);
        QCOMPARE(exportFiles::exportFolderPath("/d", when), "/d/" + name);
    }

    // The parameter file's stamp is taken from the last fourteen characters of the folder path,
    // whatever they are. For example, "x1234567890123456" ends in "34567890123456".
    void paramFileTakesTheLastFourteenCharacters()
    {
        QCOMPARE(exportFiles::paramFilePath("/d/import20240305170809"), QString("/d/import20240305170809/caliresult20240305170809.xml"));
        QCOMPARE(exportFiles::paramFilePath("/d/x1234567890123456"), QString("/d/x1234567890123456/caliresult34567890123456.xml"));
    }

    // existing names what is placed first: nothing when it is empty, a folder when it ends in a
    // slash, otherwise a file holding "x".
    void makeFolderKnowsWhetherItCreatedIt_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("made");
        QTest::addColumn<bool>("created");
        QTest::newRow("new folder") << "" << "import1" << true << true;
        QTest::newRow("missing parents") << "" << "a/b/import1" << true << true;
        // When the folder is already there, makeFolder succeeds but createdFolder stays false.
        // Files written into it are then a mix of old and new.
        QTest::newRow("same second") << "import1/" << "import1" << true << false;
        // A file at the folder's path, or a file in place of one of its parents, makes makeFolder
        // fail.
        QTest::newRow("file in the way") << "import1" << "import1" << false << false;
        QTest::newRow("below a file") << "a" << "a/import1" << false << false;
    }

    void makeFolderKnowsWhetherItCreatedIt()
    {
        QFETCH(QString, existing);
        QFETCH(QString, folder);
        QFETCH(bool, made);
        QFETCH(bool, created);
        QTemporaryDir root;
        if (existing.endsWith('/')) {
            makeDir(root.filePath(existing));
        } else if (!existing.isEmpty()) {
            writeFile(root.filePath(existing), "x");
        }
        exportFiles::ExportRecord record;
        QCOMPARE(exportFiles::makeFolder(root.filePath(folder), record), made);
        QCOMPARE(record.createdFolder, created);
        // record.folder is set to the requested path even when makeFolder fails.
        QCOMPARE(record.folder, root.filePath(folder));
        QCOMPARE(QFileInfo(root.filePath(folder)).isDir(), made);
    }

    // In every row the file is written. Whether it reads back depends on fx: -1 and 1920 are
    // written but are not accepted by the reader.
    void paramFileIsCheckedByTheEngineReader_data()
    {
        QTest::addColumn<double>("fx");
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("defaults") << 1000.0 << "import20240305170809" << true;
        QTest::newRow("question mark in the path") << 1000.0 << "a?b" << true;
        QTest::newRow("fx -1 reopens as defaults") << -1.0 << "import20240305170809" << false;
        QTest::newRow("fx beyond the limit") << 1920.0 << "import20240305170809" << false;
    }

    void paramFileIsCheckedByTheEngineReader()
    {
        QFETCH(double, fx);
        QFETCH(QString, folderName);
        QFETCH(bool, readsBack);
        QTemporaryDir root;
        const QString folder = root.filePath(folderName);
        makeDir(folder);
        // The defaults are loaded first and then fx is set; in the other order the reset would
        // undo fx.
        useDefaultParameters();
        setFx(fx);
        exportFiles::ExportRecord record;
        const QString path = exportFiles::paramFilePath(folder);
        // A new file is recorded once, with replaced false because nothing was at its path before.
        QVERIFY(exportFiles::writeParamFile(path, record));
        QCOMPARE(record.files.size(), size_t(1));
        QCOMPARE(record.files[0].path, path);
        QVERIFY(!record.files[0].replaced);
        QCOMPARE(exportFiles::paramFileReadsBack(path), readsBack);
    }

    // The "missing" row uses a null array, and the "empty" row a non-null empty one. The body
    // tells them apart with isNull, so only "missing" leaves no file.
    void damagedOrMissingParamFileDoesNotReadBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?>\n<opencv_storage>\n<VehicleSize>");
        QTest::newRow("not xml") << QByteArray("\x01\x02garbage");
    }

    void damagedOrMissingParamFileDoesNotReadBack()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        const QString path = root.filePath("caliresult.xml");
        if (!content.isNull()) {
            writeFile(path, content);
        }
        QVERIFY(!exportFiles::paramFileReadsBack(path));
    }

    void paramFileThatCannotBeWrittenFails()
    {
        QTemporaryDir root;
        useDefaultParameters();
        exportFiles::ExportRecord record;
        // Writing fails when the parent folder does not exist.
        QVERIFY(!exportFiles::writeParamFile(root.filePath("missing/caliresult.xml"), record));
        // A folder in the way of the name is not a file to replace: it is left alone.
        makeDir(root.filePath("taken.xml"));
        exportFiles::ExportRecord taken;
        // A folder at the file's path makes the write fail, leaves nothing in the record, and is
        // still a folder afterwards.
        QVERIFY(!exportFiles::writeParamFile(root.filePath("taken.xml"), taken));
        QVERIFY(taken.files.empty());
        QVERIFY(QFileInfo(root.filePath("taken.xml")).isDir());
    }

    // destinationHolds is one of "", "same", "other", "longer" or "folder", and sets what sits at
    // the copy's path before copyPicture runs.
    void copyPictureCountsRealFailures_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destinationHolds");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<int>("written");
        QTest::newRow("new copy") << "pics/front_f.jpg" << "" << true << 1;
        // An empty source path counts as success with nothing written, and so does a source that
        // does not exist.
        QTest::newRow("camera without picture") << "" << "" << true << 0;
        QTest::newRow("source gone") << "pics/gone_f.jpg" << "" << true << 0;
        // When identical bytes are already there, the copy succeeds without a record entry, so a
        // later restore leaves that file alone.
        QTest::newRow("same bytes there") << "pics/front_f.jpg" << "same" << true << 0;
        // Different bytes at the destination, whether of the same length or longer, make the copy
        // fail and are kept as they were.
        QTest::newRow("other bytes there") << "pics/front_f.jpg" << "other" << false << 0;
        QTest::newRow("longer bytes there") << "pics/front_f.jpg" << "longer" << false << 0;
        QTest::newRow("folder in the way") << "pics/front_f.jpg" << "folder" << false << 0;
    }

    void copyPictureCountsRealFailures()
    {
        QFETCH(QString, source);
        QFETCH(QString, destinationHolds);
        QFETCH(bool, copied);
        QFETCH(int, written);
        QTemporaryDir root;
        const QByteArray picture("picture bytes of the front camera");
        makeDir(root.filePath("pics"));
        writeFile(root.filePath("pics/front_f.jpg"), picture);
        const QString folder = root.filePath("import1");
        makeDir(folder);
        // For the empty source, fileName() is empty and destination is the folder path plus a
        // slash. No check reads it in that row.
        const QString destination = folder + "/" + QFileInfo(source).fileName();
        // "folder" and "" give an empty array here, so the writeFile branch below writes nothing
        // for them.
        const QByteArray earlier = destinationHolds == "same"     ? picture
                                   : destinationHolds == "other"  ? QByteArray("picture bytes of the back camera!")
                                   : destinationHolds == "longer" ? picture + "!"
                                                                  : QByteArray();
        if (destinationHolds == "folder") {
            makeDir(destination);
        } else if (!earlier.isEmpty()) {
            writeFile(destination, earlier);
        }
        exportFiles::ExportRecord record;
        // An empty source becomes a null QString rather than root's own path.
        const QString sourcePath = source.isEmpty() ? QString() : root.filePath(source);
        QCOMPARE(exportFiles::copyPicture(sourcePath, folder, record), copied);
        QCOMPARE(int(record.files.size()), written);
        if (written == 1) {
            QCOMPARE(fileBytes(destination), picture);
            QCOMPARE(record.files[0].path, destination);
        } else if (!earlier.isEmpty()) {
            QCOMPARE(fileBytes(destination), earlier);
        }
    }

    void mosaicWriterResultIsTested_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("written");
        QTest::newRow("jpeg") << "import1/import1.jpg" << false << true;
        QTest::newRow("folder missing") << "missing/import1.jpg" << false << false;
        QTest::newRow("no writer for the extension") << "import1/import1.xyz" << false << false;
        QTest::newRow("empty mosaic") << "import1/import1.jpg" << true << false;
        QTest::newRow("folder in the way") << "import1/taken.jpg" << false << false;
    }

    void mosaicWriterResultIsTested()
    {
        QFETCH(QString, name);
        QFETCH(bool, empty);
        QFETCH(bool, written);
        QTemporaryDir root;
        // This is made in every row, so "folder in the way" finds a directory at taken.jpg. It
        // also creates import1 for the rows that write into it.
        makeDir(root.filePath("import1/taken.jpg"));
        const cv::Mat picture = empty ? cv::Mat() : mosaic();
        exportFiles::ExportRecord record;
        QCOMPARE(exportFiles::writeMosaic(&picture, root.filePath(name), record), written);
        if (written) {
            const cv::Mat decoded = cv::imread(root.filePath(name).toStdString());
            QCOMPARE(decoded.size(), picture.size());
            // NORM_INF is the largest per-element difference, so no channel of any pixel may move
            // by more than 2 after JPEG.
            QVERIFY(cv::norm(decoded, picture, cv::NORM_INF) <= 2);
        }
    }

    // A null mosaic pointer fails the write and creates no file.
    void noMosaicIsNotWritten()
    {
        QTemporaryDir root;
        exportFiles::ExportRecord record;
        QVERIFY(!exportFiles::writeMosaic(nullptr, root.filePath("m.jpg"), record));
        QVERIFY(!QFileInfo::exists(root.filePath("m.jpg")));
    }

    // Hidden files, nested folders and links, including a dangling one, are all removed. The link
    // targets outside the folder keep their contents.
    void removeTreeNeverFollowsLinks()
    {
        QTemporaryDir root;
        const QString outside = root.filePath("outside");
        makeDir(outside + "/inner");
        writeFile(outside + "/kept.jpg", "kept");
        writeFile(outside + "/inner/kept.xml", "kept");
        const QString folder = root.filePath("import1");
        makeDir(folder + "/sub/deeper");
        writeFile(folder + "/a.jpg", "a");
        writeFile(folder + "/.hidden", "h");
        writeFile(folder + "/sub/deeper/b.xml", "b");
        symlink(outside, folder + "/linkToFolder");
        symlink(outside, folder + "/sub/linkToFolder");
        symlink(outside + "/kept.jpg", folder + "/linkToFile");
        symlink(root.filePath("nowhere"), folder + "/danglingLink");

        QVERIFY(exportFiles::removeTree(folder));
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(fileBytes(outside + "/kept.jpg"), QByteArray("kept"));
        QCOMPARE(fileBytes(outside + "/inner/kept.xml"), QByteArray("kept"));
    }

    // When the path itself is a link, the link goes away and the folder it points to keeps its
    // file.
    void removeTreeOfAPathThatIsALinkRemovesTheLink()
    {
        QTemporaryDir root;
        makeDir(root.filePath("outside"));
        writeFile(root.filePath("outside/kept.jpg"), "kept");
        symlink(root.filePath("outside"), root.filePath("import1"));
        QVERIFY(exportFiles::removeTree(root.filePath("import1")));
        QVERIFY(!QFileInfo(root.filePath("import1")).isSymLink());
        QCOMPARE(fileBytes(root.filePath("outside/kept.jpg")), QByteArray("kept"));
    }

    // An empty path fails, while a path that was never created counts as already removed.
    void removeTreeOfNothing()
    {
        QVERIFY(!exportFiles::removeTree(QString()));
        QTemporaryDir root;
        QVERIFY(exportFiles::removeTree(root.filePath("never made")));
    }

    // A second export in the same second writes into the first one's folder; when it fails,
    // the first export must be left as it was.
    void failedExportIntoAnEarlierFolderLeavesItAsItWas()
    {
        // Sets up an earlier export in the same folder: its parameter file, its mosaic, an
        // identical front copy, and an unrelated notes file.
        QTemporaryDir root;
        writeFile(root.filePath("left_l.jpg"), "left picture");
        writeFile(root.filePath("front_f.jpg"), "front picture");
        const QString folder = exportFiles::exportFolderPath(root.path(), kWhen);
        makeDir(folder);
        const QString paramFile = exportFiles::paramFilePath(folder);
        const QString mosaicFile = exportFiles::mosaicFilePath(folder);
        writeFile(paramFile, "earlier parameter file");
        writeFile(mosaicFile, "earlier mosaic");
        writeFile(folder + "/front_f.jpg", "front picture");
        writeFile(folder + "/notes.txt", "operator notes");

        exportFiles::ExportRecord record;
        QVERIFY(exportFiles::makeFolder(folder, record));
        QVERIFY(!record.createdFolder);
        useDefaultParameters();
        QVERIFY(exportFiles::writeParamFile(paramFile, record));
        QVERIFY(exportFiles::copyPicture(root.filePath("front_f.jpg"), folder, record));
        QVERIFY(exportFiles::copyPicture(root.filePath("left_l.jpg"), folder, record));
        const cv::Mat picture = mosaic();
        QVERIFY(exportFiles::writeMosaic(&picture, mosaicFile, record));
        // Three files are recorded: the parameter file, the left copy and the mosaic. The front
        // copy is not recorded because its bytes were already there.
        QCOMPARE(record.files.size(), size_t(3));

        // Replaced files get their earlier bytes back and new files are deleted. That leaves the
        // four earlier files: parameter file, mosaic, front copy and notes.
        exportFiles::restoreWrittenFiles(record);
        QCOMPARE(fileBytes(paramFile), QByteArray("earlier parameter file"));
        QCOMPARE(fileBytes(mosaicFile), QByteArray("earlier mosaic"));
        QCOMPARE(fileBytes(folder + "/front_f.jpg"), QByteArray("front picture"));
        QCOMPARE(fileBytes(folder + "/notes.txt"), QByteArray("operator notes"));
        QVERIFY(!QFileInfo::exists(folder + "/left_l.jpg"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 4);
    }
};

// The names must not follow the system's digits: the program runs under a locale that
// writes numbers in Arabic-Indic digits.
int main(int argc, char* argv[])
{
    // Set before QCoreApplication is built, so the application starts under that locale.
    qputenv("LC_ALL", "ar_EG.UTF-8");
    QCoreApplication app(argc, argv);
    ExportFilesTest test;
    // QTEST_SET_MAIN_SOURCE_PATH is needed because main is written out here instead of coming from
    // a QTEST main macro.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "export_files_test.moc"
