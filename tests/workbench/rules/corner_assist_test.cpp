// The corner assistants and the picture conversions without a page: the automatic
// threshold, the corner order, One Point and Four Point on boards rendered through the
// fisheye model, and the grabbed picture of any format brought to three channels.
#include <QPainter>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>

#include "cornerAssist.h"
#include "imageConversion.h"
#include "sv_test_scene.h"

using namespace cornerAssist;

namespace {

// Vehicle width and length in centimetres, passed with the board size to every scene builder so
// that the rendered boards and their true points agree.
const SV_VEHICLE_SIZE_S kVehicle = {280, 660};
constexpr int kBoardCm = 120;
// Dark ground and light boards as BGR grays, far enough apart for a threshold to separate them.
const cv::Vec3b kGround(40, 40, 40);
const cv::Vec3b kBoard(220, 220, 220);

using Polygon = std::vector<cv::Point>;

// The left half (x below width / 2) is at high and the right half at low; for example, 6 x 2 puts
// columns 0 to 2 at high.
cv::Mat twoLevels(int low, int high, cv::Size size = cv::Size(64, 32))
{
    cv::Mat gray(size, CV_8UC1, cv::Scalar(low));
    gray(cv::Rect(0, 0, size.width / 2, size.height)).setTo(high);
    return gray;
}

// The assistants draw in colour, so gray test patterns are turned into three channels first.
cv::Mat bgr(const cv::Mat& gray)
{
    cv::Mat colour;
    cv::cvtColor(gray, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

// Needs at least one point, since it starts from the first; the box spans the extreme x and y
// values.
cv::Rect2d boundingBox(const std::vector<cv::Point2d>& points)
{
    double left = points.front().x, right = left, top = points.front().y, bottom = top;
    for (const cv::Point2d& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return cv::Rect2d(left, top, right - left, bottom - top);
}

// A region of the picture as the page magnifies it: three times at most, into 800 x 480.
struct Magnified {
    // Region of the original picture that was magnified.
    QRect region;
    // Magnified pixels per picture pixel, taken from the width.
    float scale = 1.0f;
    cv::Mat picture;

    // Undoes magnify by dividing by the zoom and then adding the region's origin; with scale 3 and
    // a region at (100, 50), the magnified point (30, 6) gives (110, 52).
    cv::Point2f toPicture(const cv::Point2f& p) const
    {
        return cv::Point2f(p.x / scale + region.left(), p.y / scale + region.top());
    }
};

Magnified magnify(const cv::Mat& picture, const QRect& region)
{
    // Three times the region, capped at 800 x 480; KeepAspectRatio then fits the copy inside, so
    // both axes share one zoom.
    const QSize target(std::min(3 * region.width(), 800), std::min(3 * region.height(), 480));
    const QImage shown = imageConversion::matToQImage(picture);
    // FastTransformation repeats pixels instead of smoothing them.
    const QImage zoomed = shown.copy(region).scaled(target, Qt::KeepAspectRatio, Qt::FastTransformation);
    Magnified m;
    m.region = region;
    // Width ratio of the zoomed copy; for a 61 x 61 region the target is 183 x 183, so the scale
    // is 3.
    m.scale = static_cast<float>(zoomed.width()) / region.width();
    // The assistants receive the zoomed copy through assistantInput, which the format tests below
    // show gives CV_8UC3.
    m.picture = imageConversion::assistantInput(zoomed);
    return m;
}

// A QRect built from two corner points includes both of them, so a single point with a margin of
// 30 yields a 61 x 61 region.
QRect around(const std::vector<cv::Point2d>& points, int margin)
{
    const cv::Rect2d box = boundingBox(points);
    return QRect(QPoint(int(box.x) - margin, int(box.y) - margin),
                 QPoint(int(box.x + box.width) + margin, int(box.y + box.height) + margin));
}

// The blur rounds a sharp corner by a pixel.
bool nearPixel(const cv::Point& found, const cv::Point& corner)
{
    // Within one pixel on each axis, diagonals included.
    return std::abs(found.x - corner.x) <= 1 && std::abs(found.y - corner.y) <= 1;
}

// The assistants return whole magnified pixels, corners lie a little inside the bright
// region, and the page divides a magnified position by the zoom without a half-pixel
// correction: a snapped corner lands up to 1.8 picture pixels from the true one.
bool snappedNear(const cv::Point2f& found, const cv::Point2d& truth)
{
    // Two picture pixels per axis covers the 1.8 described above.
    return std::abs(found.x - truth.x) <= 2.0 && std::abs(found.y - truth.y) <= 2.0;
}

QImage filledImage(QSize size, QImage::Format format, QColor colour)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

}  // namespace

// Lets these types serve as QTest data columns.
Q_DECLARE_METATYPE(Polygon)
Q_DECLARE_METATYPE(BoardCorners)
Q_DECLARE_METATYPE(cv::Mat)

class CornerAssistTest : public QObject
{
    Q_OBJECT

    // One rendered picture per camera, with the true picture positions of its eight points.
    struct CameraScene {
        cv::Mat picture;
        // True positions indexed by the scene's point numbers used in the rows below.
        std::vector<cv::Point2d> truth;
    };
    // Filled once by initTestCase, which QtTest runs before any test, with the index equal to the
    // channel from 0 to 3.
    std::vector<CameraScene> scenes;

private slots:
    void initTestCase()
    {
        // One ground texture serves all four cameras; each camera renders it and projects its own
        // board points.
        const svtest::GroundTexture boards = svtest::CornerBoards(kVehicle, kBoardCm, kBoard, kGround);
        for (int ch = 0; ch < 4; ++ch) {
            const SV_CAMERA_PARAM_S camera = svtest::TruthCamera(ch);
            const std::vector<cv::Point2d> ground = svtest::CornerBoardGroundPoints(ch, kVehicle, kBoardCm);
            // The picture and its true points come from the same camera parameters, so the truth
            // lines up with the render.
            scenes.push_back({svtest::RenderCameraPicture(camera, ch, kVehicle, boards, 2, kGround),
                              svtest::ProjectGroundPoints(camera, ch, kVehicle, ground)});
        }
    }

    // Each expected value is the final T of the row name plus 15: uniform 100 iterates 100, 0, 50
    // and expects 65; levels 40 and 200 give (40 + 200) / 2 = 120 and expect 135.
    void automaticThresholdIteratesTheClassMeans_data()
    {
        QTest::addColumn<cv::Mat>("gray");
        QTest::addColumn<int>("threshold");
        QTest::newRow("black") << cv::Mat(8, 8, CV_8UC1, cv::Scalar(0)) << 15;
        QTest::newRow("levels 0 and 1") << twoLevels(0, 1) << 15;
        QTest::newRow("uniform 100: T 100, 0, 50") << cv::Mat(8, 8, CV_8UC1, cv::Scalar(100)) << 65;
        QTest::newRow("uniform 1: T 1, 0") << cv::Mat(8, 8, CV_8UC1, cv::Scalar(1)) << 15;
        QTest::newRow("half 40, half 200") << twoLevels(40, 200) << 135;
        // 220 and 250 settle at 235, expected as 250; the next row expects 242 itself without the
        // 15.
        QTest::newRow("T 235 gets 15 more") << twoLevels(220, 250) << 250;
        QTest::newRow("T 242 stays") << twoLevels(230, 254) << 242;
    }

    void automaticThresholdIteratesTheClassMeans()
    {
        QFETCH(cv::Mat, gray);
        QFETCH(int, threshold);
        QCOMPARE(automaticThreshold(gray), threshold);
    }

    void automaticThresholdSkewedClasses()
    {
        // 3 pixels at 10, 1 at 250: T 130, then the means 10 and 250 give 130 again.
        cv::Mat gray = (cv::Mat_<uchar>(1, 4) << 10, 10, 10, 250);
        // The expected 145 is the 130 above plus 15.
        QCOMPARE(automaticThreshold(gray), 145);
        // Levels 10, 20 and 200 (one pixel each): T 105 -> (15 + 200) / 2 = 107 -> 107.
        gray = (cv::Mat_<uchar>(1, 3) << 10, 20, 200);
        // Expected 122, which is 15 above 107.
        QCOMPARE(automaticThreshold(gray), 122);
    }

    void boardFinderComputesTheThresholdOnlyWhenAsked()
    {
        const cv::Mat picture = bgr(twoLevels(40, 200, cv::Size(120, 80)));
        BoardSearch search;
        search.threshold = 77;
        // Without computeThreshold, the given 77 is reported as is.
        QCOMPARE(detectBoardCorners(picture, search).threshold, 77);

        search.computeThreshold = true;
        // The two-level picture of 40 and 200 gives the 135 of the table above.
        QCOMPARE(detectBoardCorners(picture, search).threshold, 135);

        int offered = 0;
        // The callback receives the computed value, and whatever it returns is the threshold the
        // result holds.
        search.adoptThreshold = [&offered](int computed) {
            offered = computed;
            return 100;
        };
        const BoardResult held = detectBoardCorners(picture, search);
        QCOMPARE(offered, 135);
        QCOMPARE(held.threshold, 100);
    }

    void boardFinderDrawsOverTheDimmedPicture()
    {
        cv::Mat gray(200, 300, CV_8UC1, cv::Scalar(100));
        // A 100 x 100 square at 200 from (100, 50) on a background of 100; the threshold of 150
        // lies between them.
        gray(cv::Rect(100, 50, 100, 100)).setTo(200);
        BoardSearch search;
        search.threshold = 150;
        // Mode 4 yields sorted corners; mode 1 below yields the outline without them.
        search.selectionMode = 4;
        const BoardResult result = detectBoardCorners(bgr(gray), search);
        QVERIFY(result.outlineFound);
        QVERIFY(result.cornersSorted);
        QCOMPARE(result.polygon.size(), size_t(4));
        // The blur rounds the square's corners by a pixel.
        const cv::Point square[4] = {{100, 50}, {199, 50}, {199, 149}, {100, 149}};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(nearPixel(result.corners[i], square[i]));
        }
        // 80 % away from the drawing; the red outline and the green corner circles at half strength.
        QCOMPARE(result.marked.at<cv::Vec3b>(10, 10), cv::Vec3b(80, 80, 80));
        QCOMPARE(result.marked.at<cv::Vec3b>(100, 150), cv::Vec3b(160, 160, 160));
        // Row 100, column 100 lies on the square's left edge: red added to 160 saturates at 255,
        // while blue and green stay at 160.
        QCOMPARE(result.marked.at<cv::Vec3b>(100, 100), cv::Vec3b(160, 160, 255));
        // Five pixels left of the first corner lies on its circle, where green is 80 plus half of
        // 255, rounded to 208.
        const cv::Vec3b circle = result.marked.at<cv::Vec3b>(result.corners[0].y, result.corners[0].x - 5);
        QCOMPARE(circle, cv::Vec3b(80, 208, 80));

        search.selectionMode = 1;
        const BoardResult outline = detectBoardCorners(bgr(gray), search);
        QVERIFY(!outline.cornersSorted);
        // Mode 1 leaves the corners unsorted and draws no circle, so the same pixel keeps the
        // dimmed 80.
        QCOMPARE(outline.marked.at<cv::Vec3b>(result.corners[0].y, result.corners[0].x - 5), cv::Vec3b(80, 80, 80));
    }

    void boardFinderWithoutAnOutlineLeavesThePicture()
    {
        // A uniform 90 under a threshold of 120 holds no outline.
        const cv::Mat picture = bgr(cv::Mat(60, 80, CV_8UC1, cv::Scalar(90)));
        BoardSearch search;
        search.threshold = 120;
        search.selectionMode = 4;
        const BoardResult result = detectBoardCorners(picture, search);
        QVERIFY(!result.outlineFound);
        QVERIFY(!result.cornersSorted);
        // NORM_INF of 0 means not one channel changed: without an outline the picture is not
        // dimmed either.
        QCOMPARE(cv::norm(result.marked, picture, cv::NORM_INF), 0.0);
    }

    void sortBoardCornersByRowThenColumn_data()
    {
        QTest::addColumn<Polygon>("polygon");
        QTest::addColumn<bool>("left");
        QTest::addColumn<BoardCorners>("corners");
        // Expected order is top-left, top-right, bottom-right, bottom-left: the two smallest y
        // values form the top pair ordered by x, and the next two form the bottom pair with the
        // larger x first.
        const Polygon square = {{300, 100}, {320, 210}, {90, 220}, {100, 90}};
        const BoardCorners squareCorners = {cv::Point(100, 90), cv::Point(300, 100), cv::Point(320, 210),
                                            cv::Point(90, 220)};
        QTest::newRow("square, left") << square << true << squareCorners;
        // Without ties in y, the left flag changes nothing.
        QTest::newRow("square, right") << square << false << squareCorners;
        // (500, 400) has the largest y and is dropped.
        QTest::newRow("five points: the four smallest rows")
            << Polygon{{500, 400}, {300, 100}, {320, 210}, {90, 220}, {100, 90}} << true << squareCorners;
        // Rows 10, 50, 12, 50, 50: rows 0 to 2 take P0, P2, P1; row 3 P3 on the left board,
        // the last point of that row, P4, on the right board; then x orders each pair.
        const Polygon equalRows = {{10, 10}, {40, 50}, {90, 12}, {30, 50}, {20, 50}};
        QTest::newRow("equal rows, left") << equalRows << true
                                          << BoardCorners{cv::Point(10, 10), cv::Point(90, 12), cv::Point(40, 50),
                                                          cv::Point(30, 50)};
        QTest::newRow("equal rows, right") << equalRows << false
                                           << BoardCorners{cv::Point(10, 10), cv::Point(90, 12), cv::Point(40, 50),
                                                           cv::Point(20, 50)};
        // With only three points, the fourth corner keeps the default (1, 1).
        QTest::newRow("triangle: corner 3 stays unset")
            << Polygon{{50, 80}, {10, 5}, {90, 6}} << true
            << BoardCorners{cv::Point(10, 5), cv::Point(90, 6), cv::Point(50, 80), cv::Point(1, 1)};
        // A 0 on either axis is raised to 1, the same value that unset corners get.
        QTest::newRow("zero coordinates become 1")
            << Polygon{{0, 0}, {60, 0}, {60, 40}, {0, 40}} << true
            << BoardCorners{cv::Point(1, 1), cv::Point(60, 1), cv::Point(60, 40), cv::Point(1, 40)};
        QTest::newRow("no polygon") << Polygon{} << true
                                    << BoardCorners{cv::Point(1, 1), cv::Point(1, 1), cv::Point(1, 1), cv::Point(1, 1)};
    }

    void sortBoardCornersByRowThenColumn()
    {
        QFETCH(Polygon, polygon);
        QFETCH(bool, left);
        QFETCH(BoardCorners, corners);
        QCOMPARE(sortBoardCorners(polygon, left), corners);
    }

    void fourPointFindsTheRenderedBoard_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<bool>("left");
        // The scene's point numbers of the board's top-left, top-right, bottom-right and
        // bottom-left corners in the picture. The back camera sees the ground mirrored.
        QTest::addColumn<QVector<int>>("points");
        // truth is built in the listed order, so truth[i] pairs with result.corners[i] in the test
        // below.
        const QVector<int> left = {0, 1, 6, 7};
        const QVector<int> right = {2, 3, 4, 5};
        QTest::newRow("left camera, left board") << 0 << true << left;
        QTest::newRow("left camera, right board") << 0 << false << right;
        QTest::newRow("right camera, left board") << 1 << true << left;
        QTest::newRow("right camera, right board") << 1 << false << right;
        QTest::newRow("front camera, left board") << 2 << true << left;
        QTest::newRow("front camera, right board") << 2 << false << right;
        QTest::newRow("back camera, left board") << 3 << true << QVector<int>{3, 2, 5, 4};
        QTest::newRow("back camera, right board") << 3 << false << QVector<int>{1, 0, 7, 6};
    }

    void fourPointFindsTheRenderedBoard()
    {
        QFETCH(int, camera);
        QFETCH(bool, left);
        QFETCH(QVector<int>, points);
        const CameraScene& scene = scenes[camera];
        std::vector<cv::Point2d> truth;
        for (int point : points) {
            truth.push_back(scene.truth[point]);
        }
        // A margin of 25 around the four true corners, magnified at most three times into 800 x
        // 480.
        const Magnified zoom = magnify(scene.picture, around(truth, 25));
        BoardSearch search;
        // The finder computes its own threshold from the magnified picture.
        search.computeThreshold = true;
        search.selectionMode = 4;
        search.leftBoard = left;
        const BoardResult result = detectBoardCorners(zoom.picture, search);
        QVERIFY(result.cornersSorted);
        for (int i = 0; i < 4; ++i) {
            // Corners come back in magnified pixels and are mapped to picture pixels before they
            // are compared with the truth.
            const cv::Point2f found = zoom.toPicture(cv::Point2f(result.corners[i]));
            QVERIFY2(snappedNear(found, truth[i]), qPrintable(QString("corner %1").arg(i)));
        }
    }

    void onePointSnapsToTheRenderedCorner_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("point");
        const char* names[4] = {"left", "right", "front", "back"};
        for (int ch = 0; ch < 4; ++ch) {
            for (int point = 0; point < 8; ++point) {
                // 32 rows, one per camera and point; row names count points from 1.
                QTest::addRow("%s camera, point %d", names[ch], point + 1) << ch << point;
            }
        }
    }

    void onePointSnapsToTheRenderedCorner()
    {
        QFETCH(int, camera);
        QFETCH(int, point);
        const CameraScene& scene = scenes[camera];
        const cv::Point2d truth = scene.truth[point];
        // A single point gives a 61 x 61 region, so the magnification is the full 3 that the next
        // line checks.
        const Magnified zoom = magnify(scene.picture, around({truth}, 30));
        QCOMPARE(zoom.scale, 3.0f);
        const OneCornerResult result = detectOneCorner(zoom.picture);
        // Exactly one corner is expected in the window.
        QCOMPARE(result.corners.size(), size_t(1));
        QVERIFY(snappedNear(zoom.toPicture(result.corners.front()), truth));
        const cv::Point centre(cvRound(result.corners[0].x), cvRound(result.corners[0].y));
        // Five pixels above the snapped corner the mark is pure green, with nothing of the picture
        // blended in.
        QCOMPARE(result.marked.at<cv::Vec3b>(centre.y - 5, centre.x), cv::Vec3b(0, 255, 0));
    }

    void grabbedPicturesOfEveryFormatReachTheAssistants_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        // Two sizes, each in four formats, including RGB16, which qImageToMat refuses on its own.
        for (const QSize size : {QSize(800, 300), QSize(500, 480)}) {
            const QString name = QString("%1 x %2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(name + ", premultiplied"))
                << size << int(QImage::Format_ARGB32_Premultiplied);
            QTest::newRow(qPrintable(name + ", alpha")) << size << int(QImage::Format_ARGB32);
            QTest::newRow(qPrintable(name + ", opaque")) << size << int(QImage::Format_RGB32);
            QTest::newRow(qPrintable(name + ", 16 bits")) << size << int(QImage::Format_RGB16);
        }
    }

    void grabbedPicturesOfEveryFormatReachTheAssistants()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QImage grabbed = filledImage(size, QImage::Format(format), Qt::black);
        {
            QPainter painter(&grabbed);
            // White square from (100, 60), 200 x 150, so its far corner is (299, 209).
            painter.fillRect(QRect(100, 60, 200, 150), Qt::white);
        }
        const cv::Mat input = imageConversion::assistantInput(grabbed);
        QCOMPARE(input.type(), CV_8UC3);
        // Row 100, column 150 lies inside the square.
        QCOMPARE(input.at<cv::Vec3b>(100, 150), cv::Vec3b(255, 255, 255));
        BoardSearch search;
        search.computeThreshold = true;
        search.selectionMode = 4;
        const BoardResult board = detectBoardCorners(input, search);
        QVERIFY(board.cornersSorted);
        QVERIFY(nearPixel(board.corners[0], cv::Point(100, 60)));
        QVERIFY(nearPixel(board.corners[2], cv::Point(299, 209)));
        QCOMPARE(board.marked.type(), CV_8UC3);
        QCOMPARE(detectOneCorner(input).marked.type(), CV_8UC3);
    }

    void fourChannelPictureFailsTheBoardFinder()
    {
        // What the grab gave before it was brought to one format: four channels against the
        // three-channel drawing.
        const QImage grabbed = filledImage(QSize(800, 300), QImage::Format_ARGB32_Premultiplied, Qt::gray);
        // qImageToMat keeps the alpha channel of a premultiplied image.
        const cv::Mat fourChannels = imageConversion::qImageToMat(grabbed);
        QCOMPARE(fourChannels.channels(), 4);
        cv::Mat marked = fourChannels.clone();
        marked(cv::Rect(100, 60, 200, 150)).setTo(cv::Scalar(220, 220, 220, 255));
        // With four channels the finder throws cv::Exception instead of returning a result.
        QVERIFY_EXCEPTION_THROWN(detectBoardCorners(marked, BoardSearch()), cv::Exception);
    }

    void assistantsRefuseAnEmptyPicture()
    {
        // The expected warning must be registered before the call; the test fails if it does not
        // appear.
        QTest::ignoreMessage(QtWarningMsg, "no this image format: 0");
        const cv::Mat empty = imageConversion::assistantInput(QImage());
        QVERIFY(empty.empty());
        // An empty matrix makes both assistants throw rather than return.
        QVERIFY_EXCEPTION_THROWN(detectOneCorner(empty), cv::Exception);
        QVERIFY_EXCEPTION_THROWN(detectBoardCorners(empty, BoardSearch()), cv::Exception);
    }

    void assistantsTakeTinyPictures_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1 x 1") << QSize(1, 1);
        QTest::newRow("3 x 3") << QSize(3, 3);
        QTest::newRow("800 x 1") << QSize(800, 1);
        QTest::newRow("1 x 480") << QSize(1, 480);
    }

    void assistantsTakeTinyPictures()
    {
        QFETCH(QSize, size);
        // A uniform picture down to 1 x 1; the only demand is that both markings keep the input
        // size.
        const cv::Mat picture(size.height(), size.width(), CV_8UC3, cv::Scalar(200, 200, 200));
        BoardSearch search;
        search.computeThreshold = true;
        search.selectionMode = 4;
        QCOMPARE(detectBoardCorners(picture, search).marked.size(), picture.size());
        QCOMPARE(detectOneCorner(picture).marked.size(), picture.size());
    }

    void qImageToMatByFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("firstPixel");
        // Pixel colour (10, 20, 30) with alpha 255: red, green, blue.
        QTest::newRow("RGB888") << int(QImage::Format_RGB888) << CV_8UC3 << QByteArray("\x1e\x14\x0a", 3);
        QTest::newRow("RGB32") << int(QImage::Format_RGB32) << CV_8UC3 << QByteArray("\x1e\x14\x0a", 3);
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << CV_8UC4 << QByteArray("\x1e\x14\x0a\xff", 4);
        QTest::newRow("ARGB32 premultiplied")
            << int(QImage::Format_ARGB32_Premultiplied) << CV_8UC4 << QByteArray("\x1e\x14\x0a\xff", 4);
    }

    void qImageToMatByFormat()
    {
        QFETCH(int, format);
        QFETCH(int, type);
        QFETCH(QByteArray, firstPixel);
        // An odd width, so rows of 24-bit pictures are padded.
        QImage image = filledImage(QSize(5, 3), QImage::Format(format), QColor(10, 20, 30));
        // The bottom-right pixel differs, so the last row must be read at the right offset despite
        // row padding.
        image.setPixelColor(4, 2, QColor(1, 2, 3));
        const cv::Mat mat = imageConversion::qImageToMat(image);
        QCOMPARE(mat.type(), type);
        QCOMPARE(mat.size(), cv::Size(5, 3));
        // Only the first pixel's bytes are compared, as many as the format has channels.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(mat.ptr(0)), firstPixel.size()), firstPixel);
        // Channel 0 of pixel (4, 2) is its blue value 3, so the first byte of each pixel is blue.
        QCOMPARE(int(mat.ptr(2)[4 * mat.channels()]), 3);
        // A copy: the picture's later changes do not reach the matrix.
        image.fill(Qt::white);
        // Byte 0 still holds the blue 30 of the original fill.
        QCOMPARE(int(mat.ptr(0)[0]), 30);
    }

    void qImageToMatKeepsColourIndexes()
    {
        QImage indexed(3, 2, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)});
        indexed.fill(2);
        const cv::Mat mat = imageConversion::qImageToMat(indexed);
        // An indexed image gives the index, here 2, not the colour from the table.
        QCOMPARE(mat.type(), CV_8UC1);
        QCOMPARE(int(mat.at<uchar>(1, 2)), 2);
    }

    void qImageToMatRefusesOtherFormats()
    {
        QTest::ignoreMessage(QtWarningMsg, "no this image format: 7");
        // RGB16 is refused with a warning and an empty matrix; assistantInput, tested above, still
        // accepts that format.
        QVERIFY(imageConversion::qImageToMat(QImage(4, 4, QImage::Format_RGB16)).empty());
    }

    void matToQImageByType()
    {
        cv::Mat colour(2, 3, CV_8UC3, cv::Scalar(30, 20, 10));
        const QImage fromColour = imageConversion::matToQImage(colour);
        // Three channels come out as RGB888 with blue and red swapped back: BGR (30, 20, 10) reads
        // as QColor(10, 20, 30).
        QCOMPARE(fromColour.format(), QImage::Format_RGB888);
        QCOMPARE(fromColour.pixelColor(2, 1), QColor(10, 20, 30));
        colour.setTo(cv::Scalar(0, 0, 0));
        // Clearing the matrix leaves the image unchanged, so this conversion copies.
        QCOMPARE(fromColour.pixelColor(2, 1), QColor(10, 20, 30));

        cv::Mat alpha(2, 3, CV_8UC4, cv::Scalar(30, 20, 10, 255));
        const QImage fromAlpha = imageConversion::matToQImage(alpha);
        QCOMPARE(fromAlpha.format(), QImage::Format_ARGB32);
        QCOMPARE(fromAlpha.pixelColor(0, 0), QColor(10, 20, 30));
        // Four-channel and gray matrices share their buffer with the image instead, so the matrix
        // must outlive the image.
        QCOMPARE(fromAlpha.constBits(), alpha.data);

        cv::Mat gray(2, 3, CV_8UC1, cv::Scalar(77));
        const QImage fromGray = imageConversion::matToQImage(gray);
        QCOMPARE(fromGray.format(), QImage::Format_Grayscale8);
        QCOMPARE(fromGray.pixelColor(1, 1), QColor(77, 77, 77));
        QCOMPARE(fromGray.constBits(), gray.data);

        // Float matrices are refused with a warning and a null image.
        QTest::ignoreMessage(QtWarningMsg, "no this image type:5");
        QVERIFY(imageConversion::matToQImage(cv::Mat(2, 3, CV_32FC1)).isNull());
    }

    void grayToBgrCopiesTheChannel()
    {
        const cv::Mat gray = twoLevels(10, 250, cv::Size(6, 2));
        // The single channel is repeated into all three, so each pixel keeps its level: 250 on the
        // left, 10 on the right.
        const cv::Mat colour = grayToBgr(gray);
        QCOMPARE(colour.type(), CV_8UC3);
        QCOMPARE(colour.at<cv::Vec3b>(0, 0), cv::Vec3b(250, 250, 250));
        QCOMPARE(colour.at<cv::Vec3b>(1, 5), cv::Vec3b(10, 10, 10));
    }

    void markingOperationsFollowTheSquare()
    {
        cv::Mat gray(120, 160, CV_8UC1, cv::Scalar(0));
        gray(cv::Rect(40, 30, 60, 50)).setTo(255);
        const cv::Mat picture = bgr(gray);

        // Harris marks are green: a pixel three rows above the top-left corner (40, 30) turns
        // green, while the square's inside and the far background keep their values.
        const cv::Mat harris = markHarrisCorners(picture);
        QCOMPARE(harris.type(), CV_8UC3);
        QCOMPARE(harris.at<cv::Vec3b>(30 - 3, 40), cv::Vec3b(0, 255, 0));
        QCOMPARE(harris.at<cv::Vec3b>(60, 70), cv::Vec3b(255, 255, 255));
        QCOMPARE(harris.at<cv::Vec3b>(5, 5), cv::Vec3b(0, 0, 0));

        // A band around the square's border (35, 25, 70 x 60) holds more than 150 marked pixels,
        // while the square's inside and the empty strip from x 120 to 159 hold none.
        const cv::Mat edges = markEdgeContours(picture);
        QCOMPARE(edges.type(), CV_8UC3);
        QCOMPARE(edges.size(), picture.size());
        cv::Mat edgeGray;
        cv::cvtColor(edges, edgeGray, cv::COLOR_BGR2GRAY);
        QVERIFY(cv::countNonZero(edgeGray(cv::Rect(35, 25, 70, 60))) > 150);
        QCOMPARE(cv::countNonZero(edgeGray(cv::Rect(50, 40, 40, 30))), 0);
        QCOMPARE(cv::countNonZero(edgeGray(cv::Rect(120, 0, 40, 120))), 0);
    }
};

// QTEST_MAIN creates an application object before running the tests.
QTEST_MAIN(CornerAssistTest)
#include "corner_assist_test.moc"
