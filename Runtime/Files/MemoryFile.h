#pragma once
// An open file over memory file data: its own position and permission, one data reference. No
// lock of its own: one file object belongs to one user at a time (the data locks itself).
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/IFile.h"

class MemoryFileData;

class MemoryFile : public IFile
{
  public:
    // Takes a reference to the data; without data, a new multi-block data object (label) is made.
    MemoryFile(MemLabelId label, MemoryFileData* data, FilePermission permission);
    ~MemoryFile() override;

    // ReadAt: reading at the end succeeds with 0 bytes; beyond it fails. Seek: origin end counts the
    // offset back from the end; positions beyond the size are refused.
    VORUN_FILE_OPERATIONS(VORUN_DECLARE_OVERRIDE)

    MemoryFileData* GetData() const { return m_Data; }

  private:
    MemoryFileData* m_Data;
    FilePermission m_Permission;
    uint64_t m_Position;
};

// Hands the bytes out as a pathless entry (see CreateEntryForFile) over a single-block data
// object: borrowed, or freed with the label when takeOwnership is set. The entry's first close
// destroys the file and, with the last reference, the data.
FileSystemEntry CreateMemoryFileEntry(MemLabelId label, FilePermission permission, void* bytes, uint64_t length,
                                      bool takeOwnership);
