#include "app/command_line.h"
#include "app/session_instance.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The help and the version are answered before anything of the window's: no display is needed.
int Answer(const CommandLine& line) {
    const QByteArray text = line.text.toLocal8Bit();
    std::FILE* stream = line.action == CommandLine::Action::Answer ? stdout : stderr;
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stream);
    return line.action == CommandLine::Action::Answer ? EXIT_SUCCESS : EXIT_FAILURE;
}

// Qt's accessibility bridge connects to the session bus on the window's thread, at the window's
// first label, and libdbus waits there for as long as the bus stays silent. On a bus that did not
// answer the claim the window is made with no bus to find, and comes up without the bridge.
class WithoutSessionBus {
public:
    explicit WithoutSessionBus(bool hide)
        : wasSet(qEnvironmentVariableIsSet(Variable)), saved(qgetenv(Variable)), hidden(hide) {
        if (hidden)
            qputenv(Variable, "disabled:");
    }
    ~WithoutSessionBus() {
        if (hidden && wasSet)
            qputenv(Variable, saved);
        else if (hidden)
            qunsetenv(Variable);
    }
    WithoutSessionBus(const WithoutSessionBus&) = delete;
    WithoutSessionBus& operator=(const WithoutSessionBus&) = delete;

private:
    static constexpr const char* Variable = "DBUS_SESSION_BUS_ADDRESS";
    bool wasSet;
    QByteArray saved;
    bool hidden;
};

// The window, made without the bus when the bus did not answer the claim.
std::unique_ptr<frmMP3Player> MakeWindow(bool busSilent) {
    const WithoutSessionBus hidden(busSilent);
    return std::make_unique<frmMP3Player>();
}

} // namespace

int main(int argc, char* argv[]) {
    // A save past the file-size limit then fails with EFBIG and a message instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);

    const CommandLine early = ReadCommandLine(argc, argv);
    if (early.action == CommandLine::Action::Answer)
        return Answer(early);

    // The claim needs nothing of Qt's GUI, so it starts before QApplication. A start given files is
    // most often handed to a running copy (a file manager's, a second start's): it waits for the
    // bus here and, when the copy takes them, ends without loading the GUI at all. A bare start is
    // most often the first, and lets the bus answer while QApplication is made. A command line with
    // options of Qt's own is read again once Qt has taken them, and claims only then.
    SessionInstance instance;
    const bool claimedEarly = early.action == CommandLine::Action::ShowWindow;
    if (claimedEarly) {
        instance.Begin(early);
        if (!early.paths.empty() && instance.RunningCopyFound() &&
            instance.Outcome() == SessionInstance::Start::HandedOver)
            return EXIT_SUCCESS;
    }

    std::jthread fonts = ui::ReadFontConfiguration();
    QApplication application(argc, argv);
    fonts = {}; // joined: the window asks for its fonts next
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
    if (!claimedEarly)
        instance.Begin(line);

    QTranslator qtSpanish;
    if (qtSpanish.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);

    // A copy already running in this session takes the paths; this one has nothing more to do, and
    // makes no window for it. Otherwise the window is made while the bus settles the program's id.
    if (instance.RunningCopyFound() && instance.Outcome() == SessionInstance::Start::HandedOver)
        return EXIT_SUCCESS;
    const std::unique_ptr<frmMP3Player> shown = MakeWindow(instance.BusFound() && !instance.BusAnswered());
    if (instance.Outcome() == SessionInstance::Start::HandedOver)
        return EXIT_SUCCESS;
    frmMP3Player& window = *shown;
    instance.Serve(window);
    // Started with several files the first is shown, before the first frame.
    if (!line.paths.empty())
        window.ShowHandedPath(line.paths.front(), line.editOnly ? frmMP3Player::HandedPath::Show
                                                                : frmMP3Player::HandedPath::Play);
    window.show();
    return QApplication::exec();
}
