/*
 * One test drives the module through the registry's callbacks, as a player would: register,
 * initialise, run a frame step, clean up. A request left executing across the clean-up shows the
 * abort, and one created afterwards shows the refusal.
 */
#include "Modules/VorunWebRequest/Bindings/VorunWebRequestModule.h"

#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace WebRequestTest;

PlayerLoopUpdateFunction& UpdateSlot()
{
    return GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateVorunWebRequestUpdate];
}

TEST(VorunWebRequestModule, RunningTheModuleStartsTheManagerWithItsFrameStepAndStoppingAbortsWith17)
{
    ModuleRegistry& registry = GetModuleRegistry();
    // The registry is shared by the process, so the test compares against the count before it.
    const size_t tables = registry.classTables.size();
    VorunWebRequestModuleRegister();
    ASSERT_EQ(registry.classTables.size(), tables + 1);
    EXPECT_EQ(registry.classTables.back()->count, 0u);

    ASSERT_EQ(UpdateSlot(), nullptr);
    registry.initialize.Invoke();
    ASSERT_TRUE(GetVorunWebRequestManager().IsInitialized());
    ASSERT_NE(UpdateSlot(), nullptr);
    // Calls the step directly while no request exists.
    UpdateSlot()();

    TransportLog log;
    log.responses = {{200, {}, "x"}};
    // With false the request is still executing after Begin, which gives the clean-up below
    // something to abort.
    RequestPtr request(TestRequest::Create(log, false));
    ASSERT_EQ(request->SetUrl("http://127.0.0.1/a"), kWebErrorNone);
    ASSERT_EQ(request->Begin(), kWebErrorNone);
    ASSERT_EQ(request->GetState(), kWebRequestExecuting);

    registry.cleanup.Invoke();
    EXPECT_FALSE(GetVorunWebRequestManager().IsInitialized());
    EXPECT_EQ(UpdateSlot(), nullptr);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), kWebErrorAborted);

    // Stopped, a new request is not registered and says why.
    LogCapture capture;
    RequestPtr late(TestRequest::Create(log));
    EXPECT_TRUE(capture.Contains("Cannot create web request without initializing the system"));
}
} // namespace
