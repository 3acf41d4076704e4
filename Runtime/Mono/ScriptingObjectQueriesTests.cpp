/*
 * Sends messages to scripts by two routes, by game object name through the native-message bridge
 * and directly through SendScriptMessage, and compares the calls that the scripts recorded. The
 * fixture supplies the loaded script manager, the objects and the call record.
 */
#include "Runtime/Mono/ScriptingObjectQueries.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/NativeMessages/NativeMessageScripting.h"
#include "Runtime/Misc/NativeMessages/NativeSendMessage.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Mono/ScriptMethodCache.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ScriptingObjectQueriesTests
{
using ScriptingObjectQueriesTest = MonoBehaviourTest;

TEST_F(ScriptingObjectQueriesTest, TheLoadedScriptManagerInstallsTheBridgeWhoseSendReachesScripts)
{
    ASSERT_NE(GetNativeMessageScriptingBridge(), nullptr);
    GameObject& gameObject = MakeGameObject(true);
    gameObject.SetName("Bridged");
    MakeScript(gameObject);
    // Drops whatever was recorded while the script was set up, so that the comparison below sees
    // the message alone.
    ScriptCalls().clear();
    SendMessageFromNative("Bridged", "Tick", "payload");
    ProcessNativeSendMessages();
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Tick"}));
}

TEST_F(ScriptingObjectQueriesTest, SendScriptMessageReportsWhetherAScriptHadTheMethod)
{
    GameObject& gameObject = MakeGameObject(true);
    MakeScript(gameObject);
    MakeScript(gameObject, "SecondScript");
    ScriptCalls().clear();
    // The entry count checked below is absolute, so answers cached earlier must go first.
    ClearScriptMethodCache();
    EXPECT_TRUE(SendScriptMessage(gameObject, "Tick", nullptr));
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Tick", "Tick"}));
    EXPECT_FALSE(SendScriptMessage(gameObject, "Missing", nullptr));
    // Each script class's answer for each name, found or missed, is looked up once.
    EXPECT_EQ(GetScriptMethodCacheEntryCount(), 4u);
    // Two classes times two names give 4 entries; repeating the miss adds none, because a missing
    // method is cached too.
    EXPECT_FALSE(SendScriptMessage(gameObject, "Missing", nullptr));
    EXPECT_EQ(GetScriptMethodCacheEntryCount(), 4u);
    GameObject& inactive = MakeGameObject(false);
    MakeScript(inactive);
    EXPECT_FALSE(SendScriptMessage(inactive, "Tick", nullptr));
}
} // namespace ScriptingObjectQueriesTests
