#pragma once
// One path and the file system that owns it. Building an entry routes the path through the
// process-wide FileSystem; every operation then goes to that handler. Entries live on the stack
// or inside other records and belong to one thread at a time.
//
// A path longer than kMaxFileSystemPathLength characters is refused, never cut (a cut path
// would name another file): the entry stays empty, without a handler, with kFileErrorPathTooLong,
// and every operation on it answers false or 0. Backslashes become forward slashes.
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class FileAccessor;
class FileAccessorHandler;
class FileSystemHandler;

class FileSystemEntry
{
  public:
    FileSystemEntry();
    explicit FileSystemEntry(const char* path);
    // Copies share the handlers but not the open state or the error.
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    // False when the path is too long (see above) or no file system exists.
    bool Set(const char* path);
    // Releases the handler's per-entry state; the path stays.
    void Detach();

    const char* Path() const { return m_Path; }
    FileSystemHandler* Handler() const { return m_Handler; }
    FileAccessorHandler* AccessorHandler() const { return m_AccessorHandler; }
    void* HandlerData() const { return m_HandlerData; }
    FileSystemError Error() const { return m_Error; }

    // For handlers: attach, store open state, report errors.
    void SetHandlers(FileSystemHandler* handler, FileAccessorHandler* accessorHandler)
    {
        m_Handler = handler;
        m_AccessorHandler = accessorHandler;
    }
    void SetHandlerData(void* data) { m_HandlerData = data; }
    void SetError(FileSystemError error) { m_Error = error; }

    // Each answers false or 0 without a handler.
    bool Exists();
    bool IsDir();
    bool IsDirectoryCreated();
    bool CreateAsDir();
    bool CreateAsFile();
    bool Delete(bool recursive);
    bool IsLocked();
    bool SetAttributes(uint32_t mask, uint32_t values);
    bool GetUnderlyingFile(EngineString& path, uint64_t& offset, uint64_t& size);
    uint64_t Size();
    // Takes a non-blocking flock-style lock (or releases it with kFileLockUnlock). With an
    // accessor, the accessor takes over the open file that holds the lock and releases it when
    // it closes; without one, the lock lasts until Lock(kFileLockUnlock) on this entry.
    bool Lock(FileLockMode mode, FileAccessor* accessor = nullptr);

  private:
    void Clear();
    void CopyFrom(const FileSystemEntry& other);

    char m_Path[kFileSystemPathCapacity];
    FileSystemHandler* m_Handler;
    FileAccessorHandler* m_AccessorHandler;
    void* m_HandlerData;
    FileSystemError m_Error;
};
