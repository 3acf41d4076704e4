#include "Classes/VorunConsoleCallback.h"

#include "Platform/Foundation/Assertions/NSLog.h"

bool VorunConsoleCallback(int32_t, const char* format, va_list args)
{
    NSLogv(format, args);
    return true;
}
