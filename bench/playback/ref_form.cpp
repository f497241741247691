// Reference for start-up and idle memory: the player's form without its logic (form_window.h).
// An MP3 argument is listed in File1 and not played, so that every program takes the same command line.
#include "form_window.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    BuildForm(window, argc > 1 ? QString::fromLocal8Bit(argv[1]).section(QLatin1Char('/'), -1) : QString());
    window.show();
    return QApplication::exec();
}
