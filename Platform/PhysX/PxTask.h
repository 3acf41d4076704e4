#pragma once
// The kit's tasks. The kit hands its step work to the engine's dispatcher as tasks; a light task
// counts references and, at zero, submits itself to the dispatcher it was given; after running,
// the dispatcher releases it, which drops one reference from its continuation.
#include <atomic>
#include <cstdint>

namespace physx
{
class PxBaseTask
{
  public:
    virtual ~PxBaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void addReference() = 0;
    virtual void removeReference() = 0;
    virtual int32_t getReference() const = 0;
    // Called by the dispatcher once run has returned.
    virtual void release() = 0;
};

// The engine's side: runs submitted tasks on its workers (any thread), then calls release.
class PxCpuDispatcher
{
  public:
    virtual ~PxCpuDispatcher() = default;
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
};

class PxLightCpuTask : public PxBaseTask
{
  public:
    // Sets the dispatcher the task submits itself to and the task run after it (may be null);
    // the task holds one reference of its own and one of the continuation.
    void setContinuation(PxCpuDispatcher& dispatcher, PxBaseTask* continuation);

    void addReference() override;
    void removeReference() override;
    int32_t getReference() const override;
    void release() override;

  protected:
    PxCpuDispatcher* mDispatcher = nullptr;
    PxBaseTask* mCont = nullptr;
    std::atomic<int32_t> mRefCount{0};
};
} // namespace physx
