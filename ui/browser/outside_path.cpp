#include "ui/browser/outside_path.h"

#include "text/system_error_text.h"
#include "ui/browser/folder_failure_text.h"
#include "ui/browser/folder_listing.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace ui {

namespace fs = std::filesystem;

namespace {

// A ".." names the parent of whatever the file system finds before it, which behind a link is
// not the lexical parent: the path up to its last ".." is resolved by the file system, and the
// rest, which holds no "..", keeps its links as named. A path whose ".." cannot be resolved is
// kept as given, so that looking it up says why.
fs::path Resolved(const fs::path& absolute) {
    std::vector<fs::path> parts(absolute.begin(), absolute.end());
    const auto last = std::find(parts.rbegin(), parts.rend(), fs::path(".."));
    if (last == parts.rend())
        return Normalized(absolute);
    fs::path head, tail;
    const auto split = last.base(); // just past the last ".."
    for (auto part = parts.begin(); part != parts.end(); ++part)
        (part < split ? head : tail) /= *part;
    std::error_code error;
    const fs::path real = fs::canonical(head, error);
    if (error)
        return absolute;
    return Normalized(real / tail);
}

} // namespace

bool IsUriArgument(const std::string& argument) {
    static const QRegularExpression UriStart(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return UriStart.match(QString::fromUtf8(argument)).hasMatch();
}

std::optional<fs::path> PathFromArgument(const std::string& argument) {
    if (IsUriArgument(argument))
        return PathFromUrl(QUrl(QString::fromUtf8(argument)));
    if (argument.empty())
        return std::nullopt;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(argument), error);
    if (error)
        return std::nullopt;
    return Resolved(absolute);
}

namespace {

// The local path a URL names, as written: no disk asked.
std::optional<fs::path> LocalPathOf(const QUrl& url) {
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return std::nullopt;
    // Decoded from the encoded form, so that a name that is not valid UTF-8 keeps its bytes.
    const QByteArray native = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A "%00" would cut the name short where the system reads it: no file has such a name.
    if (!native.startsWith('/') || native.contains('\0'))
        return std::nullopt;
    return fs::path(native.toStdString());
}

// Whether a name may be a folder or an MP3 file: named *.mp3, or without the extension of another
// kind of file (".txt", ".jpg", ".flac"). A folder's name ("Vol. 2", "Álbum 2.0") keeps its chance.
bool MayBeFolderOrMp3File(const fs::path& path) {
    const std::string name = path.filename().native();
    if (HasMp3Extension(name))
        return true;
    const std::string extension = fs::path(name).extension().native();
    const auto alphanumeric = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    const bool fileType = extension.size() >= 2 && extension.size() <= 5 &&
                          std::all_of(extension.begin() + 1, extension.end(), alphanumeric) &&
                          std::any_of(extension.begin() + 1, extension.end(), [](unsigned char c) {
                              return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                          });
    return !fileType;
}

} // namespace

bool NamesLocalFile(const std::string& argument) {
    return !IsUriArgument(argument) ? !argument.empty()
                                    : LocalPathOf(QUrl(QString::fromUtf8(argument))).has_value();
}

std::optional<fs::path> PathFromUrl(const QUrl& url) {
    const std::optional<fs::path> path = LocalPathOf(url);
    return path ? std::optional<fs::path>(Resolved(*path)) : std::nullopt;
}

QList<QUrl> DropCandidates(const QMimeData& data) {
    QList<QUrl> candidates;
    if (!data.hasUrls())
        return candidates;
    for (const QUrl& url : data.urls()) {
        if (const std::optional<fs::path> path = LocalPathOf(url); path && MayBeFolderOrMp3File(*path))
            candidates.append(url);
    }
    return candidates;
}

DroppedItem FirstShowable(const QList<QUrl>& candidates) {
    DroppedItem first;
    for (const QUrl& url : candidates) {
        const std::optional<fs::path> path = PathFromUrl(url);
        if (!path)
            continue;
        DroppedItem item{*path, {}, {}};
        item.status = fs::status(*path, item.error);
        if (!item.error && (fs::is_directory(item.status) || IsMp3File(*path, item.status)))
            return item;
        if (first.path.empty())
            first = std::move(item);
    }
    return first;
}

QString OutsidePathFailureReason(std::error_code error) {
    using text::SystemFailure;
    switch (text::FailureOf(error)) {
    case SystemFailure::Missing:
    case SystemFailure::NotAFolder:
        return QCoreApplication::translate("ui::OutsidePath", "no existe");
    case SystemFailure::NoPermission:
        return QCoreApplication::translate("ui::OutsidePath", "no tiene permiso para leerlo");
    default:
        return FolderFailureReason(error);
    }
}

} // namespace ui
