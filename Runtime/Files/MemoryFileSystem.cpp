/*
 * Keeps a tree of files and directories in memory as one ordered map from lower-case relative path
 * to node; a node without data is a directory. Open wraps a node's data in a MemoryFile held by
 * the entry, and reads, writes and seeks go through that file, while tree queries and changes look
 * the node up by path. m_Mutex covers the map and the nodes but not an open file's position.
 * Nodes, copies and open files share bytes by reference count.
 */
#include "Runtime/Files/MemoryFileSystem.h"

#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>
#include <vector>

MemoryFileSystem::MemoryFileSystem(const char* root) : m_Root(root, kMemFile)
{
    // "/mem/" is kept as "/mem"; Enumerate adds the separating slash itself.
    if (!m_Root.empty() && m_Root.back() == '/')
        m_Root.erase(m_Root.size() - 1, 1);
    // The empty key is the root directory. Delete and Move refuse it as their source, so this node
    // lasts as long as the file system.
    m_Nodes.emplace(EngineString(kMemFile), VORUN_NEW(Node, kMemFile)());
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& item : m_Nodes)
    {
        // Gives up the node's reference only; a file that is still open keeps the bytes alive
        // through its own.
        if (item.second->data != nullptr)
            item.second->data->Release();
        DeleteWithLabel(item.second, kMemFile);
    }
}

// Cuts everything up to and including the root, wherever the root stands in the path, then the
// leading slashes and one trailing slash. With root "/mem", "/mem/Save/A/" becomes "Save/A". A
// null path gives the empty path, which is the root directory.
EngineString MemoryFileSystem::RelativePath(const char* path) const
{
    if (path == nullptr)
        return EngineString(kMemFile);
    if (const char* root = m_Root.empty() ? nullptr : std::strstr(path, m_Root.c_str()))
        path = root + m_Root.size();
    while (*path == '/')
        ++path;
    size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '/')
        --length;
    return EngineString(path, length, kMemFile);
}

// Lookups ignore ASCII case: "Save/A" and "save/a" share the key "save/a". Key and name have equal
// lengths, which Move relies on when it cuts a name by length.
EngineString MemoryFileSystem::KeyOf(const char* path) const
{
    EngineString key = RelativePath(path);
    for (char& c : key)
        c = ToLowerAscii(c);
    return key;
}

// Takes no lock itself, like the other node helpers here: the caller must hold m_Mutex, and the
// pointer is good only until the node is removed.
MemoryFileSystem::Node* MemoryFileSystem::FindNode(const char* path)
{
    auto it = m_Nodes.find(KeyOf(path));
    return it != m_Nodes.end() ? it->second : nullptr;
}

MemoryFileSystem::Node* MemoryFileSystem::GetOrCreateNode(const char* path, bool isDirectory)
{
    EngineString name = RelativePath(path);
    EngineString key = KeyOf(path);
    // The lookup inserts a null slot for a new key, so null means the node must be made now. An
    // existing node is returned as it is, whatever isDirectory says; callers check its kind.
    Node*& slot = m_Nodes[key];
    if (slot != nullptr)
        return slot;
    slot = VORUN_NEW(Node, kMemFile)();
    if (!isDirectory)
        slot->data = VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    // The spelling is stored only when it differs from the key: "Save" keeps a name, "save" leaves
    // it empty and NameOf falls back to the key.
    if (name != key)
        slot->name = name;
    return slot;
}

void MemoryFileSystem::RemoveNode(NodeMap::iterator it)
{
    if (it->second->data != nullptr)
        it->second->data->Release();
    DeleteWithLabel(it->second, kMemFile);
    m_Nodes.erase(it);
}

bool MemoryFileSystem::IsBelow(const EngineString& key, const EngineString& candidate)
{
    if (key.empty())
        return !candidate.empty();
    // The slash test keeps "save2" from counting as below "save"; "save/a" does.
    return candidate.size() > key.size() && candidate[key.size()] == '/' &&
           std::memcmp(candidate.c_str(), key.c_str(), key.size()) == 0;
}

template <typename Visit> void MemoryFileSystem::ForEachBelow(const EngineString& key, Visit visit)
{
    // Keys below "k" all start with "k/", so they form one run in key order.
    EngineString start(key);
    if (!key.empty())
        start += '/';
    for (auto it = m_Nodes.lower_bound(start); it != m_Nodes.end() && IsBelow(key, it->first);)
    {
        // Taken before the visit because visitors may remove the node they are given, as Delete
        // does.
        auto next = std::next(it);
        visit(it);
        it = next;
    }
}

// The reference points into the node or its key, so it must not be used after RemoveNode.
const EngineString& MemoryFileSystem::NameOf(const NodeMap::value_type& item)
{
    return item.second->name.empty() ? item.first : item.second->name;
}

MemoryFile* MemoryFileSystem::OpenFileOf(FileSystemEntry& entry)
{
    return static_cast<MemoryFile*>(entry.HandlerData());
}

bool MemoryFileSystem::Open(FileSystemEntry& entry, FilePermission permission, int32_t)
{
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (permission == kFilePermissionRead)
        {
            Node* node = FindNode(entry.Path());
            // A writer excludes readers; several readers may have the node open together.
            if (node == nullptr || node->state == kNodeOpenForWriting)
                return false;
            node->state = kNodeOpenForReading;
            // A directory opens as an empty private file.
            file = VORUN_NEW(MemoryFile, kMemFile)(kMemFile, node->data, permission);
        }
        else if (permission == kFilePermissionWrite || permission == kFilePermissionReadWrite ||
                 permission == kFilePermissionAppend)
        {
            Node* node = GetOrCreateNode(entry.Path(), false);
            // A new path gets an empty file here, without creating missing parent directories. An
            // existing directory has no data and is refused.
            if (node->data == nullptr || node->state == kNodeOpenForWriting)
                return false;
            // The data may still serve a copied file, so the writer gets its own bytes first. The
            // clone comes before the release, which may drop the last reference; readers of the
            // old data keep it through theirs.
            if (node->sharesData)
            {
                MemoryFileData* own = node->data->Clone();
                node->data->Release();
                node->data = own;
                node->sharesData = false;
            }
            node->state = kNodeOpenForWriting;
            file = VORUN_NEW(MemoryFile, kMemFile)(kMemFile, node->data, permission);
            // Write starts from an empty file, Append from the end, and ReadWrite keeps both the
            // bytes and position 0. Closing the file is how a failed step is reported to the check
            // below.
            if (permission == kFilePermissionWrite && !file->SetLength(0))
                file->Close();
            if (permission == kFilePermissionAppend && !file->Seek(0, kFileOriginEnd))
                file->Close();
        }
        else
        {
            return false;
        }
    }
    if (!file->IsOpen())
    {
        DeleteWithLabel(file, kMemFile);
        entry.SetError(kFileErrorUnknown);
        return false;
    }
    // The entry is changed only after success, so a failed open leaves it without a new file.
    entry.SetHandlers(this, this);
    entry.SetHandlerData(file);
    return true;
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return true;
    // The file must go before the count is read: with one open file the count is 2 (node and
    // file), and only its release brings it down to 1.
    DeleteWithLabel(file, kMemFile);
    entry.SetHandlerData(nullptr);
    entry.SetError(kFileErrorNone);
    Mutex::AutoLock lock(m_Mutex);
    if (Node* node = FindNode(entry.Path()))
    {
        // Other open files on the same data keep the count above 1, and the node then keeps its
        // state. The node itself may be gone by now if it was deleted while open.
        if (node->data == nullptr || node->data->GetRefCount() == 1)
            node->state = kNodeIdle;
    }
    return true;
}

// This and the following file operations need an entry opened here; without a file they fail with
// a count of 0. They skip m_Mutex, as the data object does its own locking.
bool MemoryFileSystem::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                              uint64_t& bytesRead)
{
    MemoryFile* file = OpenFileOf(entry);
    bytesRead = 0;
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    MemoryFile* file = OpenFileOf(entry);
    bytesRead = 0;
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                               uint64_t& bytesWritten)
{
    MemoryFile* file = OpenFileOf(entry);
    bytesWritten = 0;
    return file != nullptr && file->WriteAt(position, size, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    MemoryFile* file = OpenFileOf(entry);
    bytesWritten = 0;
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

int64_t MemoryFileSystem::GetPosition(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr ? file->GetPosition() : 0;
}

bool MemoryFileSystem::SetLength(FileSystemEntry& entry, uint64_t length)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::GetSize(FileSystemEntry& entry)
{
    // An open file answers from the data it holds, even if its node has been deleted or replaced
    // since. Otherwise the path decides, with 0 for a directory or a missing node.
    if (MemoryFile* file = OpenFileOf(entry))
        return file->GetSize();
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(entry.Path());
    return node != nullptr && node->data != nullptr ? node->data->GetSize() : 0;
}

bool MemoryFileSystem::CanHandle(FileSystemEntry& entry)
{
    // Accepts the root anywhere in the path, matching how RelativePath cuts it, whereas IsAbsolute
    // wants it at the start. With an empty root no path is claimed.
    return !m_Root.empty() && std::strstr(entry.Path(), m_Root.c_str()) != nullptr;
}

EngineString MemoryFileSystem::ToAbsolute(const char* path) { return JoinPath(m_Root, EngineString(path, kMemString)); }

bool MemoryFileSystem::IsAbsolute(const char* path)
{
    return path != nullptr && !m_Root.empty() && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

void MemoryFileSystem::AttachEntry(FileSystemEntry& entry) { entry.SetHandlers(this, this); }

// The parent is written even when the result is false. "a/b" gives "a", true only if that node
// exists; "a" gives the empty path, which is the root directory and is found.
bool MemoryFileSystem::GetParentPath(const char* path, EngineString& parent)
{
    const char* slash = std::strrchr(path, '/');
    parent.assign(path, slash != nullptr ? static_cast<size_t>(slash - path) : 0);
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(parent.c_str()) != nullptr;
}

// The result points into the given path. A slash takes precedence over a backslash: "a/b\c" gives
// "b\c", and backslashes split the path only when it has no slash.
const char* MemoryFileSystem::GetLastPathComponent(const char* path)
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool MemoryFileSystem::IsDir(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(entry.Path());
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::HasAttribute4(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(entry.Path());
    return node != nullptr && (node->attributes & 4) != 0;
}

bool MemoryFileSystem::IsReadOnly(FileSystemEntry& entry)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}

DateTime MemoryFileSystem::GetLastModified(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(entry.Path());
    return node != nullptr ? node->lastModified : DateTime();
}

bool MemoryFileSystem::IsLocked(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(entry.Path());
    // Only an open writer counts as a lock; open readers do not.
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWriting;
}

bool MemoryFileSystem::SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(entry.Path());
    if (node == nullptr)
        return false;
    // Bits outside the mask survive: attributes 6 with mask 3 and values 1 become 4 | 1 = 5.
    node->attributes = values | (node->attributes & ~mask);
    return true;
}

bool MemoryFileSystem::CreateAsFile(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    // Checked first because GetOrCreateNode would hand back an existing node instead of failing.
    if (FindNode(entry.Path()) != nullptr)
        return false;
    GetOrCreateNode(entry.Path(), false);
    return true;
}

bool MemoryFileSystem::CreateAsDir(FileSystemEntry& entry)
{
    // One leading '/' goes; a leading "//" stays part of the name.
    const char* path = entry.Path();
    if (path[0] == '/' && path[1] != '/')
        ++path;
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(path) != nullptr)
    {
        entry.SetError(kFileErrorAlreadyExists);
        return false;
    }
    GetOrCreateNode(path, true);
    entry.SetError(kFileErrorNone);
    return true;
}

bool MemoryFileSystem::Delete(FileSystemEntry& entry, bool recursive)
{
    Mutex::AutoLock lock(m_Mutex);
    const EngineString key = KeyOf(entry.Path());
    if (key.empty())
        return false;
    auto it = m_Nodes.find(key);
    if (it == m_Nodes.end())
        return false;
    if (it->second->data == nullptr)
    {
        // The first pass only looks, so a refused delete of a directory with content removes
        // nothing.
        bool anyBelow = false;
        ForEachBelow(key, [&](NodeMap::iterator) { anyBelow = true; });
        if (anyBelow && !recursive)
            return false;
        ForEachBelow(key, [&](NodeMap::iterator child) { RemoveNode(child); });
    }
    // Files still open on a removed node stay usable, since each holds its own reference to the
    // data.
    RemoveNode(m_Nodes.find(key));
    return true;
}

bool MemoryFileSystem::Lock(FileSystemEntry&, FileLockMode)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::SetReadOnly(FileSystemEntry& entry, bool)
{
    entry.SetError(kFileErrorNotSupported);
    return false;
}

bool MemoryFileSystem::Copy(FileSystemEntry& from, FileSystemEntry& to)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* source = FindNode(from.Path());
    if (source == nullptr || source->data == nullptr || source->state == kNodeOpenForWriting)
        return false;
    Node* destination = GetOrCreateNode(to.Path(), false);
    // The new reference is added before the old data is released: when a file is copied onto
    // itself, both are the same object and would otherwise lose its last reference.
    source->data->AddRef();
    if (destination->data != nullptr)
        destination->data->Release();
    destination->data = source->data;
    // Both sides copy on their next open for writing, so a write through either one leaves the
    // other unchanged.
    destination->sharesData = true;
    source->sharesData = true;
    return true;
}

bool MemoryFileSystem::Move(FileSystemEntry& from, FileSystemEntry& to)
{
    Mutex::AutoLock lock(m_Mutex);
    const EngineString fromKey = KeyOf(from.Path());
    const EngineString toKey = KeyOf(to.Path());
    if (fromKey.empty())
        return false;
    Node* target = FindNode(to.Path());
    // An existing directory is never replaced; an existing file is, unless it is open for writing.
    if (target != nullptr && target->data == nullptr)
        return false;
    auto source = m_Nodes.find(fromKey);
    if (source == m_Nodes.end())
        return false;
    // Names that differ only in case lead to the same node, so such a rename is refused here.
    if (target != nullptr && (target == source->second || target->state == kNodeOpenForWriting))
        return false;
    // A directory cannot move into itself, such as "a" to "a/b".
    if (IsBelow(fromKey, toKey))
        return false;

    // The keys are copied up front because the loop below adds and removes nodes. Every check runs
    // before the first change, so a refused move leaves the tree as it was.
    std::vector<EngineString> keys{fromKey};
    bool anyOpenForWriting = source->second->state == kNodeOpenForWriting && source->second->data != nullptr;
    if (source->second->data == nullptr)
    {
        ForEachBelow(fromKey,
                     [&](NodeMap::iterator it)
                     {
                         keys.push_back(it->first);
                         anyOpenForWriting |= it->second->data != nullptr && it->second->state == kNodeOpenForWriting;
                     });
    }
    if (anyOpenForWriting)
        return false;

    // Taken before the loop, whose first round removes the source node and with it this name.
    const size_t fromLength = NameOf(*source).size();
    const EngineString toPath(to.Path(), kMemFile);
    for (const EngineString& key : keys)
    {
        auto old = m_Nodes.find(key);
        const EngineString& oldName = NameOf(*old);
        // Moving "Dir" to "New", the child "Dir/Sub/f" has the rest "/Sub/f" and lands under
        // "New"; for the source itself the rest is empty.
        EngineString rest(oldName.c_str() + fromLength, oldName.size() - fromLength, kMemFile);
        ConvertBackslashesToSlashes(rest);
        const EngineString newPath = JoinPath(toPath, rest);
        Node* moved = old->second;
        Node* existing = FindNode(newPath.c_str());
        if (existing != nullptr)
        {
            if (existing->data != nullptr)
                existing->data->Release();
            existing->sharesData = false;
        }
        else
        {
            // Asked for as a directory so that no data object is made; the moved data goes in
            // below.
            existing = GetOrCreateNode(newPath.c_str(), true);
        }
        existing->data = moved->data;
        existing->lastModified = moved->lastModified;
        existing->attributes = moved->attributes;
        existing->sharesData = moved->sharesData;
        // The reference has passed to the new node; left here, RemoveNode would release it a
        // second time.
        moved->data = nullptr;
        RemoveNode(m_Nodes.find(key));
    }
    return true;
}

bool MemoryFileSystem::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t*, uint32_t flags)
{
    // The results follow the form of the request: an absolute path gives paths with the root in
    // front, a relative one gives relative paths.
    const bool absolute = IsAbsolute(path);
    Mutex::AutoLock lock(m_Mutex);
    const EngineString key = KeyOf(path);
    if (!key.empty() && m_Nodes.find(key) == m_Nodes.end())
        return false;
    const size_t childStart = key.empty() ? 0 : key.size() + 1;
    ForEachBelow(key,
                 [&](NodeMap::iterator it)
                 {
                     // Leaves out deeper levels: below "a" the name part starts at index 2, so
                     // "a/b" is listed, while "a/b/c" still has a slash there and is passed over.
                     if (!recursive && std::strchr(it->first.c_str() + childStart, '/') != nullptr)
                         return;
                     const EngineString& name = NameOf(*it);
                     const bool isDirectory = it->second->data == nullptr;
                     const char* lastComponent = GetLastPathComponent(name.c_str());
                     if (flags != 0)
                     {
                         if ((flags & (isDirectory ? kEnumerateSkipDirectories : kEnumerateSkipFiles)) != 0)
                             return;
                         // The hidden and kind bits do not apply here: the memory file system has no hidden kind.
                         if (ShouldSkipEntry(isDirectory, false, lastComponent,
                                             flags & (kEnumerateSkipIgnoredNames | kEnumerateSkipTempFiles)))
                             return;
                     }
                     EngineString reported(kMemFile);
                     if (absolute)
                     {
                         reported = m_Root;
                         reported += "/";
                     }
                     reported += name;
                     FileEntryInfo& info = list.emplace_back();
                     // A path longer than the limit is cut to fit instead of being left out.
                     const size_t length =
                         reported.size() < kMaxFileSystemPathLength ? reported.size() : kMaxFileSystemPathLength;
                     std::memcpy(info.path, reported.c_str(), length);
                     info.path[length] = '\0';
                     info.lastModified = it->second->lastModified;
                     info.isDirectory = isDirectory ? 1 : 0;
                     info.isSymLink = 0;
                     info.isHidden = 0;
                 });
    return true;
}

// Always fails, like Lock, and leaves the modification time and the entry's error as they are.
bool MemoryFileSystem::Touch(FileSystemEntry&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(entry.Path()) != nullptr;
}

void MemoryFileSystem::DetachEntry(FileSystemEntry&) {}

const char* MemoryFileSystem::GetName() { return "Memory"; }

bool MemoryFileSystem::IsSymLink(FileSystemEntry&) { return false; }

// Fails without removing anything; a whole directory goes through Delete with recursive set.
bool MemoryFileSystem::DeleteRecursive(FileSystemEntry&) { return false; }

bool MemoryFileSystem::ResolveRealPath(FileSystemEntry&) { return false; }

bool MemoryFileSystem::CanReadDirectly(FileSystemEntry&, bool) { return false; }

// There is no file on disk behind a node, so the path and the two numbers are left unset.
bool MemoryFileSystem::GetUnderlyingFile(FileSystemEntry&, EngineString&, uint64_t&, uint64_t&) { return false; }

bool MemoryFileSystem::HandlesRelativePaths() { return false; }
