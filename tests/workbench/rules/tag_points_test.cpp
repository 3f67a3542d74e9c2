// Detected tag corners as a view's eight points: the slots, the mapping to the shown
// picture, the board order and the report.
#include <QtTest>

#include <algorithm>
#include <array>

#include "tagPoints.h"

using namespace tagPoints;

namespace {

using Board = std::array<QPointF, 4>;

// Corners of two tags, four (x, y) pairs each; -1 where a tag was not found.
SV_TAG_POINTS_S tagCorners(const std::array<QPointF, 8>& pairs)
{
    // Zero-initialises the detector struct, then stores the pairs flat in f64Points, with x at 2 *
    // i and y at 2 * i + 1, in the order given. Pairs 0 to 3 are the left tag's corners and pairs
    // 4 to 7 are the right tag's.
    SV_TAG_POINTS_S corners{};
    for (int i = 0; i < 8; ++i) {
        corners.f64Points[2 * i] = pairs[i].x();
        corners.f64Points[2 * i + 1] = pairs[i].y();
    }
    return corners;
}

// The (-1, -1) pair marks a corner the detector did not find.
const QPointF kMissing(-1.0, -1.0);

}  // namespace

// Registering both types lets them serve as QTest data columns and be read with QFETCH.
Q_DECLARE_METATYPE(SV_TAG_POINTS_S)
Q_DECLARE_METATYPE(Board)

class TagPointsTest : public QObject
{
    Q_OBJECT

private slots:
    // Corner pair n goes to slot expected[n]. The left tag's first two corners fill slots 0 and 1
    // and its last two fill slots 6 and 7. The right tag's first two fill slots 4 and 5 and its
    // last two fill slots 2 and 3.
    void cornerPairsFillTheirSlots()
    {
        const int expected[8] = {0, 1, 6, 7, 4, 5, 2, 3};
        for (int pair = 0; pair < 8; ++pair) {
            QCOMPARE(slotOfCorner(pair), expected[pair]);
        }
    }

    void cornersLandInTheShownPicture()
    {
        // The left tag's corners as the detector lists them, the right tag's likewise.
        const SV_TAG_POINTS_S corners =
            tagCorners({QPointF(30.0, 60.0), QPointF(300.0, 60.0), QPointF(303.0, 330.0), QPointF(33.0, 333.0),
                        QPointF(961.0, 541.9), QPointF(1200.0, 540.0), QPointF(1200.0, 900.0), QPointF(960.0, 903.0)});
        // Shown at 640 x 360 from a 1920 x 1080 picture, each coordinate is divided by 3 and then
        // placed in its slot. Pair 2 at (303, 330) becomes (101, 110) in slot 6, and pair 6 at
        // (1200, 900) becomes (400, 300) in slot 2.
        const ViewTagPoints view = shownTagPoints(corners, QSize(640, 360), QSize(1920, 1080));
        QVERIFY(view.allFound);
        // Each corner at its full precision: nothing is cut to whole shown pixels.
        const std::array<QPointF, 8> expected = {QPointF(10, 20),   QPointF(100, 20),
                                                 QPointF(400, 300), QPointF(320, 301),
                                                 QPointF(961.0 / 3, 541.9 / 3), QPointF(400, 180),
                                                 QPointF(101, 110), QPointF(11, 111)};
        QCOMPARE(view.points, expected);
    }

    // At full size, (1, 1) and (-1, -1) count as not found, while (2, 1) and (0, 2) count as
    // found, so a corner is missing only when both of its coordinates are small. One missing
    // corner is enough to clear allFound.
    void unfoundCorners_data()
    {
        QTest::addColumn<SV_TAG_POINTS_S>("corners");
        QTest::addColumn<bool>("allFound");
        const QPointF a(500.0, 400.0);
        QTest::newRow("both tags") << tagCorners({a, a, a, a, a, a, a, a}) << true;
        QTest::newRow("right tag missing")
            << tagCorners({a, a, a, a, kMissing, kMissing, kMissing, kMissing}) << false;
        QTest::newRow("one corner at (1, 1)") << tagCorners({a, a, a, QPointF(1.0, 1.0), a, a, a, a}) << false;
        QTest::newRow("one corner at (2, 1)") << tagCorners({a, a, a, QPointF(2.0, 1.0), a, a, a, a}) << true;
        QTest::newRow("one corner at (0, 2)") << tagCorners({a, a, a, QPointF(0.0, 2.0), a, a, a, a}) << true;
    }

    // At full size a corner maps onto itself, so the rule reads directly.
    void unfoundCorners()
    {
        QFETCH(SV_TAG_POINTS_S, corners);
        QFETCH(bool, allFound);
        QCOMPARE(shownTagPoints(corners, QSize(1920, 1080), QSize(1920, 1080)).allFound, allFound);
    }

    // The missing corners land at (-1/3, -1/3), off the picture: unset, at (0, 0).
    void missingTagLeavesItsBoardUnset()
    {
        const QPointF a(600.0, 300.0);
        // The left tag's corners at (600, 300) show as (200, 100) in slots 0, 1, 6 and 7.
        const ViewTagPoints view = shownTagPoints(tagCorners({a, a, a, a, kMissing, kMissing, kMissing, kMissing}),
                                                  QSize(640, 360), QSize(1920, 1080));
        for (int slot : {2, 3, 4, 5}) {
            QCOMPARE(view.points[slot], QPointF(0, 0));
        }
        for (int slot : {0, 1, 6, 7}) {
            QCOMPARE(view.points[slot], QPointF(200, 100));
        }
    }

    // Every input order must end in the same corner order: top-left, top-right, bottom-right,
    // bottom-left.
    void boardPointsInAnyOrder()
    {
        const Board expected = {QPointF(10, 5), QPointF(50, 5), QPointF(52, 40), QPointF(8, 42)};
        Board input = expected;
        // Sorting first with the same comparator puts the input at its lowest permutation, so
        // next_permutation walks through all 4! = 24 orders. QPointF has no operator<, hence the
        // explicit comparator in both calls.
        std::sort(input.begin(), input.end(), [](const QPointF& a, const QPointF& b) {
            return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
        });
        int orders = 0;
        do {
            Board points = input;
            orderBoardPoints(points);
            QCOMPARE(points, expected);
            ++orders;
        } while (std::next_permutation(input.begin(), input.end(), [](const QPointF& a, const QPointF& b) {
            return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
        }));
        QCOMPARE(orders, 24);
    }

    // The rows bear out the rule. The two points with the smallest y form the top row, ordered
    // left to right, and the other two form the bottom row, ordered right to left. Even a tilted
    // board splits by y alone: (30, 2) and (20, 10) make the top row and come out as (20, 10),
    // (30, 2). Equal coordinates keep the order an earlier step left them in, and the difference
    // between 20.2 and 20.7 is enough to split the rows.
    void boardPointTies_data()
    {
        QTest::addColumn<Board>("input");
        QTest::addColumn<Board>("expected");
        QTest::newRow("equal y keep list order, then top left first")
            << Board{QPointF(9, 40), QPointF(50, 5), QPointF(10, 5), QPointF(51, 40)}
            << Board{QPointF(10, 5), QPointF(50, 5), QPointF(51, 40), QPointF(9, 40)};
        QTest::newRow("equal x keep the row order")
            << Board{QPointF(10, 7), QPointF(10, 5), QPointF(10, 40), QPointF(10, 42)}
            << Board{QPointF(10, 5), QPointF(10, 7), QPointF(10, 40), QPointF(10, 42)};
        QTest::newRow("a tilted board goes by rows")
            << Board{QPointF(40, 30), QPointF(20, 10), QPointF(5, 25), QPointF(30, 2)}
            << Board{QPointF(20, 10), QPointF(30, 2), QPointF(40, 30), QPointF(5, 25)};
        QTest::newRow("a fraction of a pixel decides the rows")
            << Board{QPointF(52, 20.7), QPointF(10, 5), QPointF(50, 20.2), QPointF(8, 42)}
            << Board{QPointF(10, 5), QPointF(50, 20.2), QPointF(52, 20.7), QPointF(8, 42)};
    }

    void boardPointTies()
    {
        QFETCH(Board, input);
        QFETCH(Board, expected);
        orderBoardPoints(input);
        QCOMPARE(input, expected);
    }

    void detectedPointsOrderEachBoard()
    {
        // Left board in slots 0, 1, 6, 7 and right board in 2, 3, 4, 5, both out of order; the
        // points keep their fractions.
        float points[8][2] = {{50.7f, 42.2f}, {10.9f, 5.5f},  {302.6f, 45.1f}, {250.0f, 8.0f},
                              {252.0f, 44.0f}, {300.0f, 6.9f}, {52.1f, 5.9f},   {8.0f, 40.0f}};
        // The left board is read from slots 0, 1, 6 and 7 and the right board from 2, 3, 4 and 5.
        // Each is ordered as above and written back to the same slots in corner order, so the
        // right board's top row (300, 6.9), (250, 8) comes back as (250, 8) in slot 2 and (300,
        // 6.9) in slot 3. The exact float comparisons show each value comes through unchanged.
        orderDetectedPoints(points);
        const float expected[8][2] = {{10.9f, 5.5f},   {52.1f, 5.9f},   {250.0f, 8.0f},  {300.0f, 6.9f},
                                      {302.6f, 45.1f}, {252.0f, 44.0f}, {50.7f, 42.2f}, {8.0f, 40.0f}};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(points[i][0], expected[i][0]);
            QCOMPARE(points[i][1], expected[i][1]);
        }
    }

    // Flags hold success per view in the order Left, Right, Front, Back, as the texts show, and
    // each false flag adds a select-points-failed line in that order. Failed puts the tag
    // detection line first. NoView puts its own line first but still lists older failures.
    // Detected with no false flag gives an empty string.
    void detectReport_data()
    {
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::newRow("all found") << QList<bool>{true, true, true, true} << int(DetectOutcome::Detected) << "";
        QTest::newRow("right and back failed")
            << QList<bool>{true, false, true, false} << int(DetectOutcome::Detected)
            << "Right Camera select points failed.\nBack Camera select points failed.\n";
        QTest::newRow("detection failed for all taking part")
            << QList<bool>{false, false, true, false} << int(DetectOutcome::Failed)
            << "Tag detection failed.\nLeft Camera select points failed.\nRight Camera select points failed.\n"
               "Back Camera select points failed.\n";
        QTest::newRow("no view taking part") << QList<bool>{true, true, true, true} << int(DetectOutcome::NoView)
                                             << "No camera with a picture is checked.\n";
        QTest::newRow("no view taking part, an old failure")
            << QList<bool>{true, true, false, true} << int(DetectOutcome::NoView)
            << "No camera with a picture is checked.\nFront Camera select points failed.\n";
    }

    void detectReport()
    {
        QFETCH(QList<bool>, flags);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        // The report takes four plain flags, so the data-table list, which must hold at least four
        // entries, is copied into an array.
        const bool viewFlags[4] = {flags[0], flags[1], flags[2], flags[3]};
        QCOMPARE(tagPoints::detectReport(viewFlags, DetectOutcome(outcome)), text);
    }
};

// Runs these slots without a QApplication.
QTEST_APPLESS_MAIN(TagPointsTest)
#include "tag_points_test.moc"
