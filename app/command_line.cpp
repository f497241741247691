#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

QString HelpText() {
    return QCoreApplication::translate(
        "CommandLine",
        "Uso: reproductor-mp3 [opciones] [archivo o carpeta...]\n"
        "Reproductor de archivos MP3 y editor de etiquetas ID3v1.\n"
        "\n"
        "Con un archivo MP3 o una carpeta (una ruta o un URI file://), la ventana los muestra como si\n"
        "se hubiera llegado a ellos por las listas: el archivo queda elegido, con su etiqueta a la\n"
        "vista, y se reproduce. Si se dan varios, se muestra el primero. Si el programa ya está\n"
        "abierto, es su ventana la que los muestra, y esta orden termina enseguida.\n"
        "\n"
        "Opciones:\n"
        "  -e, --edit     Muestra el archivo sin reproducirlo, para editar su etiqueta.\n"
        "  -h, --help     Muestra esta ayuda y termina.\n"
        "  -v, --version  Muestra la versión del programa y termina.\n");
}

} // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-platform" is one (unknown) option, not the letters p, l, a...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption edit({QStringLiteral("e"), QStringLiteral("edit")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(edit);
    const bool parsed = parser.parse(arguments);

    if (parser.isSet(help))
        return {CommandLine::Action::Answer, HelpText(), {}};
    if (parser.isSet(version))
        return {CommandLine::Action::Answer,
                QStringLiteral("reproductor-mp3 %1\n").arg(QStringLiteral(MP3_VERSION)),
                {}};
    if (!parsed) {
        QString what = parser.errorText();
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
            // Named as it was typed, with its dashes.
            const auto typed =
                std::find_if(arguments.begin() + 1, arguments.end(), [&](const QString& argument) {
                    QString name = argument.section(QLatin1Char('='), 0, 0);
                    while (name.startsWith(QLatin1Char('-')))
                        name.remove(0, 1);
                    return argument.startsWith(QLatin1Char('-')) && name == unknown.front();
                });
            what = QCoreApplication::translate("CommandLine", "opción desconocida «%1»")
                       .arg(typed != arguments.end() ? typed->section(QLatin1Char('='), 0, 0)
                                                     : QStringLiteral("-") + unknown.front());
        }
        return {CommandLine::Action::Refuse,
                QCoreApplication::translate(
                    "CommandLine",
                    "reproductor-mp3: %1\nPruebe «reproductor-mp3 --help» para ver las opciones.\n")
                    .arg(what),
                {}};
    }

    // The parser hands the paths back decoded; each is matched with its own argument, in order, to
    // keep the bytes.
    CommandLine line;
    line.editOnly = parser.isSet(edit);
    const QStringList positional = parser.positionalArguments();
    qsizetype next = 0;
    for (int i = 1; i < argc && next < positional.size(); ++i) {
        if (arguments[i] == positional[next]) {
            line.paths.emplace_back(argv[i]);
            ++next;
        }
    }
    return line;
}
