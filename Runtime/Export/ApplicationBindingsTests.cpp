/*
 * Runs the Application internal calls by their full signatures and checks what they do to native
 * state: the list of log callbacks, the URL handler, the target frame rate and the reported
 * platform facts. Two plain functions act as handlers and store what they receive in file-level
 * variables. Handlers and variables outlive a test, so a test that installs a handler removes it
 * again before it ends.
 */
#include "Classes/EngineHooks/ShellScriptHooks.h"
#include "Classes/Services/VorunOpenURL.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ApplicationBindingsTest = BindingTest;

std::vector<std::string> g_OpenedURLs;
void RecordURL(const char* url) { g_OpenedURLs.emplace_back(url); }

int32_t g_FrameRateTold = 0;
void RecordFrameRate(int32_t frameRate) { g_FrameRateTold = frameRate; }

TEST_F(ApplicationBindingsTest, DefiningTheLogCallbackTwiceRegistersTheForwarderOnce)
{
    auto define = Icall<void(bool)>("VorunEngine.Application::SetLogCallbackDefined(System.Boolean)");
    // Measured against a starting count, because the callback list is shared by the process and
    // may already hold entries.
    const uint32_t before = GlobalCallbacks::Get().logMessage.GetCount();
    define(true);
    define(true);
    EXPECT_EQ(GlobalCallbacks::Get().logMessage.GetCount(), before + 1);
    // The first call removes the forwarder and the second finds nothing to remove, so the count
    // returns to its start and not to one below it.
    define(false);
    define(false);
    EXPECT_EQ(GlobalCallbacks::Get().logMessage.GetCount(), before);
}

TEST_F(ApplicationBindingsTest, ThePlayerIsPlayingOutsideTheEditorOnItsPlatform)
{
    EXPECT_TRUE(Icall<bool()>("VorunEngine.Application::get_isPlaying()")());
    EXPECT_FALSE(Icall<bool()>("VorunEngine.Application::get_isEditor()")());
    EXPECT_EQ(Icall<int32_t()>("VorunEngine.Application::get_platform()")(), 8);
}

TEST_F(ApplicationBindingsTest, AURLGoesToThePlatformAsUTF8AndANullOneOpensNothing)
{
    auto openURL = Icall<void(ScriptingStringPtr)>("VorunEngine.Application::OpenURL(System.String)");
    InstallShellScriptHooks();
    // The list is not reset between runs in one process, and the exact count below depends on it
    // starting empty.
    g_OpenedURLs.clear();
    SetOpenURLHandler(&RecordURL);
    openURL(ScriptingStringNew("https://example.org/caf\xC3\xA9"));
    openURL(nullptr);
    SetOpenURLHandler(nullptr);
    // Of the three calls only the first may be recorded: the null string opens nothing, and this
    // one finds no handler.
    openURL(ScriptingStringNew("https://example.org/unheard"));
    ASSERT_EQ(g_OpenedURLs.size(), 1u);
    EXPECT_EQ(g_OpenedURLs[0], "https://example.org/caf\xC3\xA9");
}

TEST_F(ApplicationBindingsTest, TheFrameRateReachesTheDisplayLinkAndTheDeviceFactsHaveTheirFallbacks)
{
    const int32_t before = GetTargetFrameRate();
    SetTargetFrameRateChangedCallback(&RecordFrameRate);
    Icall<void(int32_t)>("VorunEngine.Application::set_targetFrameRate(System.Int32)")(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(g_FrameRateTold, 30);
    // Removed before the old rate is restored, so the restoring call is not recorded.
    SetTargetFrameRateChangedCallback(nullptr);
    SetTargetFrameRate(before);

    EXPECT_EQ(Icall<int32_t()>("VorunEngine.Application::get_systemLanguage()")(), GetSystemLanguage());
    const int32_t reachability = Icall<int32_t()>("VorunEngine.Application::get_internetReachability()")();
    EXPECT_TRUE(reachability == 0 || reachability == 2) << "never the cellular network";
}
} // namespace
