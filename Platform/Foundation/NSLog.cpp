#include "Platform/Foundation/NSLog.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void NSLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    NSLogv(format, args);
    va_end(args);
}

void NSLogv(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return;
    std::string entry(static_cast<size_t>(length), '\0');
    std::vsnprintf(entry.data(), entry.size() + 1, format, args);
    if (entry.empty() || entry.back() != '\n')
        entry += '\n';
    std::fwrite(entry.data(), 1, entry.size(), stderr);
    std::fflush(stderr);
}

bool SystemLogIsStandardOutput()
{
    struct stat log
    {
    };
    struct stat output
    {
    };
    if (fstat(STDERR_FILENO, &log) != 0 || fstat(STDOUT_FILENO, &output) != 0)
        return false;
    return log.st_dev == output.st_dev && log.st_ino == output.st_ino;
}
