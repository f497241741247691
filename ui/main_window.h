#pragma once

#include "tag/trailer.h"
#include "ui/seams.h"
#include "ui/tag_panel/chosen_file.h"
#include "ui/window_state.h"

#include <QFuture>
#include <QMainWindow>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPoint;
class QPushButton;
class QTimer;

namespace player {
class PlayerComponent;
} // namespace player

namespace remote {
class MprisService;
} // namespace remote

namespace ui {
class DialogsInTurn;
struct DroppedItem;
class DirectoryList;
class DriveList;
class FileList;
class PlaybackPanel;
class TagFieldHints;
} // namespace ui

// The program's one main window: the browser on the left, the tag panel on the right, the player
// area at the bottom left, and a menu with the About box and the way out.
//
// Its definition is split by panel, each file named after the part of the window it holds:
//   main_window.cpp               the controls, menu, tab order and the wiring of every handler
//   main_window_startup_exit.cpp  Form_Load, Form_Unload, closeEvent, MnuAcercade_Click, MnuSalir_Click
//   main_window_browser.cpp       AddMountedPlaces, Drive1_Change, Dir1_Change, Dir1_OpenFailed,
//                                 Dir1_Gone
//   main_window_tag_panel.cpp     ClearTagFields, File1_Click, ShowChosenFile, CmdWriteTag_Click,
//                                 CmdWriteTag_Saved, HoldDiskButtons, and the chosen file lost from
//                                 its folder's list
//   main_window_accessibility.cpp SetAccessibleNames: what screen readers announce
//   main_window_open_path.cpp     ShowHandedPath, Form_DragOver, Form_DragDrop, ShowPath: a path
//                                 from the command line, another start, the bus or a drop shown in
//                                 the browser (and a handed file played)
// CmdOpen_Click, Timer1_Timer and MediaPlayer1_OpenStateChange belong to ui::PlaybackPanel
// (ui/player_panel/playback_panel.h), which the window creates in ConnectHandlers. Where everything
// else lives: the README's Layout.
class frmMP3Player : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMP3Player(QWidget* parent = nullptr);
    explicit frmMP3Player(ui::Seams handed, QWidget* parent = nullptr);
    ~frmMP3Player() override;

    ui::WindowState& State() { return state; }
    const ui::WindowState& State() const { return state; }

    // What becomes of an MP3 file handed to the window: only shown, or shown and then played.
    enum class HandedPath { Show, Play };
    // Shows the MP3 file or folder that an argument names (a path, relative to the working folder,
    // or a file:// URI) as if the user had walked there; when it cannot, a message says why once
    // the window is up. With Play a file is then opened in the player, closing the one open, and
    // plays. Edits the tag panel has not saved are asked about first: "No" leaves all as it was.
    // The disk is asked off the window's thread. One path is shown at a time: one handed while
    // another is asked or told about, or while any box is up, waits, and only the latest of those
    // waiting is shown afterwards.
    void ShowHandedPath(const std::string& argument, HandedPath how);
    // A handed argument that names no file of this machine (the bus refused it already): told in
    // a box, unless a box or a handed path is up already.
    void RefuseHandedPath(const QString& argument);
    // Whether a handed path, or a box, is up: the window is in front already, and a path handed
    // now waits.
    bool HandOverHeld() const;

    // Whether the chosen file is still being read, a save still runs or a folder's listing waits
    // for its disk, each off the window's thread (tests wait for it to turn false).
    bool DiskBusy() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void SetTabOrder();
    void SetAccessibleNames();
    void ConnectHandlers();
    void PlaceAtScreenCentre();
    player::PlayerComponent* CreateMediaPlayer1(QWidget* frame);

    void Form_Load();
    bool Form_Unload(); // true when the user confirmed the end of the program
    void MnuAcercade_Click();
    void MnuSalir_Click();

    // What a handed or dropped path is, found out at once, off the window's thread.
    struct CheckedPath {
        std::filesystem::file_status status;
        std::error_code error;      // from its status
        std::error_code unreadable; // an MP3 file that cannot be opened for reading
    };
    static CheckedPath CheckPath(const std::filesystem::path& path);
    // A handed argument's path, when it names one of this machine, and what it is.
    struct LookedPath {
        std::optional<std::filesystem::path> path;
        CheckedPath checked;
    };
    static LookedPath Look(std::optional<std::filesystem::path> path);
    void ShowCheckedPath(const std::string& argument, const std::optional<std::filesystem::path>& path,
                         const CheckedPath& checked, HandedPath how);
    void EndHandOver();
    void ResumeHandOver();
    // Opens and plays the chosen file, once no save runs (the player never reads a file being written).
    void PlayChosen();
    void PlayAfterSave();

    void AcceptPathDrops();
    bool Form_DragOver(const QMimeData& dropped); // true when the drag holds something to show
    void Form_DragDrop(const QMimeData& dropped);
    void ShowDropped(const LookedPath& looked);
    // Walks the browser to a folder or an MP3 file and loads the file's tag; why not, otherwise.
    // `shown` is told on the window's thread once the folder is listed, possibly before ShowPath
    // returns: nothing when all went well, else why not.
    using PathShown = std::function<void(const std::optional<QString>& problem)>;
    void ShowPath(const std::filesystem::path& path, const CheckedPath& checked, PathShown shown);
    void ShowPathFailureLater(const QString& shownPath, const QString& reason);
    bool MayDiscardTagEdits(const std::filesystem::path& next);
    // The remote control's OpenUri: an MP3 file's URI is shown and played once the call is
    // answered; why not, otherwise.
    void OpenRemoteUri(const QString& uri, const std::function<void(const std::optional<QString>&)>& answer);

    void AddMountedPlaces();
    void Drive1_Change();
    void Dir1_Change();
    void Dir1_OpenFailed(const std::filesystem::path& folder, std::error_code error);
    void Dir1_Gone(const std::filesystem::path& folder);

    void ClearTagFields();
    void File1_Click();
    void StartChosenRead(const std::filesystem::path& path);
    void ChosenRead(std::uint64_t ticket, ui::ChosenFile file);
    void ShowChosenFile(ui::ChosenFile file);
    void BuildFillFromId3v2();
    void ShowFillMenu(QWidget* control, const QPoint& at);
    void MnuFillFromId3v2_Click();
    void CmdWriteTag_Click();
    // A save's end, on the window's thread; `saved.written` is the file's trailer after it, as read
    // back, and `followUp` what a failure's box adds (what the user can do, what the file holds).
    void CmdWriteTag_Saved(const std::filesystem::path& path, const tag::SaveResult& saved,
                           const QString& followUp);
    void ShowSaveFailure(const std::filesystem::path& path, const QString& reason, const QString& more = {});
    // Holds the buttons that reach the disk while the chosen file is read or saved.
    void HoldDiskButtons();
    // After a new listing of the folder: whether it still lists the chosen file, told on Label8.
    void CheckChosenStillListed();
    // Label8: what the disk is waited for, else what there is to know of the chosen file.
    void ShowChosenStatus();

    ui::Seams seams;
    ui::DialogsInTurn* dialogsInTurn = nullptr; // seams.dialogs, which tells whether a box is up
    ui::WindowState state;

    ui::DriveList* Drive1 = nullptr;
    ui::DirectoryList* Dir1 = nullptr;
    ui::FileList* File1 = nullptr;
    QPushButton* CmdOpen = nullptr;
    QLabel* lbTotalTime = nullptr;
    QLabel* lbElapsedTime = nullptr;
    player::PlayerComponent* MediaPlayer1 = nullptr;
    QTimer* Timer1 = nullptr;
    ui::PlaybackPanel* playbackPanel = nullptr;
    remote::MprisService* mpris = nullptr;

    QLabel* Label8 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtArtist = nullptr;
    QLineEdit* txtAlbum = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtComment = nullptr;
    QLineEdit* txtGenreCode = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* CmdWriteTag = nullptr;
    ui::TagFieldHints* tagHints = nullptr; // what a save will do, shown on the panel's boxes
    // The file whose tag the panel shows, as it was when chosen: a save goes into that file only.
    std::optional<ui::ChosenFile> chosen;
    bool chosenLost = false;      // its folder's list no longer holds it
    std::uint64_t readTicket = 0; // the last click's read: an earlier one's result is dropped
    bool reading = false;
    // Reads still running, the superseded ones included, and the latest click's when it waits for
    // one of them to end: arrowing through a slow folder never piles reads up.
    int readsRunning = 0;
    std::optional<std::filesystem::path> queuedRead;
    bool saving = false;
    QFuture<void> save; // quitting waits for it: a save is never cut short
    // A handed path being checked, asked or told about, or a box about one: each holds the next.
    int handOverHolds = 0;
    struct HandOver {
        std::string argument;
        HandedPath how;
    };
    std::optional<HandOver> waitingHandOver; // the latest handed while held
    bool resumeScheduled = false;
    std::optional<std::filesystem::path> playAfterSave; // a file to play once the save ends

    QAction* MnuFillFromId3v2 = nullptr; // the boxes and the file's row offer it in their menus
    QAction* MnuAcercade = nullptr;
    QAction* MnuSalir = nullptr;
};
