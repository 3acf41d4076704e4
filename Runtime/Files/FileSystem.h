#pragma once
// The process-wide file-system root: routes each path to the handler that owns it. Mounted
// handlers are asked from the last mounted to the first; paths none of them claims go to the
// default handler: the local file system, or once the player archive is mounted a chain that
// asks the archive first and the local file system second. The memory file system ("mem:/")
// is owned here and mounted first, so handlers mounted later may claim paths before it. Created once by runtime
// start-up and destroyed at shutdown, both on the main thread; in between any thread may route paths (the mount list is
// guarded by a reader-writer lock, the handlers guard their own state).
//
// The current directory, which the local file system joins relative paths to, is a process-wide
// text outside the FileSystem: it is set during start-up and read without a lock.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Files/FileEnumeration.h"
#include "Runtime/Files/ReadWriteLock.h"
#include "Runtime/Utilities/EngineString.h"

class ArchiveFileSystem;
class FileSystemEntry;
class FileSystemHandler;
class HandlerChain;
class LocalFileSystemHandler;
class MemoryFileSystem;

class FileSystem
{
  public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The handler is not owned and stays mounted until Unmount. False for null or when it is
    // already mounted.
    bool Mount(FileSystemHandler* handler);
    bool Unmount(FileSystemHandler* handler);
    // The owner of the entry's path; never null.
    FileSystemHandler* FindHandler(FileSystemEntry& entry);

    // A path some mounted handler calls absolute is returned byte for byte; otherwise a mounted
    // handler that handles relative paths converts it, else the local file system does.
    EngineString ToAbsolute(const char* path);
    bool IsAbsolute(const char* path);

    // Lists the directory through its owning handler (appending to the list).
    bool Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint32_t flags);

    EngineString GetApplicationFolder();
    EngineString GetLastErrorText();
    LocalFileSystemHandler& GetLocalFileSystem() { return *m_LocalFileSystem; }
    MemoryFileSystem& GetMemoryFileSystem() { return *m_MemoryFileSystem; }
    // Null until MountPlayerDataArchive succeeded in creating it.
    ArchiveFileSystem* GetPlayerArchive() { return m_PlayerArchive; }

    // Serves the data folder from the single-file archive at archivePath (the data folder joined
    // with "data.vorun3d") when it exists: false, silently, when it does not; false with an error
    // when it cannot be mounted. Paths no mounted handler claims are then looked up in the
    // archive first and on disk second.
    bool MountPlayerDataArchive(const char* dataFolder, const char* archivePath);

    // At most kMaxFileSystemPathLength characters. A longer path is refused with an error (a cut
    // directory would send relative paths elsewhere) and the current directory stays as it was.
    // Returns the previous value either way.
    static EngineString SetCurrentDirectory(const char* path);
    static EngineString GetCurrentDirectory();
    // The current directory without a copy; valid until it is next set.
    static const char* GetCurrentDirectoryText();

  private:
    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemHandler* m_LocalFileSystem;
    MemoryFileSystem* m_MemoryFileSystem;
    ArchiveFileSystem* m_PlayerArchive;
    HandlerChain* m_PlayerDataChain;
    dynamic_array<FileSystemHandler*> m_Mounted;
    ReadWriteLock m_Lock;
};

// Runtime start-up and shutdown, main thread. Creating twice or destroying without a file
// system does nothing.
void CreateFileSystem();
void DestroyFileSystem();
// The file system made by CreateFileSystem; it must exist.
FileSystem& GetFileSystem();
// Null before CreateFileSystem and after DestroyFileSystem.
FileSystem* GetFileSystemIfCreated();
