// open_to_total FILE_NAME: in the real main window, selects FILE_NAME in File1 (the home folder's
// list, where the window starts) and presses CmdOpen, then times how long lbTotalTime takes to be
// painted with the file's length. The first open pays for starting the media back end; the file
// is then closed and opened again, the way a user opens a second file.
// Prints one line: "FIRST_MS AGAIN_MS DURATION_SECONDS LABEL_TEXT"; exits 1 if a step never happens.
#include "player/player_component.h"
#include "ui/main_window.h"
#include "wait_until.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <optional>

namespace {

constexpr int StepTimeoutMs = 20'000;

// Times from its start to the first paint of `label` showing a length (neither blank nor "00:00",
// which the label shows while the file is still opening).
class TotalLabelWatch final : public QObject {
public:
    explicit TotalLabelWatch(QLabel& watched) : label(watched) { label.installEventFilter(this); }
    ~TotalLabelWatch() override { label.removeEventFilter(this); }

    std::optional<double> Wait() {
        timer.start();
        if (!WaitUntil([this] { return paintedMs.has_value(); }, StepTimeoutMs))
            return std::nullopt;
        return paintedMs;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &label && event->type() == QEvent::Paint && !paintedMs && timer.isValid()) {
            const QString text = label.text();
            if (!text.isEmpty() && text != QStringLiteral("00:00"))
                paintedMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        }
        return false;
    }

private:
    QLabel& label;
    QElapsedTimer timer;
    std::optional<double> paintedMs;
};

bool SelectFile(QListView& File1, const QString& name) {
    const QAbstractItemModel* model = File1.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data().toString() == name) {
            File1.scrollTo(index);
            QTest::mouseClick(File1.viewport(), Qt::LeftButton, {}, File1.visualRect(index).center());
            return true;
        }
    }
    return false;
}

std::optional<double> OpenAndTime(QPushButton& CmdOpen, QLabel& lbTotalTime) {
    TotalLabelWatch watch(lbTotalTime);
    QTest::mouseClick(&CmdOpen, Qt::LeftButton);
    return watch.Wait();
}

bool Close(QPushButton& CmdOpen, player::PlayerComponent& MediaPlayer1) {
    bool closed = false;
    const auto connection = QObject::connect(&MediaPlayer1, &player::PlayerComponent::OpenStateChanged,
                                             [&closed](int, int newState) { closed = newState == 0; });
    QTest::mouseClick(&CmdOpen, Qt::LeftButton);
    const bool done = WaitUntil([&closed] { return closed; }, StepTimeoutMs);
    QObject::disconnect(connection);
    return done;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: open_to_total FILE_NAME (a file of the home folder)\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);

    frmMP3Player window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto& File1 = *window.findChild<QListView*>(QStringLiteral("File1"));
    auto& CmdOpen = *window.findChild<QPushButton*>(QStringLiteral("CmdOpen"));
    auto& lbTotalTime = *window.findChild<QLabel*>(QStringLiteral("lbTotalTime"));
    auto& MediaPlayer1 = *window.findChild<player::PlayerComponent*>(QStringLiteral("MediaPlayer1"));

    if (!SelectFile(File1, name)) {
        std::fprintf(stderr, "open_to_total: %s is not listed in File1\n", argv[1]);
        return 1;
    }
    const std::optional<double> first = OpenAndTime(CmdOpen, lbTotalTime);
    const double duration = MediaPlayer1.DurationSeconds();
    const QString text = lbTotalTime.text();
    if (!first || !Close(CmdOpen, MediaPlayer1)) {
        std::fprintf(stderr, "open_to_total: %s never showed its length\n", argv[1]);
        return 1;
    }
    const std::optional<double> again = OpenAndTime(CmdOpen, lbTotalTime);
    if (!again) {
        std::fprintf(stderr, "open_to_total: %s never showed its length when opened again\n", argv[1]);
        return 1;
    }
    std::printf("%.2f %.2f %.3f %s\n", *first, *again, duration, qPrintable(text));
    return 0;
}
