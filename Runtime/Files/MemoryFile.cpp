/*
 * Gives counted memory data the behaviour of an open file: a permission, a current position and
 * one reference to the bytes. Read and Write are ReadAt and WriteAt at the current position, and
 * both positional forms move that position too. A null data pointer is what marks a closed file.
 */
#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"

MemoryFile::MemoryFile(MemLabelId label, MemoryFileData* data, FilePermission permission)
    : m_Data(data), m_Permission(permission), m_Position(0)
{
    // Either way the file ends up owning exactly one reference: an added one, or the first one of
    // the new object.
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = VORUN_NEW(MultiBlocksMemoryFileData, label)(label);
}

MemoryFile::~MemoryFile() { Close(); }

bool MemoryFile::IsOpen() { return m_Data != nullptr; }

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
    {
        // Clearing the pointer makes a second Close, such as the destructor's, do nothing.
        m_Data->Release();
        m_Data = nullptr;
    }
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (m_Data == nullptr || (m_Permission != kFilePermissionRead && m_Permission != kFilePermissionReadWrite))
        return false;
    const uint64_t count = m_Data->Read(position, size, buffer);
    bytesRead = count;
    if (count > 0)
    {
        // With 10 bytes of data, asking for 5 at position 8 gives 2 and leaves the position at 10;
        // a read of 0 bytes does not move it.
        m_Position = position + count;
        return true;
    }
    return position <= m_Data->GetSize();
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    if (m_Data == nullptr || m_Permission == kFilePermissionRead)
        return false;
    // A short write still returns true, so callers must compare bytesWritten with the size they
    // asked for.
    const uint64_t count = m_Data->Write(position, size, data);
    bytesWritten = count;
    m_Position = position + count;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    // With size 100, offset 10 from the end gives 90 and offset 0 gives 100, which is allowed.
    const uint64_t size = GetSize();
    uint64_t target;
    if (origin == kFileOriginEnd)
        target = size - static_cast<uint64_t>(offset);
    else if (origin == kFileOriginCurrent)
        target = m_Position + static_cast<uint64_t>(offset);
    else
        target = static_cast<uint64_t>(offset);
    // Unsigned: a target before the start wraps around and is refused as well.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

int64_t MemoryFile::GetPosition() { return static_cast<int64_t>(m_Position); }

bool MemoryFile::Flush() { return true; }

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Permission == kFilePermissionRead)
        return false;
    // The position stays put; after shrinking below it, Read fails until a seek or a write.
    m_Data->SetSize(length);
    return true;
}

uint64_t MemoryFile::GetSize() { return m_Data != nullptr ? m_Data->GetSize() : 0; }

FileSystemEntry CreateMemoryFileEntry(MemLabelId label, FilePermission permission, void* bytes, uint64_t length,
                                      bool takeOwnership)
{
    SingleBlockMemoryFileData* data = VORUN_NEW(SingleBlockMemoryFileData, label)(label, bytes, length, takeOwnership);
    MemoryFile* file = VORUN_NEW(MemoryFile, label)(label, data, permission);
    // The file has its own reference by now; dropping this one lets the file's release free the
    // data.
    data->Release();
    return CreateEntryForFile(label, file, true);
}
