#include "Runtime/Misc/RuntimeStartup.h"

#include "Runtime/Allocator/DebugAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineString.h"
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

// RuntimeInitialize makes its caller the main thread.
RuntimeState g_RuntimeState = RuntimeState::NotStarted;

// The switch "debugallocator" selects the guard-page allocator; its value's first digit, 0 or 1,
// the guard mode (any other value, or none, keeps the pages inaccessible).
void HandDebugAllocatorSwitchToMemoryManager()
{
    if (!HasCommandLineArgument("debugallocator"))
        return;
    // Served by the fallback allocator and freed before the allocators are set up.
    const EngineString value = GetCommandLineArgumentValue("debugallocator");
    int guardMode = DebugAllocator::kGuardInaccessible;
    if (value.c_str()[0] == '0')
        guardMode = DebugAllocator::kGuardAccessible;
    else if (value.c_str()[0] == '1')
        guardMode = DebugAllocator::kGuardReadOnly;
    GetMemoryManager().UseDebugAllocator(guardMode);
}
} // namespace

void RuntimeInitialize()
{
    if (g_RuntimeState != RuntimeState::NotStarted)
        return;
    g_RuntimeState = RuntimeState::Started;

    CurrentThread::RecordMainThread();
    HandDebugAllocatorSwitchToMemoryManager();
    GetMemoryManager().SetupMainThreadTempAllocator();
    CreateFileSystem();
    CreateMemoryPoolList();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void RuntimeCleanup()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_RuntimeState != RuntimeState::Started)
        return;
    g_RuntimeState = RuntimeState::ShutDown;

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    DestroyMemoryPoolList();
    DestroyFileSystem();
    FileSystem::SetCurrentDirectory("");
    GetMemoryManager().FrameMaintenance(true);
    CleanupLogging();
    ShutdownMemoryManagerThread();
}
