/*
 * Binds a path to the handler that owns it and forwards operations there. Set cleans the path,
 * asks the file system for the owner and lets that handler attach itself; copies reuse the
 * source's handler without routing again. An entry without a handler answers false or 0 to every
 * forwarded operation. Each attachment is paired with a Detach before the entry is reused or
 * destroyed.
 */
#include "Runtime/Files/FileSystemEntry.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

FileSystemEntry::FileSystemEntry() { Clear(); }

FileSystemEntry::FileSystemEntry(const char* path)
{
    Clear();
    Set(path);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other)
{
    Clear();
    CopyFrom(other);
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    // Without this test, self-assignment would detach the entry and drop its handler data and
    // error.
    if (this == &other)
        return *this;
    Detach();
    CopyFrom(other);
    return *this;
}

FileSystemEntry::~FileSystemEntry() { Detach(); }

// Forgets the handler without telling it, so an entry already in use must be detached first.
void FileSystemEntry::Clear()
{
    m_Path[0] = '\0';
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_HandlerData = nullptr;
    m_Error = kFileErrorNone;
}

void FileSystemEntry::CopyFrom(const FileSystemEntry& other)
{
    // The source holds at most kMaxFileSystemPathLength characters, so this never cuts.
    std::memcpy(m_Path, other.m_Path, std::strlen(other.m_Path) + 1);
    m_Handler = other.m_Handler;
    m_AccessorHandler = other.m_AccessorHandler;
    // Open state stays with the source, so a copy is never a second owner of an open file.
    m_HandlerData = nullptr;
    m_Error = kFileErrorNone;
    if (m_Handler != nullptr)
        m_Handler->AttachEntry(*this);
}

// A path that is too long leaves the entry empty with an error. Without a file system the path is
// stored but has no handler. Both answer false. The argument must not be this entry's own path
// text, which Clear blanks before it is read.
bool FileSystemEntry::Set(const char* path)
{
    Detach();
    Clear();
    if (path == nullptr)
        path = "";
    const size_t length = strnlen(path, kFileSystemPathCapacity);
    if (length > kMaxFileSystemPathLength)
    {
        m_Error = kFileErrorPathTooLong;
        return false;
    }
    std::memcpy(m_Path, path, length + 1);
    // Done before routing so that handlers compare prefixes against forward slashes: "a\b" is
    // looked up as "a/b".
    ConvertBackslashesToSlashes(m_Path);

    FileSystem* fileSystem = GetFileSystemIfCreated();
    if (fileSystem == nullptr)
        return false;
    fileSystem->FindHandler(*this)->AttachEntry(*this);
    return true;
}

// Leaves m_Handler set, so callers overwrite it straight afterwards or are destroying the entry.
void FileSystemEntry::Detach()
{
    if (m_Handler != nullptr)
        m_Handler->DetachEntry(*this);
}

bool FileSystemEntry::Exists() { return m_Handler != nullptr && m_Handler->Exists(*this); }

bool FileSystemEntry::IsDir() { return m_Handler != nullptr && m_Handler->IsDir(*this); }

bool FileSystemEntry::IsDirectoryCreated() { return IsDir() && Exists(); }

bool FileSystemEntry::CreateAsDir() { return m_Handler != nullptr && m_Handler->CreateAsDir(*this); }

bool FileSystemEntry::CreateAsFile() { return m_Handler != nullptr && m_Handler->CreateAsFile(*this); }

bool FileSystemEntry::Delete(bool recursive) { return m_Handler != nullptr && m_Handler->Delete(*this, recursive); }

bool FileSystemEntry::IsLocked() { return m_Handler != nullptr && m_Handler->IsLocked(*this); }

bool FileSystemEntry::SetAttributes(uint32_t mask, uint32_t values)
{
    return m_Handler != nullptr && m_Handler->SetAttributes(*this, mask, values);
}

bool FileSystemEntry::GetUnderlyingFile(EngineString& path, uint64_t& offset, uint64_t& size)
{
    return m_Handler != nullptr && m_Handler->GetUnderlyingFile(*this, path, offset, size);
}

uint64_t FileSystemEntry::Size() { return m_AccessorHandler != nullptr ? m_AccessorHandler->GetSize(*this) : 0; }

bool FileSystemEntry::Lock(FileLockMode mode, FileAccessor* accessor)
{
    if (m_Handler == nullptr || !m_Handler->Lock(*this, mode))
        return false;
    // After a successful lock the open state moves to the accessor and this entry's handler data
    // becomes null. Unlocking moves nothing.
    if (accessor != nullptr && mode != kFileLockUnlock)
        accessor->AdoptLockedEntry(*this);
    return true;
}
