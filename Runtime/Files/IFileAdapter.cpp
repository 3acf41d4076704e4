/*
 * Passes the accessor calls of one entry on to an IFile. CreateEntryForFile installs a new adapter
 * in a fresh entry, Open checks the file, the I/O methods forward unchanged, and Close ends the
 * adapter. The position is kept by the file, so it carries over to other users of a borrowed file.
 */
#include "Runtime/Files/IFileAdapter.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/IFile.h"

bool IFileAdapter::Open(FileSystemEntry& entry, FilePermission, int32_t)
{
    // The file is not opened here: it has to be open already, and the requested permission is not
    // consulted.
    if (!m_File->IsOpen())
        return false;
    entry.SetHandlerData(m_File);
    return true;
}

bool IFileAdapter::ReadAt(FileSystemEntry&, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return m_File->ReadAt(position, size, buffer, bytesRead);
}

bool IFileAdapter::Read(FileSystemEntry&, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return m_File->Read(size, buffer, bytesRead);
}

bool IFileAdapter::WriteAt(FileSystemEntry&, uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return m_File->WriteAt(position, size, data, bytesWritten);
}

bool IFileAdapter::Write(FileSystemEntry&, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return m_File->Write(size, data, bytesWritten);
}

bool IFileAdapter::Close(FileSystemEntry& entry)
{
    bool result = true;
    if (m_OwnsFile)
    {
        // A borrowed file is neither closed nor deleted, and the result stays true.
        result = m_File->Close();
        DeleteWithLabel(m_File, m_Label);
    }
    entry.SetHandlerData(nullptr);
    // Keeps the path handler and drops the accessor handler, which would otherwise point at the
    // freed adapter.
    entry.SetHandlers(entry.Handler(), nullptr);
    // Last: nothing of this adapter may be touched after it is freed.
    DeleteWithLabel(this, m_Label);
    return result;
}

bool IFileAdapter::Seek(FileSystemEntry&, int64_t offset, FileOrigin origin) { return m_File->Seek(offset, origin); }

int64_t IFileAdapter::GetPosition(FileSystemEntry&) { return m_File->GetPosition(); }

bool IFileAdapter::SetLength(FileSystemEntry&, uint64_t length) { return m_File->SetLength(length); }

uint64_t IFileAdapter::GetSize(FileSystemEntry&) { return m_File->GetSize(); }

FileSystemEntry CreateEntryForFile(MemLabelId label, IFile* file, bool ownsFile)
{
    FileSystemEntry entry;
    entry.SetHandlers(nullptr, VORUN_NEW(IFileAdapter, label)(file, label, ownsFile));
    return entry;
}
