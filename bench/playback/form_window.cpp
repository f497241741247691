#include "form_window.h"

#include "tag/genres.h"
#include "ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStringListModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using ui::Twips;
using ui::TwipsRect;

template <typename Control> Control* Placed(Control* control, const QRect& geometry) {
    control->setGeometry(geometry);
    return control;
}

QLabel* Label(QWidget* parent, const QRect& geometry, const QString& text, Qt::Alignment alignment) {
    auto* label = Placed(new QLabel(text, parent), geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QFont Font(const QString& family, qreal points, bool bold = false) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Dir1 shows its folders always open, without expand or collapse marks.
class FolderTree final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
};

// The folders from "/" down to the home folder, then the home folder's own, as Dir1 shows them.
void AddHomePath(QTreeWidget& tree) {
    const QIcon open = tree.style()->standardIcon(QStyle::SP_DirOpenIcon);
    QTreeWidgetItem* shown = new QTreeWidgetItem(&tree, {QStringLiteral("/")});
    shown->setIcon(0, open);
    const QString home = QDir::homePath();
    for (const QString& part : home.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        shown = new QTreeWidgetItem(shown, {part});
        shown->setIcon(0, open);
    }
    const QIcon closed = tree.style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& folder : QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        (new QTreeWidgetItem(shown, {folder}))->setIcon(0, closed);
    tree.expandAll();
    tree.setCurrentItem(shown);
}

QToolButton* PlayerButton(QWidget* parent, const char* themeName, QStyle::StandardPixmap fallback) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon::fromTheme(QLatin1String(themeName), parent->style()->standardIcon(fallback)));
    button->setEnabled(false);
    return button;
}

QWidget* PlayerControls(QWidget* parent) {
    auto* controls = Placed(new QFrame(parent), TwipsRect(120, 3600, 4935, 615));
    controls->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(controls);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(PlayerButton(controls, "media-playback-start", QStyle::SP_MediaPlay));
    layout->addWidget(PlayerButton(controls, "media-playback-stop", QStyle::SP_MediaStop));
    auto* seek = new QSlider(Qt::Horizontal, controls);
    seek->setEnabled(false);
    layout->addWidget(seek, 1);
    auto* volume = new QSlider(Qt::Horizontal, controls);
    volume->setRange(0, 100);
    volume->setValue(100);
    volume->setFixedWidth(64);
    volume->setEnabled(false);
    layout->addWidget(volume);
    layout->addWidget(PlayerButton(controls, "audio-volume-high", QStyle::SP_MediaVolume));
    return controls;
}

void TagPanel(QWidget* frame) {
    auto* panel = Placed(new QGroupBox(QStringLiteral("Descripción del Archivo:"), frame),
                         TwipsRect(6240, 240, 4695, 3735));
    Label(panel, TwipsRect(1560, 240, 2295, 255), QStringLiteral(" "), Qt::AlignHCenter)
        ->setFont(Font(QStringLiteral("Liberation Sans"), 8.25, true));
    const struct {
        int left, top, width;
        const char* caption;
    } boxes[] = {{600, 480, 855, "&Título:"},
                 {600, 840, 855, "&Artista:"},
                 {600, 1200, 855, "Á&lbum:"},
                 {600, 1560, 855, "A&ño:"},
                 {360, 1920, 1095, "&Comentarios:"}};
    for (const auto& box : boxes) {
        auto* edit = Placed(new QLineEdit(panel), TwipsRect(1560, box.top, 2295, 285));
        Label(panel, TwipsRect(box.left, box.top, box.width, 255), QString::fromUtf8(box.caption),
              Qt::AlignRight)
            ->setBuddy(edit);
    }
    auto* genres = Placed(new QComboBox(panel), TwipsRect(1560, 2280, 1215, 315));
    for (const std::u16string& name : tag::SortedGenreNames(tag::BuiltInGenreNames()))
        genres->addItem(QString::fromStdU16String(name));
    genres->setCurrentIndex(-1);
    Label(panel, TwipsRect(600, 2280, 855, 255), QStringLiteral("&Género:"), Qt::AlignRight)
        ->setBuddy(genres);
    Placed(new QLineEdit(panel), TwipsRect(3000, 2280, 495, 285));
    Placed(new QPushButton(QStringLiteral("Guardar &Tag"), panel), TwipsRect(1680, 2880, 1215, 615));
}

} // namespace

void BuildForm(QMainWindow& window, const QString& fileName) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("Reproductor MP3"));
    window.setFont(Font(QStringLiteral("Liberation Sans"), 8.25));
    auto* client = new QWidget(&window);
    client->setFixedSize(Twips(11370), Twips(4620));
    window.setCentralWidget(client);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame = Placed(new QGroupBox(client), TwipsRect(120, 120, 11055, 4335));
    Label(frame, TwipsRect(2880, 240, 3255, 495), QStringLiteral("Dorsk's MP3 Player"), Qt::AlignHCenter)
        ->setFont(Font(QStringLiteral("Comic Neue"), 15.75, true));
    auto* places = Placed(new QComboBox(frame), TwipsRect(120, 360, 2655, 315));
    places->addItems({QStringLiteral("~ (%1)").arg(QDir::homePath()), QStringLiteral("/")});
    auto* folders = Placed(new FolderTree(frame), TwipsRect(120, 840, 2655, 1890));
    folders->setHeaderHidden(true);
    folders->setRootIsDecorated(false);
    folders->setIndentation(10);
    folders->setUniformRowHeights(true);
    AddHomePath(*folders);
    auto* files = Placed(new QListView(frame), TwipsRect(3000, 840, 2655, 1845));
    files->setModel(new QStringListModel(fileName.isEmpty() ? QStringList() : QStringList{fileName}, files));
    Label(frame, TwipsRect(2040, 2880, 1335, 255), QStringLiteral("Tiempo Total:"), Qt::AlignRight);
    Label(frame, TwipsRect(3480, 2880, 1335, 255), QString(), Qt::AlignLeft);
    Placed(new QPushButton(QStringLiteral("A&brir"), frame), TwipsRect(120, 3000, 1215, 495));
    Label(frame, TwipsRect(1800, 3240, 1575, 255), QStringLiteral("Tiempo Transcurrido:"), Qt::AlignRight);
    Label(frame, TwipsRect(3480, 3240, 1215, 255), QStringLiteral("00:00"), Qt::AlignLeft);
    PlayerControls(frame);
    TagPanel(frame);

    window.menuBar()->addAction(QStringLiteral("Acerca de..."));
    window.menuBar()->addAction(QStringLiteral("&Salir"));

    if (const QScreen* screen = window.screen()) {
        window.adjustSize();
        QRect placed(QPoint(), window.size());
        placed.moveCenter(screen->availableGeometry().center());
        window.setGeometry(placed);
    }
}
