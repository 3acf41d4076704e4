/*
 * Redirects standard output at descriptor level, so whatever writes to it afterwards lands in the
 * file.
 */
#include "Classes/ShellLogFile.h"

#include "Platform/System/PlatformOutputPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool OpenShellLogFile(const std::string& path, std::string& error)
{
    if (!Platform::MakeParentFolders(path, error))
        return false;
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::fflush(stdout);
    const bool moved = dup2(file, STDOUT_FILENO) == STDOUT_FILENO;
    // The reason is saved at once because close may overwrite errno before the message is built.
    const int reason = errno;
    close(file);
    if (!moved)
        error = path + ": " + std::strerror(reason);
    return moved;
}
