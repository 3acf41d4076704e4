/*
 * Checks the XR clean-up by the order of its effects. Recording subsystems, descriptor objects and
 * two managed methods append words to one shared string, which the tests compare with the expected
 * sequence. The first test clears a manager of its own; the second runs the registered start-up
 * and clean-up on the runtime's objects. As the string is shared, a test empties it before the
 * steps it wants to read.
 */
#include "Modules/XR/XRSubsystemManager.h"

#include "Modules/XR/XRCallbacks.h"
#include "Modules/XR/XRInputDevices.h"
#include "Modules/XR/XRRuntimeStatics.h"
#include "Modules/XR/XRScriptingClasses.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string g_Steps;
} // namespace

namespace Managed::ModuleInvokerTests
{
struct XRManagerCalls : System::Object
{
    static void ClearInstances() { g_Steps += "managed instances;"; }
    static void ClearDescriptors() { g_Steps += "managed descriptors;"; }
};

TORVIC_CLASS(kModuleInvokerTestAssembly, XRManagerCalls, System::Object, "Tests", "XRManagerCalls", kTorvicTypePublic)
{
    Method<&XRManagerCalls::ClearInstances>("ClearInstances");
    Method<&XRManagerCalls::ClearDescriptors>("ClearDescriptors");
}
} // namespace Managed::ModuleInvokerTests

namespace
{
class RecordingSubsystem : public XRSubsystem
{
  public:
    void Stop() override { g_Steps += "stop;"; }
    ~RecordingSubsystem() override { g_Steps += "destroy;"; }
};

class RecordingDescriptorObject : public XRSubsystemObject
{
  public:
    ~RecordingDescriptorObject() override { g_Steps += "descriptor object;"; }
};

// The managed side forgets its instances before they stop and its descriptors after they go; with
// no managed runtime only the native clean-up runs.
TEST(XRSubsystemManager, ClearsTheManagedInstancesFirstAndTheManagedDescriptorsLast)
{
    EnsureTestScriptingRuntime();
    ScopedClassTableSlots<XRScriptingClasses> slots(GetXRScriptingClasses());
    // Clear reaches the managed side through these two slots; pointing them at the recording
    // methods shows when each call is made.
    slots->Internal_SubsystemInstances_Internal_ClearManagedInstances =
        ModuleInvokerTestMethod("XRManagerCalls", "ClearInstances");
    slots->Internal_SubsystemDescriptors_Internal_ClearManagedDescriptors =
        ModuleInvokerTestMethod("XRManagerCalls", "ClearDescriptors");
    LogCapture log;
    for (const bool running : {true, false})
    {
        SCOPED_TRACE(running);
        // The previous round's manager runs Clear again in its destructor, so the string is
        // emptied before this round's steps begin.
        g_Steps.clear();
        XRSubsystemManager manager;
        manager.instances.push_back(std::make_unique<RecordingSubsystem>());
        // A plain descriptor records nothing when destroyed; the emptiness check below is what
        // covers it.
        manager.descriptors.push_back(std::make_unique<XRSubsystemDescriptor>());
        manager.providerDescriptors.push_back(std::make_unique<RecordingDescriptorObject>());
        manager.Clear(running);
        // Both expectations share the native middle part; the flag only adds a managed step at
        // either end.
        EXPECT_EQ(g_Steps, running ? "managed instances;stop;destroy;descriptor object;managed descriptors;"
                                   : "stop;destroy;descriptor object;");
        EXPECT_TRUE(manager.instances.empty());
        EXPECT_TRUE(manager.descriptors.empty());
        EXPECT_TRUE(manager.providerDescriptors.empty());
    }
    EXPECT_EQ(log.GetCount(), 0u);
}

// The block lies with the VR label's allocator (not the new-and-delete one of the plain
// allocations) on a 16-byte boundary.
bool LivesUnderTheVRLabel(const void* object)
{
    const BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(MemLabelId(kMemVR));
    // A null object or a label without an allocator gives false. An address ending in hexadecimal
    // 8 also fails, since dividing by 16 leaves 8.
    return object != nullptr && allocator != nullptr && allocator->Owns(object) &&
           reinterpret_cast<uintptr_t>(object) % 16 == 0;
}

// The runtime's start-up (the test executable's) makes the hub, the registry and the order-0
// objects under the VR label; its clean-up takes them down again with the hooks, and a new
// start-up makes them anew.
TEST(XRRuntimeStatics, StartUpMakesTheObjectsAndCleanUpDestroysThem)
{
    // Were both labels served by one allocator, ownership would hold for plain allocations too and
    // the later check would prove nothing.
    ASSERT_NE(GetMemoryManager().GetAllocatorForLabel(MemLabelId(kMemVR)),
              GetMemoryManager().GetAllocatorForLabel(MemLabelId(kMemNewDelete)));
    // The second round runs on the objects that the first round's closing start-up made.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Asserted, not just expected, because the manager is dereferenced further down; the input
        // tracking below is treated likewise.
        ASSERT_NE(GetXRSubsystemManager(), nullptr);
        EXPECT_NE(GetDefaultXRCameraProvider(), nullptr);
        EXPECT_NE(GetDefaultXRExampleProvider(), nullptr);
        EXPECT_NE(GetDefaultXRInputProvider(), nullptr);
        ASSERT_NE(GetXRInputTracking(), nullptr);
        for (const void* object :
             {static_cast<const void*>(&XRCallbacks::Get()), static_cast<const void*>(&GetXRInputDevices()),
              static_cast<const void*>(GetXRSubsystemManager()), static_cast<const void*>(GetDefaultXRCameraProvider()),
              static_cast<const void*>(GetDefaultXRExampleProvider()),
              static_cast<const void*>(GetDefaultXRInputProvider()), static_cast<const void*>(GetXRInputTracking())})
            EXPECT_TRUE(LivesUnderTheVRLabel(object));
        EXPECT_EQ(GetPlayerLoopCallbacks().frameStartedCallback, &XRCallbacks::FrameStarted);
        EXPECT_TRUE(XRCallbacks::Get().update.IsRegistered(&XRInputDevices::UpdateAll));
        EXPECT_EQ(GetXRInputTracking()->GetSlot(0), XRInputTracking::Slot());
        // The manager takes ownership, so the clean-up alone must stop and destroy this instance.
        GetXRSubsystemManager()->instances.push_back(std::make_unique<RecordingSubsystem>());
        g_Steps.clear();

        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        EXPECT_EQ(g_Steps, "stop;destroy;") << "no managed runtime runs";
        // The accessors must return null after the clean-up rather than pointers to destroyed
        // objects.
        EXPECT_EQ(GetXRSubsystemManager(), nullptr);
        EXPECT_EQ(GetXRInputTracking(), nullptr);
        EXPECT_EQ(GetPlayerLoopCallbacks().frameStartedCallback, nullptr);
        // Needed by the next round, and after the last one it leaves the objects in place for
        // later tests in the process.
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    }
}
} // namespace
