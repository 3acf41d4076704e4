#pragma once
// How many "EnlightenWorker" threads the GI kit gets: the share cpuUsagePercent of the cores
// (clamped to 0..100 %, truncated), at most the cores, and 1 when that is below 2.
int ComputeGIWorkerThreadCount(int cores, int cpuUsagePercent);
