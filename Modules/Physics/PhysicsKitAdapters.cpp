#include "Modules/Physics/PhysicsKitAdapters.h"

#include "Platform/PhysX/PxScene.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <thread>

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return AllocateWithLabel(size, 16, kMemPhysics, 0, __FILE__, __LINE__);
}

void NovodexAllocator::deallocate(void* ptr) { FreeWithLabel(ptr, kMemPhysics); }

void ErrorStream::reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (code == physx::PxErrorCode::eDEBUG_WARNING || code == physx::PxErrorCode::ePERF_WARNING)
        return;
    char text[kBufferSize];
    std::snprintf(text, sizeof(text), "[Physics.PhysX] %s", message != nullptr ? message : "");
    if (code == physx::PxErrorCode::eDEBUG_INFO)
        PostLogMessage(text, kLogModeLog);
    PostLogMessage(text, kLogModeError, 0, file != nullptr ? file : "", line);
}

namespace
{
void RunKitTask(void* userData)
{
    auto* task = static_cast<physx::PxBaseTask*>(userData);
    task->run();
    task->release();
}
} // namespace

void PhysxJobDispatcher::submitTask(physx::PxBaseTask& task)
{
    // Nobody waits on the fence: the kit learns of the end through the task's release.
    ScheduleJobReturnFence(&RunKitTask, &task, kJobScheduleImmediately);
}

uint32_t PhysxJobDispatcher::getWorkerCount() const { return static_cast<uint32_t>(GetJobWorkerCount()) + 1; }

void CompletionTask::Init(physx::PxScene& scene)
{
    m_Scene = &scene;
    m_Done.store(false, std::memory_order_release);
    setContinuation(*scene.getCpuDispatcher(), nullptr);
}

void CompletionTask::run() {}

// Done only once the worker has finished with the task, so that the next Init never races with
// this release.
void CompletionTask::release()
{
    physx::PxLightCpuTask::release();
    m_Done.store(true, std::memory_order_release);
}

bool CompletionTask::Wait()
{
    while (!IsDone())
    {
        if (!ExecuteOneJobIfAny())
            std::this_thread::yield();
    }
    return true;
}

NovodexAllocator& GetNovodexAllocator()
{
    static NovodexAllocator s_Allocator;
    return s_Allocator;
}

ErrorStream& GetPhysicsErrorStream()
{
    static ErrorStream s_Stream;
    return s_Stream;
}

PhysxJobDispatcher& GetPhysxJobDispatcher()
{
    static PhysxJobDispatcher s_Dispatcher;
    return s_Dispatcher;
}

CompletionTask& GetPhysicsCompletionTask()
{
    static CompletionTask s_Task;
    return s_Task;
}
