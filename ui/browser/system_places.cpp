#include "ui/browser/system_places.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <array>

namespace ui {
namespace {

bool IsPseudoFileSystem(const QByteArray& type) {
    static constexpr std::array<const char*, 24> Pseudo = {
        "proc",   "sysfs",   "tmpfs",    "devtmpfs",    "devpts",   "cgroup",  "cgroup2",  "pstore",
        "bpf",    "debugfs", "tracefs",  "securityfs",  "configfs", "fusectl", "mqueue",   "hugetlbfs",
        "autofs", "overlay", "squashfs", "binfmt_misc", "ramfs",    "nsfs",    "efivarfs", "rpc_pipefs",
    };
    return std::any_of(Pseudo.begin(), Pseudo.end(), [&](const char* name) { return type == name; });
}

bool IsSystemMount(const QString& root) {
    static const QStringList SystemTops = {
        QStringLiteral("/boot"), QStringLiteral("/dev"), QStringLiteral("/proc"), QStringLiteral("/run"),
        QStringLiteral("/snap"), QStringLiteral("/sys"), QStringLiteral("/var"),  QStringLiteral("/tmp"),
        QStringLiteral("/etc"),  QStringLiteral("/usr"),
    };
    const bool userMedia = root.startsWith(QStringLiteral("/run/media/"));
    return !userMedia && std::any_of(SystemTops.begin(), SystemTops.end(), [&](const QString& top) {
        return root == top || root.startsWith(top + QLatin1Char('/'));
    });
}

std::filesystem::path NativePath(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace

std::vector<Place> HomePlaces() {
    const QString home = QDir::homePath();
    return {
        {QStringLiteral("~ (%1)").arg(home), NativePath(home)},
        {QStringLiteral("/"), std::filesystem::path("/")},
    };
}

std::vector<Place> MountedPlaces() {
    const QString home = QDir::homePath();
    std::vector<Place> places;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || root == QLatin1String("/") || root == home ||
            IsPseudoFileSystem(volume.fileSystemType()) || IsSystemMount(root))
            continue;
        const QString name = volume.displayName();
        const QString label = name == root ? root : QStringLiteral("%1 (%2)").arg(name, root);
        places.push_back({label, NativePath(root)});
    }
    return places;
}

} // namespace ui
