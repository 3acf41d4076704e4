#pragma once
// Blocks of a file read through the asynchronous read manager into two block buffers. Every
// serialized file is opened through one. One thread at a time; the read manager's thread only
// touches the read commands, whose status words are the hand-over.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

class FileCacherRead final : public CacheReaderBase
{
  public:
    FileCacherRead(MemLabelId label, const char* path, size_t blockSize, bool readAhead);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    // A range past the file's end is logged and attempted anyway; bytes that cannot be read
    // are reported and delivered as zeros.
    void ReadAt(void* destination, size_t position, size_t size) override;
    void LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(size_t blockIndex) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    EngineString GetPathName() const override { return m_Path; }
    size_t GetFileSize() const override { return m_FileSize; }
    void* GetAddressOfMemory() override;

  private:
    struct CacheSlot
    {
        uint8_t* buffer = nullptr;
        int32_t blockIndex = -1;
        int32_t locked = 0;
    };

    // False when the block lies past the file's end.
    bool LoadBlock(int slot, size_t blockIndex, bool immediately);
    void ReportFailedRead(const AsyncReadCommand& command);

    MemLabelId m_Label;
    size_t m_BlockSize;
    size_t m_FileSize;
    EngineString m_Path;
    bool m_ReadAhead;
    CacheSlot m_Slots[2];
    AsyncReadCommand m_SlotCommands[2];
    AsyncReadCommand m_ReadAtCommand;
};
