/*
 * Picks the handler for a path by walking the mounted handlers from the newest to the oldest and
 * then falling back to a default. The constructor sets up the local and memory file systems, and
 * MountPlayerDataArchive later replaces the default with a chain. Entries get their handler
 * through FindHandler and afterwards call it directly, so routing happens when a path is set, not
 * on each operation. The lock covers the mount list and the change of default; the current
 * directory is separate static text.
 */
#include "Runtime/Files/FileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/BootConfigDataFromFile.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Set and cleared on the main thread while no other thread uses files.
FileSystem* g_FileSystem = nullptr;

char g_CurrentDirectory[kFileSystemPathCapacity] = "";
} // namespace

FileSystem::FileSystem() : m_PlayerArchive(nullptr), m_PlayerDataChain(nullptr), m_Mounted(kMemFile)
{
    // One object is both the local file system and the first default handler. The destructor frees
    // it once, through m_LocalFileSystem.
    LocalFileSystemiPhone* local = VORUN_NEW(LocalFileSystemiPhone, kMemFile)();
    m_LocalFileSystem = local;
    m_DefaultHandler = local;
    m_MemoryFileSystem = VORUN_NEW(MemoryFileSystem, kMemFile)("mem:/");
    m_Mounted.push_back(m_MemoryFileSystem);
}

// Frees only the handlers created here. Those added through Mount stay with their owners.
FileSystem::~FileSystem()
{
    DeleteWithLabel(m_MemoryFileSystem, kMemFile);
    // The archive's reader holds an entry attached through the chain: the archive goes first.
    DeleteWithLabel(m_PlayerArchive, kMemFile);
    DeleteWithLabel(m_PlayerDataChain, kMemFile);
    DeleteWithLabel(m_LocalFileSystem, kMemFile);
}

bool FileSystem::MountPlayerDataArchive(const char* dataFolder, const char* archivePath)
{
    // Building the entry routes the path through FindHandler, which takes the read lock, so this
    // comes before the write lock below. The handler is null when the path is too long or no
    // global file system exists yet.
    FileSystemEntry archive(archivePath);
    if (archive.Handler() == nullptr || !archive.Exists())
        return false;
    LogString(FormatString("Loading player data from %s", archivePath).c_str());
    {
        // FindHandler on another thread may be reading the default while it is replaced. The scope
        // ends before MountArchive because the archive's reader attaches an entry through the same
        // routing, which needs the read lock.
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        // The archive and chain are created once; later calls mount into the same archive.
        if (m_PlayerArchive == nullptr)
        {
            m_PlayerArchive =
                VORUN_NEW(ArchiveFileSystem, m_Mounted.get_memory_label())(m_Mounted.get_memory_label(), dataFolder);
            m_PlayerDataChain = VORUN_NEW(HandlerChain, kMemFile)(kMemFile);
            m_PlayerDataChain->Add(m_LocalFileSystem);
            m_PlayerDataChain->Add(m_PlayerArchive);
            m_DefaultHandler = m_PlayerDataChain;
        }
    }
    if (!m_PlayerArchive->MountArchive(archivePath, nullptr))
    {
        ErrorString(FormatString("Failed to install Player data archive: %s!", archivePath).c_str());
        return false;
    }
    return true;
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    // The search and the insertion share one write lock, so two threads cannot both add the same
    // handler. Unmount relies on this when it stops at the first match.
    for (FileSystemHandler* mounted : m_Mounted)
    {
        if (mounted == handler)
            return false;
    }
    m_Mounted.push_back(handler);
    return true;
}

// Entries already attached keep their pointer to the handler, so it must outlive them even after
// it is unmounted.
bool FileSystem::Unmount(FileSystemHandler* handler)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    for (size_t i = 0; i < m_Mounted.size(); ++i)
    {
        if (m_Mounted[i] == handler)
        {
            m_Mounted.erase(m_Mounted.begin() + i);
            return true;
        }
    }
    return false;
}

FileSystemHandler* FileSystem::FindHandler(FileSystemEntry& entry)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    // Counts down from the size and uses i - 1 because an unsigned index cannot go below zero.
    // With A and then B mounted after the memory file system, the order is B, A, memory. CanHandle
    // runs under the read lock, so it must not mount or unmount.
    for (size_t i = m_Mounted.size(); i > 0; --i)
    {
        if (m_Mounted[i - 1]->CanHandle(entry))
            return m_Mounted[i - 1];
    }
    return m_DefaultHandler;
}

EngineString FileSystem::ToAbsolute(const char* path)
{
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        for (size_t i = m_Mounted.size(); i > 0; --i)
        {
            FileSystemHandler* handler = m_Mounted[i - 1];
            if (handler->IsAbsolute(path))
                return EngineString(path, kMemString);
            if (handler->HandlesRelativePaths())
                return handler->ToAbsolute(path);
        }
    }
    // Needs no lock: the local file system pointer stays the same from construction to
    // destruction.
    return m_LocalFileSystem->ToAbsolute(path);
}

bool FileSystem::IsAbsolute(const char* path)
{
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        for (FileSystemHandler* handler : m_Mounted)
        {
            if (handler->IsAbsolute(path))
                return true;
        }
    }
    return m_LocalFileSystem->IsAbsolute(path);
}

bool FileSystem::Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint32_t flags)
{
    // Handlers take a size accumulator, but this call returns no total, so the sum is dropped.
    uint64_t discardedSizes = 0;
    // Looks up the owner again instead of using the entry's attached handler, so mounts made since
    // the entry was set count.
    return FindHandler(entry)->Enumerate(entry.Path(), list, recursive, &discardedSizes, flags);
}

EngineString FileSystem::GetApplicationFolder() { return m_LocalFileSystem->GetApplicationFolder(); }

EngineString FileSystem::GetLastErrorText() { return m_LocalFileSystem->GetLastErrorText(); }

EngineString FileSystem::SetCurrentDirectory(const char* path)
{
    // Copied before the buffer is overwritten, since the result must hold the old text.
    EngineString previous(g_CurrentDirectory, kMemString);
    if (path == nullptr)
        path = "";
    // The scan stops at the buffer's capacity, so an overlong text is not read to its end.
    const size_t length = strnlen(path, kFileSystemPathCapacity);
    if (length > kMaxFileSystemPathLength)
    {
        ErrorString(FormatString("SetCurrentDirectory: the path is longer than %zu characters and was not set",
                                 kMaxFileSystemPathLength)
                        .c_str());
        return previous;
    }
    std::memcpy(g_CurrentDirectory, path, length + 1);
    return previous;
}

EngineString FileSystem::GetCurrentDirectory() { return EngineString(g_CurrentDirectory, kMemString); }

const char* FileSystem::GetCurrentDirectoryText() { return g_CurrentDirectory; }

void CreateFileSystem()
{
    if (g_FileSystem != nullptr)
        return;
    g_FileSystem = VORUN_NEW(FileSystem, kMemFile)();
    InstallBootConfigFileReader();
}

void DestroyFileSystem()
{
    FileSystem* fileSystem = g_FileSystem;
    // Cleared before the deletion, so an entry built during teardown finds no file system and
    // stays without a handler instead of routing into one being destroyed.
    g_FileSystem = nullptr;
    DeleteWithLabel(fileSystem, kMemFile);
}

FileSystem& GetFileSystem()
{
    VORUN_ASSERT(g_FileSystem != nullptr, "the file system is created");
    return *g_FileSystem;
}

FileSystem* GetFileSystemIfCreated() { return g_FileSystem; }
