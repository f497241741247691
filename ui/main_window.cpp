// frmMP3Player: building the window, its controls, menu and tab order, and wiring the handlers.

#include "ui/main_window.h"

#include "player/media_player_component.h"
#include "player/playback_failure.h"
#include "remote/mpris_service.h"
#include "text/program_name.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/drive_list.h"
#include "ui/browser/file_list.h"
#include "ui/browser/system_places.h"
#include "ui/captioned_label_accessible.h"
#include "ui/dialogs_in_turn.h"
#include "ui/fonts.h"
#include "ui/message_box_dialogs.h"
#include "ui/modified_letter_guard.h"
#include "ui/pick_list_accessible.h"
#include "ui/player_panel/playback_panel.h"
#include "ui/program_icon.h"
#include "ui/scaled_frame_style.h"
#include "ui/tag_panel/tag_field_hints.h"
#include "ui/twips.h"
#include "ui/wheel_focus_guard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

using ui::TwipsRect;

// Calls `first` once, at the first idle moment after `window`'s first frame is painted.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> first) : QObject(window), then(std::move(first)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> then;
};

template <typename Control> Control* Positioned(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                  Qt::Alignment alignment) {
    auto* label = Positioned(new QLabel(text, parent), name, geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    ui::ShrinkFontToFit(label);
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QRect& geometry) {
    auto* box = Positioned(new QLineEdit(parent), name, geometry);
    ui::IgnoreModifiedLetters(box);
    return box;
}

} // namespace

frmMP3Player::frmMP3Player(QWidget* parent) : frmMP3Player(ui::Seams{}, parent) {}

frmMP3Player::frmMP3Player(ui::Seams handed, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      seams(std::move(handed)) {
    if (!seams.dialogs)
        seams.dialogs = std::make_unique<ui::MessageBoxDialogs>();
    auto inTurn = std::make_unique<ui::DialogsInTurn>(std::move(seams.dialogs), this);
    dialogsInTurn = inTurn.get();
    seams.dialogs = std::move(inTurn);
    if (!seams.endProgram)
        seams.endProgram = [] {
            QCoreApplication::exit(0);
        };

    setObjectName(QStringLiteral("frmMP3Player"));
    setWindowTitle(text::ProgramName());
    // The sizes a title bar or task bar shows first; the larger ones (a switcher's) once the
    // first frame is up: decoding them costs more than the rest of the window's icons.
    setWindowIcon(ui::ProgramIcon(32));
    new AfterFirstPaint(this, [this] { setWindowIcon(ui::ProgramIcon()); });
    ui::InsertFontStandIns();
    // Before any control exists: Qt picks a control's accessible interface once, when first asked.
    ui::InstallCaptionedLabelAccessible();
    ui::InstallPickListAccessible();
    setFont(ui::LayoutFont());
    BuildControls();
    BuildMenu();
    SetTabOrder();
    SetAccessibleNames();
    ConnectHandlers();
    AcceptPathDrops();
    Timer1->start();
    Form_Load();
    AddMountedPlaces();
    PlaceAtScreenCentre();
}

bool frmMP3Player::DiskBusy() const {
    return reading || saving || Dir1->Waiting();
}

frmMP3Player::~frmMP3Player() {
    // A save runs to its end, so that the file is never left half written; a read is not waited for.
    save.waitForFinished();
}

void frmMP3Player::BuildControls() {
    auto* client = new QWidget(this);
    client->setFixedSize(ui::Twips(11370), ui::Twips(4620));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto* Frame1 = Positioned(new QGroupBox(client), "Frame1", TwipsRect(120, 120, 11055, 4335));

    auto* Label9 = MakeLabel(Frame1, "Label9", TwipsRect(2880, 240, 3255, 495), tr("Dorsk's MP3 Player"),
                             Qt::AlignHCenter);
    Label9->setFont(ui::NamedBoldFont(QStringLiteral("Comic Sans MS"), 15.75));
    ui::ShrinkFontToFit(Label9);
    Drive1 = Positioned(new ui::DriveList(Frame1), "Drive1", TwipsRect(120, 360, 2655, 315));
    Drive1->SetPlaces(ui::HomePlaces());
    ui::IgnoreModifiedLetters(Drive1);
    ui::TakeWheelOnlyWithFocus(Drive1);
    Dir1 = Positioned(new ui::DirectoryList(Frame1), "Dir1", TwipsRect(120, 840, 2655, 1890));
    File1 = Positioned(new ui::FileList(Frame1), "File1", TwipsRect(3000, 840, 2655, 1845));
    // Draws the lists' frames whole at fractional scales (ui/scaled_frame_style.h); made after the
    // lists, so deleted after them.
    auto* listFrames = new ui::ScaledFrameStyle;
    listFrames->setParent(this);
    Dir1->setStyle(listFrames);
    File1->setStyle(listFrames);
    auto* Label7 =
        MakeLabel(Frame1, "Label7", TwipsRect(2040, 2880, 1335, 255), tr("Tiempo Total:"), Qt::AlignRight);
    lbTotalTime =
        MakeLabel(Frame1, "lbTotalTime", TwipsRect(3480, 2880, 1335, 255), QString(), Qt::AlignLeft);
    // Each time label is announced with its caption (ui/captioned_label_accessible.h).
    Label7->setBuddy(lbTotalTime);
    CmdOpen = Positioned(new QPushButton(tr("A&brir"), Frame1), "CmdOpen", TwipsRect(120, 3000, 1215, 495));
    auto* Label88 = MakeLabel(Frame1, "Label88", TwipsRect(1800, 3240, 1575, 255), tr("Tiempo Transcurrido:"),
                              Qt::AlignRight);
    lbElapsedTime =
        MakeLabel(Frame1, "lbElapsedTime", TwipsRect(3480, 3240, 1215, 255), QString(), Qt::AlignLeft);
    Label88->setBuddy(lbElapsedTime);
    MediaPlayer1 = CreateMediaPlayer1(Frame1);
    Timer1 = new QTimer(Frame1);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60);

    auto* Frame2 = Positioned(new QGroupBox(tr("Descripción del Archivo:"), Frame1), "Frame2",
                              TwipsRect(6240, 240, 4695, 3735));
    Label8 =
        MakeLabel(Frame2, "Label8", TwipsRect(1560, 240, 2295, 255), QStringLiteral(" "), Qt::AlignHCenter);
    Label8->setFont(ui::NamedBoldFont(QStringLiteral("MS Sans Serif"), 8.25));
    txtTitle = MakeTextBox(Frame2, "txtTitle", TwipsRect(1560, 480, 2295, 285));
    txtArtist = MakeTextBox(Frame2, "txtArtist", TwipsRect(1560, 840, 2295, 285));
    txtAlbum = MakeTextBox(Frame2, "txtAlbum", TwipsRect(1560, 1200, 2295, 285));
    txtYear = MakeTextBox(Frame2, "txtYear", TwipsRect(1560, 1560, 2295, 285));
    txtComment = MakeTextBox(Frame2, "txtComment", TwipsRect(1560, 1920, 2295, 285));
    Combo1 = Positioned(new QComboBox(Frame2), "Combo1", TwipsRect(1560, 2280, 1215, 315));
    ui::IgnoreModifiedLetters(Combo1);
    ui::TakeWheelOnlyWithFocus(Combo1);
    txtGenreCode = MakeTextBox(Frame2, "txtGenreCode", TwipsRect(3000, 2280, 495, 285));
    CmdWriteTag = Positioned(new QPushButton(tr("Guardar &Tag"), Frame2), "CmdWriteTag",
                             TwipsRect(1680, 2880, 1215, 615));

    // The caption labels' access keys move the focus to the box each one names.
    const struct {
        const char* name;
        QRect geometry;
        const char* caption;
        QWidget* buddy;
    } captions[] = {
        {"Label1", TwipsRect(600, 480, 855, 255), QT_TR_NOOP("&Título:"), txtTitle},
        {"Label2", TwipsRect(600, 840, 855, 255), QT_TR_NOOP("&Artista:"), txtArtist},
        {"Label3", TwipsRect(600, 1200, 855, 255), QT_TR_NOOP("Á&lbum:"), txtAlbum},
        {"Label4", TwipsRect(600, 1560, 855, 255), QT_TR_NOOP("A&ño:"), txtYear},
        {"Label5", TwipsRect(360, 1920, 1095, 255), QT_TR_NOOP("&Comentarios:"), txtComment},
        {"Label6", TwipsRect(600, 2280, 855, 255), QT_TR_NOOP("&Género:"), Combo1},
    };
    for (const auto& caption : captions)
        MakeLabel(Frame2, caption.name, caption.geometry, tr(caption.caption), Qt::AlignRight)
            ->setBuddy(caption.buddy);
}

player::PlayerComponent* frmMP3Player::CreateMediaPlayer1(QWidget* frame) {
    const auto reportFailure = [this](QWidget* parent, const QString& text) {
        // A file that MPRIS or a handed path started may fail while a box is up: it waits for it.
        dialogsInTurn->ShowCriticalInTurn(parent, player::FailureTitle(), text);
    };
    player::PlayerComponent* component =
        seams.makeMediaPlayer1
            ? seams.makeMediaPlayer1(frame)
            : new player::MediaPlayerComponent(frame, reportFailure, player::BackEndModuleLocations(),
                                               seams.warmUpPlayer
                                                   ? player::MediaPlayerComponent::Readiness::AfterFirstPaint
                                                   : player::MediaPlayerComponent::Readiness::AtFirstFile);
    return Positioned(component, "MediaPlayer1",
                      QRect(TwipsRect(120, 3600, 0, 0).topLeft(), player::PlayerComponent::AreaSize));
}

void frmMP3Player::BuildMenu() {
    MnuAcercade = menuBar()->addAction(tr("Acerca de..."));
    MnuAcercade->setObjectName(QStringLiteral("MnuAcercade"));
    MnuSalir = menuBar()->addAction(tr("&Salir"));
    MnuSalir->setObjectName(QStringLiteral("MnuSalir"));
}

void frmMP3Player::SetTabOrder() {
    QWidget* const order[] = {MediaPlayer1, CmdOpen,    Drive1,  Dir1,     File1,     CmdWriteTag, Combo1,
                              txtGenreCode, txtComment, txtYear, txtAlbum, txtArtist, txtTitle};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmMP3Player::ConnectHandlers() {
    connect(MnuAcercade, &QAction::triggered, this, &frmMP3Player::MnuAcercade_Click);
    connect(MnuSalir, &QAction::triggered, this, &frmMP3Player::MnuSalir_Click);
    connect(Drive1, &ui::DriveList::DriveChanged, this, &frmMP3Player::Drive1_Change);
    connect(Dir1, &ui::DirectoryList::Listed, this, &frmMP3Player::Dir1_Change);
    connect(Dir1, &ui::DirectoryList::OpenFailed, this, &frmMP3Player::Dir1_OpenFailed);
    connect(Dir1, &ui::DirectoryList::WaitingChanged, this, &frmMP3Player::ShowChosenStatus);
    connect(Dir1, &ui::DirectoryList::Gone, this, &frmMP3Player::Dir1_Gone);
    connect(File1, &ui::FileList::FileClicked, this, &frmMP3Player::File1_Click);
    connect(CmdWriteTag, &QPushButton::clicked, this, &frmMP3Player::CmdWriteTag_Click);
    tagHints = new ui::TagFieldHints(
        {txtTitle, txtArtist, txtAlbum, txtYear, txtComment, txtGenreCode, Combo1}, this);
    BuildFillFromId3v2();
    // CmdOpen, Timer1 and the component's open-state notification are answered by the playback panel.
    playbackPanel =
        new ui::PlaybackPanel(*MediaPlayer1, *CmdOpen, *lbTotalTime, *lbElapsedTime, *Timer1,
                              {state.CurrentPath, state.PlayerOpen, state.Minutes, state.Seconds}, this);
    // Media keys and the desktop's sound menu reach the player through its remote control.
    mpris = new remote::MprisService(*MediaPlayer1, *this, this);
    mpris->Serve(
        {[this](const QString& uri, remote::WindowRequests::Answer answer) { OpenRemoteUri(uri, answer); },
         [this] { return !state.CurrentPath.empty(); },
         [this] {
             PlayChosen();
         }});
    connect(File1, &ui::FileList::FileClicked, mpris, &remote::MprisService::ChosenFileChanged);
    connect(MediaPlayer1, &player::PlayerComponent::OpenStateChanged, File1,
            [this] { File1->MarkOpenFile(MediaPlayer1->OpenFileName()); });
}

void frmMP3Player::PlaceAtScreenCentre() {
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    ensurePolished();
    layout()->activate();
    adjustSize();
    QRect placed(QPoint(), size());
    placed.moveCenter(screen->availableGeometry().center());
    // The client area is centred: the window system's frame is not known before the window maps.
    setGeometry(placed);
}
