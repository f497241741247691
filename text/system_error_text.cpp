/*
 * Sorts error codes into groups and gives a Spanish reason for those a caller does not word. Both
 * public functions first pass the error through SystemErrorValue, so a number from a foreign
 * category is never looked up as an errno. SystemErrorText then asks FailureOf for the group,
 * words three groups itself and names the remaining errors by their errno symbol.
 */
#include "text/system_error_text.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <QCoreApplication>

namespace text {
namespace {

// Every errno value a panel words, with its group. EWOULDBLOCK is EAGAIN and ENOTSUP is
// EOPNOTSUPP on Linux.
constexpr std::array<std::pair<int, SystemFailure>, 30> Groups{{
    {EACCES, SystemFailure::NoPermission},
    {EPERM, SystemFailure::NoPermission},
    {ENOENT, SystemFailure::Missing},
    {ENOTDIR, SystemFailure::NotAFolder},
    {EISDIR, SystemFailure::IsAFolder},
    {EROFS, SystemFailure::ReadOnly},
    {ENOSPC, SystemFailure::DiskFull},
    {EDQUOT, SystemFailure::DiskFull},
    {EFBIG, SystemFailure::TooLarge},
    {EOVERFLOW, SystemFailure::TooLarge},
    {ETXTBSY, SystemFailure::InUse},
    {EBUSY, SystemFailure::InUse},
    {EAGAIN, SystemFailure::Locked},
    {EIO, SystemFailure::DiskError},
    {ELOOP, SystemFailure::LinkLoop},
    {ENAMETOOLONG, SystemFailure::NameTooLong},
    {ESTALE, SystemFailure::NetworkGone},
    {ENOTCONN, SystemFailure::NetworkGone},
    {ETIMEDOUT, SystemFailure::NetworkGone},
    {EHOSTDOWN, SystemFailure::NetworkGone},
    {EHOSTUNREACH, SystemFailure::NetworkGone},
    {EINVAL, SystemFailure::NotSupported},
    {EOPNOTSUPP, SystemFailure::NotSupported},
    {EINTR, SystemFailure::Interrupted},
    {ENXIO, SystemFailure::DeviceGone},
    {ENODEV, SystemFailure::DeviceGone},
    {ENOMEDIUM, SystemFailure::DeviceGone},
    {EMFILE, SystemFailure::TooManyOpenFiles},
    {ENFILE, SystemFailure::TooManyOpenFiles},
    {ENOMEM, SystemFailure::NoMemory},
}};

// The errno value of a system error; nullopt for an error of any other category.
std::optional<int> SystemErrorValue(std::error_code error) {
    // The number means an errno only in these two categories: 2 is ENOENT here but something else
    // elsewhere. A default error_code, value 0, passes too and ends up as Other, since no table
    // row holds 0.
    if (error.category() == std::system_category() || error.category() == std::generic_category())
        return error.value();
    return std::nullopt;
}

} // namespace

SystemFailure FailureOf(std::error_code error) {
    const std::optional<int> value = SystemErrorValue(error);
    if (!value)
        return SystemFailure::Other;
    for (const auto& [errnoValue, group] : Groups) {
        if (errnoValue == *value)
            return group;
    }
    return SystemFailure::Other;
}

QString SystemErrorText(std::error_code error) {
    const std::optional<int> value = SystemErrorValue(error);
    // For example, std::io_errc::stream has category "iostream" and value 1, which gives "error
    // desconocido (iostream 1)".
    if (!value)
        return QCoreApplication::translate("text::SystemErrorText", "error desconocido (%1 %2)")
            .arg(QString::fromLatin1(error.category().name()))
            .arg(error.value());
    // Groups without a case here fall through to the errno name, even those in the table: EACCES
    // gives "error del sistema EACCES".
    switch (FailureOf(error)) {
    case SystemFailure::TooManyOpenFiles:
        return QCoreApplication::translate("text::SystemErrorText", "hay demasiados archivos abiertos");
    case SystemFailure::NoMemory:
        return QCoreApplication::translate("text::SystemErrorText", "no hay memoria suficiente");
    case SystemFailure::DeviceGone:
        return QCoreApplication::translate("text::SystemErrorText", "el dispositivo no está disponible");
    default:
        break;
    }
    // This GNU extension returns null for a number it does not know; the number itself is then
    // shown.
    const char* name = ::strerrorname_np(*value);
    return QCoreApplication::translate("text::SystemErrorText", "error del sistema %1")
        .arg(name ? QString::fromLatin1(name) : QString::number(*value));
}

} // namespace text
