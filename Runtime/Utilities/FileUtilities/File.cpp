/*
 * Opens, reads and closes one file through an entry and an accessor that are allocated for each
 * open and deleted by Close. Open begins with Close and ends with it when no attempt succeeds, so
 * the two objects exist together or not at all. Read loops over the accessor and records where it
 * stopped as the current position.
 */
#include "Runtime/Utilities/FileUtilities/File.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringComposition.h"

File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0), m_Path(kMemString), m_State(0) {}

File::~File() { Close(); }

bool File::Open(const char* path, FilePermission permission, uint32_t flags)
{
    Close();
    m_State = flags;
    m_Position = 0;
    FileSystem* fileSystem = GetFileSystemIfCreated();
    if (fileSystem == nullptr)
        return false;
    m_Path = fileSystem->ToAbsolute(path);
    m_Entry = VORUN_NEW(FileSystemEntry, kMemResource)(m_Path.c_str());
    m_Accessor = VORUN_NEW(FileAccessor, kMemResource)();

    const int attempts = (flags & kOpenRetry) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kOpenRetryDelaySeconds);
        if (m_Accessor->Open(*m_Entry, permission))
            return true;
    }
    Close();
    return false;
}

bool File::Close()
{
    bool closed = true;
    // After failed attempts the accessor exists but is not open; testing that first keeps a failed
    // Open from logging a close error.
    if (m_Accessor != nullptr && m_Accessor->IsOpen() && !m_Accessor->Close())
    {
        ErrorString(Concat("Closing file ", m_Path.c_str()).c_str());
        closed = false;
    }
    // IsOpen looks only at these two pointers, so both must be null afterwards for the File to
    // count as closed.
    VORUN_DELETE(m_Entry, kMemResource);
    VORUN_DELETE(m_Accessor, kMemResource);
    return closed;
}

uint64_t File::Read(uint64_t position, void* buffer, uint64_t size)
{
    uint64_t total = 0;
    if (IsOpen())
    {
        uint8_t* out = static_cast<uint8_t*>(buffer);
        // One read may return less than asked (signals, very large requests): keep reading.
        while (total < size)
        {
            uint64_t got = 0;
            // A successful read of 0 bytes is the end of the file; without that test the loop
            // would not finish.
            if (!m_Accessor->ReadAt(position + total, size - total, out + total, got) || got == 0)
                break;
            total += got;
        }
    }
    // This also runs for a closed file: total is 0 and the position becomes the requested one.
    m_Position = position + total;
    return total;
}

uint64_t File::GetFileLength() { return IsOpen() ? m_Accessor->Size() : 0; }
