#include "Tools/DataWriter/ProjectFolderWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

bool WriteProjectFolder(const std::string& folder, const ProjectFolderFiles& files, std::string& error)
{
    struct stat info;
    if (mkdir(folder.c_str(), 0755) != 0 &&
        (errno != EEXIST || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
    {
        error = folder + ": " + std::strerror(errno == EEXIST ? ENOTDIR : errno);
        return false;
    }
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
