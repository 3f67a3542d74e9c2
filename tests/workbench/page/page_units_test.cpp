// The unit prompt of Open and the length fields it resets and relabels.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <map>

#include "handleCalib.h"
#include "modal_answer.h"
#include "page_access.h"
#include "page_fixture.h"
#include "sv_engine.h"

using pagefixture::child;
using pagefixture::Unit;

namespace {

// Fields and labels in the order AVM length, width, board size, Adjust length, width, grid spacing.
const QStringList kLengthFields = {"lineEdit_length", "lineEdit_width",  "lineEdit_gridSize",
                                   "lineEdit_innerW", "lineEdit_innerH", "lineEdit_grids"};
// Label object names paired by position with kLengthFields, so index i of either list covers the
// same quantity and both line up with the six entries of a data row.
const QStringList kLengthLabels = {"label_lengt_title", "label_width_title", "label_boardSize_title",
                                   "label_innerW",      "label_innerH",      "label_gridSize_title"};

// Reads the generic text property rather than calling a typed getter, so one helper serves both
// the line edits and the labels; names are read in list order, so the result compares directly
// against a data column.
QStringList texts(handleCalib& page, const QStringList& names)
{
    QStringList found;
    for (const QString& name : names) {
        QObject* widget = child<QWidget>(page, name);
        found << widget->property("text").toString();
    }
    return found;
}

// Filled inside the modal handler and checked only after askUnitType has returned. Because the map
// is keyed by button text, a third or renamed button shows up in the whole-map comparison. Both
// open flags start false, so they pass only if the box really was still visible after Escape and
// after close().
struct UnitBoxSeen {
    QString title, text, styleSheet;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowFlags flags;
    std::map<QString, QMessageBox::ButtonRole> buttons;
    bool openAfterEscape = false;
    bool openAfterClose = false;
};

}  // namespace

class PageUnitsTest : public QObject
{
    Q_OBJECT

private slots:
    // Clears the engine's parameter state before each test, so a size or parameter object left by
    // one test cannot reach the resetVehicleSize checks of the next.
    void init()
    {
        SV_s32DeinitParam();
    }

    // Each row names the button to click and the unit type expected afterwards: Metric gives 0,
    // Imperial gives 1.
    void promptEndsOnlyByItsButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("unitType");
        QTest::newRow("Metric") << "Metric" << 0;
        QTest::newRow("Imperial") << "Imperial" << 1;
    }

    void promptEndsOnlyByItsButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, unitType);
        handleCalib page;
        UnitBoxSeen seen;
        // Runs on the next modal that appears. It records the box, then tries Escape and close()
        // before clicking the row's button, so only that click may end the modal.
        auto wait = answerNextModal([&seen, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.styleSheet = box->styleSheet();
            seen.icon = box->icon();
            seen.flags = box->windowFlags();
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons[b->text()] = box->buttonRole(b);
            }
            QTest::keyClick(box, Qt::Key_Escape);
            seen.openAfterEscape = box->isVisible();
            box->close();
            seen.openAfterClose = box->isVisible();
            // The matching click ends the box, and askUnitType returns once it has.
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button) {
                    b->click();
                }
            }
        });
        page.askUnitType();
        // Stays false if no modal appeared, which would also mean none of the recorded values were
        // filled.
        QVERIFY(wait->answered);
        QCOMPARE(HandleCalibAccess::unitType(page), unitType);
        QCOMPARE(seen.title, QString("Unit Selection"));
        QCOMPARE(seen.text, QString("Please select the unit type!"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        const std::map<QString, QMessageBox::ButtonRole> roles = {{"Metric", QMessageBox::YesRole},
                                                                  {"Imperial", QMessageBox::AcceptRole}};
        // Whole-map equality, so exactly these two buttons with exactly these roles must be
        // present.
        QVERIFY(seen.buttons == roles);
        QVERIFY(seen.flags.testFlag(Qt::Dialog));
        QVERIFY(seen.flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
        // The style sheet is checked at its start, at one fragment and at its end, so text between
        // those parts can change freely.
        QVERIFY(seen.styleSheet.startsWith("QPushButton {background-color:#89AFDE;"));
        QVERIFY(seen.styleSheet.contains("min-width: 5em;"));
        QVERIFY(seen.styleSheet.endsWith("QLabel { font:18pt Arial;min-height:3em;background-color::rgba(180,180,180)}"));
        QVERIFY(seen.openAfterEscape);
        QVERIFY(seen.openAfterClose);
    }

    // The chooser is cancelled, so what the prompt set is what stays.
    void promptResetsFieldsAndLabelsInTheUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("labels");
        // The Imperial row holds the Metric lengths divided by 2.54 and rounded to two places,
        // e.g. 660 / 2.54 = 259.84 and 20 / 2.54 = 7.87.
        QTest::newRow("Metric") << int(Unit::Metric)
                                << QStringList{"660.00", "280.00", "120.00", "660.00", "280.00", "20.00"}
                                << QStringList{"Length(cm):", "Width(cm):", "Board Size(cm):", "Length(cm):",
                                               "Width(cm):", "Grid Size(cm):"};
        QTest::newRow("Imperial") << int(Unit::Imperial)
                                  << QStringList{"259.84", "110.24", "47.24", "259.84", "110.24", "7.87"}
                                  << QStringList{"Length(in):", "Width(in):", "Board Size(in):", "Length(in):",
                                                 "Width(in):", "Grid Size(in):"};
    }

    void promptResetsFieldsAndLabelsInTheUnit()
    {
        QFETCH(int, unit);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, labels);
        handleCalib page;
        // Every field starts at 35, so any field the prompt fails to reset still reads 35 and
        // breaks the comparison.
        for (const QString& name : kLengthFields) {
            child<QLineEdit>(page, name)->setText("35");
        }
        QVERIFY(pagefixture::openCancelled(page, Unit(unit)));
        QCOMPARE(texts(page, kLengthFields), fields);
        QCOMPARE(texts(page, kLengthLabels), labels);
        // Cancelling the chooser leaves the page marked as not imported.
        QVERIFY(HandleCalibAccess::notImported(page));
    }

    void resetGivesTheEngineTheDefaultVehicle()
    {
        handleCalib page;
        const pagefixture::QuietStdout quiet;
        // The path does not exist, yet the checks below still expect the size to be stored and
        // read back with status 0.
        SV_s32InitParam("/nonexistent/parvelle.xml");
        // Differs from the defaults in both fields, so reading back 280 and 660 proves that
        // resetVehicleSize wrote them.
        const SV_VEHICLE_SIZE_S other{300, 700};
        SV_s32SetVehicleSize(&other);
        page.resetVehicleSize();
        SV_VEHICLE_SIZE_S size{};
        QCOMPARE(SV_s32GetVehicleSize(&size), 0);
        QCOMPARE(size.s32Width, 280);
        QCOMPARE(size.s32Length, 660);
    }

    // Without a parameter object the engine refuses the size; the fields are reset all the same.
    void resetWithoutParameterObjectStillResetsTheFields()
    {
        handleCalib page;
        // Forces unit type 1, the value the Imperial button gives, without going through the
        // prompt; the reset must then write inch values.
        HandleCalibAccess::unitType(page) = 1;
        page.resetVehicleSize();
        QCOMPARE(texts(page, kLengthFields),
                 QStringList({"259.84", "110.24", "47.24", "259.84", "110.24", "7.87"}));
    }
};

SV_PAGE_TEST_MAIN(PageUnitsTest)
#include "page_units_test.moc"
