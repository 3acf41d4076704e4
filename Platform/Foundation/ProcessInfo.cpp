#include "Platform/Foundation/ProcessInfo.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool StatusTextShowsTracer(const char* statusText)
{
    const char* line = std::strstr(statusText, "TracerPid:");
    if (line == nullptr)
        return false;
    char* end = nullptr;
    const long tracer = std::strtol(line + std::strlen("TracerPid:"), &end, 10);
    return end != line + std::strlen("TracerPid:") && tracer != 0;
}

bool IsProcessTraced()
{
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr)
        return false;
    char text[8192];
    const size_t length = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    text[length] = '\0';
    return StatusTextShowsTracer(text);
}

void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }
