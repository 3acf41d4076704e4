#pragma once
// One open archive node: a window of its reader's data stream with its own position. Read-only.
// No lock: one file object belongs to one user at a time (the reader locks itself).
#include "Runtime/Files/IFile.h"

class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveReadFile : public IFile
{
  public:
    // Takes a reference to the reader; the caller has counted an open of its archive file.
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node);
    ~ArchiveReadFile() override;

    // IsOpen: while the reader reference is held. Close: closes the archive file when no other
    // node file holds it and drops the reader reference. Writes and SetLength fail. Seek: a target
    // at or past the node's size fails and leaves the position.
    VORUN_FILE_OPERATIONS(VORUN_DECLARE_OVERRIDE)

  private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNode* m_Node;
    uint64_t m_Position;
};
