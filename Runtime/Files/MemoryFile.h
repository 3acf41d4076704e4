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

    bool IsOpen() override { return m_Data != nullptr; }
    bool Close() override;
    // Reading at the end succeeds with 0 bytes; beyond it fails.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // Origin end counts the offset back from the end. Positions beyond the size are refused.
    bool Seek(int64_t offset, FileOrigin origin) override;
    int64_t GetPosition() override { return static_cast<int64_t>(m_Position); }
    bool SetLength(uint64_t length) override;
    uint64_t GetSize() override;
    bool Flush() override { return true; }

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
