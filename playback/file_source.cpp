#include "playback/file_source.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace playback {
namespace {

bool IsValidUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

} // namespace

FileSource::FileSource(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        absolute = path;
    }
    const QByteArray bytes = QByteArray::fromStdString(absolute.native());
    if (!IsValidUtf8(bytes)) {
        descriptor = ::open(absolute.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor >= 0) {
            url = QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
            return;
        }
    }
    // Otherwise the name's bytes, percent-encoded; an unopenable file fails in the back end.
    url = QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

FileSource::~FileSource() {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

FileSource::FileSource(FileSource&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), url(std::move(other.url)) {}

FileSource& FileSource::operator=(FileSource&& other) noexcept {
    if (this != &other) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        descriptor = std::exchange(other.descriptor, -1);
        url = std::move(other.url);
    }
    return *this;
}

} // namespace playback
