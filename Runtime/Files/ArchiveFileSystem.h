#pragma once
// Mounted archives as read-only files. Each archive is read by its own ArchiveStorageReader;
// nodes are found by exact, case-sensitive lookup of mount prefix + node path. A path belongs
// here when it begins with the mount point or with the folder of a mounted archive (a plain
// byte-prefix test: "<mount point>a" names node "a" just as "<mount point>/a" does).
//
// The mutex guards the node map and every lookup; it may be held while a reader's file mutex
// is taken, never the other way round. Reads through open node files take no file-system lock.
// Archives are never unmounted; readers still used by open node files outlive the file system.
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/StringHashPolicy.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>

class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveFileSystem : public FileSystemHandler
{
  public:
    // Allocated under the label by its owner; its own records use label File.
    ArchiveFileSystem(MemLabelId label, const char* mountPoint);
    ~ArchiveFileSystem() override;

    // False when the archive cannot be read or its path is already mounted. A node key that an
    // earlier archive used now names the node of this one.
    bool MountArchive(const char* archivePath, const char* prefix);

    bool Open(FileSystemEntry& entry, FilePermission permission, int32_t behaviour) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t GetPosition(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t GetSize(FileSystemEntry& entry) override;

    bool CanHandle(FileSystemEntry& entry) override;
    EngineString ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileSystemEntry& entry) override;
    void DetachEntry(FileSystemEntry&) override {}
    const char* GetName() override { return "Archive"; }
    bool GetParentPath(const char* path, EngineString& parent) override;
    const char* GetLastPathComponent(const char* path) override { return path; }
    bool IsDir(FileSystemEntry& entry) override;
    bool HasAttribute4(FileSystemEntry&) override { return false; }
    bool IsSymLink(FileSystemEntry&) override { return false; }
    bool IsReadOnly(FileSystemEntry& entry) override;
    DateTime GetLastModified(FileSystemEntry&) override { return DateTime(); }
    bool IsLocked(FileSystemEntry&) override { return false; }
    bool SetAttributes(FileSystemEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileSystemEntry&) override { return false; }
    bool CreateAsDir(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override { return false; }
    bool DeleteRecursive(FileSystemEntry&) override { return false; }
    bool ResolveRealPath(FileSystemEntry&) override { return false; }
    bool Lock(FileSystemEntry&, FileLockMode) override { return false; }
    bool SetReadOnly(FileSystemEntry& entry, bool readOnly) override;
    bool Copy(FileSystemEntry&, FileSystemEntry&) override { return false; }
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool CanReadDirectly(FileSystemEntry&, bool) override { return false; }
    bool GetUnderlyingFile(FileSystemEntry& entry, EngineString& path, uint64_t& offset, uint64_t& size) override;
    // Keys that begin with the directory's path, in bytewise order; an empty path lists all.
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t* sizeAccumulator,
                   uint32_t flags) override;
    bool Touch(FileSystemEntry&) override { return false; }
    bool Exists(FileSystemEntry& entry) override;
    bool HandlesRelativePaths() override { return false; }

    const EngineString& GetMountPoint() const { return m_MountPoint; }
    // In mount order. Mounting from another thread meanwhile is not allowed.
    const dynamic_array<ArchiveStorageReader*>& GetMountedReaders() const { return m_Readers; }

  private:
    struct NodeRef
    {
        ArchiveStorageReader* reader;
        const ArchiveNode* node;
    };

    // The path less the mount point or a mounted archive's folder, less one leading '/'.
    EngineString ArchivePathOf(const char* path);
    bool BeginsWithKnownPrefix(const char* path);
    // Under the mutex; null when no node has the path.
    const NodeRef* FindNode(const char* path);

    EngineString m_MountPoint;
    dynamic_array<ArchiveStorageReader*> m_Readers;
    // Holds the reference that keeps each reader alive.
    EngineHashMap<EngineString, ArchiveStorageReader*, core::StringHashPolicy> m_ArchivesByPath;
    std::map<EngineString, NodeRef> m_Nodes;
    Mutex m_Mutex;
};
