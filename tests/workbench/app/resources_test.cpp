// The embedded pictures are part of every program that links the workbench.
#include <QImage>
#include <QtTest>

// Each row loads one resource and checks that it decodes at its exact pixel size.
class ResourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void pictureIsEmbedded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("plus") << ":/icon/add.png" << QSize(512, 512);
        QTest::newRow("minus") << ":/icon/sub.png" << QSize(512, 512);
        QTest::newRow("minimise") << ":/icon/minWindow.png" << QSize(100, 100);
        QTest::newRow("maximise") << ":/icon/maxWindow.png" << QSize(100, 100);
        QTest::newRow("close") << ":/icon/closeWindow.png" << QSize(100, 100);
        QTest::newRow("check mark") << ":/icon/check.png" << QSize(64, 64);
        QTest::newRow("logo") << ":/icon/ulk_logo.png" << QSize(230, 50);
        QTest::newRow("calibration layout") << ":/icon/calibration.png" << QSize(550, 265);
    }

    void pictureIsEmbedded()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        // A ":/" path reads the compiled-in resource. The image is null if the resource is missing
        // or cannot be decoded.
        const QImage picture(path);
        // On failure the message names the path.
        QVERIFY2(!picture.isNull(), qPrintable(path));
        QCOMPARE(picture.size(), size);
    }

    // White ring and sign on a transparent ground; only the plus has the vertical bar.
    void stepIconShowsItsSign_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("white");
        // The same five probes are run on both 512×512 icons, each row named after its icon path.
        for (const char* icon : {":/icon/add.png", ":/icon/sub.png"}) {
            const QString path(icon);
            // Probes: a corner pixel, a point 32 px below the top on the ring, a point between the
            // ring and the sign, the centre, and a point left of the centre on the horizontal bar.
            QTest::addRow("%s corner", icon) << path << QPoint(4, 4) << false;
            QTest::addRow("%s ring", icon) << path << QPoint(256, 32) << true;
            QTest::addRow("%s inside the ring", icon) << path << QPoint(150, 150) << false;
            QTest::addRow("%s centre", icon) << path << QPoint(256, 256) << true;
            QTest::addRow("%s horizontal bar", icon) << path << QPoint(140, 256) << true;
        }
        // The point 116 px above the centre lies on the vertical bar, which only the plus has.
        QTest::newRow("plus vertical bar") << ":/icon/add.png" << QPoint(256, 140) << true;
        QTest::newRow("minus has none") << ":/icon/sub.png" << QPoint(256, 140) << false;
    }

    void stepIconShowsItsSign()
    {
        QFETCH(QString, path);
        QFETCH(QPoint, at);
        QFETCH(bool, white);
        const QImage icon(path);
        // Without an alpha channel, the transparency check below would not mean anything.
        QVERIFY(icon.hasAlphaChannel());
        const QColor pixel = icon.pixelColor(at);
        if (white) {
            // QColor(Qt::white) is opaque, so this checks both the colour and full alpha.
            QCOMPARE(pixel, QColor(Qt::white));
        } else {
            // Only alpha is checked here; the colour stored in transparent pixels does not matter.
            QCOMPARE(pixel.alpha(), 0);
        }
    }
};

QTEST_MAIN(ResourcesTest)
#include "resources_test.moc"
