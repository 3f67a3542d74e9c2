// What Calibrate checks, sends and reports: the region mode, the point check, the four
// requests and the result message.
#include <QtTest>

#include <vector>

#include "calibRequest.h"
#include "unitRules.h"

using namespace calibRequest;

namespace {

// Index 0 to 3 stands for left, right, front and back, the order that the expected camera names,
// channels and requests below follow.
const QStringList kAllPictures = {"a_l.jpg", "a_r.jpg", "a_f.jpg", "a_b.jpg"};
// withoutPictures puts this text where a file name would be; the rows treat such an item as a view
// with no picture.
const QString kNoPicture = "No right camera picture";
// The size the points are picked on; the point check bounds every point by it.
const QSize kShown(640, 360);

// Every point of the listed views set somewhere inside a 640 x 360 picture.
struct Points {
    // Indexed [view][point][axis], with 0 for x and 1 for y; a default Points leaves every
    // coordinate at 0, which the checks treat as unset.
    ViewPoints values{};

    // Point p of view v goes to x = 20 + 70 p and y = 100 + 10 v, so x runs from 20 to 510 and y
    // from 100 to 130, all inside kShown and none on an axis.
    static Points setIn(std::initializer_list<int> views)
    {
        Points points;
        for (int view : views) {
            for (int point = 0; point < 8; ++point) {
                points.values[view][point][0] = 20.0f + 70.0f * point;
                points.values[view][point][1] = 100.0f + 10.0f * view;
            }
        }
        return points;
    }

    // Returns the object itself so that rows can chain several changes after setIn.
    Points& at(int view, int point, float x, float y)
    {
        values[view][point][0] = x;
        values[view][point][1] = y;
        return *this;
    }

    // (0, 0) is the unset value, so unsetting is setting both coordinates to zero.
    Points& unset(int view, int point) { return at(view, point, 0.0f, 0.0f); }
};

// Views listed here lose their file name; the others keep theirs from kAllPictures.
QStringList withoutPictures(std::initializer_list<int> views)
{
    QStringList items = kAllPictures;
    for (int view : views) {
        items[view] = kNoPicture;
    }
    return items;
}

// Each pair becomes one status entry: the first number is the status and the second is the
// channel, as the resultMessage rows read them.
std::vector<SV_CALI_STATUS_S> statuses(std::initializer_list<std::pair<int32_t, int32_t>> entries)
{
    std::vector<SV_CALI_STATUS_S> list;
    for (const auto& entry : entries) {
        list.push_back({entry.first, entry.second});
    }
    return list;
}

}  // namespace

// Both declarations let QTest data columns hold these types.
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(std::vector<SV_CALI_STATUS_S>)

class CalibRequestTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix the choice: a missing front wins over a missing back when both are gone,
    // missing side pictures leave the mode at SV_ENUM_REGION_ALL, and an upper-case extension
    // makes an item count as no picture.
    void regionMode_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("mode");
        QTest::newRow("both present") << kAllPictures << int(SV_ENUM_REGION_ALL);
        QTest::newRow("no front") << withoutPictures({2}) << int(SV_ENUM_REGION_NO_FRONT);
        QTest::newRow("no back") << withoutPictures({3}) << int(SV_ENUM_REGION_NO_BACK);
        QTest::newRow("neither") << withoutPictures({2, 3}) << int(SV_ENUM_REGION_NO_FRONT);
        QTest::newRow("no sides only") << withoutPictures({0, 1}) << int(SV_ENUM_REGION_ALL);
        QTest::newRow("'.JPG' is no picture") << QStringList{"a_l.jpg", "a_r.jpg", "a_f.jpg", "a_b.JPG"}
                                              << int(SV_ENUM_REGION_NO_BACK);
    }

    void regionMode()
    {
        QFETCH(QStringList, items);
        QFETCH(int, mode);
        QCOMPARE(regionModeOf(items), mode);
        // checkPoints reports the same mode; every point is set here, so only the mode is in
        // question.
        QCOMPARE(checkPoints(items, Points::setIn({0, 1, 2, 3}).values, kShown).regionMode, mode);
    }

    // With a picture for every view, each point that is 0 on an axis, or at or beyond kShown's
    // width or height, is listed; the list runs by view and then by point, whatever order the rows
    // set them in, and point numbers count from 1.
    void pointCheck_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<Points>("points");
        QTest::addColumn<QString>("illegalPoints");
        QTest::newRow("four views, all points") << kAllPictures << Points::setIn({0, 1, 2, 3}) << "";
        QTest::newRow("three views with pictures and their 24 points")
            << withoutPictures({1}) << Points::setIn({0, 2, 3}) << "";
        QTest::newRow("no pictures, no points") << withoutPictures({0, 1, 2, 3}) << Points() << "";
        QTest::newRow("first point of the left camera unset")
            << kAllPictures << Points::setIn({0, 1, 2, 3}).unset(0, 0) << "Left_Camera :\tPoint_1\n";
        QTest::newRow("a point on an axis is invalid")
            << kAllPictures << Points::setIn({0, 1, 2, 3}).at(3, 7, 15.0f, 0.0f).at(2, 4, 0.0f, 9.0f)
            << "Front_Camera :\tPoint_5\nRear_Camera :\tPoint_8\n";
        QTest::newRow("beyond the right or bottom edge is invalid")
            << kAllPictures << Points::setIn({0, 1, 2, 3}).at(0, 2, 641.0f, 100.0f).at(1, 5, 300.0f, 1e6f)
            << "Left_Camera :\tPoint_3\nRight_Camera :\tPoint_6\n";
        QTest::newRow("on the right or bottom edge is invalid, like one on the left or top edge")
            << kAllPictures << Points::setIn({0, 1, 2, 3}).at(2, 0, 640.0f, 100.0f).at(3, 3, 20.0f, 360.0f)
            << "Front_Camera :\tPoint_1\nRear_Camera :\tPoint_4\n";
        QTest::newRow("just inside the right and bottom edges")
            << kAllPictures << Points::setIn({0, 1, 2, 3}).at(0, 0, 639.99f, 359.99f) << "";
        // 32 set points less 2 unset gives 30 against 24 for three pictures, so the two unset
        // front points are listed, while view 1, which has no picture, is not.
        QTest::newRow("unbalanced: the view without a picture is set, one with a picture is not")
            << withoutPictures({1}) << Points::setIn({0, 1, 2, 3}).unset(2, 1).unset(2, 5)
            << "Front_Camera :\tPoint_2\nFront_Camera :\tPoint_6\n";
        // Views 0, 2 and 3 give 24 points less 2 unset, and the two set in the right view without
        // a picture bring the count back to 24, eight per picture, so nothing is listed.
        QTest::newRow("balanced counts pass although points are missing")
            << withoutPictures({1}) << Points::setIn({0, 2, 3}).unset(2, 1).unset(2, 5).at(1, 0, 5, 5).at(1, 1, 6, 6)
            << "";
    }

    void pointCheck()
    {
        QFETCH(QStringList, items);
        QFETCH(Points, points);
        QFETCH(QString, illegalPoints);
        QCOMPARE(checkPoints(items, points.values, kShown).illegalPoints, illegalPoints);
    }

    // Camera 1 and point index 7 give Right_Camera and Point_8, appended after what the string
    // already holds.
    void appendIllegalPointAddsOneLine()
    {
        QString text = "before\n";
        appendIllegalPoint(text, 1, 7);
        QCOMPARE(text, QString("before\nRight_Camera :\tPoint_8\n"));
    }

    // The field texts as Calibrate reads them: a float, in inches held as a float sum.
    void calibSizes_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("unitType");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QList<int>>("sizes");
        const int metric = unitRules::kMetric;
        const int imperial = unitRules::kImperial;
        // Metric values are cut to whole centimetres: 280.7 gives 280 and 120.9 gives 120.
        QTest::newRow("whole centimetres, board 120.9 -> 120")
            << "280.7" << "660" << "120.9" << metric << "" << QList<int>{280, 660, 120};
        // 110.24 in times 2.54 is about 280.01 cm, expected as 280; the length and the board come
        // out as 660 and 120.
        QTest::newRow("imperial width 110.24 -> 280")
            << "110.24" << "259.84" << "47.24" << imperial << "" << QList<int>{280, 660, 120};
        // On any refusal all three sizes are expected as 0.
        QTest::newRow("width of 0") << "0" << "660" << "120" << metric
                                    << "Width must be a number from 1 to 2000 cm." << QList<int>{0, 0, 0};
        QTest::newRow("width no number") << "abc" << "660" << "120" << metric
                                         << "Width must be a number from 1 to 2000 cm." << QList<int>{0, 0, 0};
        // Only the length refusal is expected, so the board of 1000 in is not reported once the
        // length fails; for imperial input the range is stated in inches.
        QTest::newRow("length not a number, board too long")
            << "110.24" << "nan" << "1000" << imperial << "Length must be a number from 0.2 to 787.402 in."
            << QList<int>{0, 0, 0};
        // Infinity is refused like a non-number.
        QTest::newRow("length infinite") << "280" << "inf" << "120" << metric
                                         << "Length must be a number from 1 to 2000 cm." << QList<int>{0, 0, 0};
        QTest::newRow("board size above 2000 cm") << "280" << "660" << "2001" << metric
                                                  << "Board size must be a number from 1 to 2000 cm."
                                                  << QList<int>{0, 0, 0};
        QTest::newRow("negative board") << "280" << "660" << "-120" << metric
                                        << "Board size must be a number from 1 to 2000 cm." << QList<int>{0, 0, 0};
    }

    void calibSizes()
    {
        QFETCH(QString, width);
        QFETCH(QString, length);
        QFETCH(QString, board);
        QFETCH(int, unitType);
        QFETCH(QString, refusal);
        QFETCH(QList<int>, sizes);
        const CalibSizes checked = calibRequest::calibSizes(width, length, board, unitType);
        QCOMPARE(checked.refusal, refusal);
        // Width and length are read from the vehicle structure, the board size from its own field.
        QCOMPARE((QList<int>{checked.vehicle.s32Width, checked.vehicle.s32Length, checked.boardSize}), sizes);
    }

    // Channel 1 has no picture, so its request carries SV_ENUM_CALI_NONE, yet it still takes its
    // slot and the pattern size 120 like the others.
    void requestsGoInChannelOrder()
    {
        const Points points = Points::setIn({0, 2, 3});
        const std::array<QSize, 4> pictures = {QSize(1920, 1080), QSize(1920, 1080), QSize(1920, 1080),
                                               QSize(1920, 1080)};
        // Points picked on 640 x 360 and pictures of 1920 x 1080 give a factor of 3 on both axes.
        const std::vector<SV_CALI_REQUEST_S> requests =
            calibRequests(withoutPictures({1}), points.values, QSize(640, 360), pictures, 120);
        QCOMPARE(requests.size(), size_t(4));
        const int32_t methods[4] = {SV_ENUM_CALI_U8P, SV_ENUM_CALI_NONE, SV_ENUM_CALI_U8P, SV_ENUM_CALI_U8P};
        for (int32_t ch = 0; ch < 4; ++ch) {
            QCOMPARE(requests[ch].s32Chn, ch);
            QCOMPARE(requests[ch].s32CaliMethod, methods[ch]);
            QCOMPARE(requests[ch].stCaliPatern.stU8P.U8PatternSize, 120);
        }
        // The left view's first point (20, 100) at three times the shown size.
        QCOMPARE(requests[0].stCaliPatern.stU8P.stf32ImagePoints[0].x, 60.0f);
        QCOMPARE(requests[0].stCaliPatern.stU8P.stf32ImagePoints[0].y, 300.0f);
    }

    // Each view against its own picture size, both axes by their own scale.
    void requestPointsInPicturePixels()
    {
        Points points;
        points.at(0, 0, 320.0f, 180.0f);
        // These are the corners of the shown area; the back picture of 1280 x 960 scales x by 2
        // and y by 960 / 360, so (640, 360) goes to (1280, 960).
        points.at(3, 1, 640.0f, 0.0f).at(3, 2, 640.0f, 360.0f).at(3, 3, 0.0f, 360.0f);
        const std::array<QSize, 4> pictures = {QSize(1920, 1080), QSize(1920, 1080), QSize(1920, 1080),
                                               QSize(1280, 960)};
        const std::vector<SV_CALI_REQUEST_S> requests =
            calibRequests(kAllPictures, points.values, QSize(640, 360), pictures, 120);
        const SV_POINT2F_S* left = requests[0].stCaliPatern.stU8P.stf32ImagePoints;
        // (320, 180) times 3 is (960, 540).
        QCOMPARE(left[0].x, 960.0f);
        QCOMPARE(left[0].y, 540.0f);
        // An unset point stays at (0, 0) after scaling.
        QCOMPARE(left[7].x, 0.0f);
        QCOMPARE(left[7].y, 0.0f);
        const SV_POINT2F_S* back = requests[3].stCaliPatern.stU8P.stf32ImagePoints;
        // Point 0 of the back view was never set, so it stays at (0, 0).
        const SV_POINT2F_S corners[4] = {{0, 0}, {1280, 0}, {1280, 960}, {0, 960}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(back[i].x, corners[i].x);
            QCOMPARE(back[i].y, corners[i].y);
        }
    }

    void resultMessage_data()
    {
        QTest::addColumn<std::vector<SV_CALI_STATUS_S>>("list");
        QTest::addColumn<QString>("message");
        // Only status 4 reads Finished!, and the first line says succeed only when no entry has
        // another status.
        QTest::newRow("four successes") << statuses({{4, 0}, {4, 1}, {4, 2}, {4, 3}})
                                        << "Calibrating succeed!\nLeft   : Finished!\nRight : Finished!\n"
                                           "Front : Finished!\nBack  : Finished!\n";
        // Statuses 1, 2 and 3 each have their own text; status 5 leaves the line empty after the
        // label.
        QTest::newRow("every status text")
            << statuses({{1, 0}, {2, 1}, {3, 2}, {5, 3}})
            << "Calibrating failed!\nLeft   : No chessboard found!\nRight : Calculate error\n"
               "Front : Finished,but calibrate failed!\nBack  : \n";
        QTest::newRow("a camera without a picture")
            << statuses({{4, 0}, {0, 1}, {4, 2}, {4, 3}})
            << "Calibrating failed!\nLeft   : Finished!\nRight : \nFront : Finished!\nBack  : Finished!\n";
        // With no entries nothing fails, so the message is the success line alone.
        QTest::newRow("empty list") << statuses({}) << "Calibrating succeed!\n";
        // Channel 7 gets no line, but its status 0 still makes the whole run fail.
        QTest::newRow("a channel outside 0..3 has no line but counts")
            << statuses({{4, 0}, {0, 7}}) << "Calibrating failed!\nLeft   : Finished!\n";
    }

    void resultMessage()
    {
        QFETCH(std::vector<SV_CALI_STATUS_S>, list);
        QFETCH(QString, message);
        QCOMPARE(calibRequest::resultMessage(list), message);
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(CalibRequestTest)
#include "calib_request_test.moc"
