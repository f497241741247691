#include "ui/browser/outside_path.h"

#include "text/system_error_text.h"
#include "ui/browser/folder_failure_text.h"
#include "ui/browser/folder_listing.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

namespace ui {

namespace fs = std::filesystem;

std::optional<fs::path> PathFromArgument(const std::string& argument) {
    // Only a scheme followed by "//" makes a URI: "a:b.mp3" is a file name.
    static const QRegularExpression UriStart(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString text = QString::fromUtf8(argument);
    if (UriStart.match(text).hasMatch())
        return PathFromUrl(QUrl(text));
    if (argument.empty())
        return std::nullopt;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(argument), error);
    if (error)
        return std::nullopt;
    return Normalized(absolute);
}

std::optional<fs::path> PathFromUrl(const QUrl& url) {
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return std::nullopt;
    // Decoded from the encoded form, so that a name that is not valid UTF-8 keeps its bytes.
    const QByteArray native = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!native.startsWith('/'))
        return std::nullopt;
    return Normalized(fs::path(native.toStdString()));
}

bool IsFolderOrMp3File(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
        return false;
    return fs::is_directory(status) ||
           (fs::is_regular_file(status) && HasMp3Extension(path.filename().native()));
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
