#pragma once

#include "ui/browser/system_places.h"

#include <QComboBox>

#include <filesystem>
#include <vector>

namespace ui {

// The drive list: the places to browse. Each place remembers the last folder shown in it.
class DriveList : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString drive READ drive WRITE setDrive NOTIFY driveChanged)

public:
    explicit DriveList(QWidget* parent = nullptr);

    // Replaces the places offered; the first becomes the chosen one, without a change signal.
    void setPlaces(std::vector<Place> places);

    // The chosen place, named by its top folder.
    QString drive() const;
    // Chooses the place whose top folder is `top`; unknown places are ignored.
    void setDrive(const QString& top);

    // The folder to show for the chosen place: the last one shown in it, at first its top.
    std::filesystem::path currentFolder() const;
    std::filesystem::path currentTop() const;
    // Records `folder` as the chosen place's current folder when it lies inside that place.
    void rememberFolder(const std::filesystem::path& folder);
    // Chooses, without a change signal, the place that holds `folder` most closely (a volume
    // mounted inside the home folder before the home folder); false when none holds it.
    bool choosePlaceHolding(const std::filesystem::path& folder);

signals:
    void driveChanged();

private:
    struct Entry {
        Place place;
        std::filesystem::path lastFolder;
    };
    std::vector<Entry> entries_;
};

} // namespace ui
