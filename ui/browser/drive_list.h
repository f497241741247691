#pragma once

#include "ui/browser/system_places.h"

#include <QComboBox>

#include <filesystem>
#include <vector>

namespace ui {

// The drive list: the places to browse. Each place remembers the last folder shown in it.
class DriveList : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString drive READ Drive WRITE SetDrive NOTIFY DriveChanged)

public:
    explicit DriveList(QWidget* parent = nullptr);

    // Replaces the places offered; the first becomes the chosen one, without a change signal.
    void SetPlaces(std::vector<Place> places);
    // Offers `places` after those offered already; the chosen place stays chosen.
    void AddPlaces(std::vector<Place> places);

    // The chosen place, named by its top folder.
    QString Drive() const;
    // Chooses the place whose top folder is `top`; unknown places are ignored.
    void SetDrive(const QString& top);

    // The folder to show for the chosen place: the last one shown in it, at first its top.
    std::filesystem::path CurrentFolder() const;
    std::filesystem::path CurrentTop() const;
    // Records `folder` as the chosen place's current folder when it lies inside that place.
    void RememberFolder(const std::filesystem::path& folder);
    // Chooses, without a change signal, the place that holds `folder` most closely (a volume
    // mounted inside the home folder before the home folder); false when none holds it.
    bool ChoosePlaceHolding(const std::filesystem::path& folder);

signals:
    void DriveChanged();

private:
    struct Entry {
        Place place;
        std::filesystem::path lastFolder;
    };
    std::vector<Entry> entries;
};

} // namespace ui
