/*
 * Looks the source up again on each call, so installing or removing one takes effect at the next
 * GetTimeSource, and a reference kept from earlier may be outdated.
 */
#include "Runtime/BaseClasses/TimeSource.h"

#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/BaseClasses/TimeManager.h"

namespace
{
ManualTimeSource g_ZeroTimeSource;
TimeSource* g_InstalledTimeSource = nullptr;
} // namespace

TimeSource& GetTimeSource()
{
    if (g_InstalledTimeSource != nullptr)
        return *g_InstalledTimeSource;
    if (TimeManager* manager = GetTimeManagerIfExists())
        return *manager;
    return g_ZeroTimeSource;
}

void SetTimeSource(TimeSource* source) { g_InstalledTimeSource = source; }
