// The frameless main window: its own title bar above the calibration page.
#ifndef CALIBRATIONTOOLMAINWINDOW_H
#define CALIBRATIONTOOLMAINWINDOW_H

#include <QMainWindow>
#include <QPoint>

namespace Ui {
class calibrationToolMainWindow;
}

class calibrationToolMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit calibrationToolMainWindow(QWidget* parent = nullptr);
    ~calibrationToolMainWindow() override;

protected:
    // The press, release and move handlers drag the frameless window by its title bar area, and a
    // double click toggles between maximised and normal size.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The close is accepted only when the page's askSaveChanges returns true.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_btn_min_clicked();
    void on_btn_max_clicked();
    void on_btn_close_clicked();

private:
    Ui::calibrationToolMainWindow* ui;
    // Global cursor position at the last press or move of a drag; each move shifts the window by
    // the change from it, then stores the new position.
    QPoint dragPos;
    // Set by a left press in the title bar area and cleared by the left release; only while it is
    // set do moves shift the window.
    bool dragging = false;
};

#endif
