// The calibration page as constructed: its form, its start state and its shared
// small operations.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBox>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <map>
#include <memory>
#include <vector>

#include "calibrationToolMainWindow.h"
#include "handleCalib.h"
#include "modal_answer.h"
#include "page_fixture.h"
#include "sv_engine.h"

namespace {

// Pairs one exact Qt class name with the object names expected to have that class.
// formObjectHasItsClass_data turns each name into one data row, and the check compares against
// metaObject()->className(), so a subclass would not match.
struct FormClass {
    const char* className;
    std::vector<const char*> objectNames;
};

// Every named object of the page form, by class.
const std::vector<FormClass> kFormObjects = {
    {"QWidget",
     {"layoutWidget", "layoutWidget1", "layoutWidget2", "layoutWidget3", "page_blendingAngle",
      "page_channelWidth", "page_internalP", "page_outTrigger", "page_rotateP", "page_trajectory",
      "page_translateP", "tab_adjust", "tab_calibrate", "tab_file", "tab_surroudView"}},
    {"QGridLayout",
     {"gridLayout", "gridLayout_2", "gridLayout_3", "gridLayout_4", "gridLayout_5", "gridLayout_6",
      "gridLayout_7", "gridLayout_8", "gridLayout_9", "gridLayout_10", "gridLayout_11", "gridLayout_12",
      "gridLayout_13", "gridLayout_main"}},
    {"QVBoxLayout",
     {"verticalLayout", "verticalLayout_2", "verticalLayout_3", "verticalLayout_4", "verticalLayout_5",
      "verticalLayout_6", "verticalLayout_7", "verticalLayout_8", "verticalLayout_11", "verticalLayout_12"}},
    {"QHBoxLayout",
     {"horizontalLayout", "horizontalLayout_2", "horizontalLayout_3", "horizontalLayout_4",
      "horizontalLayout_5", "horizontalLayout_6", "horizontalLayout_7", "horizontalLayout_8",
      "horizontalLayout_9", "horizontalLayout_10", "horizontalLayout_11", "horizontalLayout_12",
      "horizontalLayout_13", "horizontalLayout_14", "horizontalLayout_15", "horizontalLayout_16",
      "horizontalLayout_17", "horizontalLayout_18", "horizontalLayout_19", "horizontalLayout_20",
      "horizontalLayout_21", "horizontalLayout_22", "horizontalLayout_23", "horizontalLayout_24",
      "horizontalLayout_25", "horizontalLayout_26", "horizontalLayout_27", "horizontalLayout_28",
      "horizontalLayout_29", "horizontalLayout_30", "horizontalLayout_31", "horizontalLayout_34",
      "horizontalLayout_35"}},
    {"QGroupBox",
     {"groupBox_autoSelectPoint", "groupBox_main"}},
    {"QTabWidget",
     {"tabWidget_adjust"}},
    {"QToolBox",
     {"toolBox", "toolBox_adjust"}},
    {"QLabel",
     {"label_2", "label_8", "label_9", "label_adjustView_title", "label_backViwe_title",
      "label_backWidth_title", "label_boardSize_title", "label_c_fx", "label_c_fy", "label_c_u", "label_c_v",
      "label_calibrateView_title", "label_configure_title", "label_directory_title", "label_display_back",
      "label_display_front", "label_frontViwe_title", "label_frontWidth_title", "label_gridSize_title",
      "label_innerH", "label_innerW", "label_interP_acc", "label_leftBack_title", "label_leftBottom_title",
      "label_leftTop_title", "label_leftView_title", "label_leftWidth_title", "label_lengt_title",
      "label_length_front", "label_length_title", "label_outTriger_rf_title", "label_outTrigger_lf_title",
      "label_point1_title", "label_point1_title_4", "label_point1_title_5", "label_point2_title",
      "label_point3_title", "label_point4_title", "label_point5_title", "label_point6_title",
      "label_point7_title", "label_point8_title", "label_point_title", "label_position_front",
      "label_postion_back", "label_prompt", "label_r_x", "label_r_y", "label_r_z", "label_resultView",
      "label_rightBack_title", "label_rightBottom_title", "label_rightTop_title", "label_rightView_title",
      "label_rightWidth_title", "label_rotate_acc", "label_singleView", "label_t_x", "label_t_y", "label_t_z",
      "label_translate_acc", "label_width_title"}},
    {"QLineEdit",
     {"lineEdit_backWidth", "lineEdit_c_fx", "lineEdit_c_fy", "lineEdit_c_u", "lineEdit_c_v",
      "lineEdit_directory", "lineEdit_frontWidth", "lineEdit_gridSize", "lineEdit_grids", "lineEdit_innerH",
      "lineEdit_innerW", "lineEdit_leftBottom", "lineEdit_leftTop", "lineEdit_leftWidth", "lineEdit_length",
      "lineEdit_length_lb", "lineEdit_length_lf", "lineEdit_length_rb", "lineEdit_length_rf",
      "lineEdit_point1", "lineEdit_point1_4", "lineEdit_point2", "lineEdit_point2_4", "lineEdit_point3",
      "lineEdit_point4", "lineEdit_point5", "lineEdit_point6", "lineEdit_point7", "lineEdit_point8",
      "lineEdit_position_lb", "lineEdit_position_lf", "lineEdit_position_rb", "lineEdit_position_rf",
      "lineEdit_r_x", "lineEdit_r_y", "lineEdit_r_z", "lineEdit_rightBottom", "lineEdit_rightTop",
      "lineEdit_rightWidth", "lineEdit_t_x", "lineEdit_t_y", "lineEdit_t_z", "lineEdit_width"}},
    {"QComboBox",
     {"comboBox_adjustView", "comboBox_backView", "comboBox_configure", "comboBox_display_lb",
      "comboBox_display_lf", "comboBox_display_rb", "comboBox_display_rf", "comboBox_frontView",
      "comboBox_interP_acc", "comboBox_leftView", "comboBox_point", "comboBox_rightView",
      "comboBox_rotate_acc", "comboBox_translate_acc", "comboBox_view"}},
    {"QCheckBox",
     {"checkBox_autoSelectFourPoint", "checkBox_autoSelectPoint", "checkBox_backView", "checkBox_configure",
      "checkBox_frontView", "checkBox_leftView", "checkBox_rightView"}},
    {"QPushButton",
     {"btn_autoSelectPoint", "btn_c_fx_add", "btn_c_fx_sub", "btn_c_fy_add", "btn_c_fy_sub", "btn_c_u_add",
      "btn_c_u_sub", "btn_c_v_add", "btn_c_v_sub", "btn_calibrate", "btn_internal_u_default",
      "btn_internal_v_default", "btn_internal_x_default", "btn_internal_y_default", "btn_open", "btn_r_x_add",
      "btn_r_x_sub", "btn_r_y_add", "btn_r_y_sub", "btn_r_z_add", "btn_r_z_sub", "btn_rotate_x_default",
      "btn_rotate_y_default", "btn_rotate_z_default", "btn_save", "btn_saveBlendingAngle",
      "btn_saveChannelWidth", "btn_saveOutTrigger", "btn_saveOutTrigger_2", "btn_t_x_add", "btn_t_x_sub",
      "btn_t_y_add", "btn_t_y_sub", "btn_t_z_add", "btn_t_z_sub", "btn_thresholdAdd", "btn_thresholdSub",
      "btn_translate_x_default", "btn_translate_y_default", "btn_translate_z_default"}},
    {"QSlider",
     {"horizontalSlider_threshold"}},
    {"QButtonGroup",
     {"btg_adjust_add", "btg_adjust_sub", "btg_reset_default"}},
};

// These are the File-tab widgets that setTabWidgetsEnabled must toggle, whether the File tab is
// current or fileTab forces it.
const QStringList kFileTabInputs = {"comboBox_frontView", "comboBox_backView", "comboBox_leftView",
                                    "comboBox_rightView", "comboBox_configure", "btn_open", "btn_save"};
// These are the AVM-tab widgets toggled when the AVM tab is current: the eight point fields and
// the point chooser.
const QStringList kAvmTabInputs = {"lineEdit_point1", "lineEdit_point2", "lineEdit_point3", "lineEdit_point4",
                                   "lineEdit_point5", "lineEdit_point6", "lineEdit_point7", "lineEdit_point8",
                                   "comboBox_point"};
// The stems of the ten adjust rows, in order. A row's position is its id in the three button
// groups, and the stems build the widget names, so "r_x" gives "lineEdit_r_x", "btn_r_x_sub" and
// "btn_r_x_add".
const QStringList kAdjustRows = {"r_x", "r_y", "r_z", "t_x", "t_y", "t_z", "c_fx", "c_fy", "c_u", "c_v"};
// The reset buttons in row order, so index 0 ("btn_rotate_x_default") must carry id 0 in
// btg_reset_default.
const QStringList kDefaultButtons = {"btn_rotate_x_default",    "btn_rotate_y_default",    "btn_rotate_z_default",
                                     "btn_translate_x_default", "btn_translate_y_default", "btn_translate_z_default",
                                     "btn_internal_x_default",  "btn_internal_y_default",  "btn_internal_u_default",
                                     "btn_internal_v_default"};
// Both view combo boxes must list these four texts in exactly this order.
const QStringList kViewItems = {"Left View", "Right View", "Front View", "Back View"};

// Builds the Adjust-tab input list: seven fixed inputs, then for each row its minus button
// followed by its plus button, 27 names in all. The default buttons are left out, so the
// setTabWidgetsEnabled tests expect their enabled state to stay unchanged.
QStringList adjustTabInputs()
{
    QStringList names = {"lineEdit_grids",         "lineEdit_innerH",     "lineEdit_innerW",    "comboBox_rotate_acc",
                         "comboBox_translate_acc", "comboBox_interP_acc", "comboBox_adjustView"};
    for (const QString& row : kAdjustRows) {
        names << "btn_" + row + "_sub" << "btn_" + row + "_add";
    }
    return names;
}

// Wraps each row stem in prefix and suffix, keeping order. For example, prefixed("btn_", {"r_x",
// "r_y"}, "_sub") gives {"btn_r_x_sub", "btn_r_y_sub"}. An empty row list gives an empty list.
QStringList prefixed(const QString& prefix, const QStringList& rows, const QString& suffix)
{
    QStringList names;
    for (const QString& row : rows) {
        names << prefix + row + suffix;
    }
    return names;
}

// Reads the display texts in index order. An empty combo box gives an empty list, which is what
// the "front pictures" and "parameter files" rows expect.
QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// Writes a solid-colour 8-bit, three-channel picture. cv::Mat takes rows first, so height comes
// before width: writePicture(p, 40, 30) yields a 40-wide, 30-high image. imwrite picks the encoder
// from the file extension and returns false if writing fails, which the QVERIFY reports.
void writePicture(const QString& path, int width, int height)
{
    QVERIFY(cv::imwrite(path.toStdString(), cv::Mat(height, width, CV_8UC3, cv::Scalar(40, 80, 120))));
}

// Filled in by answerMessageBox. shown stays false when no message box appeared, so a test can
// check both that a box came and that it did not.
struct BoxSeen {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QList<QMessageBox::ButtonRole> roles;
};

// What a single-button message box is expected to show: its title, text, icon, and the text and
// role of its one button.
struct ExpectedBox {
    QString title, text;
    QMessageBox::Icon icon;
    QString button;
    QMessageBox::ButtonRole role;
};

// The buttons comparison comes before roles.first(). A failing QCOMPARE returns at once, so
// first() is reached only after exactly one button was recorded, which guarantees roles is not
// empty.
void verifyBox(const BoxSeen& seen, const ExpectedBox& expected)
{
    QCOMPARE(seen.title, expected.title);
    QCOMPARE(seen.text, expected.text);
    QCOMPARE(seen.icon, expected.icon);
    QCOMPARE(seen.buttons, QStringList{expected.button});
    QCOMPARE(seen.roles.first(), expected.role);
}

// Records what the next message box shows, then clicks its only button.
void answerMessageBox(BoxSeen* seen)
{
    // The callback handed to answerNextModal receives the modal widget. A modal that is not a
    // QMessageBox is closed without being recorded, leaving seen->shown false, so the caller's
    // check on shown fails.
    answerNextModal([seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        // Collects every button's text and role in the box's own order. verifyBox then requires
        // this list to hold exactly one entry.
        for (QAbstractButton* button : box->buttons()) {
            seen->buttons << button->text();
            seen->roles << box->buttonRole(button);
        }
        // Clicking the button dismisses the box, so the code that opened it can return and the
        // test continues.
        box->buttons().first()->click();
    });
}

}  // namespace

// The private slots are run by QtTest in declaration order. Each foo_data slot supplies rows to
// foo, which reads them with QFETCH. Most tests build their own handleCalib, so the changes they
// make do not carry into later tests. Only the read-only form checks use the shared formPage.
class HandleCalibTest : public QObject
{
    Q_OBJECT

private:
    // The shown labels and buttons whose text does not fit them, with their size and the
    // size the text needs.
    static QStringList cutTexts(handleCalib& page)
    {
        // Runs the fixture's layout settling before any geometry is read, because every comparison
        // below uses the widgets' current width and height.
        pagefixture::settleLayouts();
        QStringList cut;
        // Adds a line such as "label_x 80x20 needs 95x0" when a widget is narrower or shorter than
        // needed. A needed dimension of 0 can never fail, so passing 0 switches off the check on
        // that axis.
        const auto note = [&cut](const QWidget* widget, QSize needed) {
            if (widget->width() < needed.width() || widget->height() < needed.height()) {
                cut << QString("%1 %2x%3 needs %4x%5")
                           .arg(widget->objectName())
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(needed.width())
                           .arg(needed.height());
            }
        };
        for (QLabel* label : page.findChildren<QLabel*>()) {
            // Hidden labels and labels with empty text are skipped. A word-wrapped label is judged
            // only on height, using heightForWidth at its current width. Any other label is judged
            // only on width, against its size hint.
            if (label->isVisible() && !label->text().isEmpty()) {
                note(label, label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                              : QSize(label->sizeHint().width(), 0));
            }
        }
        // Buttons are judged on width only, against their size hint.
        for (QPushButton* button : page.findChildren<QPushButton*>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                note(button, QSize(button->sizeHint().width(), 0));
            }
        }
        return cut;
    }

    template <typename T>
    static T* child(handleCalib& page, const QString& name)
    {
        // findChild searches all descendants, not only direct children. The type parameter must be
        // a QObject type, because its staticMetaObject supplies the class name for the message.
        T* found = page.findChild<T*>(name);
        if (found == nullptr) {
            // qFatal ends the whole test run rather than failing one test, so a missing or wrongly
            // named widget stops every later test as well.
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        }
        return found;
    }

    static std::map<QString, bool> enabledStates(handleCalib& page, const QStringList& names)
    {
        // A snapshot of enabled states keyed by name, later compared as a whole with == to catch
        // any change. A name listed twice collapses to a single entry.
        std::map<QString, bool> states;
        for (const QString& name : names) {
            states[name] = child<QWidget>(page, name)->isEnabled();
        }
        return states;
    }

    // Read-only tests share one page.
    std::unique_ptr<handleCalib> formPage;

private slots:
    void initTestCase()
    {
        // Runs once before the first test. The form-class and combo-item checks only read from
        // this page, so sharing it is enough.
        formPage = std::make_unique<handleCalib>();
    }

    void cleanupTestCase()
    {
        // Destroys the shared page after the last test has run.
        formPage.reset();
    }

    void startsOnTheFileTabWithoutSetup()
    {
        // Checks the tab order File, AVM, Adjust, with File current, and that "tab_adjust" is the
        // third page's widget.
        handleCalib page;
        auto* tabs = child<QTabWidget>(page, "tabWidget_adjust");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString("File"));
        QCOMPARE(tabs->tabText(1), QString("AVM"));
        QCOMPARE(tabs->tabText(2), QString("Adjust"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->widget(2)->objectName(), QString("tab_adjust"));
        // The removed Setup tab stays in the widget tree, as the form left it.
        auto* setup = child<QToolBox>(page, "toolBox");
        // Although "toolBox" is not one of the three tabs, it is still found as a child of the
        // page. Its current page is index 2 and its layout spacing is 1.
        QCOMPARE(setup->currentIndex(), 2);
        QCOMPARE(setup->layout()->spacing(), 1);
        QCOMPARE(child<QToolBox>(page, "toolBox_adjust")->currentIndex(), 2);
        QCOMPARE(page.objectName(), QString("handleCalib"));
        // The minimum size here is the one the page has before fitToScreen is called, which
        // fitToScreenTakesFourFifths then changes.
        QCOMPARE(page.minimumSize(), QSize(1440, 810));
    }

    void startsWithDefaultsAndLockedFields()
    {
        handleCalib page;
        for (const char* name : {"btn_thresholdSub", "btn_thresholdAdd", "horizontalSlider_threshold"}) {
            // The threshold minus button, plus button and slider all start hidden.
            QVERIFY2(child<QWidget>(page, name)->isHidden(), name);
        }
        QCOMPARE(child<QLineEdit>(page, "lineEdit_grids")->text(), QString("20"));
        QCOMPARE(child<QLineEdit>(page, "lineEdit_length")->text(), QString("660"));
        QCOMPARE(child<QLineEdit>(page, "lineEdit_width")->text(), QString("280"));
        QCOMPARE(child<QLineEdit>(page, "lineEdit_gridSize")->text(), QString("120"));
        // prefixed gives "lineEdit_r_x" through "lineEdit_c_v", the ten adjust values, all of
        // which must start disabled.
        for (const QString& name : prefixed("lineEdit_", kAdjustRows, "")) {
            QVERIFY2(!child<QLineEdit>(page, name)->isEnabled(), qPrintable(name));
        }
        // Builds "lineEdit_point1" to "lineEdit_point8". Each must be disabled and must never take
        // focus.
        for (int i = 1; i <= 8; ++i) {
            auto* point = child<QLineEdit>(page, QString("lineEdit_point%1").arg(i));
            QVERIFY(!point->isEnabled());
            QCOMPARE(point->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(child<QComboBox>(page, "comboBox_view")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(child<QComboBox>(page, "comboBox_point")->focusPolicy(), Qt::StrongFocus);
        QVERIFY(child<QLineEdit>(page, "lineEdit_directory")->isReadOnly());
        auto* slider = child<QSlider>(page, "horizontalSlider_threshold");
        // The slider covers 1 to 230, starts at 120, the same value as page.threshold, and moves
        // one step per page step.
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 230);
        QCOMPARE(slider->value(), 120);
        QCOMPARE(slider->pageStep(), 1);
    }

    void startsWithNothingPickedOrChosen()
    {
        handleCalib page;
        // Reads the page's members directly. Every stored point, in every view, must start at (0,
        // 0).
        for (const auto& view : page.calibPoints) {
            for (const auto& point : view) {
                QCOMPARE(point[0], 0.0f);
                QCOMPARE(point[1], 0.0f);
            }
        }
        QVERIFY(page.notImported);
        QVERIFY(!page.modified);
        QCOMPARE(page.unitType, 2);
        QCOMPARE(page.threshold, 120);
        QCOMPARE(page.selectionMode, 1);
        QCOMPARE(page.regionMode, 2);
        QCOMPARE(page.bandRect.right(), 0);
        QCOMPARE(page.bandRect.bottom(), 0);
        // Every view's detect flag starts true.
        for (bool detected : page.viewDetectFlags) {
            QVERIFY(detected);
        }
        // The arrays are zero-based, so adjustEdits[9] is the tenth row (c_v) and pointEdits[7] is
        // point 8.
        QCOMPARE(page.adjustEdits[9], child<QLineEdit>(page, "lineEdit_c_v"));
        QCOMPARE(page.pointEdits[7], child<QLineEdit>(page, "lineEdit_point8"));
    }

    void formObjectHasItsClass_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        for (const FormClass& group : kFormObjects) {
            for (const char* name : group.objectNames) {
                // The row tag is the object name, so a failure report names the widget concerned.
                QTest::newRow(name) << QString(name) << QString(group.className);
            }
        }
    }

    void formObjectHasItsClass()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        // findChildren with a name returns every descendant that has exactly that name. Requiring
        // a count of one catches duplicates as well as absence.
        const QList<QObject*> found = formPage->findChildren<QObject*>(name);
        QCOMPARE(found.size(), 1);
        QCOMPARE(QString(found.first()->metaObject()->className()), className);
    }

    void comboBoxHoldsItsItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        // Both view combo boxes share the same four items.
        QTest::newRow("view") << "comboBox_view" << kViewItems;
        QTest::newRow("adjust view") << "comboBox_adjustView" << kViewItems;
        QTest::newRow("point") << "comboBox_point"
                               << QStringList{"Point_1", "Point_2", "Point_3", "Point_4",
                                              "Point_5", "Point_6", "Point_7", "Point_8"};
        QTest::newRow("rotate step") << "comboBox_rotate_acc" << QStringList{"0.01"};
        QTest::newRow("translate step") << "comboBox_translate_acc" << QStringList{"0.01"};
        QTest::newRow("internal step") << "comboBox_interP_acc" << QStringList{"1"};
        // The picture and parameter-file combo boxes start empty and only gain items when files
        // are chosen.
        QTest::newRow("front pictures") << "comboBox_frontView" << QStringList{};
        QTest::newRow("parameter files") << "comboBox_configure" << QStringList{};
        QTest::newRow("out trigger display") << "comboBox_display_rb" << QStringList{"OFF", "ON"};
    }

    void comboBoxHoldsItsItems()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        auto* combo = child<QComboBox>(*formPage, name);
        QCOMPARE(comboItems(combo), items);
        // No combo box on the form accepts typed text.
        QVERIFY(!combo->isEditable());
    }

    void stepButtonsCarryTheirIcons()
    {
        handleCalib page;
        // Lowering the threshold enlarges the marquee: that button shows the plus sign.
        const QImage plus(":/icon/add.png");
        const QImage minus(":/icon/sub.png");
        // Renders a button's icon at 40x40 so it can be compared with the resource image scaled to
        // the same size.
        const auto iconImage = [&page](const QString& name) {
            return child<QPushButton>(page, name)->icon().pixmap(QSize(40, 40)).toImage();
        };
        const QImage scaledPlus = plus.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage scaledMinus = minus.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Both sides are converted to ARGB32, so only pixel values are compared, not how each
        // image stores them.
        QCOMPARE(iconImage("btn_thresholdSub").convertToFormat(QImage::Format_ARGB32),
                 scaledPlus.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(iconImage("btn_thresholdAdd").convertToFormat(QImage::Format_ARGB32),
                 scaledMinus.convertToFormat(QImage::Format_ARGB32));
        // The adjust rows use the plain mapping: "sub" shows minus and "add" shows plus, the
        // reverse of the threshold pair above.
        QCOMPARE(iconImage("btn_c_v_sub").convertToFormat(QImage::Format_ARGB32),
                 scaledMinus.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(iconImage("btn_c_v_add").convertToFormat(QImage::Format_ARGB32),
                 scaledPlus.convertToFormat(QImage::Format_ARGB32));
    }

    void buttonGroupsNumberTheRows_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("buttons");
        // The row names are listed in id order, so the list index is the id each button must
        // carry.
        QTest::newRow("minus") << "btg_adjust_sub" << prefixed("btn_", kAdjustRows, "_sub");
        QTest::newRow("plus") << "btg_adjust_add" << prefixed("btn_", kAdjustRows, "_add");
        QTest::newRow("default") << "btg_reset_default" << kDefaultButtons;
    }

    void buttonGroupsNumberTheRows()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, buttons);
        handleCalib page;
        auto* buttonGroup = child<QButtonGroup>(page, group);
        // Each group must hold exactly the ten row buttons.
        QCOMPARE(buttonGroup->buttons().size(), 10);
        // The spy uses the int overload of buttonClicked, so each recorded emission carries the
        // button's id as its first argument.
        QSignalSpy clicked(buttonGroup, SIGNAL(buttonClicked(int)));
        // For each index, the button's id must equal the index, the reverse lookup must return the
        // same button, and one click must add exactly one emission carrying that id. For example,
        // index 2 in the minus group is "btn_r_z_sub", which must emit 2.
        for (int id = 0; id < buttons.size(); ++id) {
            auto* button = child<QAbstractButton>(page, buttons[id]);
            QCOMPARE(buttonGroup->id(button), id);
            QCOMPARE(buttonGroup->button(id), button);
            button->click();
            QCOMPARE(clicked.size(), id + 1);
            QCOMPARE(clicked.last().first().toInt(), id);
        }
    }

    void setTabWidgetsEnabledTouchesOneTab_data()
    {
        QTest::addColumn<int>("currentTab");
        QTest::addColumn<bool>("fileTab");
        QTest::addColumn<QStringList>("touched");
        // fileTab set to true must touch the File inputs even when AVM or Adjust is current, so
        // the flag overrides the current tab.
        QTest::newRow("File current") << 0 << false << kFileTabInputs;
        QTest::newRow("File forced from Adjust") << 2 << true << kFileTabInputs;
        QTest::newRow("File forced from AVM") << 1 << true << kFileTabInputs;
        QTest::newRow("AVM") << 1 << false << kAvmTabInputs;
        QTest::newRow("Adjust") << 2 << false << adjustTabInputs();
    }

    void setTabWidgetsEnabledTouchesOneTab()
    {
        QFETCH(int, currentTab);
        QFETCH(bool, fileTab);
        QFETCH(QStringList, touched);
        handleCalib page;
        child<QTabWidget>(page, "tabWidget_adjust")->setCurrentIndex(currentTab);
        // Every known input that the row should leave alone, including all ten default buttons.
        QStringList untouched = kFileTabInputs + kAvmTabInputs + adjustTabInputs() + kDefaultButtons;
        for (const QString& name : touched) {
            untouched.removeAll(name);
        }
        const std::map<QString, bool> before = enabledStates(page, untouched);

        // Enabling, disabling and enabling again proves the switch works in both directions and
        // after a previous call. Each pass also confirms that no untouched widget changed.
        for (bool enable : {true, false, true}) {
            page.setTabWidgetsEnabled(enable, fileTab);
            for (const QString& name : touched) {
                QVERIFY2(child<QWidget>(page, name)->isEnabled() == enable, qPrintable(name));
            }
            QVERIFY(enabledStates(page, untouched) == before);
        }
    }

    void setTabWidgetsEnabledWithoutATabDoesNothing()
    {
        handleCalib page;
        const QStringList all = kFileTabInputs + kAvmTabInputs + adjustTabInputs() + kDefaultButtons;
        const std::map<QString, bool> before = enabledStates(page, all);
        // clear() removes every tab without deleting the pages, so the widgets are still found by
        // name, while the tab widget then has no current tab.
        child<QTabWidget>(page, "tabWidget_adjust")->clear();
        // With no current tab and fileTab false, no widget's enabled state may change.
        page.setTabWidgetsEnabled(false, false);
        QVERIFY(enabledStates(page, all) == before);
    }

    void findFilePathMatchesTheWholeFileName_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // The rows together show that findFilePath returns the first path whose file-name part
        // equals the name exactly. "1_f.jpg" does not match "11_f.jpg". Among equal names the
        // first wins. Case counts. A directory component with the same name does not count. A bare
        // name matches itself. An empty list or an empty name yields a null string.
        QTest::newRow("longer name first") << QStringList{"/d/11_f.jpg", "/d/1_f.jpg"} << "1_f.jpg" << "/d/1_f.jpg";
        QTest::newRow("longer name last") << QStringList{"/d/1_f.jpg", "/d/11_f.jpg"} << "11_f.jpg" << "/d/11_f.jpg";
        QTest::newRow("first of equal names") << QStringList{"/a/x_b.jpg", "/b/x_b.jpg"} << "x_b.jpg" << "/a/x_b.jpg";
        QTest::newRow("case matters") << QStringList{"/d/1_F.jpg"} << "1_f.jpg" << QString();
        QTest::newRow("directory part is not the name") << QStringList{"/1_f.jpg/2_f.jpg"} << "1_f.jpg" << QString();
        QTest::newRow("bare name") << QStringList{"1_l.jpg"} << "1_l.jpg" << "1_l.jpg";
        QTest::newRow("empty list") << QStringList{} << "1_f.jpg" << QString();
        QTest::newRow("empty name") << QStringList{"/d/1_f.jpg"} << QString() << QString();
    }

    void findFilePathMatchesTheWholeFileName()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        // findFilePath is static, so no page is built for these rows.
        QCOMPARE(handleCalib::findFilePath(paths, fileName), expected);
    }

    void hasCameraPicturesCountsOnlyPictures()
    {
        handleCalib page;
        // Parameter files alone do not count as camera pictures.
        page.xmlFiles << "/d/a.xml";
        QVERIFY(!page.hasCameraPictures());
        // Fills one camera list at a time and clears it again, so each of the four lists is shown
        // to count on its own.
        for (QStringList* list : {&page.frontPictures, &page.backPictures, &page.leftPictures, &page.rightPictures}) {
            list->append("/d/1_x.jpg");
            QVERIFY(page.hasCameraPictures());
            list->clear();
        }
        QVERIFY(!page.hasCameraPictures());
    }

    void clearFileListsEmptiesListsAndUnchecks()
    {
        handleCalib page;
        const QStringList checks = {"checkBox_frontView", "checkBox_backView", "checkBox_leftView",
                                    "checkBox_rightView", "checkBox_configure"};
        // The four picture lists and the parameter-file list all get an entry, and all five check
        // boxes get ticked, before clearing.
        for (QStringList* list : {&page.frontPictures, &page.backPictures, &page.leftPictures, &page.rightPictures,
                                  &page.xmlFiles}) {
            list->append("/d/entry");
        }
        for (const QString& name : checks) {
            child<QCheckBox>(page, name)->setChecked(true);
        }
        // After clearFileLists, every list must be empty and every box unchecked.
        page.clearFileLists();
        QVERIFY(!page.hasCameraPictures());
        QVERIFY(page.xmlFiles.isEmpty());
        for (const QString& name : checks) {
            QVERIFY2(!child<QCheckBox>(page, name)->isChecked(), qPrintable(name));
        }
    }

    void loadCameraImagesLoadsTheSelectedPictures()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // "11_l.jpg" and "1_l.jpg" differ in size (20x10 and 40x30), so the size the engine
        // reports shows which of the two was loaded.
        writePicture(dir.filePath("11_l.jpg"), 20, 10);
        writePicture(dir.filePath("1_l.jpg"), 40, 30);
        writePicture(dir.filePath("2_b.jpg"), 64, 48);
        handleCalib page;
        page.leftPictures = QStringList{dir.filePath("11_l.jpg"), dir.filePath("1_l.jpg")};
        page.backPictures = QStringList{dir.filePath("2_b.jpg")};
        child<QComboBox>(page, "comboBox_leftView")->addItems({"11_l.jpg", "1_l.jpg"});
        // The combo box's current item is "1_l.jpg", so the engine must hold the 40x30 picture
        // even though "11_l.jpg" comes first in the list and ends with the same text.
        child<QComboBox>(page, "comboBox_leftView")->setCurrentIndex(1);
        child<QComboBox>(page, "comboBox_backView")->addItem("2_b.jpg");
        // An unchecked camera is loaded all the same.
        QVERIFY(!child<QCheckBox>(page, "checkBox_backView")->isChecked());

        page.loadCameraImages();

        // The engine is reached through free SV_ functions that take no page argument, so its
        // images live outside the page object. A return value of 0 is the success this test
        // expects.
        SV_SIZE_S size{};
        QCOMPARE(SV_s32GetImageSize(SV_ENUM_CAMERA_LEFT, &size), 0);
        QCOMPARE(size.s32Width, 40);
        QCOMPARE(size.s32Height, 30);
        QCOMPARE(SV_s32GetImageSize(SV_ENUM_CAMERA_BACK, &size), 0);
        QCOMPARE(size.s32Width, 64);
        // The right and front cameras had no pictures, so the engine has no image for them.
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_RIGHT) == nullptr);
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_FRONT) == nullptr);
    }

    void destructionReleasesTheEnginePictures()
    {
        QTemporaryDir dir;
        // The page lives only inside the braces, so its destructor runs before the checks below.
        writePicture(dir.filePath("1_f.jpg"), 32, 18);
        {
            handleCalib page;
            page.frontPictures = QStringList{dir.filePath("1_f.jpg")};
            child<QComboBox>(page, "comboBox_frontView")->addItem("1_f.jpg");
            page.loadCameraImages();
            QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_FRONT) != nullptr);
        }
        // Once the page is gone, both the front camera image and the surround-view image read back
        // as null.
        QVERIFY(SV_GetCameraImage(SV_ENUM_CAMERA_FRONT) == nullptr);
        QVERIFY(SV_GetSvmImage() == nullptr);
    }

    void checkImportedWarnsUntilImported_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("notImported");
        QTest::addColumn<bool>("imported");
        // Only a non-empty directory together with a cleared notImported flag counts as imported.
        // The "flag clear, no directory" row still expects the warning.
        QTest::newRow("before any Open") << QString() << true << false;
        QTest::newRow("directory chosen, Open running") << "/d" << true << false;
        QTest::newRow("flag clear, no directory") << QString() << false << false;
        QTest::newRow("imported") << "/d" << false << true;
    }

    void checkImportedWarnsUntilImported()
    {
        QFETCH(QString, directory);
        QFETCH(bool, notImported);
        QFETCH(bool, imported);
        handleCalib page;
        child<QLineEdit>(page, "lineEdit_directory")->setText(directory);
        page.notImported = notImported;
        BoxSeen seen;
        // The answer is prepared only when a box is expected. In the imported row nothing is
        // prepared, and seen.shown must stay false.
        if (!imported) {
            answerMessageBox(&seen);
        }
        // The return value is true only when no warning was shown.
        QCOMPARE(page.checkImported("No file imported!"), imported);
        QCOMPARE(seen.shown, !imported);
        if (!imported) {
            // The warning has a single reject-role button with the text shown here.
            verifyBox(seen, {"Warning", "No file imported!", QMessageBox::Warning, "Cancle", QMessageBox::RejectRole});
        }
    }

    void showInfoBoxClosesWithItsCloseButton()
    {
        BoxSeen seen;
        answerMessageBox(&seen);
        // The message text comes first and the title second, as the expected box below confirms:
        // title "Information", text "Save succeeded".
        handleCalib::showInfoBox("Save succeeded", "Information");
        QVERIFY(seen.shown);
        // The info box has no icon and one accept-role "Close" button.
        verifyBox(seen, {"Information", "Save succeeded", QMessageBox::NoIcon, "Close", QMessageBox::AcceptRole});
    }

    void tabWidgetKeepsItsWidth_data()
    {
        QTest::addColumn<QSize>("pageSize");
        QTest::newRow("minimum") << QSize(1440, 810);
        QTest::newRow("form size") << QSize(1500, 942);
        QTest::newRow("wide") << QSize(1900, 1000);
    }

    void tabWidgetKeepsItsWidth()
    {
        QFETCH(QSize, pageSize);
        handleCalib page;
        // Showing the page and waiting for it to be exposed gives its layouts real geometry before
        // any width is read.
        page.resize(pageSize);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* tabs = child<QTabWidget>(page, "tabWidget_adjust");
        auto* result = child<QWidget>(page, "groupBox_main");
        // The tab widget stays 550 wide at every page size.
        QCOMPARE(tabs->width(), 550);
        // Margins 11 on both sides and a spacing of 6 between result window and tabs.
        QCOMPARE(result->width(), pageSize.width() - 550 - 2 * 11 - 6);
        // 150 px high while its lines fit, taller only by the lines they wrap into.
        auto* prompt = child<QLabel>(page, "label_prompt");
        QCOMPARE(prompt->height(), qMax(150, prompt->heightForWidth(prompt->width())));
    }

    void noTextIsCut_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("minimum") << QSize(1400, 850);
        QTest::newRow("1600 x 900") << QSize(1600, 900);
    }

    // Every label and button shown on each tab and each page of its panels is as wide as its
    // text, or as high as the lines its text wraps into.
    void noTextIsCut()
    {
        QFETCH(QSize, windowSize);
        // The window must come up at exactly the requested size, so the text checks below are
        // measured at that size.
        pagefixture::ShownMainWindow shown(windowSize);
        QCOMPARE(shown.window().size(), windowSize);
        QStringList cut;
        // cutTexts runs on each step the fixture walks through. A widget that is visible on
        // several steps can be reported more than once, so duplicates are dropped. A failure lists
        // every cut widget, joined by "; ".
        pagefixture::forEachTabPage(child<QTabWidget>(shown.page(), "tabWidget_adjust"),
                                    [&cut, &shown] { cut << cutTexts(shown.page()); });
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }

    void helpTextHasSixLines()
    {
        handleCalib page;
        // Splitting on '\n' must give exactly six lines. Only the start of the first and last
        // lines is checked.
        const QStringList lines = child<QLabel>(page, "label_prompt")->text().split('\n');
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines.first().startsWith("1.Press F1 to F8"));
        QVERIFY(lines.last().startsWith("6.Ctrl + drag"));
    }

    void fitToScreenTakesFourFifths()
    {
        handleCalib page;
        // Uses the primary screen's full size, as fitToScreen is expected to.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        page.fitToScreen();
        // The minimum is four fifths of the screen and the top-left corner sits one tenth in,
        // which centres the page. For example, a 1920x1080 screen gives a 1536x864 minimum at
        // (192, 108). Multiplying before dividing keeps integer rounding to a single step.
        QCOMPARE(page.minimumSize(), QSize(4 * screen.width() / 5, 4 * screen.height() / 5));
        QCOMPARE(page.geometry().topLeft(), QPoint(screen.width() / 10, screen.height() / 10));
    }

    void clearAdjustEditsEmptiesTheTenValues()
    {
        handleCalib page;
        // The values are set through adjustEdits but checked by name, which also confirms that
        // adjustEdits holds exactly those ten fields.
        for (QLineEdit* edit : page.adjustEdits) {
            edit->setText("1.5");
        }
        page.clearAdjustEdits();
        for (const QString& name : prefixed("lineEdit_", kAdjustRows, "")) {
            QVERIFY(child<QLineEdit>(page, name)->text().isEmpty());
        }
    }
};

// QTEST_MAIN creates the application object and runs every slot of the test object. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(HandleCalibTest)
#include "page_test.moc"
