// Stand-in for the player's main window in the footprint measurements: the labels, the open
// button, Timer1 and MediaPlayer1 wired through the playback panel as the window wires them.
// With an MP3 argument it opens that file with the button and presses the component's Play.
#include "label_window.h"

#include "playback/media_player_component.h"
#include "playback/playback_panel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    AddPanelLabels(window);
    auto* CmdOpen = new QPushButton(QStringLiteral("A&brir"), &window);
    CmdOpen->setGeometry(8, 200, 81, 33);
    auto* MediaPlayer1 = new playback::MediaPlayerComponent(&window);
    MediaPlayer1->move(8, 240);
    QTimer Timer1;

    std::filesystem::path CurrentPath;
    bool PlayerOpen = false;
    std::int16_t Minutes = 0;
    std::int16_t Seconds = 0;
    playback::PlaybackPanel panel(*MediaPlayer1, *CmdOpen,
                                  *window.findChild<QLabel*>(QStringLiteral("lbTotalTime")),
                                  *window.findChild<QLabel*>(QStringLiteral("lbElapsedTime")), Timer1,
                                  {CurrentPath, PlayerOpen, Minutes, Seconds});
    Timer1.start(60);
    window.show();

    if (argc > 1) {
        QObject::connect(MediaPlayer1, &playback::PlayerComponent::OpenStateChanged, &window,
                         [MediaPlayer1](int, int newState) {
                             if (newState == playback::Open) {
                                 MediaPlayer1->findChild<QToolButton*>(QStringLiteral("PlayPause"))->click();
                             }
                         });
        CurrentPath = argv[1];
        CmdOpen->click();
    }
    return QApplication::exec();
}
