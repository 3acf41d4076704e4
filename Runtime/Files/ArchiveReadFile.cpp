#include "Runtime/Files/ArchiveReadFile.h"

#include "Runtime/Files/ArchiveStorageReader.h"

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node)
    : m_Reader(reader), m_Node(node), m_Position(0)
{
    m_Reader->AddRef();
}

ArchiveReadFile::~ArchiveReadFile() { Close(); }

bool ArchiveReadFile::IsOpen() { return m_Reader != nullptr; }

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->CloseArchiveFileIfIdle();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (m_Reader == nullptr || position > m_Node->size)
        return false;
    const uint64_t count = size < m_Node->size - position ? size : m_Node->size - position;
    if (count == 0)
    {
        m_Position = position;
        return true;
    }
    if (!m_Reader->Read(m_Node->offset + position, count, buffer, bytesRead))
    {
        m_Position = position;
        return false;
    }
    m_Position = position + bytesRead;
    return true;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    uint64_t target;
    if (origin == kFileOriginCurrent)
        target = m_Position + static_cast<uint64_t>(offset);
    else if (origin == kFileOriginEnd)
        target = m_Node->size - static_cast<uint64_t>(offset);
    else
        target = static_cast<uint64_t>(offset);
    // Unsigned: a target before the start wraps around and is refused too.
    if (target >= m_Node->size)
        return false;
    m_Position = target;
    return true;
}

int64_t ArchiveReadFile::GetPosition() { return static_cast<int64_t>(m_Position); }

bool ArchiveReadFile::SetLength(uint64_t) { return false; }

bool ArchiveReadFile::Flush() { return true; }

uint64_t ArchiveReadFile::GetSize() { return m_Node->size; }
