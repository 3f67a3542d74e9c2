// The unit prompt of every Open and the length fields it resets and relabels.
#include "handleCalib.h"

#include <QMessageBox>
#include <QPushButton>

#include "lengthFields.h"
#include "sv_engine.h"
#include "ui_handleCalib.h"
#include "unitRules.h"

namespace {

const char* const kUnitBoxStyle =
    "QPushButton {background-color:#89AFDE;border-style: outset;border-width: 2px; border-radius: 10px;"
    "border-color: beige; font: bold 24px;min-width: 5em;min-height: 2em;}"
    "QPushButton:pressed{border-color:black;}"
    "QPushButton:hover{background-color:rgb(120,230,255);color: black;}"
    "QLabel { font:18pt Arial;min-height:3em;background-color::rgba(180,180,180)}";

}  // namespace

// Neither button has a role Escape could fall back on, so the box ends only by a choice.
void handleCalib::askUnitType()
{
    setDefaultSizeTexts();
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(tr("Unit Selection"));
    box.setText(tr("Please select the unit type!"));
    // NoButton removes the standard buttons, so only the two added below are shown.
    box.setStandardButtons(QMessageBox::NoButton);
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setStyleSheet(kUnitBoxStyle);
    QPushButton* metric = box.addButton(tr("Metric"), QMessageBox::YesRole);
    QPushButton* imperial = box.addButton(tr("Imperial"), QMessageBox::AcceptRole);
    box.exec();
    // If neither button was clicked, unitType keeps its previous value.
    if (box.clickedButton() == metric) {
        unitType = unitRules::kMetric;
    } else if (box.clickedButton() == imperial) {
        unitType = unitRules::kImperial;
    }
    // The size and fields are reset whichever unit was chosen.
    resetVehicleSize();
}

// On the first Open the engine has no parameter object yet and refuses the size.
void handleCalib::resetVehicleSize()
{
    const SV_VEHICLE_SIZE_S defaultSize{lengthFields::kDefaultWidthCm, lengthFields::kDefaultLengthCm};
    SV_s32SetVehicleSize(&defaultSize);
    // Each grid field's text is read as a number and rewritten in the chosen unit. Text that is
    // not a number reads as 0.
    for (QLineEdit* edit : {ui->lineEdit_gridSize, ui->lineEdit_grids}) {
        edit->setText(unitRules::lengthText(edit->text().toDouble(), unitType));
    }
    ui->lineEdit_width->setText(unitRules::lengthText(lengthFields::kDefaultWidthCm, unitType));
    ui->lineEdit_length->setText(unitRules::lengthText(lengthFields::kDefaultLengthCm, unitType));
    // The inner fields cross over: innerW takes the default length and innerH the default width,
    // matching their "Length" and "Width" titles below.
    ui->lineEdit_innerW->setText(unitRules::lengthText(lengthFields::kDefaultLengthCm, unitType));
    ui->lineEdit_innerH->setText(unitRules::lengthText(lengthFields::kDefaultWidthCm, unitType));
}

void handleCalib::updateUnitLabels()
{
    struct UnitLabel {
        QLabel* label;
        const char* metric;
        const char* imperial;
    };
    // Each label carries both of its titles. Renaming a field means editing its metric and
    // imperial strings together.
    const UnitLabel labels[] = {
        {ui->label_lengt_title, "Length(cm):", "Length(in):"},
        {ui->label_width_title, "Width(cm):", "Width(in):"},
        {ui->label_boardSize_title, "Board Size(cm):", "Board Size(in):"},
        {ui->label_innerW, "Length(cm):", "Length(in):"},
        {ui->label_innerH, "Width(cm):", "Width(in):"},
        {ui->label_gridSize_title, "Grid Size(cm):", "Grid Size(in):"},
    };
    // Any unitType other than imperial shows the metric titles.
    const bool imperial = unitType == unitRules::kImperial;
    for (const UnitLabel& unit : labels) {
        unit.label->setText(imperial ? unit.imperial : unit.metric);
    }
}
