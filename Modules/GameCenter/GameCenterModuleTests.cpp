/*
 * Checks the module through the same doors the engine uses: internal calls looked up by their
 * managed signature, and the registry's initialise step. The first fixture needs just the
 * scripting runtime and covers leaderboard handles and the player loop slot. The second also
 * starts the object model, because asking for the user's image creates real textures. GameKit is
 * absent here, so the calls show their behaviour without a signed-in player.
 */
#include "Modules/GameCenter/GameCenterModule.h"

#include "Modules/GameCenter/GameCenterLeaderboards.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
// Looks up an internal call by its full managed signature and returns it as a typed function
// pointer. Fn has to match the native adapter exactly, since nothing checks it at the call.
template <class Fn> Fn* Call(const char* signature)
{
    // There is one slot per function type, not per signature. Clearing it before the lookup keeps
    // a function found for one bool(intptr_t) signature from being taken for another of that type.
    static std::atomic<Fn*> slot{nullptr};
    slot.store(nullptr);
    return TorvicInternalCall(slot, signature);
}

class GameCenterModuleTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterAllInternalCalls(); }
    void SetUp() override { EnsureTestScriptingRuntime(); }

    static ScriptingArrayPtr Strings(const std::vector<const char*>& texts)
    {
        // The array holds references, hence the pointer-sized elements below.
        ScriptingClassPtr stringClass = ScriptingClassFromName(ScriptingGetCorlib(), "System", "String");
        ScriptingArrayPtr array = ScriptingArrayNew(stringClass, sizeof(void*), texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            SetScriptingArrayObjectElement(array, i,
                                           reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(texts[i])));
        return array;
    }
    static std::string Text(ScriptingStringPtr string) { return ScriptingStringToCore(string).c_str(); }
};

#define GC "VorunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define LB "VorunEngine.SocialPlatforms.GameCenter.GcLeaderboard::"

// Without GameKit a board load makes its native object and loads nothing.
TEST_F(GameCenterModuleTest, LeaderboardHandlesLiveUntilDisposed)
{
    // A managed string serves as the leaderboard object, since the test just compares the
    // reference that the native side keeps.
    ScriptingObjectPtr leaderboard = reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("board"));
    const intptr_t handle = Call<intptr_t(ScriptingObjectPtr, ScriptingStringPtr, int32_t, int32_t, ScriptingArrayPtr,
                                          int32_t, int32_t, ScriptingObjectPtr)>(
        LB "GcLeaderboard_LoadScores(System.Object,System.String,System.Int32,System."
           "Int32,System.String[],System.Int32,System.Int32,System.Object)")(leaderboard, ScriptingStringNew("all"), 1,
                                                                             10, Strings({"u1"}), 0, 2, nullptr);
    // Fatal on failure, because the next lines read through the handle.
    ASSERT_NE(handle, 0);
    const auto* native = reinterpret_cast<const GameCenter::GcLeaderboard*>(handle);
    EXPECT_EQ(native->m_ScriptingLeaderboard, leaderboard);
    EXPECT_EQ(native->m_Leaderboard, nullptr);
    // Not loading is the answer both for a live board with no request running and for handle 0.
    EXPECT_FALSE(Call<bool(intptr_t)>(LB "GcLeaderboard_Loading(System.IntPtr)")(handle));
    EXPECT_FALSE(Call<bool(intptr_t)>(LB "GcLeaderboard_Loading(System.IntPtr)")(0));
    // Disposing 0 has to be harmless. The real handle goes last, after the final read through it.
    Call<void(intptr_t)>(LB "GcLeaderboard_Dispose(System.IntPtr)")(0);
    Call<void(intptr_t)>(LB "GcLeaderboard_Dispose(System.IntPtr)")(handle);
}

TEST_F(GameCenterModuleTest, TheModuleFillsItsSystem)
{
    ModuleRegistry& registry = GetModuleRegistry();
    // Other modules may have registered already, so the test measures growth by one instead of a
    // fixed size.
    const size_t tables = registry.classTables.size();
    RegisterGameCenterModule();
    ASSERT_EQ(registry.classTables.size(), tables + 1);
    EXPECT_EQ(registry.classTables.back(), &GetGameCenterModuleClasses());
    EXPECT_EQ(GetGameCenterModuleClasses().count, 0u);
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // Emptied first, so that finding the function afterwards proves the initialise step wrote it.
    // Invoke runs whatever steps are registered, not this module's alone.
    callbacks.updateFunctions[kPostLateUpdateExecuteGameCenterCallbacks] = nullptr;
    registry.initialize.Invoke();
    EXPECT_EQ(callbacks.updateFunctions[kPostLateUpdateExecuteGameCenterCallbacks], &ExecuteGameCenterCallbacks);
    // Leaves the shared slot empty for tests that follow in the same process.
    callbacks.updateFunctions[kPostLateUpdateExecuteGameCenterCallbacks] = nullptr;
}

// The object model with the texture classes, and the managed class of Texture2D known as the
// script manager knows it.
class GameCenterUserImageTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterAllInternalCalls(); }
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        StartGameCenterTestObjectModel();
    }
    void TearDown() override { StopGameCenterTestObjectModel(); }
    // As a member it is built before SetUp and destroyed after TearDown, so the device exists for
    // as long as the object model runs.
    ScopedMainRecordingDevice m_Device;
};

// Without Game Center the player is never authenticated: each call makes a new 76 x 76 placeholder
// texture and hands out its wrapper.
TEST_F(GameCenterUserImageTest, EachCallBeforeAuthenticationMakesANewPlaceholder)
{
    // Earlier textures stay alive until the end; if the first were destroyed at once, the second
    // could reuse its address and the comparison would mean nothing.
    std::vector<Texture2D*> textures;
    for (int call = 0; call < 2; ++call)
    {
        SCOPED_TRACE(call);
        const ScriptingObjectPtr image = Call<ScriptingObjectPtr()>(GC "GetUserImage()")();
        ASSERT_NE(image, nullptr);
        auto* texture = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(image));
        ASSERT_NE(texture, nullptr);
        // Checks the link in both directions: the wrapper leads to the texture, and the texture
        // leads back to that same wrapper.
        EXPECT_EQ(ScriptingWrapperForObject(texture), image) << "the texture's one wrapper";
        EXPECT_EQ(texture->GetDataWidth(), 76);
        EXPECT_EQ(texture->GetDataHeight(), 76);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
        EXPECT_EQ(texture->GetMipCount(), 1);
        EXPECT_EQ(texture->GetImageCount(), 1);
        EXPECT_EQ(texture->GetDimension(), 2);
        EXPECT_EQ(texture->GetMemoryLabel(), MemLabelId(kMemBaseObject));
        EXPECT_NE(texture->GetTextureData(), nullptr) << "the pixels are left as initialised";
        for (Texture2D* earlier : textures)
            EXPECT_NE(texture, earlier);
        textures.push_back(texture);
    }
    // The test destroys both textures itself, with the main-thread clean-up before the
    // destruction, while the object model is still running.
    for (Texture2D* texture : textures)
    {
        texture->CleanupOnMainThread();
        DestroySingleObject(texture);
    }
}
} // namespace

#undef GC
