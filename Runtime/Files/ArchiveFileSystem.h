#pragma once
// Mounted archives as read-only files. Each archive is read by its own ArchiveStorageReader;
// nodes are found by exact, case-sensitive lookup of mount prefix + node path. A path belongs
// here when it begins with the mount point or with the folder of a mounted archive (a plain
// byte-prefix test: "<mount point>a" names node "a" just as "<mount point>/a" does).
//
// The mutex guards the node map and every lookup. Lock order: a reader's file mutex, then this
// mutex (a reader opens its archive file under its file mutex, and a player archive's file is
// reached through a chain that asks this file system first). So calls into a reader are made
// with this mutex released. Reads through open node files take no file-system lock.
// Archives are never unmounted; readers still used by open node files outlive the file system.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/StringHashPolicy.h"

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

    // Nodes open for reading only; the size is the open file's, else the node's at the path.
    VORUN_FILE_ACCESSOR_OPERATIONS(VORUN_DECLARE_OVERRIDE)

    // Enumerate: keys that begin with the directory's path, in bytewise order; an empty path lists all.
    VORUN_FILE_SYSTEM_OPERATIONS(VORUN_DECLARE_OVERRIDE)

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
