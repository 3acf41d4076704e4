#pragma once
// The worker a cloud service runs its group and file work on: jobs run one after another, in the
// order they were scheduled.
#include "Runtime/Jobs/JobTypes.h"

class ICloudJobScheduler
{
  public:
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool ScheduleJob(JobFunction function, void* userData) = 0;
    virtual ~ICloudJobScheduler() = default;
};
