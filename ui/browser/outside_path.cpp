#include "ui/browser/outside_path.h"

#include "text/system_error_text.h"
#include "ui/browser/folder_failure_text.h"
#include "ui/browser/folder_listing.h"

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

// The bytes of a URL's local file name, as the URL names it.
std::optional<QByteArray> LocalFileName(const QUrl& url) {
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return std::nullopt;
    // Decoded from the encoded form, so that a name that is not valid UTF-8 keeps its bytes.
    const QByteArray native = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A "%00" would cut the name short where the system reads it: no file has such a name.
    if (!native.startsWith('/') || native.contains('\0'))
        return std::nullopt;
    return native;
}

} // namespace

bool NamesLocalFile(const std::string& argument) {
    return !IsUriArgument(argument) ? !argument.empty()
                                    : LocalFileName(QUrl(QString::fromUtf8(argument))).has_value();
}

std::optional<fs::path> PathFromUrl(const QUrl& url) {
    const std::optional<QByteArray> native = LocalFileName(url);
    if (!native)
        return std::nullopt;
    return Resolved(fs::path(native->toStdString()));
}

bool IsFolderOrMp3File(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
        return false;
    return fs::is_directory(status) || IsMp3File(path, status);
}

std::optional<fs::path> DroppedPath(const QMimeData& data) {
    if (!data.hasUrls())
        return std::nullopt;
    for (const QUrl& url : data.urls()) {
        if (std::optional<fs::path> path = PathFromUrl(url); path && IsFolderOrMp3File(*path))
            return path;
    }
    return std::nullopt;
}

QString OutsidePathFailureReason(std::error_code error) {
    using text::SystemFailure;
    switch (text::FailureOf(error)) {
    case SystemFailure::Missing:
    case SystemFailure::NotAFolder:
        return QStringLiteral("no existe");
    case SystemFailure::NoPermission:
        return QStringLiteral("no tiene permiso para leerlo");
    default:
        return FolderFailureReason(error);
    }
}

} // namespace ui
