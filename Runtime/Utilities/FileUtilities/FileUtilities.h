#pragma once
// Convenience operations on files and directories over the process-wide file system. Each path
// is first made absolute (FileSystem::ToAbsolute) unless said otherwise. Failures answer false,
// 0 or empty results; only CreateDirectory prints. Paths too long for a file-system entry fail.
// Any thread, once the file system exists; without one everything answers false or empty.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <set>

EngineString PathToAbsolutePath(const char* path);
// Whether a mounted file system calls the path absolute (the local one: it starts with '/').
bool IsAbsoluteFilePath(const char* path);

// Exists and is not a directory.
bool FileExists(const char* path);
// A non-empty path that exists.
bool FileOrDirectoryExists(const char* path);
bool IsDirectoryCreated(const char* path);

// An existing path: true when it is not a directory. Otherwise creates an empty file and
// reports whether that worked.
bool CreateFile(const char* path);
// An existing directory is success, an existing file failure; otherwise the directory is
// created (a directory made meanwhile by someone else also counts). On failure prints
// "CreateDirectory '<path>' failed: <error> (current dir: <dir>)".
bool CreateDirectory(const char* path);
// Creates missing parents first; false when any step fails.
bool CreateDirectoryRecursive(const char* path);
// An existing path answers whether it is a directory. Otherwise creates it (recursively when
// asked), without the failure message when not recursive.
bool CreateDirectoryIfMissing(const char* path, bool recursive);
// The handler's delete (recursive for directories when asked); false when nothing exists.
// Symbolic links are removed, never followed.
bool DeleteFileOrDirectory(const char* path, bool recursive);

// 0 when the size cannot be read.
uint64_t GetFileLength(const char* path);
// The path is used as given. The local file system: the file cannot be opened or another open
// file holds a flock lock on it; for a directory, any file below it.
bool IsFileLocked(const char* path);
bool SetFileAttribute(const char* path, uint32_t attribute, bool value);

enum FolderContentsNaming : int32_t
{
    // Relative to the current directory (it and the '/' after it are cut from the front).
    kFolderContentsRelativeToCurrentDirectory = 0,
    // With the given prefix cut from the front.
    kFolderContentsWithoutPrefix = 1,
    kFolderContentsFullPaths = 2,
};
// The entries of a directory (not recursive), added to the set; false when it cannot be read.
bool GetFolderContentsAtPath(const char* path, std::set<EngineString>& result, FolderContentsNaming naming,
                             const char* prefix = "");

// The path is used as given. Opens the file, reads up to `size` bytes at `position` and closes
// it; the bytes read, 0 when the file cannot be opened.
uint64_t ReadFileRange(const char* path, void* buffer, uint64_t position, uint64_t size);

// The file system's current directory; setting returns the previous one (see FileSystem).
EngineString GetCurrentDirectory();
EngineString SetCurrentDirectory(const char* path);
// The application bundle's path as the local file system reports it.
EngineString GetApplicationPath();
