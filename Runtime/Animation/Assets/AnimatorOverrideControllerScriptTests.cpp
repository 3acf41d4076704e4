/*
 * Checks the managed side of ClearCachesAndNotify: without a wrapper nothing is called or logged,
 * and with one the wrapper's dirty callback runs once per change. The test builds the wrapper and
 * a delegate by hand, and the delegate leads to a managed listener that counts its calls.
 */
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"

#include "Runtime/Animation/Assets/AnimationEventTestFixture.h"

#include "Managed/EngineApi/animation/AnimationModuleControllers.h"
#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace Managed::OverrideControllerScriptTests
{
// Counts the override controller's dirty callbacks.
struct DirtyListener : System::Object
{
    // Static, so the count outlives a test and has to be reset at the start of each one that uses
    // it.
    static inline int s_Heard = 0;
    void OnDirty() { ++s_Heard; }
};

TORVIC_CLASS("OverrideControllerScriptTests.dll", DirtyListener, System::Object, "Tests", "DirtyListener",
             kTorvicTypePublic)
{
    Method<&DirtyListener::OnDirty>("OnDirty");
}
} // namespace Managed::OverrideControllerScriptTests

namespace
{
using Managed::OverrideControllerScriptTests::DirtyListener;

// A change of the override controller reaches the scripts that hold it, through its managed
// dirty callback; without a managed wrapper there is nobody to tell.
TEST_F(AnimationEventDeliveryTest, AChangedOverrideControllerTellsTheScriptThatHoldsIt)
{
    AnimatorOverrideController& controller = Make<AnimatorOverrideController>();
    DirtyListener::s_Heard = 0;
    LogCapture log;
    controller.ClearCachesAndNotify();
    EXPECT_EQ(log.GetCount(), 0u) << "no wrapper, no call";

    ScriptingClassPtr klass = GetAnimationScriptingClasses()->AnimatorOverrideController;
    ASSERT_NE(klass, nullptr);
    // Creating the wrapper ties it to the native controller, which is what lets the notification
    // find it through the GC handle.
    auto* managed = reinterpret_cast<Managed::VorunEngine::AnimatorOverrideController*>(
        ScriptingObjectNewForObject(klass, &controller));
    auto* callback = reinterpret_cast<Managed::VorunEngine::DirtyCallback*>(
        torvic_object_new(TorvicClassOf<Managed::VorunEngine::DirtyCallback>()));
    // A delegate needs both its target object and its method; they are filled in directly because
    // no managed constructor runs here.
    callback->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<DirtyListener>()));
    callback->method = TorvicMethodOf<&DirtyListener::OnDirty>();
    managed->dirtyCallback = callback;

    // Two separate changes must be heard twice, which also shows that the re-entrancy flag is
    // released after each call.
    controller.ClearCachesAndNotify();
    controller.ClearCachesAndNotify();
    EXPECT_EQ(DirtyListener::s_Heard, 2);
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace
