#pragma once
// Where a scene's GI data lives and how one file of it is named, resolved and opened. A file is
// named by the 128-bit hash of its system or probe set: "<first two hex digits>/<all 32>.<tag>",
// with ".<solver format name>" after the tag for the tags that carry one. Main thread.
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <string>

class FileAccessor;

// "ref" (0), "sse" (1), "neo" (5 and -1), else "nil".
const char* GetSolverFormatName(int32_t solverFormat);

// The scene path's folder, "GI" and the scene's file name without its extension, joined by "/".
std::string GetSceneGIFolder(const std::string& scenePath);
// extension is the tag, optionally followed by "." and a solver format name.
std::string GetGIFileRelativePath(const Hash128& hash, const std::string& extension);
// folder and relativePath joined by exactly one "/", made absolute through the file system when
// it is not.
std::string ResolveGIPath(const std::string& folder, const std::string& relativePath);

// Opens the file for reading. While an asset-bundle interface is registered, a folder inside its
// archive falls back to the folder "Lightmaps" two levels above it. Unless quiet, a failure is
// logged with the relative path and the last path tried.
bool OpenGIFile(FileAccessor& accessor, const std::string& folder, const std::string& relativePath, bool quiet);
