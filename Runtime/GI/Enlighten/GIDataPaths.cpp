/*
 * Builds the path of a GI file as text and opens it. The scene path gives the folder, the hash and
 * tag give the relative path, and ResolveGIPath joins the two. OpenGIFile opens that path and, for
 * a folder inside a bundle archive, tries a second folder when the first open fails. Only "/"
 * counts as a separator.
 */
#include "Runtime/GI/Enlighten/GIDataPaths.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// The text before the last "/", or "" when there is none.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

const char* GetSolverFormatName(int32_t solverFormat)
{
    switch (solverFormat)
    {
    case 0: return "ref";
    case 1: return "sse";
    case 5:
    case -1: return "neo";
    default: return "nil";
    }
}

std::string GetSceneGIFolder(const std::string& scenePath)
{
    const size_t slash = scenePath.rfind('/');
    std::string name = slash == std::string::npos ? scenePath : scenePath.substr(slash + 1);
    // Searched in the file name alone, so the dot in "a/b.c/scene" does not cut the path.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return FolderOf(scenePath) + "/GI/" + name;
}

std::string GetGIFileRelativePath(const Hash128& hash, const std::string& extension)
{
    const EngineString digits = Hash128ToString(hash);
    const std::string hex(digits.c_str(), digits.size());
    return hex.substr(0, 2) + "/" + hex + "." + extension;
}

std::string ResolveGIPath(const std::string& folder, const std::string& relativePath)
{
    std::string joined = folder;
    // A folder of "/" becomes empty here and gets its slash back below.
    while (!joined.empty() && joined.back() == '/')
        joined.pop_back();
    size_t start = 0;
    while (start < relativePath.size() && relativePath[start] == '/')
        ++start;
    joined += "/";
    joined.append(relativePath, start, std::string::npos);
    // Without a file system the joined path is returned as it is, even when relative.
    FileSystem* fileSystem = GetFileSystemIfCreated();
    if (fileSystem != nullptr && !fileSystem->IsAbsolute(joined.c_str()))
    {
        const EngineString absolute = fileSystem->ToAbsolute(joined.c_str());
        return std::string(absolute.c_str(), absolute.size());
    }
    return joined;
}

bool OpenGIFile(FileAccessor& accessor, const std::string& folder, const std::string& relativePath, bool quiet)
{
    std::string path = ResolveGIPath(folder, relativePath);
    if (accessor.OpenPath(path.c_str(), kFilePermissionRead))
        return true;
    IAssetBundle* bundles = GetIAssetBundle();
    const char* archiveRoot = bundles != nullptr ? bundles->GetArchivePrefix() : nullptr;
    // A folder shorter than the root compares as different, so it never matches.
    if (archiveRoot != nullptr && folder.compare(0, std::strlen(archiveRoot), archiveRoot) == 0)
    {
        // For "/d/bundle/GI/Scene" this gives "/d/bundle/Lightmaps".
        const std::string lightmaps = FolderOf(FolderOf(folder)) + "/Lightmaps";
        // path is overwritten so that the message below names this second attempt.
        path = ResolveGIPath(lightmaps, relativePath);
        if (accessor.OpenPath(path.c_str(), kFilePermissionRead))
            return true;
    }
    if (!quiet)
        ErrorString(FormatString("Failed opening GI file at relative path: '%s'. Absolute path: '%s'.\n",
                                 relativePath.c_str(), path.c_str())
                        .c_str());
    return false;
}
