/*
 * Maps path text to nodes of mounted archives and hands the reading to ArchiveReadFile objects.
 * MountArchive adds a reader's nodes to m_Nodes under prefix plus node path; lookups strip the
 * mount point or an archive's folder from a path and search that map. Open stores a new
 * ArchiveReadFile in the entry's handler data, the read, seek and position calls work on it, and
 * Close deletes it. Path queries need no open file and run under m_Mutex, which is let go before a
 * reader is called to open, close or locate its file.
 */
#include "Runtime/Files/ArchiveFileSystem.h"

#include "Runtime/Files/ArchiveReadFile.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

namespace
{
// An empty prefix matches any path, because zero bytes are compared.
bool BeginsWithBytes(const char* path, const EngineString& prefix)
{
    return std::strncmp(path, prefix.c_str(), prefix.size()) == 0;
}

// Null until Open has stored a file and again after Close, so callers test it.
ArchiveReadFile* OpenFileOf(FileSystemEntry& entry) { return static_cast<ArchiveReadFile*>(entry.HandlerData()); }
} // namespace

ArchiveFileSystem::ArchiveFileSystem(MemLabelId, const char* mountPoint)
    : m_MountPoint(mountPoint, kMemFile), m_Readers(kMemFile), m_ArchivesByPath(kMemFile)
{
    // "arc:/" is kept as "arc:", so that "arc:/a" and "arc:a" both begin with it; ArchivePathOf
    // drops the slash that may follow.
    if (!m_MountPoint.empty() && m_MountPoint.back() == '/')
        m_MountPoint.erase(m_MountPoint.size() - 1, 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // Gives up the one reference per reader that the map took at mounting. m_Readers holds the
    // same pointers without a reference of its own.
    for (auto& archive : m_ArchivesByPath)
        archive.value->Release();
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* prefix)
{
    // The new reader starts with one reference, which passes to m_ArchivesByPath if the insert
    // succeeds and is released here if it does not.
    ArchiveStorageReader* reader = VORUN_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    const FileSystemEntry archive(archivePath);
    if (reader->Open(archive, 0, true) != kArchiveParseSuccess)
    {
        reader->Release();
        return false;
    }
    reader->SetMountPrefix(prefix);

    bool mounted;
    {
        Mutex::AutoLock lock(m_Mutex);
        // The insert does nothing when the path is already a key, so a refused mount leaves the
        // readers and nodes as they were.
        mounted = m_ArchivesByPath.insert(EngineString(archivePath, kMemFile), reader).second;
        if (mounted)
        {
            reader->SetArchiveDirectoryFromPath(archivePath);
            m_Readers.push_back(reader);
            for (const ArchiveNode& node : reader->GetNodes())
            {
                EngineString key(reader->GetMountPrefix(), kMemFile);
                key += node.path;
                // Assignment, so a key from an earlier archive is redirected to this node. The
                // stored address points into the reader's node list, which must therefore stay
                // unchanged while the archive is mounted.
                m_Nodes[key] = NodeRef{reader, &node};
            }
        }
    }
    // Outside the mutex: the reader's file mutex is taken first (see the header). The open above
    // counted once; a second mount of the same path is refused.
    reader->CloseArchiveFileIfIdle();
    // The map did not take the reference, so the refused reader is let go here, after its last use
    // above.
    if (!mounted)
        reader->Release();
    return mounted;
}

// Walks m_Readers, so the caller holds m_Mutex.
bool ArchiveFileSystem::BeginsWithKnownPrefix(const char* path)
{
    if (BeginsWithBytes(path, m_MountPoint))
        return true;
    for (ArchiveStorageReader* reader : m_Readers)
    {
        if (BeginsWithBytes(path, reader->GetArchiveDirectory()))
            return true;
    }
    return false;
}

// Turns a caller's path into a key of m_Nodes; the caller holds m_Mutex. With mount point "arc:",
// "arc:/dir/a" leaves "/dir/a" and then "dir/a". The mount point is tried first and then the
// archive folders in mount order, where the first match wins. A path with none of these prefixes
// is taken as a key already, less one leading slash.
EngineString ArchiveFileSystem::ArchivePathOf(const char* path)
{
    const char* rest = path;
    if (BeginsWithBytes(path, m_MountPoint))
    {
        rest = path + m_MountPoint.size();
    }
    else
    {
        for (ArchiveStorageReader* reader : m_Readers)
        {
            if (BeginsWithBytes(path, reader->GetArchiveDirectory()))
            {
                rest = path + reader->GetArchiveDirectory().size();
                break;
            }
        }
    }
    if (*rest == '/')
        ++rest;
    return EngineString(rest, kMemFile);
}

const ArchiveFileSystem::NodeRef* ArchiveFileSystem::FindNode(const char* path)
{
    auto it = m_Nodes.find(ArchivePathOf(path));
    return it != m_Nodes.end() ? &it->second : nullptr;
}

bool ArchiveFileSystem::Open(FileSystemEntry& entry, FilePermission permission, int32_t)
{
    if (permission != kFilePermissionRead)
        return false;
    NodeRef found;
    {
        Mutex::AutoLock lock(m_Mutex);
        const NodeRef* node = FindNode(entry.Path());
        if (node == nullptr)
            return false;
        // Copied, since a later mount may overwrite the map's value once the mutex is released.
        found = *node;
    }
    // Outside the mutex, as the reader's file mutex comes first; readers are never unmounted.
    ArchiveReadFile* file = VORUN_NEW(ArchiveReadFile, kMemFile)(found.reader, found.node);
    // A failure is logged there; reads through the file then fail.
    found.reader->OpenArchiveFile();
    // The entry now owns the file through its handler data, until Close deletes it.
    entry.SetHandlers(this, this);
    entry.SetHandlerData(file);
    return true;
}

bool ArchiveFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                               uint64_t& bytesRead)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    // Cleared first, so an entry without an open file reports zero bytes along with the failure.
    bytesRead = 0;
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    bytesRead = 0;
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveFileSystem::Write(FileSystemEntry&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveFileSystem::Close(FileSystemEntry& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    DeleteWithLabel(file, kMemFile);
    // Makes a second Close return false and lets GetSize go back to looking up the path.
    entry.SetHandlerData(nullptr);
    entry.SetError(kFileErrorNone);
    return true;
}

bool ArchiveFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

int64_t ArchiveFileSystem::GetPosition(FileSystemEntry& entry)
{
    ArchiveReadFile* file = OpenFileOf(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool ArchiveFileSystem::SetLength(FileSystemEntry&, uint64_t) { return false; }

uint64_t ArchiveFileSystem::GetSize(FileSystemEntry& entry)
{
    // An open file answers without the mutex. Otherwise the path is looked up, and a missing node
    // has size 0, the same as an empty one.
    if (ArchiveReadFile* file = OpenFileOf(entry))
        return file->GetSize();
    Mutex::AutoLock lock(m_Mutex);
    const NodeRef* found = FindNode(entry.Path());
    return found != nullptr ? found->node->size : 0;
}

bool ArchiveFileSystem::CanHandle(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return BeginsWithKnownPrefix(entry.Path());
}

// Joins text without checking that the node exists. No lock is needed, as the mount point does not
// change after construction.
EngineString ArchiveFileSystem::ToAbsolute(const char* path)
{
    return JoinPath(m_MountPoint, EngineString(path, kMemString));
}

bool ArchiveFileSystem::IsAbsolute(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    return path != nullptr && BeginsWithKnownPrefix(path);
}

void ArchiveFileSystem::AttachEntry(FileSystemEntry& entry) { entry.SetHandlers(this, this); }

// The parent text is written even when the result is false. True means that the parent has a node
// of its own: "arc:/dir/file.bin" gives "arc:/dir" and needs a node "dir".
bool ArchiveFileSystem::GetParentPath(const char* path, EngineString& parent)
{
    parent = DeleteLastPathComponent(EngineString(path, kMemString));
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDir(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const NodeRef* found = FindNode(entry.Path());
    return found != nullptr && (found->node->flags & NodeFlagDirectory) != 0;
}

bool ArchiveFileSystem::IsReadOnly(FileSystemEntry& entry)
{
    // Sets an error as well as returning false, so the caller can tell an unsupported question
    // from a plain no.
    entry.SetError(kFileErrorNotSupported);
    return false;
}

bool ArchiveFileSystem::SetReadOnly(FileSystemEntry& entry, bool)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}

bool ArchiveFileSystem::Move(FileSystemEntry& from, FileSystemEntry&)
{
    from.SetError(kFileErrorNotSupported);
    return false;
}

bool ArchiveFileSystem::GetUnderlyingFile(FileSystemEntry& entry, EngineString& path, uint64_t& offset, uint64_t& size)
{
    NodeRef found;
    {
        Mutex::AutoLock lock(m_Mutex);
        const NodeRef* node = FindNode(entry.Path());
        if (node == nullptr)
            return false;
        // Copied for the same reason as in Open; the reader is asked with the mutex released.
        found = *node;
    }
    return found.reader->GetNodeFileLocation(*found.node, path, offset, size);
}

bool ArchiveFileSystem::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t*, uint32_t flags)
{
    // IsAbsolute locks the mutex itself, so it is called before the lock below.
    const bool absolute = IsAbsolute(path);
    Mutex::AutoLock lock(m_Mutex);
    EngineString directory = ArchivePathOf(path);
    if (!directory.empty() && directory.back() == '/')
        directory.erase(directory.size() - 1, 1);
    auto it = m_Nodes.begin();
    // An empty directory starts at the first key. Any other must be a node itself, or the listing
    // fails with the list untouched; the step past it keeps the directory out of its own listing.
    if (!directory.empty())
    {
        it = m_Nodes.find(directory);
        if (it == m_Nodes.end())
            return false;
        ++it;
    }
    // Index of the first character after "directory/". For "a" it is 2: "a/sub/y.tmp" has a slash
    // from there on and is left out of a flat listing, while "a/x.txt" stays.
    const size_t childStart = directory.empty() ? 0 : directory.size() + 1;
    // The map is sorted by key, so the keys that share the directory's text lie together and the
    // first mismatch ends the scan.
    for (; it != m_Nodes.end(); ++it)
    {
        const EngineString& key = it->first;
        // Keys that begin with the directory's text, path boundary or not.
        if (!BeginsWithBytes(key.c_str(), directory))
            break;
        if (!recursive && key.size() > childStart && std::strchr(key.c_str() + childStart, '/') != nullptr)
            continue;
        const bool isDirectory = (it->second.node->flags & NodeFlagDirectory) != 0;
        // Each node is tested against the skip flag of its own kind.
        if ((flags & (isDirectory ? kEnumerateSkipDirectories : kEnumerateSkipFiles)) != 0)
            continue;
        const char* slash = std::strrchr(key.c_str(), '/');
        const char* lastComponent = slash != nullptr ? slash + 1 : key.c_str();
        if (ShouldSkipEntry(isDirectory, false, lastComponent,
                            flags & (kEnumerateSkipIgnoredNames | kEnumerateSkipTempFiles)))
            continue;
        EngineString name(kMemFile);
        // An absolute request gets paths under the archive's folder, not under the mount point;
        // other requests get the bare keys.
        if (absolute)
        {
            name = it->second.reader->GetArchiveDirectory();
            name += "/";
        }
        name += key;
        FileEntryInfo& info = list.emplace_back();
        // Longer names are cut. The NUL goes to path[length], so the array must hold
        // kMaxFileSystemPathLength + 1 characters.
        const size_t length = name.size() < kMaxFileSystemPathLength ? name.size() : kMaxFileSystemPathLength;
        std::memcpy(info.path, name.c_str(), length);
        info.path[length] = '\0';
        info.lastModified = DateTime();
        info.isDirectory = isDirectory ? 1 : 0;
        info.isSymLink = 0;
        info.isHidden = 0;
    }
    return true;
}

bool ArchiveFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(entry.Path()) != nullptr;
}

void ArchiveFileSystem::DetachEntry(FileSystemEntry&) {}

const char* ArchiveFileSystem::GetName() { return "Archive"; }

const char* ArchiveFileSystem::GetLastPathComponent(const char* path) { return path; }

bool ArchiveFileSystem::HasAttribute4(FileSystemEntry&) { return false; }

bool ArchiveFileSystem::IsSymLink(FileSystemEntry&) { return false; }

DateTime ArchiveFileSystem::GetLastModified(FileSystemEntry&) { return DateTime(); }

bool ArchiveFileSystem::IsLocked(FileSystemEntry&) { return false; }

bool ArchiveFileSystem::SetAttributes(FileSystemEntry&, uint32_t, uint32_t) { return false; }

// The changing operations from here on just return false and set no error, unlike Move and
// SetReadOnly.
bool ArchiveFileSystem::CreateAsFile(FileSystemEntry&) { return false; }

bool ArchiveFileSystem::CreateAsDir(FileSystemEntry&) { return false; }

bool ArchiveFileSystem::Delete(FileSystemEntry&, bool) { return false; }

bool ArchiveFileSystem::DeleteRecursive(FileSystemEntry&) { return false; }

bool ArchiveFileSystem::ResolveRealPath(FileSystemEntry&) { return false; }

bool ArchiveFileSystem::Lock(FileSystemEntry&, FileLockMode) { return false; }

bool ArchiveFileSystem::Copy(FileSystemEntry&, FileSystemEntry&) { return false; }

bool ArchiveFileSystem::CanReadDirectly(FileSystemEntry&, bool) { return false; }

bool ArchiveFileSystem::Touch(FileSystemEntry&) { return false; }

bool ArchiveFileSystem::HandlesRelativePaths() { return false; }
