/*
 * A single switch turns errno values into entry error codes, folding both permission failures into
 * one and unlisted values into unknown.
 */
#include "Runtime/Files/FileSystemErrno.h"

#include <cerrno>

FileSystemError FileSystemErrorFromErrno(int error)
{
    switch (error)
    {
    case 0: return kFileErrorNone;
    case EPERM:
    case EACCES: return kFileErrorAccessDenied;
    case ENOENT: return kFileErrorNotFound;
    case EEXIST: return kFileErrorAlreadyExists;
    case EXDEV: return kFileErrorCrossDevice;
    default: return kFileErrorUnknown;
    }
}
