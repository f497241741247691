#pragma once

#include "tests/support/trailer_bytes.h"
#include "ui/browser/directory_list.h"
#include "ui/browser/file_list.h"
#include "ui/main_window.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

// Answers the window's message boxes and records every one shown.
class FakeDialogs final : public ui::Dialogs {
public:
    struct Shown {
        QString kind, title, text;
    };
    std::vector<Shown> shown;
    std::deque<bool> answers; // for AskYesNo; "No" when none is left
    int aboutShown = 0;
    // Runs while a question or message is up, as the user takes their time: a real box runs the
    // event loop meanwhile.
    std::function<void()> whileShown;

    bool AskYesNo(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({QStringLiteral("question"), title, text});
        if (whileShown)
            whileShown();
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowCritical(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({QStringLiteral("critical"), title, text});
        if (whileShown)
            whileShown();
    }
    void ShowAbout(QWidget*) override { ++aboutShown; }
};

// The real window with the fake dialogs, shown so that clicks land where a user's would. A test
// checks `exposed` first: a failed check in a constructor would not stop the test.
struct Harness {
    FakeDialogs* dialogs = nullptr;
    int endProgramCalls = 0;
    std::unique_ptr<frmMP3Player> window;
    bool exposed = false; // the window is on screen

    explicit Harness(std::function<player::PlayerComponent*(QWidget*)> makeMediaPlayer1 = {}) {
        auto fake = std::make_unique<FakeDialogs>();
        dialogs = fake.get();
        ui::Seams seams;
        seams.dialogs = std::move(fake);
        seams.makeMediaPlayer1 = std::move(makeMediaPlayer1);
        // GStreamer starts only where a test plays: its start writes into the test's own home.
        seams.warmUpPlayer = false;
        seams.endProgram = [this] {
            ++endProgramCalls;
        };
        window = std::make_unique<frmMP3Player>(std::move(seams));
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }
    // endProgram holds `this`.
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    Harness(Harness&&) = delete;
    Harness& operator=(Harness&&) = delete;

    template <typename T> T* Find(const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }
};

inline QStringList ListedNames(const ui::FileList* list) {
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names << list->model()->index(row, 0).data().toString();
    return names;
}

// Waits for the window's read of the chosen file, or its save, to end (both run off its thread).
inline bool WaitForDisk(const QWidget* inside) {
    const auto* window = qobject_cast<const frmMP3Player*>(inside->window());
    return window && QTest::qWaitFor([window] { return !window->DiskBusy(); }, 10000);
}

// Opens `folder` in the directory list and waits for the outcome: true once it is shown.
inline bool ShowFolder(ui::DirectoryList* list, const std::filesystem::path& folder) {
    auto outcome = std::make_shared<std::optional<std::error_code>>();
    list->Open(folder, [outcome](std::error_code error) { *outcome = error; });
    return QTest::qWaitFor([&] { return outcome->has_value(); }, 10000) && !**outcome;
}

// Clicks the named file in the file list as a user would, without waiting for its read.
inline bool ClickFileOnly(ui::FileList* list, const QString& name) {
    const int row = ListedNames(list).indexOf(name);
    if (row < 0)
        return false;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    return true;
}

// Clicks the named file and waits until the panel shows what was read from it.
inline bool ClickFile(ui::FileList* list, const QString& name) {
    return ClickFileOnly(list, name) && WaitForDisk(list);
}

// Clicks Guardar Tag and waits until the save has ended and its outcome is shown.
inline bool ClickSave(const Harness& h) {
    auto* save = h.Find<QPushButton>("CmdWriteTag");
    QTest::mouseClick(save, Qt::LeftButton);
    return WaitForDisk(save);
}

} // namespace test
