#pragma once
// Presents an IFile as the accessor handler of one pathless entry. An adapter serves exactly one
// open and one close: closing destroys the adapter (and the file, when it owns it) and leaves
// the entry without an accessor handler, so later I/O answers false.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/FileAccessorHandler.h"
#include "Runtime/Files/FileSystemEntry.h"

class IFile;

class IFileAdapter : public FileAccessorHandler
{
  public:
    IFileAdapter(IFile* file, MemLabelId label, bool ownsFile) : m_File(file), m_Label(label), m_OwnsFile(ownsFile) {}

    bool Open(FileSystemEntry& entry, FilePermission permission, int32_t behaviour) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t& bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    int64_t GetPosition(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t GetSize(FileSystemEntry& entry) override;

  private:
    IFile* m_File;
    // The label of the adapter, and of the file when the adapter owns it.
    MemLabelId m_Label;
    bool m_OwnsFile;
};

// An entry with no path and no handler whose accessor handler is a new adapter over the file
// (allocated under the label). Open it with a FileAccessor; its close ends the adapter.
FileSystemEntry CreateEntryForFile(MemLabelId label, IFile* file, bool ownsFile);
