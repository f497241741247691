/*
 * Builds the warning about a leading ID3v2 tag from up to three parts: a sentence naming the tag,
 * with its title if it has one, a line on what other players show, and a further line when part of
 * the tag was skipped.
 */
#include "ui/tag_panel/id3v2_notice.h"

#include "text/outside_text.h"

#include <QCoreApplication>

namespace ui {

QString Id3v2Notice(const std::optional<modules::Id3v2Tag>& summary) {
    if (!summary)
        return QString();
    // A version of 3 gives "ID3v2.3", the name put in for %1 below.
    const QString tag = QStringLiteral("ID3v2.%1").arg(summary->version);
    const QString& title = summary->fields.title;
    // One arg() call fills both places in a single pass, so a "%1" inside the file's title stays
    // as it is.
    const QString which =
        title.isEmpty()
            ? QCoreApplication::translate("ui::Id3v2Notice",
                                          "Este archivo también tiene una etiqueta %1 al principio.")
                  .arg(tag)
            : QCoreApplication::translate("ui::Id3v2Notice",
                                          "Este archivo también tiene una etiqueta %1 al principio, con el "
                                          "título «%2».")
                  .arg(tag, text::Isolated(title));
    QString notice = which + QCoreApplication::translate(
                                 "ui::Id3v2Notice",
                                 "\nLa mayoría de los reproductores muestran esa etiqueta en lugar de esta, "
                                 "así que lo que se cambie aquí no es lo que ellos mostrarán.");
    if (summary->fields.skipped)
        notice += QLatin1Char('\n') +
                  QCoreApplication::translate(
                      "ui::Id3v2Notice",
                      "Parte de la etiqueta %1 no se ha podido leer: trae datos comprimidos que ocuparían "
                      "demasiado al descomprimirlos, y se han dejado sin leer. Al programa no le pasa "
                      "nada; la etiqueta ID3v1 y el sonido del archivo no se ven afectados.")
                      .arg(tag);
    return notice;
}

} // namespace ui
