#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The program's command line, run as a user would from a terminal.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutWindow_data();
    void answersWithoutWindow();
    void unknownOptionRefused();

private:
    struct Run {
        int exitCode;
        QString out, err;
        bool busSpokenTo;
    };
    // Without a display or a platform: whatever needs a window fails to start. The session bus is a
    // socket that only notes whether anyone connects.
    static Run Start(const QStringList& arguments) {
        QTemporaryDir runtime;
        QLocalServer bus;
        if (!runtime.isValid() || !bus.listen(runtime.filePath(QStringLiteral("bus"))))
            return {-1, {}, {}, false};
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + bus.fullServerName());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MP3_PROGRAM), arguments);
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished();
            return {-1, {}, {}, false};
        }
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError()), bus.waitForNewConnection(0)};
    }
};

void CommandLineTest::answersWithoutWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    const QString usage = QStringLiteral("Uso: reproductor-mp3 [opciones] [archivo o carpeta...]");
    const QString version = QStringLiteral("reproductor-mp3 " MP3_VERSION);
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-v") << QStringList{"-v"} << version;
    QTest::newRow("with a file") << QStringList{"/no/existe.mp3", "--version"} << version;
}

void CommandLineTest::answersWithoutWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const Run run = Start(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY(run.out.endsWith(QLatin1Char('\n')));
    QCOMPARE(run.err, QString());
    QVERIFY(!run.busSpokenTo);
    if (firstLine.startsWith(QStringLiteral("Uso:"))) {
        QVERIFY(run.out.contains(QStringLiteral("  -h, --help     Muestra esta ayuda y termina.\n")));
        QVERIFY(run.out.contains(QStringLiteral(
            "  -e, --edit     Muestra el archivo sin reproducirlo, para editar su etiqueta.\n")));
        QVERIFY(run.out.contains(
            QStringLiteral("  -v, --version  Muestra la versión del programa y termina.\n")));
    }
}

void CommandLineTest::unknownOptionRefused() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MP3_PROGRAM), {QStringLiteral("--aleatorio"), QStringLiteral("tema.mp3")});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QString());
    QVERIFY(QString::fromUtf8(program.readAllStandardError())
                .contains(QStringLiteral("reproductor-mp3: opción desconocida «--aleatorio»\n"
                                         "Pruebe «reproductor-mp3 --help» para ver las opciones.\n")));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "test_command_line.moc"
