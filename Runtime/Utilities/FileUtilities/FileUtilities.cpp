/*
 * Answers questions about paths and creates, deletes, lists and reads what they name. Most
 * operations build an AbsoluteEntry, which resolves the path against the current directory, and
 * then ask that entry. Directory creation goes through CreateDirectoryStep, one level at a time,
 * and the recursive form climbs to the nearest existing parent before creating downwards. The lock
 * query and the range read skip the resolving step and use the path as given.
 */
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEnumeration.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

namespace
{
// An entry for the absolute form of the path; empty (no handler) without a file system.
class AbsoluteEntry
{
  public:
    explicit AbsoluteEntry(const char* path)
    {
        if (FileSystem* fileSystem = GetFileSystemIfCreated())
        {
            m_Path = fileSystem->ToAbsolute(path);
            // The entry is set from the member and not from the temporary that ToAbsolute returns,
            // so the characters stay valid as long as the entry.
            m_Entry.Set(m_Path.c_str());
        }
    }
    FileSystemEntry& operator*() { return m_Entry; }
    FileSystemEntry* operator->() { return &m_Entry; }
    const EngineString& Path() const { return m_Path; }

  private:
    // Declared before the entry, so it is constructed first and destroyed last.
    EngineString m_Path;
    FileSystemEntry m_Entry;
};

// The current directory and the '/' after it, cut only at a component boundary ("/a/bc" is not
// inside "/a/b"); names outside it, and every name while it is empty, stay whole.
const char* RelativeToDirectory(const char* name, const char* directory)
{
    const size_t length = std::strlen(directory);
    if (length == 0 || std::strncmp(name, directory, length) != 0)
        return name;
    // For directory "/a/b" and name "/a/bc", name[4] is 'c', so the name stays whole; "/a/b/c" has
    // '/' there and is cut to "c". The last test lets a directory that ends in '/' through, such
    // as "/", where the character after the prefix already starts a component.
    if (name[length] != '/' && name[length] != '\0' && directory[length - 1] != '/')
        return name;
    return SkipPathPrefix(name, directory, length, true);
}

// Makes a single level, so the parent has to exist. An existing path is answered before any
// creation is tried, and therefore without a message, even when a file is in the way.
bool CreateDirectoryStep(const char* path, bool printFailure)
{
    AbsoluteEntry entry(path);
    if (entry->Exists())
        return entry->IsDir();
    if (entry->CreateAsDir())
        return true;
    // Made meanwhile by another thread or process.
    if (entry->Error() == kFileErrorAlreadyExists && entry->IsDir())
        return true;
    if (printFailure)
    {
        FileSystem* fileSystem = GetFileSystemIfCreated();
        const EngineString error = fileSystem != nullptr ? fileSystem->GetLastErrorText() : EngineString();
        // The path is printed as the caller gave it; the current directory beside it lets the
        // reader resolve a relative one.
        PrintToConsole("CreateDirectory '%s' failed: %s (current dir: %s)\n", path, error.c_str(),
                       FileSystem::GetCurrentDirectoryText());
    }
    return false;
}
} // namespace

EngineString PathToAbsolutePath(const char* path)
{
    FileSystem* fileSystem = GetFileSystemIfCreated();
    // Without a file system the path comes back unchanged, so a relative one stays relative.
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path) : EngineString(path, kMemString);
}

bool IsAbsoluteFilePath(const char* path)
{
    FileSystem* fileSystem = GetFileSystemIfCreated();
    return fileSystem != nullptr && fileSystem->IsAbsolute(path);
}

bool FileExists(const char* path)
{
    AbsoluteEntry entry(path);
    return entry->Exists() && !entry->IsDir();
}

bool FileOrDirectoryExists(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    AbsoluteEntry entry(path);
    return entry->Exists();
}

bool IsDirectoryCreated(const char* path)
{
    AbsoluteEntry entry(path);
    return entry->IsDirectoryCreated();
}

bool CreateFile(const char* path)
{
    AbsoluteEntry entry(path);
    // Returning here keeps CreateAsFile away from an existing file, whose contents therefore
    // survive.
    if (entry->Exists())
        return !entry->IsDir();
    return entry->CreateAsFile();
}

bool CreateDirectory(const char* path) { return CreateDirectoryStep(path, true); }

bool CreateDirectoryRecursive(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // For "a/b/c" with nothing there yet, the calls climb to "a/b" and "a", stop at the empty
    // parent, and create a, a/b and a/b/c on the way back. The comparison of parent with path ends
    // the climb when removing a component changes nothing; without it the recursion would not end.
    const EngineString parent = DeleteLastPathComponent(EngineString(path, kMemString));
    // The empty parent of a relative one-level path is the current directory.
    if (!parent.empty() && parent != path && !IsDirectoryCreated(parent.c_str()) &&
        !CreateDirectoryRecursive(parent.c_str()))
        return false;
    return CreateDirectory(path);
}

bool CreateDirectoryIfMissing(const char* path, bool recursive)
{
    AbsoluteEntry entry(path);
    if (entry->Exists())
        return entry->IsDir();
    // The recursive form ends in CreateDirectory and so can print; only the single step is told to
    // stay quiet.
    return recursive ? CreateDirectoryRecursive(path) : CreateDirectoryStep(path, false);
}

bool DeleteFileOrDirectory(const char* path, bool recursive)
{
    AbsoluteEntry entry(path);
    // A dangling link does not "exist" to access(), but it is there to be removed.
    if (!entry->Exists() && !(entry->Handler() != nullptr && entry->Handler()->IsSymLink(*entry)))
        return false;
    return entry->Delete(recursive);
}

uint64_t GetFileLength(const char* path)
{
    AbsoluteEntry entry(path);
    return entry->Size();
}

bool IsFileLocked(const char* path)
{
    FileSystemEntry entry(path);
    return entry.IsLocked();
}

bool SetFileAttribute(const char* path, uint32_t attribute, bool value)
{
    AbsoluteEntry entry(path);
    // The attribute goes into both arguments to switch it on, and with 0 as the second to switch
    // it off: 4 is sent as (4, 4) or (4, 0).
    return entry->SetAttributes(attribute, value ? attribute : 0);
}

bool GetFolderContentsAtPath(const char* path, std::set<EngineString>& result, FolderContentsNaming naming,
                             const char* prefix)
{
    FileSystem* fileSystem = GetFileSystemIfCreated();
    if (fileSystem == nullptr)
        return false;
    AbsoluteEntry entry(path);
    if (entry->Handler() == nullptr)
        return false;
    FileEntryInfoList list(kMemFile);
    // A failed listing returns before the first insert, so the caller's set is unchanged.
    if (!fileSystem->Enumerate(*entry, list, false, kEnumerateAll))
        return false;

    const char* currentDirectory = FileSystem::GetCurrentDirectoryText();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const char* name = list[i].path;
        // Full-path naming takes neither branch, and the listed path goes in whole.
        if (naming == kFolderContentsRelativeToCurrentDirectory)
            name = RelativeToDirectory(name, currentDirectory);
        else if (naming == kFolderContentsWithoutPrefix)
            name = SkipPathPrefix(name, prefix, std::strlen(prefix), true);
        // What the set already held stays, and names that become equal after cutting merge into
        // one element.
        result.insert(EngineString(name, kMemString));
    }
    return true;
}

uint64_t ReadFileRange(const char* path, void* buffer, uint64_t position, uint64_t size)
{
    FileAccessor accessor;
    if (!accessor.OpenPath(path, kFilePermissionRead))
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t got = 0;
        // Bytes read before an error or the end still count. For a 10-byte file, position 8 and
        // size 8 give 2 bytes, then a read of 0 ends the loop and 2 is returned.
        if (!accessor.ReadAt(position + total, size - total, out + total, got) || got == 0)
            break;
        total += got;
    }
    accessor.Close();
    return total;
}

EngineString GetCurrentDirectory() { return FileSystem::GetCurrentDirectory(); }

EngineString SetCurrentDirectory(const char* path) { return FileSystem::SetCurrentDirectory(path); }

EngineString GetApplicationPath()
{
    FileSystem* fileSystem = GetFileSystemIfCreated();
    return fileSystem != nullptr ? fileSystem->GetLocalFileSystem().GetApplicationPath() : EngineString(kMemString);
}
