#pragma once

#include <QString>

#include <system_error>

namespace text {

// The system errors the program tells apart, each a group of errno values that the user is told
// the same thing about; every panel words a group for what it was doing.
enum class SystemFailure {
    Other, // not a system error, or one no panel words itself: SystemErrorText names it
    NoPermission,
    Missing,    // the file or folder does not exist
    NotAFolder, // a step of the path is not a folder
    IsAFolder,
    ReadOnly,
    DiskFull,
    TooLarge,
    InUse,  // a running program or a mount holds it
    Locked, // another program holds a lease or lock on it
    DiskError,
    LinkLoop,
    NameTooLong,
    NetworkGone, // the network location went away: a share whose server stopped answering
    NotSupported,
    Interrupted,
    DeviceGone, // a device with nothing behind it, no medium, or a socket
    TooManyOpenFiles,
    NoMemory,
};

// The group `error` belongs to; Other for an errno value outside every group and for an error of
// another category.
SystemFailure FailureOf(std::error_code error);

// A Spanish reason for `error` that holds for any file or folder, for the cases a caller does not
// word itself: too many open files, no memory, a device that is gone; "error del sistema ECHRNG"
// for the other system errors, with the error's name so that it can be looked up; "error
// desconocido (category value)" for an error of another category.
QString SystemErrorText(std::error_code error);

} // namespace text
