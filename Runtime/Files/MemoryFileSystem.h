#pragma once
// Files and directories in memory under a root ("mem:/"). A path names a node by its key: the
// text after the first occurrence of the root, without leading '/' and one trailing '/', with
// ASCII letters lower-cased, so paths differing in letter case name the same node; the empty
// key is the root directory. Parents need not exist.
//
// One mutex guards the nodes; file I/O goes to the open MemoryFile without it. Copies share
// their bytes until either side is opened for writing, which gives that side its own copy.
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineString.h"

#include <map>

class MemoryFileData;

class MemoryFileSystem : public FileSystemHandler
{
  public:
    explicit MemoryFileSystem(const char* root);
    ~MemoryFileSystem() override;

    bool Open(FileSystemEntry& entry, FilePermission permission, int32_t behaviour) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // Always true; a node returns to idle when no open file holds its bytes any more.
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t GetPosition(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    // The open file's size, else the node's.
    uint64_t GetSize(FileSystemEntry& entry) override;

    bool CanHandle(FileSystemEntry& entry) override;
    EngineString ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileSystemEntry& entry) override;
    void DetachEntry(FileSystemEntry&) override {}
    const char* GetName() override { return "Memory"; }
    bool GetParentPath(const char* path, EngineString& parent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDir(FileSystemEntry& entry) override;
    bool HasAttribute4(FileSystemEntry& entry) override;
    bool IsSymLink(FileSystemEntry&) override { return false; }
    bool IsReadOnly(FileSystemEntry& entry) override;
    DateTime GetLastModified(FileSystemEntry& entry) override;
    // A file open for writing.
    bool IsLocked(FileSystemEntry& entry) override;
    bool SetAttributes(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(FileSystemEntry& entry) override;
    bool CreateAsDir(FileSystemEntry& entry) override;
    // A directory with entries below it goes only when recursive; siblings whose names merely
    // extend its name stay.
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileSystemEntry&) override { return false; }
    bool ResolveRealPath(FileSystemEntry&) override { return false; }
    bool Lock(FileSystemEntry& entry, FileLockMode mode) override;
    bool SetReadOnly(FileSystemEntry& entry, bool readOnly) override;
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    // Refused into the moved directory's own subtree.
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool CanReadDirectly(FileSystemEntry&, bool) override { return false; }
    bool GetUnderlyingFile(FileSystemEntry&, EngineString&, uint64_t&, uint64_t&) override { return false; }
    // In key order; the accumulator is not used.
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t* sizeAccumulator,
                   uint32_t flags) override;
    bool Touch(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;
    bool HandlesRelativePaths() override { return false; }

    const EngineString& GetRoot() const { return m_Root; }

  private:
    enum NodeState : int32_t
    {
        kNodeOpenForReading = 1,
        kNodeOpenForWriting = 2,
        kNodeIdle = 8,
    };
    struct Node
    {
        // One reference; null for a directory.
        MemoryFileData* data = nullptr;
        DateTime lastModified;
        int32_t state = kNodeIdle;
        uint32_t attributes = 0;
        // The bytes are shared with another node: opening for writing copies them first.
        bool sharesData = false;
        // The path in the caller's letter case, when it differs from the key.
        EngineString name;
    };
    using NodeMap = std::map<EngineString, Node*>;

    // The path after the root and leading '/', less one trailing '/'.
    EngineString RelativePath(const char* path) const;
    EngineString KeyOf(const char* path) const;
    Node* FindNode(const char* path);
    Node* GetOrCreateNode(const char* path, bool isDirectory);
    void RemoveNode(NodeMap::iterator it);
    // Keys strictly below the key, in order; the empty key has every other key below it.
    template <typename Visit> void ForEachBelow(const EngineString& key, Visit visit);
    static bool IsBelow(const EngineString& key, const EngineString& candidate);
    static const EngineString& NameOf(const NodeMap::value_type& item);
    // The open MemoryFile of the entry, or null.
    static class MemoryFile* OpenFileOf(FileSystemEntry& entry);

    EngineString m_Root;
    Mutex m_Mutex;
    NodeMap m_Nodes;
};
