#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts the real program in an X server, ends it through its own menu and the confirmation.
class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void startsAndEndsAfterConfirmation();
    void missingPathGivenIsTold();
    void silentSessionBusHoldsNoWindow();

private:
    // The program as a user's session starts it: in the X server, with a home folder of its own.
    static void Start(QProcess& program, const QTemporaryDir& home, const QStringList& arguments,
                      const QString& busAddress = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        if (!busAddress.isEmpty())
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(MP3_PROGRAM), arguments);
    }
    // Runs xdotool, bounded in time; the output's first line (a window id for "search").
    static QString XDoTool(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral("timeout"),
                   QStringList{QStringLiteral("20"), QStringLiteral("xdotool")} + arguments);
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
            return {};
        const QString out = QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
        return out.isEmpty() ? QStringLiteral("ok") : out.section(QLatin1Char('\n'), 0, 0);
    }
    static QString WaitForWindow(const QString& title) {
        return XDoTool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    }
};

void SmokeTest::startsAndEndsAfterConfirmation() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess program;
    Start(program, home, {});
    QVERIFY(program.waitForStarted());

    const QString window = WaitForWindow(QStringLiteral("Reproductor MP3"));
    QVERIFY2(!window.isEmpty(), "the main window did not map");
    QCOMPARE(XDoTool({QStringLiteral("getwindowname"), window}), QStringLiteral("Reproductor MP3"));
    // No window manager here: the focus is given by hand, then the menu's access key is typed.
    QVERIFY(!XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).isEmpty());
    QVERIFY(!XDoTool({QStringLiteral("key"), QStringLiteral("alt+s")}).isEmpty());

    const QString question = WaitForWindow(QStringLiteral("Salir"));
    QVERIFY2(!question.isEmpty(), "the close question did not appear");
    QCOMPARE(XDoTool({QStringLiteral("getwindowname"), question}), QStringLiteral("Salir"));
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(!XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question}).isEmpty());
    QVERIFY(!XDoTool({QStringLiteral("key"), QStringLiteral("Return")}).isEmpty());

    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program did not end after Sí");
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// The path reaches the window from the command line; its message comes over the started window.
void SmokeTest::missingPathGivenIsTold() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess program;
    Start(program, home, {home.filePath(QStringLiteral("no existe.mp3"))});
    QVERIFY(program.waitForStarted());
    const QString box = WaitForWindow(QStringLiteral("Ruta no disponible"));
    const QString window = WaitForWindow(QStringLiteral("Reproductor MP3"));
    program.kill();
    program.waitForFinished();
    QVERIFY2(!box.isEmpty(), "no message about the missing path");
    QVERIFY2(!window.isEmpty(), "the main window did not map");
}

// A bus daemon that hangs: its socket takes the connection (the system does, without the server's
// accept) and nothing ever answers. The window comes up as it does with no bus.
void SmokeTest::silentSessionBusHoldsNoWindow() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QLocalServer silent;
    QVERIFY(silent.listen(home.filePath(QStringLiteral("bus"))));
    QProcess program;
    Start(program, home, {}, QStringLiteral("unix:path=") + silent.fullServerName());
    QVERIFY(program.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    const QString window = WaitForWindow(QStringLiteral("Reproductor MP3"));
    const qint64 shown = clock.elapsed();
    program.kill();
    program.waitForFinished();
    QVERIFY2(!window.isEmpty(), "the main window did not map");
    // The bus is given 1 s; the sanitizers' build then takes several times as long to map.
#ifdef __SANITIZE_ADDRESS__
    constexpr qint64 Bound = 4000;
#else
    constexpr qint64 Bound = 2000;
#endif
    QVERIFY2(shown < Bound, qPrintable(QStringLiteral("shown after %1 ms").arg(shown)));
}

QTEST_GUILESS_MAIN(SmokeTest)
#include "test_smoke.moc"
