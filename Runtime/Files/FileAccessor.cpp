/*
 * Forwards file I/O to the accessor handler named by a private copy of an entry. Open or
 * AdoptLockedEntry fills that copy and marks the accessor open; the I/O calls then pass the same
 * copy along, so the handler finds its per-file state in it. The I/O calls test for a handler, not
 * for the open mark.
 */
#include "Runtime/Files/FileAccessor.h"

#include "Runtime/Files/FileAccessorHandler.h"

FileAccessor::FileAccessor() : m_IsOpen(false) {}

FileAccessor::~FileAccessor()
{
    if (m_IsOpen && m_Entry.AccessorHandler() != nullptr)
        m_Entry.AccessorHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const FileSystemEntry& entry, FilePermission permission, int32_t behaviour)
{
    if (m_IsOpen)
        Close();
    m_Entry = entry;
    // The handler's Open starts without per-file state, so this copy cannot share an open file
    // with the caller's entry.
    m_Entry.SetHandlerData(nullptr);
    m_IsOpen = true;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    // Assignment resets the copy's error, so the source's reason has to be carried over
    // separately.
    if (handler == nullptr)
    {
        // A refused entry (a path too long) keeps its reason visible through Entry().Error().
        m_Entry.SetError(entry.Error());
        return false;
    }
    return handler->Open(m_Entry, permission, behaviour);
}

bool FileAccessor::OpenPath(const char* path, FilePermission permission, int32_t behaviour)
{
    return Open(FileSystemEntry(path), permission, behaviour);
}

void FileAccessor::AdoptLockedEntry(FileSystemEntry& locked)
{
    if (m_IsOpen)
        Close();
    m_Entry = locked;
    // Assigning an entry drops its handler data, so the open state is moved by hand. Clearing the
    // source leaves one owner; otherwise two entries would refer to the same open file.
    m_Entry.SetHandlerData(locked.HandlerData());
    locked.SetHandlerData(nullptr);
    m_IsOpen = true;
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    // Zeroed before the handler test, so the caller gets a defined count even when there is no
    // handler.
    bytesRead = 0;
    return handler != nullptr && handler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    bytesRead = 0;
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    bytesWritten = 0;
    return handler != nullptr && handler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    bytesWritten = 0;
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

int64_t FileAccessor::GetPosition()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr ? handler->GetPosition(m_Entry) : 0;
}

uint64_t FileAccessor::Size()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr ? handler->GetSize(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Close(m_Entry);
}
