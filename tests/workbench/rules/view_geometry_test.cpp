// The sizes of the camera pictures (16:9) and mosaics (16:27) in the view labels.
#include <QtTest>

#include "viewGeometry.h"

class ViewGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void cameraPictureInTheResultView_data()
    {
        // Each row expects the result view to be the group box less 10 px on each side, 234 px
        // above and 46 px below, e.g. a 1000x900 box gives 980x620 at (10, 234).
        QTest::addColumn<QSize>("groupBox");
        QTest::addColumn<int>("singleViewWidth");
        QTest::addColumn<QRect>("resultView");
        QTest::addColumn<QSize>("picture");
        // The expected pictures are whole multiples of 16:9: 1088x612 is 68 times (16, 9) and
        // 880x495 is 55 times.
        QTest::newRow("height decides") << QSize(1000, 900) << 400 << QRect(10, 234, 980, 620) << QSize(1088, 612);
        QTest::newRow("width decides") << QSize(600, 1200) << 400 << QRect(10, 234, 580, 920) << QSize(880, 495);
        // A 280 px high group box leaves a zero-height rectangle, and the picture is then 0x0.
        QTest::newRow("too low for a picture") << QSize(600, 280) << 400 << QRect(10, 234, 580, 0) << QSize(0, 0);
    }

    void cameraPictureInTheResultView()
    {
        QFETCH(QSize, groupBox);
        QFETCH(int, singleViewWidth);
        QFETCH(QRect, resultView);
        QFETCH(QSize, picture);
        const QRect rect = viewGeometry::resultViewRect(groupBox);
        QCOMPARE(rect, resultView);
        QCOMPARE(viewGeometry::pictureSize(viewGeometry::resultPictureUnit(rect.size(), singleViewWidth)), picture);
    }

    void cameraPictureInTheSingleView_data()
    {
        QTest::addColumn<QSize>("singleView");
        QTest::addColumn<QSize>("picture");
        // Width 500 gives 496 = 31 x 16, the largest multiple of 16 that fits, with 279 = 31 x 9
        // under 300; at 800x200 the height gives 198 = 22 x 9.
        QTest::newRow("width decides") << QSize(500, 300) << QSize(496, 279);
        QTest::newRow("height decides") << QSize(800, 200) << QSize(352, 198);
        // A width of 15 is under 16, so no unit fits and the picture is 0x0.
        QTest::newRow("narrower than a unit") << QSize(15, 300) << QSize(0, 0);
    }

    void cameraPictureInTheSingleView()
    {
        QFETCH(QSize, singleView);
        QFETCH(QSize, picture);
        QCOMPARE(viewGeometry::pictureSize(viewGeometry::singlePictureUnit(singleView)), picture);
    }

    void mosaicSize_data()
    {
        QTest::addColumn<QSize>("resultView");
        QTest::addColumn<int>("singleViewWidth");
        QTest::addColumn<bool>("halfWidth");
        QTest::addColumn<QSize>("mosaic");
        // Mosaics are multiples of 16:27, e.g. 592x999 is 37 times (16, 27); this row and the next
        // expect the same mosaic for either halfWidth.
        QTest::newRow("half width, height decides") << QSize(900, 1000) << 500 << true << QSize(592, 999);
        QTest::newRow("full width, height decides") << QSize(900, 1000) << 500 << false << QSize(592, 999);
        QTest::newRow("half width decides") << QSize(400, 2000) << 400 << true << QSize(400, 675);
        QTest::newRow("full width decides") << QSize(400, 2000) << 400 << false << QSize(800, 1350);
        // A 401 px result view must give the same mosaic as a 400 px one.
        QTest::newRow("odd sum halved down") << QSize(401, 2000) << 400 << true << QSize(400, 675);
    }

    void mosaicSize()
    {
        QFETCH(QSize, resultView);
        QFETCH(int, singleViewWidth);
        QFETCH(bool, halfWidth);
        QFETCH(QSize, mosaic);
        QCOMPARE(viewGeometry::mosaicSize(viewGeometry::mosaicUnit(resultView, singleViewWidth, halfWidth)), mosaic);
    }
};

QTEST_APPLESS_MAIN(ViewGeometryTest)
#include "view_geometry_test.moc"
