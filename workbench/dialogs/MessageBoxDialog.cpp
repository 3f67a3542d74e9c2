/*
 * A version choice dialog: each of four styled buttons writes a fixed number 0..3 through the
 * caller's pointer, then closes the dialog. A press and a click both lead to choose, which holds
 * the mutex while it writes. Escape is swallowed, so only a choice or the window's own close
 * dismisses it.
 */
#include "MessageBoxDialog.h"

#include <QKeyEvent>
#include <QMutexLocker>

#include "ui_MessageBoxDialog.h"

namespace {

// The focus border marks the choice that keyboard focus is on.
const char* const kChoiceStyle =
    "QPushButton{font:32pt Arial;background-color: transparent;border:1px solid;border-color:white;}"
    ":focus{border:4px solid #808000;}";

}  // namespace

MessageBoxDialog::MessageBoxDialog(int* result, QWidget* parent)
    : QDialog(parent), ui(new Ui::MessageBoxDialog), versionResult(result)
{
    ui->setupUi(this);
    setWindowTitle("Version Selection");
    for (QPushButton* button : {ui->btn_old, ui->btn_horizontal, ui->btn_vertical, ui->btn_horis_new}) {
        button->setStyleSheet(kChoiceStyle);
    }
    // The form wires each choice to its button's press; a click reaches it as well.
    connect(ui->btn_old, SIGNAL(clicked()), this, SLOT(on_btn_old_pressed()));
    connect(ui->btn_horizontal, SIGNAL(clicked()), this, SLOT(on_btn_horizontal_pressed()));
    connect(ui->btn_vertical, SIGNAL(clicked()), this, SLOT(on_btn_vertical_pressed()));
    connect(ui->btn_horis_new, SIGNAL(clicked()), this, SLOT(on_btn_horis_new_pressed()));
}

MessageBoxDialog::~MessageBoxDialog()
{
    delete ui;
}

// The choice must be made: Escape does not dismiss the dialog.
void MessageBoxDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageBoxDialog::on_btn_old_pressed()
{
    choose(0);
}

void MessageBoxDialog::on_btn_horizontal_pressed()
{
    choose(1);
}

void MessageBoxDialog::on_btn_vertical_pressed()
{
    choose(2);
}

void MessageBoxDialog::on_btn_horis_new_pressed()
{
    choose(3);
}

void MessageBoxDialog::choose(int version)
{
    // The value is written before close, so a caller blocked in exec() can read it as soon as exec
    // returns.
    QMutexLocker lock(&resultMutex);
    *versionResult = version;
    close();
}
