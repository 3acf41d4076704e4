/*
 * Keeps two process-wide root paths, the bundle and the home, and answers the folder queries from
 * them. Setters and queries alike first run the one-time defaults, then copy a path in or out.
 * Documents, library and caches are joined onto the home at each query, so they follow a changed
 * home.
 */
#include "Runtime/Files/PlatformFolders.h"

#include "Platform/System/PlatformExecutablePath.h"
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// Fixed buffers: the roots outlive the memory manager's allocators at process exit.
char g_MainBundlePath[kFileSystemPathCapacity] = "";
char g_HomeFolder[kFileSystemPathCapacity] = "";
std::once_flag g_DefaultsOnce;

bool CopyPath(char* destination, const char* path)
{
    // The scan stops at the buffer's capacity, and a path that is too long is refused before the
    // destination is touched. The copy of length + 1 bytes takes the terminator along.
    const size_t length = strnlen(path, kFileSystemPathCapacity);
    if (length > kMaxFileSystemPathLength)
        return false;
    std::memcpy(destination, path, length + 1);
    return true;
}

void FillDefaults()
{
    char executable[kFileSystemPathCapacity];
    if (Platform::GetExecutablePath(executable, sizeof(executable)))
        CopyPath(g_MainBundlePath, DeleteLastPathComponent(EngineString(executable, kMemString)).c_str());

    if (const char* home = std::getenv("HOME"))
        CopyPath(g_HomeFolder, JoinPath(EngineString(home, kMemString), ".local/share/vorun3d").c_str());
}

void EnsureDefaults() { std::call_once(g_DefaultsOnce, FillDefaults); }

EngineString UnderHome(const char* relative)
{
    EnsureDefaults();
    // Joining onto an empty home would give a relative path such as "Documents".
    if (g_HomeFolder[0] == '\0')
        return EngineString(kMemString);
    return JoinPath(EngineString(g_HomeFolder, kMemString), EngineString(relative, kMemString));
}
} // namespace

bool SetPlatformMainBundlePath(const char* path)
{
    // The defaults must be filled first; otherwise the first query would run them later and
    // overwrite the path set here.
    EnsureDefaults();
    return CopyPath(g_MainBundlePath, path);
}

bool SetPlatformHomeFolder(const char* path)
{
    EnsureDefaults();
    return CopyPath(g_HomeFolder, path);
}

EngineString VorunBundlePath()
{
    EnsureDefaults();
    return EngineString(g_MainBundlePath, kMemString);
}

EngineString PlatformHomeFolder()
{
    EnsureDefaults();
    return EngineString(g_HomeFolder, kMemString);
}

EngineString VorunDocumentsPath() { return UnderHome("Documents"); }

EngineString VorunLibraryPath() { return UnderHome("Library"); }

EngineString VorunCachesPath() { return UnderHome("Library/Caches"); }
