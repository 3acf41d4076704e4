#pragma once
// A file opened for reading or writing through the process-wide file system, with a current
// position. One thread at a time.
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class FileAccessor;
class FileSystemEntry;

class File
{
  public:
    // Open flag: try up to kOpenAttempts times, sleeping kOpenRetryDelaySeconds before each
    // retry (files another process is still writing).
    static constexpr uint32_t kOpenRetry = 1u << 1;
    static constexpr int kOpenAttempts = 5;
    static constexpr double kOpenRetryDelaySeconds = 0.2;

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes anything open, then opens the absolute form of the path.
    bool Open(const char* path, FilePermission permission, uint32_t flags = 0);
    // Logs "Closing file <path>" as an error when the close fails, and answers false.
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

    // Reads at an absolute position until `size` bytes, the end of the file or an error; the
    // current position becomes position + the bytes read, which are returned.
    uint64_t Read(uint64_t position, void* buffer, uint64_t size);
    // At the current position.
    uint64_t Read(void* buffer, uint64_t size) { return Read(m_Position, buffer, size); }
    uint64_t GetFileLength();

    uint64_t GetPosition() const { return m_Position; }
    const EngineString& GetPath() const { return m_Path; }

  private:
    FileSystemEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
    EngineString m_Path;
    // The flags of the last Open.
    uint32_t m_State;
};
