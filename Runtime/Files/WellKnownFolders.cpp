/*
 * Builds the data paths by joining names alone, while the persistent and cache paths also go
 * through directory creation, which reports failure as an empty string.
 */
#include "Runtime/Files/WellKnownFolders.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Recurses up to the nearest existing folder, then creates downwards: with only /a present, /a/b/c
// makes /a/b first. An empty parent, or one equal to the path, ends the climb.
bool MakeDirectoryWithParents(const EngineString& path)
{
    FileSystemEntry entry(path.c_str());
    if (entry.IsDirectoryCreated())
        return true;
    const EngineString parent = DeleteLastPathComponent(path);
    if (!parent.empty() && parent != path && !MakeDirectoryWithParents(parent))
        return false;
    // Another thread or process may have made it meanwhile.
    return entry.CreateAsDir() || entry.IsDirectoryCreated();
}

EngineString ExistingOrCreatedFolder(const EngineString& folder)
{
    if (folder.empty() || !MakeDirectoryWithParents(folder))
        return EngineString(kMemString);
    return folder;
}
} // namespace

EngineString GetDataFolderPath() { return JoinPath(GetFileSystem().GetApplicationFolder(), "Data"); }

EngineString GetStreamingAssetsPath() { return JoinPath(GetDataFolderPath(), "Raw"); }

EngineString GetPersistentDataPath() { return ExistingOrCreatedFolder(VorunDocumentsPath()); }

EngineString GetTemporaryCachePath() { return ExistingOrCreatedFolder(VorunCachesPath()); }
