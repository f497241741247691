// Reference for the footprint measurements: a bare Qt window with a few labels.
// An MP3 argument is accepted and ignored, so that every program takes the same command line.
#include "label_window.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    AddPanelLabels(window);
    window.show();
    return QApplication::exec();
}
