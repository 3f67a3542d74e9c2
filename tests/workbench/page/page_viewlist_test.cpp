// The camera list of the AVM tab: a picture's file name or why the camera is missing.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QtTest>

#include "handleCalib.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_engine.h"

using pagefixture::child;
using pagefixture::setAllPoints;
using pagefixture::FixtureDirectory;
using pagefixture::Unit;

namespace {

// Indexed by channel: 0 left, 1 right, 2 front, 3 rear, as are the three lists below. The strings
// are compared verbatim with the combo items.
const QStringList kLacking = {"Lacking left-camera", "Lacking rigth-Camera", "Lacking front-camera",
                              "Lacking Rear-camera"};
// Shown for a camera whose file exists but holds no usable picture, or whose picture was removed
// after Open.
const QStringList kBad = {"Left-camera is bad", "Rigth-camera is bad", "Front-camera is bad", "Rear-camera is bad"};
// The names pagefixture::pictureName("car", channel) must produce, since the tests create files
// with it and expect these names back.
const QStringList kFourPictures = {"car_l.jpg", "car_r.jpg", "car_f.jpg", "car_b.jpg"};
const QStringList kCheckBoxes = {"checkBox_leftView", "checkBox_rightView", "checkBox_frontView",
                                 "checkBox_backView"};

// Texts of the camera combo's items, in order.
QStringList viewItems(handleCalib& page)
{
    return pagefixture::comboItems(page, "comboBox_view");
}

// Per camera: whether its eight points are still set.
QList<bool> pointsKept(handleCalib& page)
{
    QList<bool> kept;
    for (const auto& view : HandleCalibAccess::calibPoints(page)) {
        bool all = true;
        for (const auto& point : view) {
            all = all && point[0] != 0.0f && point[1] != 0.0f;
        }
        kept << all;
    }
    return kept;
}

}  // namespace

class PageViewListTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SV_s32DeinitParam();
    }

    // Which pictures the directory holds (1 a picture, 0 a zero-byte file, - none), by channel.
    void itemsFollowTheFileTab_data()
    {
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<bool>>("kept");
        // A camera whose item is a file name keeps its points through the rebuild; one listed as
        // lacking or bad has them cleared.
        QTest::newRow("all four") << "1111" << kFourPictures << QList<bool>{true, true, true, true};
        QTest::newRow("no back picture") << "111-" << QStringList{"car_l.jpg", "car_r.jpg", "car_f.jpg", kLacking[3]}
                                         << QList<bool>{true, true, true, false};
        QTest::newRow("zero-byte left picture") << "0111"
                                                << QStringList{kBad[0], "car_r.jpg", "car_f.jpg", "car_b.jpg"}
                                                << QList<bool>{false, true, true, true};
        QTest::newRow("none") << "----" << kLacking << QList<bool>{false, false, false, false};
        QTest::newRow("all zero bytes") << "0000" << kBad << QList<bool>{false, false, false, false};
    }

    void itemsFollowTheFileTab()
    {
        QFETCH(QString, pictures);
        QFETCH(QStringList, items);
        QFETCH(QList<bool>, kept);
        FixtureDirectory dir;
        // Channel c follows character c of the pattern: '1' writes a plain picture, '0' an empty
        // file, and any other character writes nothing.
        for (int channel = 0; channel < 4; ++channel) {
            const QString name = pagefixture::pictureName("car", channel);
            if (pictures[channel] == '1') {
                QVERIFY(dir.addPlainPicture(name));
            } else if (pictures[channel] == '0') {
                QVERIFY(dir.addFile(name));
            }
        }
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        QCOMPARE(viewItems(page), items);
        // The first item is current after Open, whatever that item says.
        QCOMPARE(child<QComboBox>(page, "comboBox_view")->currentIndex(), 0);

        // Every point is set to (7, 7) before the rebuild, so pointsKept shows exactly which
        // cameras the rebuild cleared.
        setAllPoints(page, 7.0f);
        // A second rebuild must give the same items that Open produced.
        page.rebuildViewList();
        QCOMPARE(viewItems(page), items);
        QCOMPARE(pointsKept(page), kept);
    }

    // Only the front picture exists. Once it is deleted, the rebuild lists the front camera, at
    // index 2, as bad rather than lacking.
    void pictureRemovedAfterOpenIsBad()
    {
        FixtureDirectory dir;
        QVERIFY(dir.addPlainPicture("car_f.jpg"));
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        QVERIFY(QFile::remove(dir.filePath("car_f.jpg")));
        page.rebuildViewList();
        QCOMPARE(viewItems(page)[2], kBad[2]);
    }

    void uncheckingACameraTakesItOut_data()
    {
        QTest::addColumn<int>("channel");
        // One row per check box, named after the box.
        for (int channel = 0; channel < 4; ++channel) {
            QTest::addRow("%s", qPrintable(kCheckBoxes[channel])) << channel;
        }
    }

    // The engine keeps the camera's picture, so the mosaics still show it.
    void uncheckingACameraTakesItOut()
    {
        QFETCH(int, channel);
        FixtureDirectory dir;
        for (const QString& name : kFourPictures) {
            QVERIFY(dir.addPlainPicture(name));
        }
        handleCalib page;
        QVERIFY(pagefixture::open(page, Unit::Metric, dir.path()));
        auto* view = child<QComboBox>(page, "comboBox_view");
        // The last camera is made current first, so the rebuild's return to index 0 is a real
        // index change and emits the signal.
        view->setCurrentIndex(3);
        QList<bool> rebuildingSeen;
        // Records, for every index change, whether the page flagged itself as rebuilding. All
        // entries must be true, so no change slips past that flag.
        connect(view, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [&](int) { rebuildingSeen << HandleCalibAccess::listRebuilding(page); });
        setAllPoints(page, 7.0f);
        auto* check = child<QCheckBox>(page, kCheckBoxes[channel]);

        check->click();

        QVERIFY(!check->isChecked());
        QStringList expected = kFourPictures;
        expected[channel] = kLacking[channel];
        QCOMPARE(viewItems(page), expected);
        QList<bool> kept{true, true, true, true};
        kept[channel] = false;
        QCOMPARE(pointsKept(page), kept);
        // The engine still holds a picture for the camera even though the list now shows it as
        // lacking.
        QVERIFY(SV_GetCameraImage(channel) != nullptr);
        QVERIFY(!rebuildingSeen.isEmpty());
        QVERIFY(!rebuildingSeen.contains(false));
        QVERIFY(!HandleCalibAccess::listRebuilding(page));
        QCOMPARE(view->currentIndex(), 0);

        // Checked again: the file name comes back, the points do not.
        check->click();
        // The file name comes back, but kept is unchanged: the points cleared by unchecking stay
        // cleared.
        QCOMPARE(viewItems(page), kFourPictures);
        QCOMPARE(pointsKept(page), kept);
    }

    // A check box click before any Open rebuilds the list with all four cameras lacking.
    void clickBeforeAnyOpenListsFourLackingCameras()
    {
        handleCalib page;
        child<QCheckBox>(page, "checkBox_frontView")->click();
        QCOMPARE(viewItems(page), kLacking);
    }
};

SV_PAGE_TEST_MAIN(PageViewListTest)
#include "page_viewlist_test.moc"
