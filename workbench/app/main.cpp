/*
 * Starts the Qt application, shows one calibration main window and runs the event loop until the
 * application exits.
 */
#include <QApplication>

#include "calibrationToolMainWindow.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    calibrationToolMainWindow window;
    window.show();
    return app.exec();
}
