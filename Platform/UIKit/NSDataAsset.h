#pragma once
// The application's data assets, by name: on this host the files under the bundle's asset
// catalog folder ("DataAssets"), a name being a relative path inside it. A name that is empty,
// absolute, or has an empty, "." or ".." component names no asset, so no name reaches a file
// outside the folder. An asset's data is read whole when it is opened. Any thread once the
// folder is set at start-up.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class NSDataAsset
{
  public:
    // Null when the catalog has no such asset, the name is refused or the file cannot be read.
    static std::unique_ptr<NSDataAsset> Open(std::string_view name);
    // The catalog folder; empty until set, and then no asset exists.
    static void SetCatalogFolder(std::string folder);
    static const std::string& GetCatalogFolder();
    static bool IsValidName(std::string_view name);

    const std::vector<uint8_t>& Data() const { return m_Data; }
    uint64_t Length() const { return m_Data.size(); }

  private:
    std::vector<uint8_t> m_Data;
};
