// Points between the shown camera picture and the picture itself: Calibrate's mapping, the
// tag detection's, and what a round trip through both and the page's single-precision points
// keeps.
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>

#include "pictureScale.h"
#include "sv_engine.h"

using namespace pictureScale;

namespace {

// 16:9 shown sizes. Unit 35 gives 560 x 315, and unit 80 gives 1280 x 720.
QSize shownAtUnit(int unit)
{
    return QSize(16 * unit, 9 * unit);
}

// The page keeps its points in single precision.
QPointF storedPoint(const QPointF& point)
{
    // Narrowing to float here reproduces the precision loss the page's stored points go through.
    return QPointF(static_cast<float>(point.x()), static_cast<float>(point.y()));
}

// Corners swept over the whole picture, fractions of a row included, each to the shown picture,
// into the page's store and back: the largest difference on either axis, in picture pixels.
double sweepRoundTrip(const QSize& shown, const QSize& picture)
{
    // The largest error found so far, on either axis.
    double worst = 0.0;
    const int steps = 20000;  // under 0.1 picture pixel apart on the widest picture
    for (int i = 0; i < steps; ++i) {
        // The 0.37 offset keeps x off whole pixels. For a picture 1920 wide, step 0 gives x = 1919
        // * 0.37 / 20000, about 0.0355.
        const double x = (picture.width() - 1) * (i + 0.37) / steps;
        const double row = std::floor((picture.height() - 1) * (i + 0.61) / steps);
        // Each whole row gets fractions from 0 up to just below the next row, so y values inside a
        // row are tried too.
        for (double fraction : {0.0, 0.3, 0.6, 0.999}) {
            const QPointF corner(x, row + fraction);
            const QPointF back = shownToPicture(storedPoint(pictureToShown(corner, shown, picture)), shown, picture);
            worst = std::max({worst, std::fabs(back.x() - corner.x()), std::fabs(back.y() - corner.y())});
        }
    }
    return worst;
}

}  // namespace

// Tests pictureScale's two mappings, the check for a usable shown size, and the picture size
// lookup that falls back to 1920 x 1080.
class PictureScaleTest : public QObject
{
    Q_OBJECT

private slots:
    // Each axis scales on its own. 640 x 360 onto 1920 x 1080 multiplies both by 3, while onto
    // 1280 x 960 x doubles and y grows by 960/360 = 8/3, so the shown corners land on the
    // picture's corners.
    void shownToPicture_data()
    {
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("expected");
        const QSize hd(1920, 1080);
        const QSize small(640, 360);
        QTest::newRow("640 x 360 centre") << small << hd << QPointF(320, 180) << QPointF(960, 540);
        QTest::newRow("640 x 360 unset point") << small << hd << QPointF(0, 0) << QPointF(0, 0);
        const QSize fourThirds(1280, 960);
        QTest::newRow("4:3 top-left") << small << fourThirds << QPointF(0, 0) << QPointF(0, 0);
        QTest::newRow("4:3 top-right") << small << fourThirds << QPointF(640, 0) << QPointF(1280, 0);
        QTest::newRow("4:3 bottom-right") << small << fourThirds << QPointF(640, 360) << QPointF(1280, 960);
        QTest::newRow("4:3 bottom-left") << small << fourThirds << QPointF(0, 360) << QPointF(0, 960);
        QTest::newRow("4:3 centre") << small << fourThirds << QPointF(320, 180) << QPointF(640, 480);
        // 560 x 315 scales both axes by 24/7, so 157.5 becomes 157.5 * 24/7 = 540.
        QTest::newRow("odd shown height, centre") << QSize(560, 315) << hd << QPointF(280, 157.5) << QPointF(960, 540);
        QTest::newRow("odd shown height, bottom") << QSize(560, 315) << hd << QPointF(560, 315) << QPointF(1920, 1080);
    }

    void shownToPicture()
    {
        QFETCH(QSize, shown);
        QFETCH(QSize, picture);
        QFETCH(QPointF, point);
        QFETCH(QPointF, expected);
        QCOMPARE(pictureScale::shownToPicture(point, shown, picture), expected);
    }

    void pictureToShown_data()
    {
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPointF>("corner");
        QTest::addColumn<QPointF>("expected");
        const QSize hd(1920, 1080);
        const QSize small(640, 360);
        // pictureToShown divides by the same factors and keeps fractions. A not-found corner at -1
        // simply becomes -1/3, with no special case.
        QTest::newRow("detected corner") << small << hd << QPointF(961.0, 541.9) << QPointF(961.0 / 3, 541.9 / 3);
        QTest::newRow("corner not found") << small << hd << QPointF(-1.0, -1.0) << QPointF(-1.0 / 3, -1.0 / 3);
        QTest::newRow("bottom-right pixel") << small << hd << QPointF(1919.9, 1079.9)
                                            << QPointF(1919.9 / 3, 1079.9 / 3);
        QTest::newRow("y keeps its fraction") << small << hd << QPointF(0, 1.9) << QPointF(0, 1.9 / 3);
        // x halves, 1001 becoming 500.5, and y is multiplied by 360/960 = 3/8.
        QTest::newRow("4:3 at 16:9") << small << QSize(1280, 960) << QPointF(1001.0, 801.7)
                                     << QPointF(500.5, 801.7 * 3 / 8);
        QTest::newRow("full size") << hd << hd << QPointF(10.5, 10.5) << QPointF(10.5, 10.5);
        // When the shown picture is larger than the picture, points scale up by 2 on both axes.
        QTest::newRow("shown larger") << QSize(1280, 960) << QSize(640, 480) << QPointF(0.25, 479.5)
                                      << QPointF(0.5, 959.0);
    }

    void pictureToShown()
    {
        QFETCH(QSize, shown);
        QFETCH(QSize, picture);
        QFETCH(QPointF, corner);
        QFETCH(QPointF, expected);
        QCOMPARE(pictureScale::pictureToShown(corner, shown, picture), expected);
    }

    // A zero width, zero height or invalid size cannot be mapped, because the scale factors would
    // have nothing to divide by.
    void hasShownSize_data()
    {
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("mappable");
        QTest::newRow("no pixmap") << QSize(0, 0) << false;
        QTest::newRow("no width") << QSize(0, 360) << false;
        QTest::newRow("no height") << QSize(640, 0) << false;
        QTest::newRow("invalid") << QSize() << false;
        QTest::newRow("shown") << QSize(640, 360) << true;
    }

    void hasShownSize()
    {
        QFETCH(QSize, shown);
        QFETCH(bool, mappable);
        QCOMPARE(pictureScale::hasShownSize(shown), mappable);
    }

    // The size comes from the picture loaded for that camera, and is 1920 x 1080 for a camera
    // without one or after the pictures are freed.
    void cameraPictureSizeFallsBackTo1920x1080()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("left_l.jpg");
        // cv::Mat takes rows first, so this writes a picture 1280 wide and 960 high.
        QVERIFY(cv::imwrite(path.toStdString(), cv::Mat(960, 1280, CV_8UC3, cv::Scalar(40, 80, 120))));
        // The left picture goes in the first argument, and the other cameras get empty paths.
        SV_LoadImages(path.toStdString(), "", "", "");
        QCOMPARE(cameraPictureSize(SV_ENUM_CAMERA_LEFT), QSize(1280, 960));
        QCOMPARE(cameraPictureSize(SV_ENUM_CAMERA_BACK), QSize(1920, 1080));
        SV_FreeImages();
        QCOMPARE(cameraPictureSize(SV_ENUM_CAMERA_LEFT), QSize(1920, 1080));
    }

    // Every shown pixel the page can produce for a picture comes back where it was, on both axes.
    void shownPixelsSurviveTheRoundTrip_data()
    {
        // Six picture sizes of 16:9, 4:3 and 16:10 proportions.
        QTest::addColumn<QSize>("picture");
        for (const QSize& picture : {QSize(1920, 1080), QSize(1280, 960), QSize(1280, 720), QSize(640, 480),
                                     QSize(1920, 1200), QSize(2560, 1440)}) {
            QTest::addRow("%dx%d", picture.width(), picture.height()) << picture;
        }
    }

    void shownPixelsSurviveTheRoundTrip()
    {
        QFETCH(QSize, picture);
        // Units 35 to 80 cover every shown size from 560 x 315 up to 1280 x 720.
        for (int unit = 35; unit <= 80; ++unit) {
            const QSize shown = shownAtUnit(unit);
            // Walks the diagonal up to the longer side, clamping at the shorter one, so every
            // shown column and every shown row is visited.
            for (int i = 0; i < std::max(shown.width(), shown.height()); ++i) {
                const QPointF pixel(std::min(i, shown.width() - 1), std::min(i, shown.height() - 1));
                const QPointF inPicture = pictureScale::shownToPicture(pixel, shown, picture);
                const QPointF back = pictureScale::pictureToShown(inPicture, shown, picture);
                // The 1e-9 tolerance allows only double rounding, so a whole shown pixel must come
                // back exactly.
                QVERIFY2(std::fabs(back.x() - pixel.x()) < 1e-9 && std::fabs(back.y() - pixel.y()) < 1e-9,
                         qPrintable(QString("unit %1, pixel (%2, %3) came back as (%4, %5)")
                                        .arg(unit).arg(pixel.x()).arg(pixel.y()).arg(back.x()).arg(back.y())));
            }
        }
    }

    // A detected corner to the shown picture, into the page's single-precision store and back
    // through Calibrate's mapping comes back where it was up to float rounding, at every size
    // the picture may be shown at: nothing of it is cut to whole shown pixels.
    void detectedCornersRoundTrip_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("unit");
        const QSize hd(1920, 1080);
        // Includes unit 60, where 1920 x 1080 is shown at exactly half size, its neighbours 59 and
        // 61, and both ends of the unit range.
        for (int unit : {35, 40, 48, 59, 60, 61, 72, 80}) {
            QTest::addRow("1920x1080 at unit %d", unit) << hd << unit;
        }
        QTest::newRow("1280x960 at unit 50") << QSize(1280, 960) << 50;
        QTest::newRow("2560x1440 at unit 64") << QSize(2560, 1440) << 64;
        QTest::newRow("640x480 at unit 80") << QSize(640, 480) << 80;
    }

    void detectedCornersRoundTrip()
    {
        QFETCH(QSize, picture);
        QFETCH(int, unit);
        const double worst = sweepRoundTrip(shownAtUnit(unit), picture);
        // The worst error must stay under a thousandth of a picture pixel, well below a whole
        // shown pixel at any of these sizes.
        QVERIFY2(worst < 1e-3, qPrintable(QString::number(worst)));
    }
};

QTEST_GUILESS_MAIN(PictureScaleTest)
#include "picture_scale_test.moc"
