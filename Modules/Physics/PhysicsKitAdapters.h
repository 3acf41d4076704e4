#pragma once
// What the physics kit calls back into the engine for: memory (label Physics, 16-byte aligned),
// error reports as log entries, and the engine's job queue for its tasks; and the task the
// engine waits on for the end of a kit step. One instance of each for the whole run.
#include "Platform/PhysX/PxFoundation.h"
#include "Platform/PhysX/PxTask.h"

#include <atomic>
#include <cstddef>

class NovodexAllocator : public physx::PxAllocatorCallback
{
  public:
    // Any thread.
    void* allocate(size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

// Any thread. Debug and performance warnings are dropped; everything else is posted as an error
// "[Physics.PhysX] <message>" with the kit's file and line, debug information also as a plain
// log line first.
class ErrorStream : public physx::PxErrorCallback
{
  public:
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;

    static constexpr size_t kBufferSize = 10240;
};

// Each task becomes one engine job that runs it and then releases it.
class PhysxJobDispatcher : public physx::PxCpuDispatcher
{
  public:
    void submitTask(physx::PxBaseTask& task) override;
    // The job system's workers plus the thread that waits.
    uint32_t getWorkerCount() const override;
};

namespace physx
{
class PxScene;
}

// The continuation of a kit step: running and releasing it marks the step done.
class CompletionTask : public physx::PxLightCpuTask
{
  public:
    // Dispatcher from the scene, one reference, no continuation, not done.
    void Init(physx::PxScene& scene);
    // Until done, runs pending engine jobs (or yields); then true. Main thread.
    bool Wait();

    void run() override;
    void release() override;
    const char* getName() const override { return "Completion Task"; }

    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    physx::PxScene* GetScene() const { return m_Scene; }

  private:
    std::atomic<bool> m_Done{false};
    physx::PxScene* m_Scene = nullptr;
};

NovodexAllocator& GetNovodexAllocator();
ErrorStream& GetPhysicsErrorStream();
PhysxJobDispatcher& GetPhysxJobDispatcher();
CompletionTask& GetPhysicsCompletionTask();
