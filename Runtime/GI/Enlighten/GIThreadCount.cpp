/*
 * Scales the cores by a clamped percentage: 8 cores at 30 % give 2.4, cut to 2.
 */
#include "Runtime/GI/Enlighten/GIThreadCount.h"

#include <algorithm>

int ComputeGIWorkerThreadCount(int cores, int cpuUsagePercent)
{
    const float fraction = std::min(std::max(float(cpuUsagePercent) / 100.0f, 0.0f), 1.0f);
    const int n = std::min(int(float(cores) * fraction), cores);
    return n >= 2 ? n : 1;
}
