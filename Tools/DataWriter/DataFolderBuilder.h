#pragma once
// A project description into the files of a player's data folder, in memory:
// "globalgamemanagers" (the manager of context slot i at local id i + 1, every registered global
// manager, the build settings listing the scenes), "globalgamemanagers.assets", per scene i
// "level<i>" and "sharedassets<i>.assets" (each assets file with its PreloadData at local id 1
// listing the file's assets), "vorun default resources" (the described objects and the built-in
// resources, BuiltinResources.h, at the ids the description leaves free), and "boot.config".
// The same description gives the same bytes. Main thread; the object model must be running.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct DataFolderFile
{
    std::string name;
    std::vector<uint8_t> bytes;
    // -1 for a file that is not a serialized file (boot.config).
    int64_t objectCount = -1;
};

struct DataFolderOptions
{
    const DataConverterRegistry* converters = nullptr;
    PayloadFileLoader loadFile;
    // Test option: class name to the former version its objects are written at (the version of
    // the type tree's root; the fields stay the current ones).
    std::map<std::string, uint16_t> storedVersions;
    // Test option: when not empty, only the built-in resources at these local ids are written (a
    // small resource file for the fuzz corpus).
    std::set<int64_t> builtinResourceIDs;
};

// False with the first error, its JSON path in front, and no files.
bool BuildDataFolder(const rapidjson::Value& project, const DataFolderOptions& options,
                     std::vector<DataFolderFile>& files, std::string& error);

constexpr const char* kGlobalManagersFileName = "globalgamemanagers";
constexpr const char* kGlobalAssetsFileName = "globalgamemanagers.assets";
constexpr const char* kDefaultResourcesFileName = "vorun default resources";
constexpr const char* kBootConfigFileName = "boot.config";
// The data folder's streaming-assets folder.
constexpr const char* kStreamingAssetsFolderName = "Raw";
