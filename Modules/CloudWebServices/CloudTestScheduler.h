#pragma once
// Test support: a scheduler that keeps the posted jobs until the test runs them, in order, on
// the test's own thread.
#include "Modules/CloudWebServices/ICloudJobScheduler.h"

#include <deque>
#include <utility>

class ManualCloudJobScheduler final : public ICloudJobScheduler
{
  public:
    bool Start() override { return true; }
    bool Stop() override { return true; }
    bool ScheduleJob(JobFunction function, void* userData) override
    {
        m_Jobs.emplace_back(function, userData);
        return true;
    }
    // Also the jobs the jobs post.
    void RunAll()
    {
        while (!m_Jobs.empty())
        {
            const auto job = m_Jobs.front();
            m_Jobs.pop_front();
            job.first(job.second);
        }
    }

  private:
    std::deque<std::pair<JobFunction, void*>> m_Jobs;
};
