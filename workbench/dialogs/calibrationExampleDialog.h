// Shows the sample calibration layout while points are being placed.
#ifndef CALIBRATIONEXAMPLEDIALOG_H
#define CALIBRATIONEXAMPLEDIALOG_H

#include <QDialog>

namespace Ui {
class calibrationExampleDialog;
}

class calibrationExampleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit calibrationExampleDialog(QWidget* parent = nullptr);
    ~calibrationExampleDialog() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::calibrationExampleDialog* ui;
};

#endif
