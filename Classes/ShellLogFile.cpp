#include "Classes/ShellLogFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
bool ReportUnwritable(const std::string& path, int reason)
{
    std::fprintf(stderr, "vorun-player: cannot write the log file %s: %s; the log goes to standard output\n",
                 path.c_str(), std::strerror(reason));
    return false;
}
} // namespace

bool OpenShellLogFile(const std::string& path)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
        return ReportUnwritable(path, errno);
    std::fflush(stdout);
    const bool moved = dup2(file, STDOUT_FILENO) == STDOUT_FILENO;
    const int reason = errno;
    close(file);
    return moved || ReportUnwritable(path, reason);
}
