#include "Runtime/Misc/RuntimeStartup.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
enum class RuntimeState
{
    NotStarted,
    Started,
    ShutDown,
};

// Main thread only.
RuntimeState g_RuntimeState = RuntimeState::NotStarted;
} // namespace

void RuntimeStartup()
{
    if (g_RuntimeState != RuntimeState::NotStarted)
        return;
    g_RuntimeState = RuntimeState::Started;

    SetMainThreadID(CurrentThread::GetID());
    GetMemoryManager().SetupMainThreadTempAllocator();
    CreateFileSystem();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void RuntimeShutdown()
{
    if (g_RuntimeState != RuntimeState::Started)
        return;
    g_RuntimeState = RuntimeState::ShutDown;

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    DestroyFileSystem();
    FileSystem::SetCurrentDirectory("");
    GetMemoryManager().FrameMaintenance(true);
    CleanupLogging();
    ShutdownMemoryManagerThread();
}
