/*
 * Implements the local file system handler with POSIX calls. Open attaches a heap-allocated
 * LocalFileHandle to the entry; reading, writing, seeking and locking take the descriptor from it,
 * and Close frees it. Queries and changes such as GetSize, SetLength and Delete go by the entry's
 * path instead and need no open descriptor. EnumerateLevel does the directory walking for
 * Enumerate, which also supplies the children that Delete and IsLocked visit. The folder getters
 * build on one another, starting from the executable's path or from HOME.
 */
#include "Runtime/Files/LocalFileSystemPosix.h"

#include "Platform/System/PlatformExecutablePath.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemErrno.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

namespace
{
// The handler data of an open entry; -1 after a failed open.
struct LocalFileHandle
{
    int descriptor;
};

// Upper limit of the buffer in Copy, whatever the size of the file.
constexpr uint64_t kCopyChunkSize = 65536;

// Repeats a system call that a signal interrupted. The result type follows the call, so the
// ssize_t of read and the off_t of lseek keep their width. Any other failure returns at once, with
// errno still set for the caller.
template <typename Call> auto RetryOnInterrupt(Call call)
{
    decltype(call()) result;
    do
    {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

// Answers -1 both for an entry without a handle and for one whose open failed, so a single test
// covers both cases.
int DescriptorOf(const FileSystemEntry& entry)
{
    const LocalFileHandle* handle = static_cast<const LocalFileHandle*>(entry.HandlerData());
    return handle != nullptr ? handle->descriptor : -1;
}

// POSIX leaves requests above SSIZE_MAX implementation-defined. A larger request becomes a shorter
// transfer, which the caller learns from the byte count.
size_t ClampIOSize(uint64_t size)
{
    return size > static_cast<uint64_t>(SSIZE_MAX) ? static_cast<size_t>(SSIZE_MAX) : static_cast<size_t>(size);
}

// Write empties an existing file; append keeps it and makes the system put each write at the end,
// wherever Seek has moved. Read-write lacks O_CREAT so that a missing file shows up as ENOENT,
// which Open then handles.
int OpenFlagsFor(FilePermission permission)
{
    switch (permission)
    {
    case kFilePermissionWrite: return O_WRONLY | O_CREAT | O_TRUNC;
    case kFilePermissionReadWrite: return O_RDWR;
    case kFilePermissionAppend: return O_WRONLY | O_CREAT | O_APPEND;
    case kFilePermissionRead:
    default: return O_RDONLY;
    }
}

int WhenceFor(FileOrigin origin)
{
    switch (origin)
    {
    case kFileOriginCurrent: return SEEK_CUR;
    case kFileOriginEnd: return SEEK_END;
    case kFileOriginBegin:
    default: return SEEK_SET;
    }
}

// Follows links: the status is that of the target, and a link whose target is missing fails.
bool StatPath(const char* path, struct stat& status) { return ::stat(path, &status) == 0; }

// Describes the link itself, which is the way to tell a link from its target.
bool LstatPath(const char* path, struct stat& status) { return ::lstat(path, &status) == 0; }

// Writes all of the bytes unless a write fails or makes no progress.
bool WriteFully(FileAccessor& accessor, const uint8_t* data, uint64_t size)
{
    while (size > 0)
    {
        uint64_t written = 0;
        // Of 65536 bytes, a write that takes 40000 leaves 25536 for the next round. A write of 0
        // bytes counts as failure because the loop could otherwise spin forever.
        if (!accessor.Write(size, data, written) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// State of one walk, passed by reference through all levels of the recursion.
struct EnumerationContext
{
    FileEntryInfoList& list;
    // May be null. Sizes are added to the value already there, so the caller has to initialise it.
    uint64_t* sizeAccumulator;
    uint32_t flags;
    bool recursive;
    // One path buffer shared by every level, so deep trees cost little stack.
    char path[kFileSystemPathCapacity];
    // Becomes false when an entry is left out because its path is too long. The walk continues,
    // but Enumerate then reports failure.
    bool complete;
};

// Lists the directory whose path fills context.path[0, length).
bool EnumerateLevel(EnumerationContext& context, size_t length)
{
    // Enumerate copies the path without a terminator, so it is set here before opendir reads the
    // string.
    context.path[length] = '\0';
    DIR* directory = opendir(context.path);
    if (directory == nullptr)
        return false;

    size_t baseLength = length;
    // The test for 0 keeps the index from wrapping. A path that already ends in a slash, such as
    // "/", gets no second one.
    if (baseLength == 0 || context.path[baseLength - 1] != '/')
    {
        if (baseLength + 1 > kMaxFileSystemPathLength)
        {
            closedir(directory);
            context.complete = false;
            return true;
        }
        context.path[baseLength++] = '/';
    }

    bool succeeded = true;
    while (const dirent* item = readdir(directory))
    {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const size_t nameLength = std::strlen(name);
        if (baseLength + nameLength > kMaxFileSystemPathLength)
        {
            // A cut path would name another file.
            context.complete = false;
            continue;
        }
        // Copies the terminator too. With "/data" the base is "/data/", 6 characters, and "a.txt"
        // lands at index 6 for a total length of 11.
        std::memcpy(context.path + baseLength, name, nameLength + 1);

        struct stat status;
        bool isSymLink = item->d_type == DT_LNK;
        if (!StatPath(context.path, status))
        {
            // Either it vanished since readdir, or it is a link whose target is missing.
            if (!LstatPath(context.path, status))
                continue;
            // Here status holds the link itself, so a link without a target is listed as something
            // other than a directory.
            isSymLink = S_ISLNK(status.st_mode);
        }
        else if (item->d_type == DT_UNKNOWN)
        {
            // Some file systems do not report the entry type in readdir; only then is an extra
            // lstat needed.
            struct stat linkStatus;
            isSymLink = LstatPath(context.path, linkStatus) && S_ISLNK(linkStatus.st_mode);
        }

        const bool isDirectory = S_ISDIR(status.st_mode);
        const bool isHidden = name[0] == '.';
        // Comes before the recursion, so skipping a directory leaves out everything beneath it as
        // well.
        if (ShouldSkipEntry(isDirectory, isHidden, name, context.flags))
            continue;

        // In this mode the list stays empty. Directories add nothing themselves, but their
        // contents still count when the walk is recursive.
        if ((context.flags & kEnumerateSumSizesOnly) != 0)
        {
            if (!isDirectory && context.sizeAccumulator != nullptr)
                *context.sizeAccumulator += static_cast<uint64_t>(status.st_size);
        }
        else
        {
            // Completed before the recursion below, which appends to the same list and overwrites
            // the end of the shared path buffer.
            FileEntryInfo& info = context.list.emplace_back();
            std::memcpy(info.path, context.path, baseLength + nameLength + 1);
            info.lastModified = DateTime::FromUnixTime(status.st_mtime);
            info.isDirectory = isDirectory;
            info.isSymLink = isSymLink;
            info.isHidden = isHidden;
        }

        // Links are listed but not entered: a link loop would otherwise grow without end.
        if (context.recursive && isDirectory && !isSymLink)
        {
            // Deeper levels write from this length onwards, so the first baseLength characters are
            // intact when the next name is copied in. A subdirectory that cannot be opened ends
            // the whole walk.
            if (!EnumerateLevel(context, baseLength + nameLength))
            {
                succeeded = false;
                break;
            }
        }
    }
    // Also reached after a failed child, so each level releases its directory stream while the
    // recursion unwinds.
    closedir(directory);
    return succeeded;
}
} // namespace

LocalFileSystemPosix::LocalFileSystemPosix() : m_HomeFolder(kMemString) {}

// Attaches a handle even when opening fails, with descriptor -1. The caller still has to Close the
// entry, or Open it again, for that handle to be freed.
bool LocalFileSystemPosix::Open(FileSystemEntry& entry, FilePermission permission, int32_t)
{
    // An entry tracks one descriptor: a previous one is released rather than leaked.
    if (entry.HandlerData() != nullptr)
        Close(entry);

    const char* path = entry.Path();
    const int flags = OpenFlagsFor(permission) | O_CLOEXEC;
    int descriptor = OpenDescriptor(path, flags, 0666);
    // Saved right away, because later calls may overwrite errno before it is translated.
    int error = descriptor == -1 ? errno : 0;
    // Only a missing file is created; any other failure (a directory, no permission, no free
    // descriptor) must not end in a truncating open of an existing file.
    if (descriptor == -1 && permission == kFilePermissionReadWrite && error == ENOENT)
    {
        descriptor = OpenDescriptor(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        error = descriptor == -1 ? errno : 0;
    }
    // O_APPEND moves the offset at the time of a write. Without this seek, GetPosition would
    // report 0 until the first write.
    if (descriptor != -1 && permission == kFilePermissionAppend)
        RetryOnInterrupt([&] { return ::lseek(descriptor, 0, SEEK_END); });

    LocalFileHandle* handle = VORUN_NEW(LocalFileHandle, kMemFile)();
    handle->descriptor = descriptor;
    entry.SetHandlerData(handle);
    entry.SetHandlers(this, this);
    entry.SetError(FileSystemErrorFromErrno(error));
    return descriptor != -1;
}

int LocalFileSystemPosix::OpenDescriptor(const char* path, int flags, int mode)
{
    return RetryOnInterrupt([&] { return ::open(path, flags, static_cast<mode_t>(mode)); });
}

// Seeks and then reads, so the entry's position changes: 10 bytes read at 100 leave it at 110. Two
// threads must not do this on one entry at the same time, since the seek of one could redirect the
// read of the other.
bool LocalFileSystemPosix::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                                  uint64_t& bytesRead)
{
    bytesRead = 0;
    if (position > static_cast<uint64_t>(INT64_MAX) || !Seek(entry, static_cast<int64_t>(position), kFileOriginBegin))
        return false;
    return Read(entry, size, buffer, bytesRead);
}

bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    const int descriptor = DescriptorOf(entry);
    if (descriptor == -1)
        return false;
    // One call, so fewer bytes than requested may arrive; callers that need them all have to loop.
    const ssize_t count = RetryOnInterrupt([&] { return ::read(descriptor, buffer, ClampIOSize(size)); });
    if (count > 0)
    {
        bytesRead = static_cast<uint64_t>(count);
        return true;
    }
    // At the end of the file errno is stale, so it is not consulted.
    entry.SetError(count == 0 ? kFileErrorNone : FileSystemErrorFromErrno(errno));
    return false;
}

// Moves the position just as ReadAt does. On an entry opened for append the seek has no influence
// on where the data goes.
bool LocalFileSystemPosix::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                                   uint64_t& bytesWritten)
{
    bytesWritten = 0;
    if (position > static_cast<uint64_t>(INT64_MAX) || !Seek(entry, static_cast<int64_t>(position), kFileOriginBegin))
        return false;
    return Write(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    const int descriptor = DescriptorOf(entry);
    if (descriptor == -1)
        return false;
    const ssize_t count = RetryOnInterrupt([&] { return ::write(descriptor, data, ClampIOSize(size)); });
    if (count < 0)
    {
        entry.SetError(FileSystemErrorFromErrno(errno));
        return false;
    }
    // A short write still answers true, so the count has to be checked, as WriteFully does.
    bytesWritten = static_cast<uint64_t>(count);
    return true;
}

bool LocalFileSystemPosix::Close(FileSystemEntry& entry)
{
    LocalFileHandle* handle = static_cast<LocalFileHandle*>(entry.HandlerData());
    if (handle == nullptr)
        return true;
    const int descriptor = handle->descriptor;
    // The handle is detached before the descriptor is closed, so a second Close finds null and
    // simply answers true.
    entry.SetHandlerData(nullptr);
    DeleteWithLabel(handle, kMemFile);
    // Leaves the entry's error alone, so the reason stored by a failed Open can still be read
    // after this cleanup.
    if (descriptor == -1)
        return true;
    // Not repeated on EINTR: the descriptor is released even then, and closing the number again
    // could close a file another thread has just opened under it.
    if (::close(descriptor) == 0 || errno == EINTR)
    {
        entry.SetError(kFileErrorNone);
        return true;
    }
    entry.SetError(FileSystemErrorFromErrno(errno));
    return false;
}

bool LocalFileSystemPosix::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    const int descriptor = DescriptorOf(entry);
    if (descriptor == -1)
        return false;
    const int whence = WhenceFor(origin);
    // lseek returns the new offset, for which 0 is a valid value; only a negative result is a
    // failure.
    return RetryOnInterrupt([&] { return ::lseek(descriptor, offset, whence); }) >= 0;
}

// An entry without a descriptor gives 0, whereas a failing lseek, as on a pipe, gives -1.
int64_t LocalFileSystemPosix::GetPosition(FileSystemEntry& entry)
{
    const int descriptor = DescriptorOf(entry);
    if (descriptor == -1)
        return 0;
    return RetryOnInterrupt([&] { return ::lseek(descriptor, 0, SEEK_CUR); });
}

bool LocalFileSystemPosix::SetLength(FileSystemEntry& entry, uint64_t length)
{
    // Rejects lengths that would turn negative in a signed 64-bit offset. Truncation goes by path;
    // growing a file fills the new part with zeros.
    if (length > static_cast<uint64_t>(INT64_MAX))
        return false;
    return ::truncate(entry.Path(), static_cast<off_t>(length)) == 0;
}

// Asks by path, so it works on an entry that is not open. A failing stat gives 0, the same answer
// as for an empty file.
uint64_t LocalFileSystemPosix::GetSize(FileSystemEntry& entry)
{
    struct stat status;
    return StatPath(entry.Path(), status) ? static_cast<uint64_t>(status.st_size) : 0;
}

// Determined once, even with several threads calling, and kept: a later change of HOME is not
// noticed. The password database is asked when HOME is unset, and the folder stays empty when
// neither has an answer.
const EngineString& LocalFileSystemPosix::GetHomeFolder()
{
    std::call_once(m_HomeFolderOnce,
                   [this]
                   {
                       const char* home = std::getenv("HOME");
                       if (home == nullptr)
                       {
                           if (const passwd* user = getpwuid(getuid()))
                               home = user->pw_dir;
                       }
                       if (home != nullptr)
                           m_HomeFolder.assign(home);
                   });
    return m_HomeFolder;
}

EngineString LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (path == nullptr)
        path = "";
    if (IsAbsolute(path))
        return EngineString(path, kMemString);
    // "~name" is an ordinary relative name: only "~" and "~/..." mean the home folder.
    if (path[0] == '~' && (path[1] == '\0' || path[1] == '/'))
    {
        EngineString result(GetHomeFolder(), kMemString);
        // Appends what follows the tilde, slash included: with the home folder "/home/u", "~/a"
        // becomes "/home/u/a".
        result.append(path + 1);
        return result;
    }
    return JoinPath(EngineString(FileSystem::GetCurrentDirectoryText(), kMemString), EngineString(path, kMemString));
}

bool LocalFileSystemPosix::IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

void LocalFileSystemPosix::AttachEntry(FileSystemEntry& entry) { entry.SetHandlers(this, this); }

// Ignores trailing slashes: in "a/b/" end stops at 3 and separator at 2, so the parent is "a". A
// single name such as "a" has no separator; it answers false and leaves parent untouched.
bool LocalFileSystemPosix::GetParentPath(const char* path, EngineString& parent)
{
    EngineString text(path, kMemString);
    ConvertBackslashesToSlashes(text);
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '/')
        --end;
    size_t separator = end;
    while (separator > 0 && text[separator - 1] != '/')
        --separator;
    if (separator == 0)
        return false;
    parent.assign(text.c_str(), separator - 1);
    return true;
}

// The result points into the argument and lives no longer than it does. Backslashes count only
// when the path has no forward slash, and a path ending in a slash gives an empty name.
const char* LocalFileSystemPosix::GetLastPathComponent(const char* path)
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool LocalFileSystemPosix::IsDir(FileSystemEntry& entry)
{
    struct stat status;
    return StatPath(entry.Path(), status) && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(FileSystemEntry& entry)
{
    struct stat status;
    return LstatPath(entry.Path(), status) && S_ISLNK(status.st_mode);
}

bool LocalFileSystemPosix::IsReadOnly(FileSystemEntry& entry)
{
    // The target's mode, as SetReadOnly changes it: a link's own mode is always 0777.
    struct stat status;
    // Looks at the owner's write bit alone. A path that cannot be examined is reported as not
    // read-only.
    return StatPath(entry.Path(), status) && (status.st_mode & S_IWUSR) == 0;
}

DateTime LocalFileSystemPosix::GetLastModified(FileSystemEntry& entry)
{
    struct stat status;
    if (!StatPath(entry.Path(), status))
        return DateTime();
    return DateTime::FromUnixTime(status.st_mtime);
}

// Probes a file by trying to take an exclusive lock without waiting. Even a shared lock held
// through another descriptor makes the probe fail and the answer true. A directory counts as
// locked as soon as one of its children does, and a missing path as not locked.
bool LocalFileSystemPosix::IsLocked(FileSystemEntry& entry)
{
    struct stat status;
    if (!StatPath(entry.Path(), status))
        return false;

    if (S_ISDIR(status.st_mode))
    {
        FileEntryInfoList children(kMemFile);
        Enumerate(entry.Path(), children, false, nullptr, kEnumerateAll);
        // Heap-held so that deep trees do not stack one path buffer per level.
        FileSystemEntry* child = VORUN_NEW(FileSystemEntry, kMemFile)();
        bool locked = false;
        for (size_t i = 0; i < children.size() && !locked; ++i)
        {
            // Links are not entered, as in every tree walk here.
            if (children[i].isSymLink && children[i].isDirectory)
                continue;
            child->Set(children[i].path);
            locked = child->IsLocked();
        }
        DeleteWithLabel(child, kMemFile);
        return locked;
    }

    const int descriptor = RetryOnInterrupt([&] { return ::open(entry.Path(), O_RDONLY | O_CLOEXEC); });
    // The path was found a moment ago, so a file that cannot be opened is treated as locked.
    if (descriptor == -1)
        return true;
    const bool taken = RetryOnInterrupt([&] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) == 0;
    // Releases the probe's lock at once, so it does not stand in the way of others.
    if (taken)
        RetryOnInterrupt([&] { return ::flock(descriptor, LOCK_UN | LOCK_NB); });
    ::close(descriptor);
    return !taken;
}

bool LocalFileSystemPosix::SetAttributes(FileSystemEntry&, uint32_t, uint32_t) { return true; }

bool LocalFileSystemPosix::CreateAsFile(FileSystemEntry& entry)
{
    // Exclusive creation: a file that appears meanwhile is neither truncated nor reported as ours.
    const int descriptor =
        RetryOnInterrupt([&] { return ::open(entry.Path(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (descriptor == -1)
        return false;
    return ::close(descriptor) == 0 || errno == EINTR;
}

// Creates the last path component only: a missing parent is an error, and so is a directory that
// already exists.
bool LocalFileSystemPosix::CreateAsDir(FileSystemEntry& entry)
{
    const bool created = ::mkdir(entry.Path(), 0755) == 0;
    entry.SetError(created ? kFileErrorNone : FileSystemErrorFromErrno(errno));
    return created;
}

bool LocalFileSystemPosix::Delete(FileSystemEntry& entry, bool recursive)
{
    // One lstat decides: a link (to a directory or not) is unlinked, never entered.
    struct stat status;
    const bool isRealDirectory = LstatPath(entry.Path(), status) && S_ISDIR(status.st_mode);
    if (!isRealDirectory)
        return ::unlink(entry.Path()) == 0;

    if (recursive)
    {
        FileEntryInfoList children(kMemFile);
        // Lists one level in full before anything is removed, so deletion does not disturb a
        // running readdir. Deeper levels follow from the recursive Delete on each child.
        Enumerate(entry.Path(), children, false, nullptr, kEnumerateAll);
        FileSystemEntry* child = VORUN_NEW(FileSystemEntry, kMemFile)();
        for (size_t i = 0; i < children.size(); ++i)
        {
            if (child->Set(children[i].path))
                child->Delete(true);
        }
        DeleteWithLabel(child, kMemFile);
    }
    // The results of the children are not collected: whatever could not be removed leaves the
    // directory non-empty, and rmdir fails.
    return ::rmdir(entry.Path()) == 0;
}

bool LocalFileSystemPosix::DeleteRecursive(FileSystemEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool LocalFileSystemPosix::ResolveRealPath(FileSystemEntry& entry)
{
    char canonical[PATH_MAX];
    // realpath resolves links and dot segments but needs an existing path; if it fails, the entry
    // keeps its old path.
    if (::realpath(entry.Path(), canonical) == nullptr)
        return false;
    return entry.Set(canonical);
}

// Uses flock, whose lock belongs to the open descriptor. A successful lock therefore leaves the
// entry open, and both unlocking and a failed attempt end with the entry closed, even if it was
// open before the call.
bool LocalFileSystemPosix::Lock(FileSystemEntry& entry, FileLockMode mode)
{
    if (mode == kFileLockUnlock)
    {
        const int descriptor = DescriptorOf(entry);
        if (descriptor == -1)
            return false;
        // Unlocks explicitly instead of relying on the close, since a copy of the descriptor
        // inherited through fork would keep the lock alive.
        if (RetryOnInterrupt([&] { return ::flock(descriptor, LOCK_UN); }) != 0)
            return false;
        return Close(entry);
    }

    int operation;
    if (mode == kFileLockShared)
        operation = LOCK_SH;
    else if (mode == kFileLockExclusive)
        operation = LOCK_EX;
    else
        return false;

    // Reuses an open descriptor. Otherwise it opens for read-write, which creates a missing file
    // but does not empty an existing one.
    if (DescriptorOf(entry) == -1 && !Open(entry, kFilePermissionReadWrite, 1))
    {
        // Frees the handle that Open attached despite failing.
        Close(entry);
        return false;
    }
    const int descriptor = DescriptorOf(entry);
    // Never waits: a lock held elsewhere is a failure.
    if (RetryOnInterrupt([&] { return ::flock(descriptor, operation | LOCK_NB); }) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::SetReadOnly(FileSystemEntry& entry, bool readOnly)
{
    // chmod follows links, so the mode it changes is the target's (stat), not the link's.
    struct stat status;
    if (!StatPath(entry.Path(), status))
        return false;
    const mode_t permissions = status.st_mode & 07777;
    // Clears the write bits of owner, group and others, but gives back the owner's only: 0664
    // becomes 0444 and then 0644. The mask above removes the file type bits, which chmod does not
    // take.
    const mode_t mode = readOnly ? (permissions & ~static_cast<mode_t>(0222)) : (permissions | S_IWUSR);
    return ::chmod(entry.Path(), mode) == 0;
}

bool LocalFileSystemPosix::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    struct stat sourceStatus;
    struct stat destinationStatus;
    // Same device and inode mean the same file, perhaps under another name or through a link.
    // Opening the destination for writing would empty the source before it was read.
    if (StatPath(from.Path(), sourceStatus) && StatPath(to.Path(), destinationStatus) &&
        sourceStatus.st_dev == destinationStatus.st_dev && sourceStatus.st_ino == destinationStatus.st_ino)
    {
        to.SetError(kFileErrorAlreadyExists);
        return false;
    }

    FileAccessor source;
    if (!source.Open(from, kFilePermissionRead))
        return false;
    FileAccessor destination;
    if (!destination.Open(to, kFilePermissionWrite))
        return false;

    // Read once, so bytes appended during the copy are left out, while a source that shrinks ends
    // in a failed read.
    const uint64_t size = source.Size();
    // Nothing to transfer: opening the destination has already created or emptied it.
    if (size == 0)
        return true;

    const uint64_t chunkSize = size < kCopyChunkSize ? size : kCopyChunkSize;
    uint8_t* buffer = static_cast<uint8_t*>(VORUN_MALLOC(kMemTempAlloc, static_cast<size_t>(chunkSize)));
    uint64_t total = 0;
    bool succeeded = true;
    while (total < size)
    {
        uint64_t got = 0;
        // A file of 150000 bytes is read as 65536, 65536 and 18928 when the reads come back full.
        const uint64_t wanted = size - total < chunkSize ? size - total : chunkSize;
        // A short write is not the end: the rest of the chunk is written before reading on.
        if (!source.Read(wanted, buffer, got) || !WriteFully(destination, buffer, got))
        {
            succeeded = false;
            break;
        }
        // Counts what was read rather than what was wanted, so short reads just take more rounds.
        total += got;
    }
    VORUN_FREE(kMemTempAlloc, buffer);
    if (!succeeded)
    {
        destination.Close();
        return false;
    }
    // Closing can reveal a delayed write error, so its result decides whether the copy succeeded.
    return destination.Close();
}

// Both paths are made absolute first, which also expands "~". rename replaces an existing
// destination file and fails between different file systems; the error is stored on the source
// entry.
bool LocalFileSystemPosix::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    const EngineString source = ToAbsolute(from.Path());
    const EngineString destination = ToAbsolute(to.Path());
    const bool moved = ::rename(source.c_str(), destination.c_str()) == 0;
    from.SetError(moved ? kFileErrorNone : FileSystemErrorFromErrno(errno));
    return moved;
}

bool LocalFileSystemPosix::CanReadDirectly(FileSystemEntry& entry, bool forWriting)
{
    return !forWriting && Exists(entry);
}

// A local file is its own backing file, so the range starts at 0 and spans the whole size. The
// outputs are untouched when the path does not exist.
bool LocalFileSystemPosix::GetUnderlyingFile(FileSystemEntry& entry, EngineString& path, uint64_t& offset,
                                             uint64_t& size)
{
    if (!Exists(entry))
        return false;
    path.assign(entry.Path());
    offset = 0;
    size = GetSize(entry);
    return true;
}

bool LocalFileSystemPosix::Enumerate(const char* path, FileEntryInfoList& list, bool recursive,
                                     uint64_t* sizeAccumulator, uint32_t flags)
{
    // The bounded length check keeps an overlong path from overrunning the buffer in the context.
    const size_t length = strnlen(path, kFileSystemPathCapacity);
    if (length > kMaxFileSystemPathLength)
        return false;
    EnumerationContext context{list, sizeAccumulator, flags, recursive, {}, true};
    std::memcpy(context.path, path, length);
    const bool succeeded = EnumerateLevel(context, length);
    // False can go along with a partly filled list, so a caller that needs the complete tree has
    // to check the result.
    return succeeded && context.complete;
}

// A null time sets access and modification time to now. A missing file is not created.
bool LocalFileSystemPosix::Touch(FileSystemEntry& entry) { return ::utime(entry.Path(), nullptr) == 0; }

// Follows links, so a link without a target does not exist here, although IsSymLink and Delete
// still find it.
bool LocalFileSystemPosix::Exists(FileSystemEntry& entry) { return ::access(entry.Path(), F_OK) == 0; }

EngineString LocalFileSystemPosix::GetApplicationPath()
{
    char path[kFileSystemPathCapacity];
    if (!Platform::GetExecutablePath(path, sizeof(path)))
        return EngineString(kMemString);
    return EngineString(path, kMemString);
}

EngineString LocalFileSystemPosix::GetApplicationFolder() { return DeleteLastPathComponent(GetApplicationPath()); }

EngineString LocalFileSystemPosix::GetManagedFolder() { return JoinPath(GetDataFolder(), "Managed"); }

EngineString LocalFileSystemPosix::GetDataFolder() { return JoinPath(GetApplicationFolder(), "Data"); }

EngineString LocalFileSystemPosix::GetApplicationContentsPath() { return GetApplicationPath(); }

EngineString LocalFileSystemPosix::GetCachesFolder()
{
    const EngineString base = GetUserAppDataFolder();
    EngineString caches = JoinPath(base, "Caches");
    struct stat status;
    // Without a base folder nothing is created, as the path could otherwise land in the current
    // directory.
    if (!base.empty() && !StatPath(caches.c_str(), status))
        ::mkdir(caches.c_str(), 0755);
    return caches;
}

EngineString LocalFileSystemPosix::GetUserAppDataFolder() { return GetUserConfigFolder(); }

// Reads HOME on each call and, unlike GetHomeFolder, does not fall back to the password database:
// the result is empty when HOME is unset.
EngineString LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        return EngineString(kMemString);
    EngineString folder = JoinPath(EngineString(home, kMemString), ".config/vorun3d");
    struct stat status;
    if (!StatPath(folder.c_str(), status) || !S_ISDIR(status.st_mode))
    {
        PrintToConsole("Creating user config folder: %s\n", folder.c_str());
        ::mkdir(folder.c_str(), 0700);
    }
    return folder;
}

EngineString LocalFileSystemPosix::GetLastErrorText() { return EngineString(kMemString); }

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    struct statvfs status;
    if (::statvfs(path, &status) != 0)
    {
        PrintToConsole("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
    // 4096 give 4096000 bytes. Widening both factors first avoids overflow where the fields have
    // 32 bits.
    bytes = static_cast<uint64_t>(status.f_bavail) * static_cast<uint64_t>(status.f_frsize);
    return true;
}

bool LocalFileSystemPosix::CanHandle(FileSystemEntry&) { return true; }

void LocalFileSystemPosix::DetachEntry(FileSystemEntry&) {}

const char* LocalFileSystemPosix::GetName() { return "Local"; }

bool LocalFileSystemPosix::HasAttribute4(FileSystemEntry&) { return false; }

bool LocalFileSystemPosix::HandlesRelativePaths() { return true; }
