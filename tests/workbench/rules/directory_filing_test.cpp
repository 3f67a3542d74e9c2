// Filing a directory's entries by the markers in their names, and the order of each list.
#include <QtTest>

#include "directoryFiling.h"

using namespace directoryFiling;

// Table-driven tests of the directoryFiling rules: which list a name is filed in, how paths are
// put in order, and how the file name is cut from a path.
class DirectoryFilingTest : public QObject
{
    Q_OBJECT

private slots:
    void firstMarkerDecides_data()
    {
        // The list column is an int, so the list enumerators and kIgnored can share one column and
        // be compared with listOf's result.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("list");
        QTest::newRow("front") << "car_f.jpg" << int(FrontList);
        QTest::newRow("back") << "car_b.jpg" << int(BackList);
        QTest::newRow("left") << "car_l.jpg" << int(LeftList);
        QTest::newRow("right") << "car_r.jpg" << int(RightList);
        QTest::newRow("parameter file") << "caliresult.xml" << int(ParameterList);
        QTest::newRow("marker alone") << "_f.jpg" << int(FrontList);
        // "a_f.jpg.xml" goes to the front list, not the parameter list. Picture markers are tried
        // before ".xml", so the first marker found in that fixed order decides, not the first one
        // in the name.
        QTest::newRow("picture marker before .xml") << "a_f.jpg.xml" << int(FrontList);
        QTest::newRow(".xml anywhere") << "notes.xml.bak" << int(ParameterList);
        // The right marker comes first in the name, yet the name is filed as left, so left is
        // searched before right.
        QTest::newRow("marker order, not position") << "a_r.jpg_l.jpg" << int(LeftList);
        QTest::newRow("front searched first") << "a_b.jpg_f.jpg" << int(FrontList);
        // Matching is case-sensitive and only ".jpg" counts as a picture suffix. Upper-case
        // letters and ".jpeg" are ignored, like a name with no marker at all.
        QTest::newRow("upper case") << "A_F.JPG" << kIgnored;
        QTest::newRow("upper-case marker letter") << "a_F.jpg" << kIgnored;
        QTest::newRow(".jpeg") << "a_f.jpeg" << kIgnored;
        QTest::newRow("upper-case .XML") << "a.XML" << kIgnored;
        QTest::newRow("plain picture") << "photo.jpg" << kIgnored;
    }

    void firstMarkerDecides()
    {
        QFETCH(QString, name);
        QFETCH(int, list);
        QCOMPARE(listOf(name), list);
    }

    // The expected orders are plain UTF-16 code-unit order, with no locale or case folding. 'A'
    // (65) sorts before 'b', and 'B' before 'a'. "/d/11_f.jpg" comes before "/d/1_f.jpg" because
    // at the fifth unit '1' (49) is below '_' (95).
    void sortsByCodeUnits_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("upper case first") << QStringList{"/d/b_f.jpg", "/d/A_f.jpg"}
                                          << QStringList{"/d/A_f.jpg", "/d/b_f.jpg"};
        QTest::newRow("B before a") << QStringList{"/d/a_f.jpg", "/d/B_f.jpg"}
                                    << QStringList{"/d/B_f.jpg", "/d/a_f.jpg"};
        QTest::newRow("digit before underscore") << QStringList{"/d/1_f.jpg", "/d/11_f.jpg"}
                                                 << QStringList{"/d/11_f.jpg", "/d/1_f.jpg"};
        // A path that is a prefix of another sorts first. The accented name's code unit lies above
        // 'z', so it sorts after it.
        QTest::newRow("prefix first") << QStringList{"/d/ab", "/d/a"} << QStringList{"/d/a", "/d/ab"};
        QTest::newRow("accented after z") << QStringList{QString::fromUtf8("/d/\xc3\xa9"), "/d/z"}
                                          << QStringList{"/d/z", QString::fromUtf8("/d/\xc3\xa9")};
        // U+1F600 is stored as the surrogates D83D DE00, which come before U+FF5E.
        QTest::newRow("surrogates before U+FF5E")
            << QStringList{QString::fromUtf8("/d/\xef\xbd\x9e"), QString::fromUtf8("/d/\xf0\x9f\x98\x80")}
            << QStringList{QString::fromUtf8("/d/\xf0\x9f\x98\x80"), QString::fromUtf8("/d/\xef\xbd\x9e")};
        QTest::newRow("one entry") << QStringList{"/d/x"} << QStringList{"/d/x"};
        // An empty list stays empty, and a single entry is left as it is.
        QTest::newRow("none") << QStringList{} << QStringList{};
    }

    void sortsByCodeUnits()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, sorted);
        // sortByCodeUnits reorders the list it is given in place, so the fetched list itself is
        // compared afterwards.
        sortByCodeUnits(paths);
        QCOMPARE(paths, sorted);
    }

    void fileNamePartFollowsTheLastSlash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("path") << "/d/e/car_f.jpg" << "car_f.jpg";
        QTest::newRow("bare name") << "car_f.jpg" << "car_f.jpg";
        // A path ending in a slash has nothing after its last slash, so its file name is empty, as
        // is the name of an empty path.
        QTest::newRow("trailing slash") << "/d/" << "";
        QTest::newRow("empty") << "" << "";
    }

    void fileNamePartFollowsTheLastSlash()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(fileNamePart(path), name);
    }
};

QTEST_APPLESS_MAIN(DirectoryFilingTest)
#include "directory_filing_test.moc"
