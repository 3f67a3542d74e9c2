// Points between the shown camera picture and the picture itself: Calibrate's mapping, the
// tag detection's rounding, and what a round trip through both keeps.
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>

#include "pictureScale.h"
#include "sv_engine.h"

using namespace pictureScale;

namespace {

QSize shownAtUnit(int unit)
{
    return QSize(16 * unit, 9 * unit);
}

struct RoundTripError {
    double worstX = 0.0;
    double worstAbove = 0.0;  // picture y lost upward (back < y)
    double worstBelow = 0.0;  // picture y gained downward (back > y)
};

// Corners swept over the whole picture, each through the detection's rounding and back.
RoundTripError sweepRoundTrip(const QSize& shown, const QSize& picture)
{
    RoundTripError error;
    const int steps = 20000;  // under 0.1 picture pixel apart on the widest picture
    for (int i = 0; i < steps; ++i) {
        const double x = (picture.width() - 1) * (i + 0.37) / steps;
        const double row = std::floor((picture.height() - 1) * (i + 0.61) / steps);
        for (double fraction : {0.0, 0.3, 0.6, 0.999}) {
            const QPointF corner(x, row + fraction);
            const QPointF back = shownToPicture(QPointF(pictureToShown(corner, shown, picture)), shown, picture);
            error.worstX = std::max(error.worstX, std::fabs(back.x() - corner.x()));
            error.worstAbove = std::max(error.worstAbove, corner.y() - back.y());
            error.worstBelow = std::max(error.worstBelow, back.y() - corner.y());
        }
    }
    return error;
}

}  // namespace

class PictureScaleTest : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::addColumn<QPoint>("expected");
        const QSize hd(1920, 1080);
        const QSize small(640, 360);
        QTest::newRow("detected corner") << small << hd << QPointF(961.0, 541.9) << QPoint(320, 180);
        QTest::newRow("corner not found") << small << hd << QPointF(-1.0, -1.0) << QPoint(0, 0);
        QTest::newRow("bottom-right pixel") << small << hd << QPointF(1919.9, 1079.9) << QPoint(640, 360);
        QTest::newRow("y truncated before scaling") << small << hd << QPointF(0, 1.9) << QPoint(0, 0);
        QTest::newRow("4:3 at 16:9") << small << QSize(1280, 960) << QPointF(1001.0, 801.7) << QPoint(501, 300);
        QTest::newRow("full size rounds x") << hd << hd << QPointF(10.5, 10.5) << QPoint(11, 10);
    }

    void pictureToShown()
    {
        QFETCH(QSize, shown);
        QFETCH(QSize, picture);
        QFETCH(QPointF, corner);
        QFETCH(QPoint, expected);
        QCOMPARE(pictureScale::pictureToShown(corner, shown, picture), expected);
    }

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

    void cameraPictureSizeFallsBackTo1920x1080()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("left_l.jpg");
        QVERIFY(cv::imwrite(path.toStdString(), cv::Mat(960, 1280, CV_8UC3, cv::Scalar(40, 80, 120))));
        SV_LoadImages(path.toStdString(), "", "", "");
        QCOMPARE(cameraPictureSize(SV_ENUM_CAMERA_LEFT), QSize(1280, 960));
        QCOMPARE(cameraPictureSize(SV_ENUM_CAMERA_BACK), QSize(1920, 1080));
        SV_FreeImages();
        QCOMPARE(cameraPictureSize(SV_ENUM_CAMERA_LEFT), QSize(1920, 1080));
    }

    // Every shown pixel the page can produce for a picture: x comes back exactly; y comes back
    // exactly while the shown height is at most half the picture's, else it may lose one
    // shown pixel to the detection's truncation of y.
    void shownPixelsSurviveTheRoundTrip_data()
    {
        QTest::addColumn<QSize>("picture");
        for (const QSize& picture : {QSize(1920, 1080), QSize(1280, 960), QSize(1280, 720), QSize(640, 480),
                                     QSize(1920, 1200), QSize(2560, 1440)}) {
            QTest::addRow("%dx%d", picture.width(), picture.height()) << picture;
        }
    }

    void shownPixelsSurviveTheRoundTrip()
    {
        QFETCH(QSize, picture);
        for (int unit = 35; unit <= 80; ++unit) {
            const QSize shown = shownAtUnit(unit);
            for (int x = 0; x < shown.width(); ++x) {
                QCOMPARE(pictureScale::pictureToShown(pictureScale::shownToPicture(QPointF(x, 0), shown, picture), shown, picture).x(), x);
            }
            const bool exactY = 2 * shown.height() <= picture.height();
            for (int y = 0; y < shown.height(); ++y) {
                const int back = pictureScale::pictureToShown(pictureScale::shownToPicture(QPointF(0, y), shown, picture), shown, picture).y();
                QVERIFY2(back == y || (!exactY && back == y - 1),
                         qPrintable(QString("unit %1, y %2 came back as %3").arg(unit).arg(y).arg(back)));
            }
        }
    }

    // A detected corner through the detection's rounding and back through Calibrate's mapping:
    // x is off by at most half a shown pixel, and nearly that much at worst; y by at most half a
    // shown pixel downward and by up to one picture pixel more upward, the truncation of y,
    // which alone costs almost a whole picture pixel.
    void detectedCornersRoundTrip_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("unit");
        const QSize hd(1920, 1080);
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
        const QSize shown = shownAtUnit(unit);
        const double halfX = 0.5 * picture.width() / shown.width();
        const double halfY = 0.5 * picture.height() / shown.height();
        const RoundTripError error = sweepRoundTrip(shown, picture);
        const double slack = 1e-3;
        QVERIFY2(error.worstX <= halfX + slack, qPrintable(QString::number(error.worstX)));
        QVERIFY2(error.worstX >= halfX - 0.1, qPrintable(QString::number(error.worstX)));
        QVERIFY2(error.worstBelow <= halfY + slack, qPrintable(QString::number(error.worstBelow)));
        QVERIFY2(error.worstAbove < 1.0 + halfY + slack, qPrintable(QString::number(error.worstAbove)));
        QVERIFY2(error.worstAbove > 0.99, qPrintable(QString::number(error.worstAbove)));
    }
};

QTEST_GUILESS_MAIN(PictureScaleTest)
#include "picture_scale_test.moc"
