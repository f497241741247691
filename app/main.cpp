#include "app/command_line.h"
#include "app/session_instance.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// The help and the version are answered before anything of the window's: no display is needed.
int Answer(const CommandLine& line) {
    const QByteArray text = line.text.toLocal8Bit();
    std::FILE* stream = line.action == CommandLine::Action::Answer ? stdout : stderr;
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
    return line.action == CommandLine::Action::Answer ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char* argv[]) {
    // A save past the file-size limit then fails with EFBIG and a message instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);

    if (const CommandLine early = ReadCommandLine(argc, argv); early.action == CommandLine::Action::Answer)
        return Answer(early);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("reproductor-mp3"));
    QApplication::setApplicationVersion(QStringLiteral(MP3_VERSION));
    // No application display name: Qt would append it to every window's caption ("Salir — ..."),
    // and the captions are the program's own texts, exactly as they stand. The window icon is the
    // main window's own; the dialogs it parents take it from there.
    // Lets docks and task bars match the window to its menu entry (Wayland has no WM_CLASS).
    QGuiApplication::setDesktopFileName(QStringLiteral(MP3_APP_ID));

    // Read again without the options Qt took for itself (-platform, -style...).
    const CommandLine line = ReadCommandLine(argc, argv);
    if (line.action != CommandLine::Action::ShowWindow)
        return Answer(line);

    QTranslator qtSpanish;
    if (qtSpanish.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);

    // A copy already running in this session takes the paths; this one has nothing more to do.
    SessionInstance instance;
    if (instance.Claim(line) == SessionInstance::Start::HandedOver)
        return EXIT_SUCCESS;

    frmMP3Player window;
    instance.Serve(window);
    // Started with several files the first is shown, before the first frame.
    if (!line.paths.empty())
        window.ShowHandedPath(line.paths.front(), line.editOnly ? frmMP3Player::HandedPath::Show
                                                                : frmMP3Player::HandedPath::Play);
    window.show();
    return QApplication::exec();
}
