#pragma once
// Values shared by every file system: path capacity, error codes, open, seek and lock modes.
#include <cstddef>
#include <cstdint>

// Path buffers of entries and enumeration records hold this many bytes, the terminator included.
constexpr size_t kFileSystemPathCapacity = 1040;
constexpr size_t kMaxFileSystemPathLength = kFileSystemPathCapacity - 1;

// The result of the last failing operation on an entry.
enum FileSystemError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAlreadyExists = 7,
    kFileErrorAccessDenied = 9,
    kFileErrorCrossDevice = 10,
    kFileErrorUnknown = 14,
    kFileErrorNotSupported = 15,
    // The path does not fit an entry; nothing was looked up.
    kFileErrorPathTooLong = 16,
};

enum FilePermission : int32_t
{
    kFilePermissionRead = 0,
    // Creates a missing file and truncates an existing one.
    kFilePermissionWrite = 1,
    // Opens an existing file as it is; creates a missing one.
    kFilePermissionReadWrite = 2,
    // Creates a missing file; every write lands at the end.
    kFilePermissionAppend = 3,
};

// Any other value counts as the beginning.
enum FileOrigin : int32_t
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// The flock values.
enum FileLockMode : int32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};
