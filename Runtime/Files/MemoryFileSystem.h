#pragma once
// Files and directories in memory under a root ("mem:/"). A path names a node by its key: the
// text after the first occurrence of the root, without leading '/' and one trailing '/', with
// ASCII letters lower-cased, so paths differing in letter case name the same node; the empty
// key is the root directory. Parents need not exist.
//
// One mutex guards the nodes; file I/O goes to the open MemoryFile without it. Copies share
// their bytes until either side is opened for writing, which gives that side its own copy.
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Utilities/EngineString.h"

#include <map>

class MemoryFileData;

class MemoryFileSystem : public FileSystemHandler
{
  public:
    explicit MemoryFileSystem(const char* root);
    ~MemoryFileSystem() override;

    // Close always answers true; a node returns to idle when no open file holds its bytes any
    // more. The size is the open file's, else the node's.
    VORUN_FILE_ACCESSOR_OPERATIONS(VORUN_DECLARE_OVERRIDE)

    // IsLocked: a file open for writing.
    // Delete: a directory with entries below it goes only when recursive; siblings whose names merely extend
    // its name stay.
    // Move: refused into the moved directory's own subtree.
    // Enumerate: in key order; the accumulator is not used.
    VORUN_FILE_SYSTEM_OPERATIONS(VORUN_DECLARE_OVERRIDE)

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
