#include "Runtime/Mono/ScriptingObjectQueries.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/NativeMessages/NativeMessageScripting.h"
#include "Runtime/Misc/NativeMessages/NativeSendMessage.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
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
    EXPECT_TRUE(SendScriptMessage(gameObject, "Tick", nullptr));
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Tick", "Tick"}));
    EXPECT_FALSE(SendScriptMessage(gameObject, "Missing", nullptr));
    GameObject& inactive = MakeGameObject(false);
    MakeScript(inactive);
    EXPECT_FALSE(SendScriptMessage(inactive, "Tick", nullptr));
}
} // namespace ScriptingObjectQueriesTests
