/*
 * Makes the folder, then writes the entries in list order and stops at the first failure with
 * error set, so files written before it stay on disk. An empty entry is caught before its path is
 * opened, which keeps an existing file of that name.
 */
#include "Tools/DataWriter/ProjectFolderWriter.h"

#include "Platform/System/PlatformOutputPaths.h"

#include <fstream>

bool WriteProjectFolder(const std::string& folder, const ProjectFolderFiles& files, std::string& error)
{
    if (!Platform::MakeFolders(folder, error))
        return false;
    for (const auto& [name, bytes] : files)
    {
        const std::string path = folder + "/" + name;
        if (bytes.empty())
        {
            error = path + ": the image could not be encoded";
            return false;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
        {
            error = path + ": cannot be written";
            return false;
        }
    }
    return true;
}
