// Stand-in for the player's main window in the footprint measurements: the labels, the open
// button, Timer1 and MediaPlayer1 wired through the playback panel as the window wires them.
// With an MP3 argument it opens that file with the button and presses the component's Play.
#include "label_window.h"

#include "playback/media_player_component.h"
#include "tests/support/panel_wiring.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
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
    test::PanelWiring wiring(*MediaPlayer1, *CmdOpen,
                             *window.findChild<QLabel*>(QStringLiteral("lbTotalTime")),
                             *window.findChild<QLabel*>(QStringLiteral("lbElapsedTime")));
    wiring.Timer1.start(60);
    window.show();

    if (argc > 1) {
        QObject::connect(MediaPlayer1, &playback::PlayerComponent::OpenStateChanged, &window,
                         [MediaPlayer1](int, int newState) {
                             if (newState == playback::Open) {
                                 MediaPlayer1->findChild<QToolButton*>(QStringLiteral("PlayPause"))->click();
                             }
                         });
        wiring.CurrentPath = argv[1];
        CmdOpen->click();
    }
    return QApplication::exec();
}
