#include "ui/about_box.h"

#include "ui/fonts.h"
#include "ui/twips.h"

#include "ui/program_icon.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

frmAcerca::frmAcerca(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmAcerca"));
    setWindowTitle(tr("Acerca de Dorsk's MP3 Player"));
    setFixedSize(ui::Twips(7365), ui::Twips(3825));
    setModal(true);
    ui::InsertFontStandIns();
    setFont(ui::LayoutFont());

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(ui::TwipsRect(720, 480, 480, 480));
    image->setPixmap(ui::ProgramIcon().pixmap(QSize(32, 32)));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setAccessibleName(tr("Icono de Dorsk's MP3 Player"));

    auto* description = new QLabel(this);
    description->setObjectName(QStringLiteral("Label1"));
    description->setGeometry(ui::TwipsRect(1320, 240, 3735, 615));
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setText(
        tr("Reproductor Básico de Archivos MP3.\nVersión %1. Software libre, licencia GPL 3+.")
            .arg(QStringLiteral(MP3_VERSION_MAJOR_MINOR)));

    auto* accept = new QPushButton(tr("&Aceptar"), this);
    accept->setObjectName(QStringLiteral("Command1"));
    accept->setGeometry(ui::TwipsRect(3120, 3120, 1215, 495));
    accept->setDefault(true);
    accept->setAccessibleDescription(tr("Cierra esta ventana"));
    connect(accept, &QPushButton::clicked, this, &frmAcerca::Command1_Click);
}

void frmAcerca::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAcerca::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        QRect placed = geometry();
        placed.moveCenter(screen->availableGeometry().center());
        setGeometry(placed);
    }
}

void frmAcerca::Command1_Click() {
    accept();
}
