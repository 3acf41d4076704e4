#pragma once
// The engine's thread group for the GI kit: "EnlightenWorker" threads that run the kit's phases.
// The kit's worker thread calls every operation: CreateThreads when it starts, Execute once per
// phase (blocking until every thread has finished its task), DestroyThreads when it ends and
// Release when the kit worker is destroyed. The main thread never waits on these threads.
#include "Platform/Enlighten/EnlightenThreadGroup.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <vector>

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
  public:
    // At least one thread.
    explicit HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(threadCount < 1 ? 1 : threadCount) {}
    ~HLRTThreadGroup() override;
    void Release() override;
    void CreateThreads() override;
    void DestroyThreads() override;
    int32_t GetNumThreads() const override { return m_ThreadCount; }
    void Execute(Enlighten::TaskProcessor* tasks, const char* label) override;

  private:
    struct WorkerContext
    {
        Thread* thread = nullptr;
        std::atomic<Enlighten::TaskProcessor*> task{nullptr};
        Semaphore start;
        Semaphore done;
    };
    static void* WorkerLoop(void* context);

    int32_t m_ThreadCount;
    std::vector<Thread*> m_Threads;
    std::vector<WorkerContext*> m_Contexts;
};

// Made with new; released through Release.
HLRTThreadGroup* CreateHLRTThreadGroup(int32_t threadCount);
