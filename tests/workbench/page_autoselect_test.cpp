// Auto Select Point: the frames read for the tag detector.
#include <QtTest>

#include <cstdlib>

#include <opencv2/imgcodecs.hpp>

#include "handleCalib.h"
#include "page_fixture.h"

using pagefixture::FixtureDirectory;

namespace {

// A picture whose every pixel differs, stored losslessly so its bytes are known.
cv::Mat countingPicture(int type)
{
    // Three rows by five columns; each byte is 7 i + 1 cut to 8 bits, and because 7 shares no
    // factor with 256, the 45 colour bytes or 15 grey bytes are all different.
    cv::Mat picture(3, 5, type);
    // Writing through data byte by byte relies on a freshly allocated Mat being continuous.
    for (size_t i = 0; i < picture.total() * picture.elemSize(); ++i) {
        picture.data[i] = static_cast<uchar>(7 * i + 1);
    }
    return picture;
}

QByteArray pngBytes(const cv::Mat& picture)
{
    std::vector<uchar> bytes;
    // PNG is lossless, so decoding these bytes gives back exactly the bytes of the picture.
    cv::imencode(".png", picture, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The picture as the frame must hold it: three bytes a pixel, red first.
QByteArray rgbBytes(const cv::Mat& picture)
{
    QByteArray bytes;
    for (int row = 0; row < picture.rows; ++row) {
        for (int col = 0; col < picture.cols; ++col) {
            if (picture.channels() == 1) {
                // A grey pixel is expected as three equal bytes, one for each of red, green and
                // blue.
                bytes.append(QByteArray(3, static_cast<char>(picture.at<uchar>(row, col))));
            } else {
                const cv::Vec3b bgr = picture.at<cv::Vec3b>(row, col);
                // OpenCV keeps colour pixels blue first, so they are reversed here to the
                // red-first order the frame is expected to hold.
                bytes.append(static_cast<char>(bgr[2])).append(static_cast<char>(bgr[1])).append(static_cast<char>(bgr[0]));
            }
        }
    }
    return bytes;
}

}  // namespace

class PageAutoSelectTest : public QObject
{
    Q_OBJECT

private slots:
    void framesForTheDetector_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("pixels");
        const cv::Mat colour = countingPicture(CV_8UC3);
        const cv::Mat grey = countingPicture(CV_8UC1);
        QTest::newRow("colour picture") << true << pngBytes(colour) << rgbBytes(colour);
        QTest::newRow("grey picture") << true << pngBytes(grey) << rgbBytes(grey);
        // An empty file, a text file and a missing file must all give an empty frame.
        QTest::newRow("zero bytes") << true << QByteArray() << QByteArray();
        QTest::newRow("not a picture") << true << QByteArray("not a picture\n") << QByteArray();
        QTest::newRow("no such file") << false << QByteArray() << QByteArray();
    }

    void framesForTheDetector()
    {
        QFETCH(bool, written);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, pixels);
        FixtureDirectory dir;
        // A file is written only when the row asks for it, so the last row reads a path that does
        // not exist.
        QVERIFY(!written || dir.addFile("car_l.jpg", content));
        const SV_IMAGE_S frame = handleCalib::readAutoSelectFrame(dir.filePath("car_l.jpg"));
        // With zero width and height this builds an empty array and never reads through the
        // pointer.
        const QByteArray read(reinterpret_cast<const char*>(frame.pu8Data), 3 * frame.s32Width * frame.s32Height);
        // The caller owns the frame's buffer and must free it; freeing a null pointer does
        // nothing.
        std::free(frame.pu8Data);
        QCOMPARE(read, pixels);
        if (pixels.isEmpty()) {
            QVERIFY(frame.pu8Data == nullptr);
            QCOMPARE(frame.s32Format, 0);
            QCOMPARE(QSize(frame.s32Width, frame.s32Height), QSize(0, 0));
        } else {
            QCOMPARE(frame.s32Format, int(SV_ENUM_FORMAT_BGR));
            // Width 5 and height 3 match the columns and rows of countingPicture.
            QCOMPARE(QSize(frame.s32Width, frame.s32Height), QSize(5, 3));
        }
    }
};

SV_PAGE_TEST_MAIN(PageAutoSelectTest)
#include "page_autoselect_test.moc"
