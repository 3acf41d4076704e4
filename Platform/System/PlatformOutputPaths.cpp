/*
 * Makes folders from the top down and probes whether a file can be written. Preparing a file makes
 * its parents first, then opens it. Failures pass through one helper that fills the error text and
 * returns false, so callers can return its result directly.
 */
#include "Platform/System/PlatformOutputPaths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{
bool Fail(const std::string& path, int reason, std::string& error)
{
    error = path + ": " + std::strerror(reason);
    return false;
}

bool MakeFolder(const std::string& folder, std::string& error)
{
    if (mkdir(folder.c_str(), 0755) == 0)
        return true;
    // Saved at once because the stat below may overwrite errno.
    const int reason = errno;
    struct stat info;
    // An existing folder counts as success, which also covers one made by somebody else in the
    // meantime.
    if (reason == EEXIST && stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) || Fail(folder, ENOTDIR, error);
    return Fail(folder, reason, error);
}
} // namespace

bool MakeFolders(const std::string& folder, std::string& error)
{
    // Each prefix ending before a '/' is a folder on the way; the root and "." are there.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    {
        // For "/d//e/" this makes "/d", skips the second slash of the pair, then makes "/d//e";
        // the trailing slash leaves nothing for the last line.
        if (folder[slash - 1] != '/' && !MakeFolder(folder.substr(0, slash), error))
            return false;
    }
    return folder.empty() || folder.back() == '/' || MakeFolder(folder, error);
}

bool MakeParentFolders(const std::string& file, std::string& error)
{
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos || slash == 0 || MakeFolders(file.substr(0, slash), error);
}

bool PrepareOutputFile(const std::string& file, std::string& error)
{
    if (!MakeParentFolders(file, error))
        return false;
    // Opened without O_CREAT or O_TRUNC, so an existing file keeps its content and a missing one
    // is told apart by ENOENT.
    int descriptor = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    bool made = false;
    if (descriptor < 0 && errno == ENOENT)
    {
        // O_EXCL makes success mean that this call created the file, so the unlink below cannot
        // remove one that was already there.
        descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        made = descriptor >= 0;
    }
    if (descriptor < 0)
        return Fail(file, errno, error);
    close(descriptor);
    if (made)
        unlink(file.c_str());
    return true;
}
} // namespace Platform
