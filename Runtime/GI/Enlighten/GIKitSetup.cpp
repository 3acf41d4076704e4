/*
 * Connects the kit to an allocator and a log handler, and disconnects both again.
 */
#include "Runtime/GI/Enlighten/GIKitSetup.h"

#include "Platform/Enlighten/GeoLog.h"
#include "Platform/Enlighten/GeoMemory.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Static, because the kit keeps using its address until RemoveGIKit; records must be freed before
// then.
Geo::AnsiAllocator g_KitAllocator;

void ForwardKitLog(int severity, const char* message)
{
    if (severity >= Geo::kLogError)
        ErrorString(message);
    else if (severity >= Geo::kLogWarning)
        WarningString(message);
    else
        LogString(message);
}
} // namespace

void InstallGIKit()
{
    Geo::SetMemoryAllocator(&g_KitAllocator);
    Geo::SetLogHandler(ForwardKitLog);
}

void RemoveGIKit()
{
    Geo::SetLogHandler(nullptr);
    Geo::SetMemoryAllocator(nullptr);
}
