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

    bool IsOpen() override { return m_Reader != nullptr; }
    // Closes the archive file when no other node file holds it, drops the reader reference.
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t& bytesWritten) override;
    // A target at or past the node's size fails and leaves the position.
    bool Seek(int64_t offset, FileOrigin origin) override;
    int64_t GetPosition() override { return static_cast<int64_t>(m_Position); }
    bool SetLength(uint64_t) override { return false; }
    uint64_t GetSize() override;
    bool Flush() override { return true; }

  private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNode* m_Node;
    uint64_t m_Position;
};
