#include "ui/tag_panel/id3v2_notice.h"

#include "text/outside_text.h"

#include <QCoreApplication>

namespace ui {

QString Id3v2Notice(const std::optional<Id3v2Summary>& summary) {
    if (!summary)
        return QString();
    const QString tag = QStringLiteral("ID3v2.%1").arg(summary->version);
    const QString which =
        summary->title.isEmpty()
            ? QCoreApplication::translate("ui::Id3v2Notice",
                                          "Este archivo también tiene una etiqueta %1 al principio.")
                  .arg(tag)
            : QCoreApplication::translate("ui::Id3v2Notice",
                                          "Este archivo también tiene una etiqueta %1 al principio, con el "
                                          "título «%2».")
                  .arg(tag, text::Isolated(summary->title));
    return which + QCoreApplication::translate(
                       "ui::Id3v2Notice",
                       "\nLa mayoría de los reproductores muestran esa etiqueta en lugar de esta, así "
                       "que lo que se cambie aquí no es lo que ellos mostrarán.");
}

} // namespace ui
