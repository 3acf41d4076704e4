#include "Classes/VorunConsoleCallback.h"

#include "Platform/Foundation/NSLog.h"

bool VorunConsoleCallback(int32_t, const char* format, va_list args)
{
    // Asked at each line: the process's streams can be moved at any time.
    if (!SystemLogIsStandardOutput())
        NSLogv(format, args);
    return true;
}
