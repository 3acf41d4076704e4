#include "Runtime/BaseClasses/TimeSource.h"

#include "Runtime/BaseClasses/ManualTimeSource.h"

namespace
{
ManualTimeSource g_ZeroTimeSource;
TimeSource* g_TimeSource = &g_ZeroTimeSource;
} // namespace

TimeSource& GetTimeSource() { return *g_TimeSource; }

void SetTimeSource(TimeSource* source) { g_TimeSource = source != nullptr ? source : &g_ZeroTimeSource; }
