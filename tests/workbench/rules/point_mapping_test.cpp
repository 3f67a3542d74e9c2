// The coordinate arithmetic of the picked points without a page: picture placement,
// the press's edge rule, the selection, the magnification's bounds and the moves of the
// points into and out of the magnified picture.
#include <QtTest>

#include "cout_capture.h"
#include "pointMapping.h"

using namespace pointMapping;

namespace {

using Points = QVector<QPointF>;
using Flags = QVector<int>;

// Writes each point's x and y into the view's float pair for slots 0 to kPointCount - 1. The
// points vector must hold at least kPointCount entries, which is why every data row below lists
// eight points even when most are (0, 0).
void fillView(ViewPoints& view, const Points& points)
{
    for (int i = 0; i < kPointCount; ++i) {
        view[i][0] = static_cast<float>(points[i].x());
        view[i][1] = static_cast<float>(points[i].y());
    }
}

// Reads the float pairs back as QPointF in slot order, so QCOMPARE can compare a whole row and
// print it on a mismatch. Widening float to double keeps values such as 1.5 and 0.75 exact.
Points viewPoints(const ViewPoints& view)
{
    Points points;
    for (const auto& point : view) {
        points.append(QPointF(point[0], point[1]));
    }
    return points;
}

// Copies the flag array into a QVector so the flags compare by value as one list.
Flags viewFlags(const ZoomFlags& flags)
{
    return Flags(std::begin(flags), std::end(flags));
}

}  // namespace

class PointMappingTest : public QObject
{
    Q_OBJECT

private slots:
    // The expected offset is half the room left over on each axis, using integer division, which
    // truncates toward zero. (980 - 800) / 2 = 90, but (100 - 101) / 2 = 0 rather than -1, and
    // (100 - 103) / 2 = -1 rather than -2. So a picture wider than its label gets a negative
    // offset that is rounded toward the label's origin.
    void centringOffsetTruncatesTowardZero_data()
    {
        QTest::addColumn<QSize>("label");
        QTest::addColumn<QSize>("pixmap");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("picture inside") << QSize(980, 620) << QSize(800, 450) << QPoint(90, 85);
        QTest::newRow("odd room") << QSize(101, 51) << QSize(100, 50) << QPoint(0, 0);
        QTest::newRow("picture wider than its label") << QSize(980, 620) << QSize(1088, 612) << QPoint(-54, 4);
        QTest::newRow("one pixel too wide") << QSize(100, 50) << QSize(101, 51) << QPoint(0, 0);
        QTest::newRow("three pixels too wide") << QSize(100, 50) << QSize(103, 53) << QPoint(-1, -1);
    }

    void centringOffsetTruncatesTowardZero()
    {
        QFETCH(QSize, label);
        QFETCH(QSize, pixmap);
        QFETCH(QPoint, offset);
        QCOMPARE(centringOffset(label, pixmap), offset);
    }

    void pictureAndPagePositionsAgree()
    {
        const QPoint labelPos(10, 234);
        const QPoint offset(90, 85);
        const QPoint picturePoint(150, 230);
        // The page position adds the label's position, the centring offset, the picture point and
        // 11 on each axis: (10 + 90 + 150 + 11, 234 + 85 + 230 + 11) = (261, 560).
        const QPoint page = pictureToPage(labelPos, offset, picturePoint);
        QCOMPARE(page, QPoint(10 + 90 + 150 + 11, 234 + 85 + 230 + 11));
        // The label's own coordinates of that page position, back to the picture.
        const QPoint inLabel = page - labelPos - QPoint(kLayoutMargin, kLayoutMargin);
        // Taking away the label's position and kLayoutMargin leaves label coordinates.
        // labelToPicture must then take away only the offset to get (150, 230) again, so the two
        // mappings stay inverse to each other.
        QCOMPARE(labelToPicture(inLabel, offset), picturePoint);
    }

    // The press rule includes both the offset itself and offset plus size, so a 500-pixel-wide
    // picture accepts 501 label columns, from 50 to 550. Anything below the offset, or beyond
    // offset plus size, misses.
    void pressCountsUpToOnePastTheLastPixel_data()
    {
        QTest::addColumn<QPoint>("labelPoint");
        QTest::addColumn<bool>("hits");
        // Picture 500 x 300 at offset (50, 20).
        QTest::newRow("top-left pixel") << QPoint(50, 20) << true;
        QTest::newRow("left of the picture") << QPoint(49, 100) << false;
        QTest::newRow("above the picture") << QPoint(100, 19) << false;
        QTest::newRow("offX + width") << QPoint(550, 100) << true;
        QTest::newRow("offX + width + 1") << QPoint(551, 100) << false;
        QTest::newRow("offY + height") << QPoint(100, 320) << true;
        QTest::newRow("offY + height + 1") << QPoint(100, 321) << false;
        QTest::newRow("far corner") << QPoint(550, 320) << true;
    }

    void pressCountsUpToOnePastTheLastPixel()
    {
        QFETCH(QPoint, labelPoint);
        QFETCH(bool, hits);
        QCOMPARE(hitsPicture(labelPoint, QPoint(50, 20), QSize(500, 300)), hits);
    }

    // Given two corners in either order, the rect starts at the smaller x and y. Its width and
    // height are the plain differences, not differences plus one, raised to 1 when zero. So (100,
    // 200) and (300, 260) give 200 x 60, leaving column 300 outside, while a single point gives 1
    // x 1.
    void rectFromCornersIsAtLeastOnePixel_data()
    {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("down right") << QPoint(100, 200) << QPoint(300, 260) << QRect(100, 200, 200, 60);
        QTest::newRow("up left") << QPoint(300, 260) << QPoint(100, 200) << QRect(100, 200, 200, 60);
        QTest::newRow("one column") << QPoint(100, 200) << QPoint(100, 260) << QRect(100, 200, 1, 60);
        QTest::newRow("one point") << QPoint(7, 9) << QPoint(7, 9) << QRect(7, 9, 1, 1);
    }

    void rectFromCornersIsAtLeastOnePixel()
    {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(QRect, rect);
        const QRect made = rectFromCorners(a, b);
        QCOMPARE(made, rect);
        QCOMPARE(made.right(), made.left() + made.width() - 1);
        QCOMPARE(made.bottom(), made.top() + made.height() - 1);
    }

    // normalisedBand swaps each axis on its own whenever the far corner lies before the near one.
    // Dragging up only swaps top and bottom, and (30, 20)-(29, 40) becomes (29, 20)-(30, 40), a
    // band two columns wide.
    void bandIsNormalisedOnEachAxis_data()
    {
        QTest::addColumn<QRect>("band");
        QTest::addColumn<QRect>("normal");
        const auto corners = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
        QTest::newRow("already normal") << corners(10, 20, 30, 40) << corners(10, 20, 30, 40);
        QTest::newRow("dragged up left") << corners(30, 40, 10, 20) << corners(10, 20, 30, 40);
        QTest::newRow("dragged up") << corners(10, 40, 30, 20) << corners(10, 20, 30, 40);
        // One to the left: a width of 0 to the toolkit, but right still lies left of left.
        QTest::newRow("one column left") << corners(30, 20, 29, 40) << corners(29, 20, 30, 40);
        QTest::newRow("not moved") << corners(30, 20, 30, 20) << corners(30, 20, 30, 20);
    }

    void bandIsNormalisedOnEachAxis()
    {
        QFETCH(QRect, band);
        QFETCH(QRect, normal);
        QCOMPARE(normalisedBand(band), normal);
    }

    // A released end is pulled in to an x of at least 0 and a y of at least 1, so a drag that
    // leaves the page above or to the left ends on column 0 or row 1. Row 0 is never kept, which
    // matches the zoom bounds below that refuse a top of 0.
    void releasedEndStaysOnThePage_data()
    {
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<QPoint>("clamped");
        QTest::newRow("inside") << QPoint(300, 200) << QPoint(300, 200);
        QTest::newRow("beyond the left edge") << QPoint(-40, 200) << QPoint(0, 200);
        QTest::newRow("on the top row") << QPoint(300, 0) << QPoint(300, 1);
        QTest::newRow("above the page") << QPoint(300, -25) << QPoint(300, 1);
        QTest::newRow("beyond the top-left corner") << QPoint(-3, -3) << QPoint(0, 1);
        QTest::newRow("first column, first row") << QPoint(0, 1) << QPoint(0, 1);
    }

    void releasedEndStaysOnThePage()
    {
        QFETCH(QPoint, end);
        QFETCH(QPoint, clamped);
        QCOMPARE(clampedBandEnd(end), clamped);
    }

    // With offset 50 and width 500, the board split lies at label x 175: a band starting at 174
    // belongs to the left board, and one starting at 175 does not. A picture wider than its label
    // has a negative offset, and a band starting left of the label's origin still counts as the
    // left board.
    void selectionStartTellsTheBoard_data()
    {
        QTest::addColumn<int>("bandLeft");
        QTest::addColumn<int>("offX");
        QTest::addColumn<int>("pixmapWidth");
        QTest::addColumn<bool>("leftBoard");
        QTest::newRow("99 < 175") << 99 << 50 << 500 << true;
        QTest::newRow("174") << 174 << 50 << 500 << true;
        QTest::newRow("175") << 175 << 50 << 500 << false;
        QTest::newRow("odd sum truncates") << 174 << 51 << 500 << true;
        QTest::newRow("picture wider than its label") << -80 << -54 << 1088 << true;
    }

    void selectionStartTellsTheBoard()
    {
        QFETCH(int, bandLeft);
        QFETCH(int, offX);
        QFETCH(int, pixmapWidth);
        QFETCH(bool, leftBoard);
        QCOMPARE(startsOnLeftBoard(bandLeft, offX, pixmapWidth), leftBoard);
    }

    // A region is allowed only within columns 0 to 1919 and rows 1 to 1079, where right and bottom
    // are QRect's inclusive edges. So QRect(1720, 100, 200, 100) reaches 1919 and passes, while
    // the same rect starting at 1721 reaches 1920 and fails.
    void zoomRegionBounds_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("inside") << QRect(100, 100, 200, 100) << true;
        QTest::newRow("top row 1") << QRect(100, 1, 200, 100) << true;
        QTest::newRow("top row 0") << QRect(100, 0, 200, 100) << false;
        QTest::newRow("left column 0") << QRect(0, 100, 200, 100) << true;
        QTest::newRow("left column -1") << QRect(-1, 100, 200, 100) << false;
        QTest::newRow("right 1919") << QRect(1720, 100, 200, 100) << true;
        QTest::newRow("right 1920") << QRect(1721, 100, 200, 100) << false;
        QTest::newRow("bottom 1079") << QRect(100, 980, 200, 100) << true;
        QTest::newRow("bottom 1080") << QRect(100, 981, 200, 100) << false;
    }

    void zoomRegionBounds()
    {
        QFETCH(QRect, region);
        QFETCH(bool, allowed);
        QCOMPARE(zoomRegionAllowed(region), allowed);
    }

    // The target is three times the selection's corner distance on each axis, with each axis
    // capped on its own at 800 wide and 480 high. A 400 x 100 selection becomes 1200 x 300 and is
    // cut to 800 x 300; 800 x 300 becomes 2400 x 900 and is cut to 800 x 480. A zero width or
    // height stays zero, which leaves the size empty.
    void zoomTargetIsThreeTimesAtMost800By480_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("100 x 50") << QPoint(200, 300) << QPoint(300, 350) << QSize(300, 150) << QSize(300, 150);
        QTest::newRow("400 x 100") << QPoint(600, 400) << QPoint(200, 300) << QSize(800, 300) << QSize(800, 200);
        QTest::newRow("800 x 300 keeps its size")
            << QPoint(100, 100) << QPoint(900, 400) << QSize(800, 480) << QSize(800, 300);
        QTest::newRow("500 x 480 keeps its size")
            << QPoint(100, 100) << QPoint(600, 580) << QSize(800, 480) << QSize(500, 480);
        QTest::newRow("no width") << QPoint(100, 100) << QPoint(100, 300) << QSize(0, 480) << QSize();
        QTest::newRow("no height") << QPoint(100, 100) << QPoint(300, 100) << QSize(600, 0) << QSize();
    }

    void zoomTargetIsThreeTimesAtMost800By480()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        QFETCH(QSize, target);
        QFETCH(QSize, fitted);
        const QSize made = zoomTargetSize(start, end);
        QCOMPARE(made, target);
        if (!made.isEmpty()) {
            // Fitting the selection into the target with its aspect ratio kept gives the picture
            // actually shown. For example, 400 x 100 fitted into 800 x 300 gives 800 x 200, so
            // after capping the magnified picture may fill only part of the target. Empty targets
            // are skipped because there is nothing to fit into.
            QCOMPARE(rectFromCorners(start, end).size().scaled(made, Qt::KeepAspectRatio), fitted);
        }
    }

    // Going in, a point inside the selection, edges included, moves to (point - (100, 200)) * 3
    // and gets flag 1: (150, 230) becomes (150, 90), and (300, 260) becomes (600, 180). A point
    // outside, even by one pixel such as (300, 261) or (99, 230), keeps its coordinates and gets
    // flag 0. Fractions scale exactly, so (100.5, 200.25) becomes (1.5, 0.75).
    void pointsEnterAndLeaveTheZoom_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<Points>("zoomed");
        QTest::addColumn<Flags>("flags");
        // Selection from picture (100, 200) to (300, 260), magnified three times.
        QTest::newRow("inside and just outside")
            << Points{{150, 230}, {99, 230}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}
            << Points{{150, 90}, {99, 230}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}
            << Flags{1, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("bounds included")
            << Points{{100, 200}, {300, 260}, {300, 261}, {301, 260}, {100, 199}, {0, 0}, {0, 0}, {0, 0}}
            << Points{{0, 0}, {600, 180}, {300, 261}, {301, 260}, {100, 199}, {0, 0}, {0, 0}, {0, 0}}
            << Flags{1, 1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("on the left and top edges")
            << Points{{100, 230}, {150, 200}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}
            << Points{{0, 90}, {150, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}
            << Flags{1, 1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("fractions") << Points{{100.5f, 200.25f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}
                                   << Points{{1.5f, 0.75f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}
                                   << Flags{1, 0, 0, 0, 0, 0, 0, 0};
    }

    void pointsEnterAndLeaveTheZoom()
    {
        QFETCH(Points, points);
        QFETCH(Points, zoomed);
        QFETCH(Flags, flags);
        // The band is built from two corners, so its right and bottom, 300 and 260, are inclusive
        // edges; that is why (300, 260) counts as inside.
        const QRect band(QPoint(100, 200), QPoint(300, 260));
        ViewPoints view;
        fillView(view, points);
        // Every flag starts at 1 so the rows show that entering rewrites each flag: it clears the
        // flags of points outside the selection instead of only setting the ones inside.
        ZoomFlags zoomFlags = {1, 1, 1, 1, 1, 1, 1, 1};
        // true maps into the magnified picture. false maps flagged points back out by dividing by
        // the factor and adding the selection's top-left. Unflagged points are left untouched in
        // both directions.
        mapPointsForZoom(view, zoomFlags, band, 3.0f, true);
        QCOMPARE(viewPoints(view), zoomed);
        QCOMPARE(viewFlags(zoomFlags), flags);
        mapPointsForZoom(view, zoomFlags, band, 3.0f, false);
        Points back = points;
        // A point that lands on the magnified picture's origin stays there: unset.
        if (points[0] == QPointF(100, 200)) {
            back[0] = QPointF(0, 0);
        }
        QCOMPARE(viewPoints(view), back);
        // Leaving does not change the flags; they stay as entering set them.
        QCOMPARE(viewFlags(zoomFlags), flags);
    }

    // Points picked on the magnified picture's first row or column come back on the
    // selection's top or left edge, not on the picture's.
    void pointsSetOnTheMagnifiedEdgesLeave()
    {
        const QRect band(QPoint(100, 200), QPoint(300, 260));
        ViewPoints view = {};
        view[0][0] = 30;
        view[1][1] = 45;
        view[2][0] = 60.0f;
        view[2][1] = 0.0f;
        // Only slots 0 to 3 are flagged, so slot 3, still at (0, 0), is the flagged-but-unset
        // case.
        ZoomFlags flags = {1, 1, 1, 1, 0, 0, 0, 0};
        mapPointsForZoom(view, flags, band, 3.0f, false);
        // (30, 0) leaves as (30 / 3 + 100, 0 / 3 + 200) = (110, 200), and (0, 45) leaves as (100,
        // 215). A single zero coordinate is mapped like any other value; only a point with both
        // coordinates zero stays at (0, 0).
        QCOMPARE(viewPoints(view)[0], QPointF(110, 200));
        QCOMPARE(viewPoints(view)[1], QPointF(100, 215));
        QCOMPARE(viewPoints(view)[2], QPointF(120, 200));
        QCOMPARE(viewPoints(view)[3], QPointF(0, 0));
    }

    void zeroCoordinateStaysZeroBothWays()
    {
        // Unset points inside a selection at the picture's origin keep (0, 0); a point set
        // in the zoom on the magnified top-left pixel leaves as (0, 0) as well.
        const QRect band(QPoint(0, 0), QPoint(200, 100));
        ViewPoints view = {};
        view[1][0] = 40;
        ZoomFlags flags = {};
        // With the selection at the picture's origin, every slot lies inside, even an unset (0,
        // 0), so all eight flags go to 1. (40, 0) scales by 2 to (80, 0), and unset points stay at
        // (0, 0) because (0 - 0) * 2 is 0.
        mapPointsForZoom(view, flags, band, 2.0f, true);
        QCOMPARE(viewFlags(flags), (Flags{1, 1, 1, 1, 1, 1, 1, 1}));
        QCOMPARE(viewPoints(view)[1], QPointF(80, 0));

        const QRect inner(QPoint(100, 200), QPoint(300, 260));
        ViewPoints setInZoom = {};
        ZoomFlags innerFlags = {1, 0, 0, 0, 0, 0, 0, 0};
        setInZoom[1][0] = 30;  // not flagged: left alone
        // Slot 0 is flagged at (0, 0) and stays there rather than becoming the selection's
        // top-left (100, 200). Slot 1 is unflagged, so its 30 is not divided.
        mapPointsForZoom(setInZoom, innerFlags, inner, 3.0f, false);
        QCOMPARE(viewPoints(setInZoom)[0], QPointF(0, 0));
        QCOMPARE(viewPoints(setInZoom)[1], QPointF(30, 0));
    }

    // The first width is only stored and yields no ratio, and repeating the stored width yields
    // none either. A different width yields new over stored and then replaces the stored width, so
    // ratios chain: 960 / 800 = 1.2, then 480 / 960 = 0.5.
    void widthRatioOnlyAfterTheFirstWidthAndOnAChange()
    {
        std::optional<float> last;
        QVERIFY(!takeWidthRatio(last, 800));
        QCOMPARE(*last, 800.0f);
        QVERIFY(!takeWidthRatio(last, 800));
        const std::optional<float> ratio = takeWidthRatio(last, 960);
        QVERIFY(ratio);
        QCOMPARE(*ratio, 1.2f);
        QCOMPARE(*last, 960.0f);
        QCOMPARE(*takeWidthRatio(last, 480), 0.5f);
    }

    void rescaleTracesAndScalesEveryView()
    {
        // Each x encodes its view and slot as 100 * view + slot, and each y as 10 * slot, so any
        // printed line can be traced back to its point.
        AllPoints points = {};
        for (int view = 0; view < kViewCount; ++view) {
            for (int i = 0; i < kPointCount; ++i) {
                points[view][i][0] = static_cast<float>(100 * view + i);
                points[view][i][1] = static_cast<float>(10 * i);
            }
        }
        // One fractional x shows the printed format, six decimals, applied to a non-integer value.
        points[3][7][0] = 0.5f;
        CoutCapture output;
        rescaleAllPoints(points, 1.2f);
        const QStringList lines = output.lines();
        // There is one line per point, view by view and slot by slot. Thirty-two lines means four
        // views of eight points, and index 8 is view 1's slot 0 at (100, 0). The last line still
        // shows 0.5, so each point is printed with its value before scaling.
        QCOMPARE(lines.size(), 32);
        QCOMPARE(lines.first(), QString("x:0.000000 y:0.000000"));
        QCOMPARE(lines[1], QString("x:1.000000 y:10.000000"));
        QCOMPARE(lines[8], QString("x:100.000000 y:0.000000"));
        QCOMPARE(lines.last(), QString("x:0.500000 y:70.000000"));
        // Scaling multiplies both coordinates by the ratio: view 2, slot 5 goes from (205, 50) to
        // (205 * 1.2, 50 * 1.2).
        QCOMPARE(points[2][5][0], 205 * 1.2f);
        QCOMPARE(points[2][5][1], 50 * 1.2f);
        QCOMPARE(points[3][7][0], 0.5f * 1.2f);
    }
};

QTEST_APPLESS_MAIN(PointMappingTest)
#include "point_mapping_test.moc"
