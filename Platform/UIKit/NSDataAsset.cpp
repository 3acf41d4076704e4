/*
 * Loads named assets whole from a catalog folder whose path is one string shared by the process.
 * Opening checks the name as text, resolves the folder and the file to real paths to compare them,
 * and then reads the file. An unset folder, a refused name and a failed read all come back as
 * null, so a caller cannot tell them apart.
 */
#include "Platform/UIKit/NSDataAsset.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
std::string& CatalogFolder()
{
    static std::string s_Folder;
    return s_Folder;
}
} // namespace

void NSDataAsset::SetCatalogFolder(std::string folder) { CatalogFolder() = std::move(folder); }
const std::string& NSDataAsset::GetCatalogFolder() { return CatalogFolder(); }

bool NSDataAsset::IsValidName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Equality lets a trailing slash be seen: for "a/" the second pass starts at 2, the size, and
    // finds an empty component.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view component = name.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::unique_ptr<NSDataAsset> NSDataAsset::Open(std::string_view name)
{
    if (CatalogFolder().empty() || !IsValidName(name))
        return nullptr;
    const std::string path = CatalogFolder() + "/" + std::string(name);
    // A link inside the catalog does not lead out of it either.
    char resolved[PATH_MAX];
    char catalog[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr || realpath(CatalogFolder().c_str(), catalog) == nullptr)
        return nullptr;
    // The closing slash keeps a sibling such as "/x/Data2" from matching the catalog "/x/Data".
    const std::string inside = std::string(catalog) + "/";
    if (std::string(resolved).compare(0, inside.size(), inside) != 0)
        return nullptr;
    struct stat info = {};
    if (stat(resolved, &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    std::FILE* file = std::fopen(resolved, "rb");
    if (file == nullptr)
        return nullptr;
    std::unique_ptr<NSDataAsset> asset(new NSDataAsset());
    asset->m_Data.resize(static_cast<size_t>(info.st_size));
    // An empty file gives an asset with no bytes, not null; one that shrank since stat reads short
    // and gives null.
    const size_t read = asset->m_Data.empty() ? 0 : std::fread(asset->m_Data.data(), 1, asset->m_Data.size(), file);
    std::fclose(file);
    if (read != asset->m_Data.size())
        return nullptr;
    return asset;
}
