#pragma once
// The asset catalog's data assets as a read-only file system under a path prefix ("res:"), so
// engine code opening res:/name reads the bytes of the data asset called name. It opens, reads,
// seeks, sizes and tests for existence, and refuses everything else. No lock of its own: an open
// entry has one user at a time.
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Utilities/EngineString.h"

#include <memory>

class NSDataAsset;

class AssetCatalogFileSystemHandler final : public FileSystemHandler
{
  public:
    explicit AssetCatalogFileSystemHandler(const char* prefix) : m_Prefix(prefix, kMemString) {}

    VORUN_FILE_ACCESSOR_OPERATIONS(VORUN_DECLARE_OVERRIDE)
    VORUN_FILE_SYSTEM_OPERATIONS(VORUN_DECLARE_OVERRIDE)

  private:
    EngineString m_Prefix;
};

// The asset name of a path: the characters matching the prefix skipped, then every following
// "/"; res:/images/a and res:images/a both name images/a.
const char* AssetCatalogAssetName(const char* path, const char* prefix);
// The data asset of a path, or null; before iOS 9, which has no data assets, null after a console
// line naming the path.
std::unique_ptr<NSDataAsset> AssetCatalogLookup(const char* path, const char* prefix);
