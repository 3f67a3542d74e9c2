// Asks which of the four screen versions the vehicle unit runs.
#ifndef MESSAGEBOXDIALOG_H
#define MESSAGEBOXDIALOG_H

#include <QDialog>
#include <QMutex>

namespace Ui {
class MessageBoxDialog;
}

class MessageBoxDialog : public QDialog
{
    Q_OBJECT

public:
    // The choice 0..3 is written through result; closing without a choice leaves it alone.
    explicit MessageBoxDialog(int* result, QWidget* parent = nullptr);
    ~MessageBoxDialog() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btn_old_pressed();
    void on_btn_horizontal_pressed();
    void on_btn_vertical_pressed();
    void on_btn_horis_new_pressed();

private:
    void choose(int version);

    Ui::MessageBoxDialog* ui;
    int* versionResult;
    QMutex resultMutex;
};

#endif
