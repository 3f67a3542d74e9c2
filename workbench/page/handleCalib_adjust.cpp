// The Adjust tab: one camera's ten values nudged by steps or reset, written into the
// engine at once, and the vehicle length, width and grid spacing.
#include "handleCalib.h"

#include "adjustSteps.h"
#include "lengthFields.h"
#include "sv_engine.h"
#include "ui_handleCalib.h"
#include "unitRules.h"

namespace {

constexpr int kFirstTranslation = 3;

}  // namespace

QStringList handleCalib::adjustTexts() const
{
    QStringList texts;
    for (const QLineEdit* edit : adjustEdits) {
        texts << edit->text();
    }
    return texts;
}

// The chosen camera's block as the panel would write it; none without a parameter object.
std::optional<SV_CAMERA_PARAM_S> handleCalib::panelBlock()
{
    int32_t channel = ui->comboBox_adjustView->currentIndex();
    SV_CAMERA_PARAM_S current{};
    if (SV_s32GetCameraParam(&channel, &current) == -1) {
        return std::nullopt;
    }
    return adjustSteps::panelBlock(current, adjustTexts());
}

int handleCalib::applyCameraParam(const std::optional<SV_CAMERA_PARAM_S>& block)
{
    if (!block) {
        return -1;
    }
    int32_t channel = ui->comboBox_adjustView->currentIndex();
    const int32_t result = SV_s32SetCameraParam(&channel, &*block);
    if (result == 0) {
        modified = true;
    }
    return result;
}

void handleCalib::applyAdjustPanel(const std::optional<SV_CAMERA_PARAM_S>& block)
{
    applyCameraParam(block);
    renderSvmImage(showGrid);
    showMosaics();
}

namespace {

QString stepText(const Ui::handleCalib& ui, int id)
{
    switch (adjustSteps::stepRowOf(id)) {
    case adjustSteps::StepRow::Rotate:
        return ui.comboBox_rotate_acc->currentText();
    case adjustSteps::StepRow::Translate:
        return ui.comboBox_translate_acc->currentText();
    default:
        return ui.comboBox_interP_acc->currentText();
    }
}

}  // namespace

// The tab's inputs are off meanwhile. A value the parameter file would refuse goes back to
// its last valid text and is never stored: the saved file would open as the defaults.
void handleCalib::changeAdjustValue(int id, const std::function<QString()>& newText)
{
    setTabWidgetsEnabled(false, false);
    QLineEdit* edit = adjustEdits[id];
    const QString previous = edit->text();
    if (!previous.isEmpty()) {
        edit->setText(newText());
        if (!notImported) {
            const std::optional<SV_CAMERA_PARAM_S> block = panelBlock();
            if (block && SV_s32CheckCameraParam(&*block) != 0) {
                edit->setText(previous);
                showInfoBox(adjustSteps::outOfRangeText(id), "Warning");
            } else {
                applyAdjustPanel(block);
            }
        }
    }
    setTabWidgetsEnabled(true, false);
}

void handleCalib::setLineEditTextOfAdjustAdd(int id)
{
    changeAdjustValue(id, [this, id] {
        return adjustSteps::steppedText(adjustEdits[id]->text(), stepText(*ui, id), true);
    });
}

void handleCalib::setLineEditTextOfAdjustSub(int id)
{
    changeAdjustValue(id, [this, id] {
        return adjustSteps::steppedText(adjustEdits[id]->text(), stepText(*ui, id), false);
    });
}

// The values as last loaded or calibrated.
void handleCalib::sv_setLineEditTextOfDefaultValue(int id)
{
    changeAdjustValue(id, [this, id] {
        return adjustSteps::valueText(defaultParams[ui->comboBox_adjustView->currentIndex()][id]);
    });
}

void handleCalib::slotForAdjustValueChange()
{
    if (!notImported) {
        applyAdjustPanel(panelBlock());
    }
}

void handleCalib::on_comboBox_adjustView_currentIndexChanged(int index)
{
    if (!notImported) {
        showCameraParam(index);
        renderSvmImage(false);
        showSingleViewImage();
    }
    refreshSvmImages(true);
}

void handleCalib::on_lineEdit_grids_editingFinished()
{
    refreshSvmImages(true);
}

// Whole centimetres of 1 to 2000; an empty edit is passed over, a longer length shows the
// limit instead, and a length of 0 or less, or no number, is refused with a box.
bool handleCalib::readAdjustLength(QLineEdit* edit, lengthFields::Field field, int32_t* centimetres)
{
    if (edit->text().isEmpty()) {
        return false;
    }
    const bool imperial = unitType == unitRules::kImperial;
    const lengthFields::WholeLength length =
        lengthFields::fieldLength(edit->text(), unitType, unitRules::ImperialSum::Double);
    switch (length.verdict) {
    case lengthFields::Verdict::TooLong:
        edit->setText(lengthFields::limitText(imperial));
        return false;
    case lengthFields::Verdict::Invalid:
        showInfoBox(lengthFields::refusalText(field, imperial), "Warning");
        return false;
    default:
        *centimetres = length.centimetres;
        return true;
    }
}

void handleCalib::storeVehicleSize(const SV_VEHICLE_SIZE_S& size)
{
    if (SV_s32SetVehicleSize(&size) == -1) {
        return;
    }
    modified = true;
    renderSvmImage(false);
    showMosaics();
    refreshSvmImages(true);
}

// The four blocks with their translations rescaled to a new length; none when the parameter
// file would refuse any of them.
std::optional<handleCalib::CameraBlocks> handleCalib::rescaledCameraBlocks(int32_t length, int32_t engineLength)
{
    CameraBlocks blocks{};
    for (int32_t channel = 0; channel < kViewCount; ++channel) {
        SV_s32GetCameraParam(&channel, &blocks[channel]);
        adjustSteps::rescaleTranslations(blocks[channel], length, engineLength);
        if (SV_s32CheckCameraParam(&blocks[channel]) != 0) {
            return std::nullopt;
        }
    }
    return blocks;
}

void handleCalib::storeCameraBlocks(const CameraBlocks& blocks)
{
    const int32_t shown = ui->comboBox_adjustView->currentIndex();
    for (int32_t channel = 0; channel < kViewCount; ++channel) {
        SV_s32SetCameraParam(&channel, &blocks[channel]);
    }
    for (int i = 0; i < 3; ++i) {
        adjustEdits[kFirstTranslation + i]->setText(adjustSteps::valueText(blocks[shown].Translate[i]));
    }
}

// The translations are normalised to the vehicle length, so a new length rescales them by
// the very whole value it stores. A length they cannot follow within what the parameter file
// reads back is refused like a step that would go too far: the field shows the engine's again.
void handleCalib::on_lineEdit_innerW_returnPressed()
{
    int32_t length = 0;
    if (!readAdjustLength(ui->lineEdit_innerW, lengthFields::Field::Length, &length)) {
        return;
    }
    SV_VEHICLE_SIZE_S vehicle{};
    if (SV_s32GetVehicleSize(&vehicle) == -1 || !adjustSteps::lengthRescales(length, vehicle.s32Length)) {
        return;
    }
    const std::optional<CameraBlocks> blocks = rescaledCameraBlocks(length, vehicle.s32Length);
    if (!blocks) {
        ui->lineEdit_innerW->setText(unitRules::lengthText(vehicle.s32Length, unitType));
        showInfoBox(adjustSteps::lengthOutOfRangeText(), "Warning");
        return;
    }
    storeCameraBlocks(*blocks);
    vehicle.s32Length = length;
    storeVehicleSize(vehicle);
}

void handleCalib::on_lineEdit_innerH_returnPressed()
{
    int32_t width = 0;
    if (!readAdjustLength(ui->lineEdit_innerH, lengthFields::Field::Width, &width)) {
        return;
    }
    SV_VEHICLE_SIZE_S vehicle{};
    if (SV_s32GetVehicleSize(&vehicle) == -1) {
        return;
    }
    vehicle.s32Width = width;
    storeVehicleSize(vehicle);
}
