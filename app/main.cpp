#include "ui/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>

int main(int argc, char* argv[]) {
    // A save past the file-size limit then fails with EFBIG and a message instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("reproductor-mp3"));
    // No application display name: Qt would append it to every window's caption ("Salir — ..."),
    // and the captions are the program's own texts, exactly as they stand. The window icon is the
    // main window's own; the dialogs it parents take it from there.
    // Lets docks and task bars match the window to its menu entry (Wayland has no WM_CLASS).
    QGuiApplication::setDesktopFileName(QStringLiteral(MP3_APP_ID));

    QTranslator qtSpanish;
    if (qtSpanish.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);

    frmMP3Player window;
    window.show();
    return QApplication::exec();
}
