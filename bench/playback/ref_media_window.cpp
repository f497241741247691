// Reference for the footprint measurements: the bare window owning a QMediaPlayer and a
// QAudioOutput from the start; with an MP3 argument it plays that file at once.
#include "label_window.h"

#include <QApplication>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    AddPanelLabels(window);
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    window.show();
    if (argc > 1) {
        player.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
        player.play();
    }
    return QApplication::exec();
}
