// The program's window quitting while reads wait on a disk that does not answer (for
// test_stalled_disk): argv[1] a folder on the disk, argv[2] a file on it. Prints "quitting" as it
// quits, the way the window's «Sí» does.
#include "player/player_component.h"
#include "ui/browser/directory_list.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 3)
        return 2;
    QApplication application(argc, argv);
    frmMP3Player window;
    window.show();
    window.findChild<ui::DirectoryList*>(QStringLiteral("Dir1"))->Open(argv[1]);
    window.findChild<player::PlayerComponent*>(QStringLiteral("MediaPlayer1"))->SetFileName(argv[2]);
    QTimer::singleShot(300, [] {
        std::puts("quitting");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
