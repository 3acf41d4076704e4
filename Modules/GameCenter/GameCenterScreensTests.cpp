// The Game Center screens through the module's internal calls: what each screen is set up with,
// the root view controller presenting it, focus lost while shown and given back once when the
// event file's dismiss line closes it, and nothing without GameKit.
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterLeaderboards.h"
#include "Modules/GameCenter/GameCenterLocalUser.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Platform/GameKit/GKGameCenterViewController.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/GameKit/GameKitTestFolder.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
// The slot belongs to the Fn type, not to the signature, so both void() calls here share one. It
// is emptied before each lookup; otherwise the pointer found for one signature could be taken for
// the other's.
template <class Fn> Fn* ScreenCall(const char* signature)
{
    static std::atomic<Fn*> slot{nullptr};
    slot.store(nullptr);
    return TorvicInternalCall(slot, signature);
}
#define GC "VorunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"

class GcScreensTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterAllInternalCalls(); }
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The function captures this fixture, which is why TearDown sets it back to null before
        // the fixture is destroyed.
        GameCenter::GcLocalUser::SetFocusFunction([this](bool focused) { m_Focus.push_back(focused); });
        m_Window.SetScreen(&UIScreen::MainScreen());
        m_Window.SetRootViewController(&m_Root);
        m_Window.MakeKeyAndVisible();
    }
    void TearDown() override
    {
        GameCenter::ResetScreensForTests();
        UIApplication::SetGameKitEventHandler(nullptr);
        GameCenter::GcLocalUser::SetFocusFunction(nullptr);
        GameKit::ResetForTests();
        GameCenter::ResetGameKitForTests();
    }
    // Writes a store holding only the level: 2 gives {"apiLevel": 2}. Call it after
    // GameKit::ResetForTests, which forgets the store.
    void UseStore(int32_t apiLevel)
    {
        SetGameKitStorePath(m_Folder.Write("store.json", "{\"apiLevel\": " + std::to_string(apiLevel) + "}"));
    }
    // Null both when nothing is presented and when the presented controller is of another type.
    GKGameCenterViewController* Shown() const
    {
        return dynamic_cast<GKGameCenterViewController*>(m_Root.GetPresentedViewController());
    }
    static void RunEvents(const char* text) { RunGameCenterTestEvents(text); }

    GameKitTestFolder m_Folder;
    UIWindow m_Window;
    UIViewController m_Root;
    std::vector<bool> m_Focus;
};

TEST_F(GcScreensTest, EachScreenIsSetUpAsAskedAndPresentedWithoutFocus)
{
    // The level decides where the leaderboard name goes: with 2, "weekly" becomes the identifier
    // and the category stays empty, while with 1 it is the other way round. A null name leaves
    // both empty. The time scope is passed through as given (0 or 2) and is 1 for the calls that
    // take none. The lambdas capture nothing, since they must convert to plain function pointers.
    const struct
    {
        const char* name;
        int32_t apiLevel;
        void (*show)();
        int32_t viewState;
        const char* identifier;
        const char* category;
        int32_t timeScope;
    } cases[] = {
        {"achievements", 2, [] { ScreenCall<void()>(GC "Internal_ShowAchievementsUI()")(); }, 1, "", "", 1},
        {"default leaderboard", 2, [] { ScreenCall<void()>(GC "Internal_ShowLeaderboardUI()")(); }, 0, "", "", 1},
        {"one leaderboard", 2,
         []
         {
             ScreenCall<void(ScriptingStringPtr, int32_t)>(GC "ShowSpecificLeaderboardUI(System.String,System.Int32)")(
                 ScriptingStringNew("weekly"), 0);
         },
         0, "weekly", "", 0},
        {"a null leaderboard", 2,
         []
         {
             ScreenCall<void(ScriptingStringPtr, int32_t)>(GC "ShowSpecificLeaderboardUI(System.String,System.Int32)")(
                 nullptr, 2);
         },
         0, "", "", 2},
        {"an older system", 1,
         []
         {
             ScreenCall<void(ScriptingStringPtr, int32_t)>(GC "ShowSpecificLeaderboardUI(System.String,System.Int32)")(
                 ScriptingStringNew("weekly"), 0);
         },
         0, "", "weekly", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a forgotten store and module state, so the level of the case
        // before cannot carry over.
        GameKit::ResetForTests();
        GameCenter::ResetGameKitForTests();
        UseStore(c.apiLevel);
        m_Focus.clear();
        c.show();
        GKGameCenterViewController* shown = Shown();
        // Stops the test here, because the lines below dereference the pointer.
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown->gameCenterDelegate(), nullptr);
        EXPECT_EQ(shown->viewState(), c.viewState);
        EXPECT_EQ(shown->leaderboardIdentifier(), c.identifier);
        EXPECT_EQ(shown->leaderboardCategory(), c.category);
        EXPECT_EQ(shown->leaderboardTimeScope(), c.timeScope);
        EXPECT_EQ(m_Focus, std::vector<bool>{false});
        // Closing takes effect within the call: the root has no presented controller and focus is
        // back by the next line.
        shown->Finish();
        EXPECT_EQ(m_Root.GetPresentedViewController(), nullptr);
        // The inner parentheses keep the macro from splitting the braced list at its comma.
        EXPECT_EQ(m_Focus, (std::vector<bool>{false, true}));
    }
}

// The dismiss line closes the shown screen once; the next request makes a new wrapper and screen.
TEST_F(GcScreensTest, TheDismissLineClosesTheScreenAndGivesFocusBackOnce)
{
    UseStore(2);
    ScreenCall<void()>(GC "Internal_ShowLeaderboardUI()")();
    // Asking again while the screen is up reports focus lost a second time, yet one dismissal
    // closes everything. The dismiss at 0.1 adds the single true, and the one at 0.2 finds no
    // screen, giving false, false, true.
    ScreenCall<void()>(GC "Internal_ShowLeaderboardUI()")();
    ASSERT_NE(Shown(), nullptr);
    // The terminate line ends the application's run, so control comes back to the test.
    RunEvents("0.1 gamekit-dismiss\n0.2 gamekit-dismiss\n1 terminate\n");
    EXPECT_EQ(m_Root.GetPresentedViewController(), nullptr);
    EXPECT_EQ(m_Focus, (std::vector<bool>{false, false, true}));

    ScreenCall<void()>(GC "Internal_ShowAchievementsUI()")();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->viewState(), 1);
    RunEvents("0.1 gamekit-dismiss\n1 terminate\n");
    // The list was not cleared, so the second screen's false and true follow the first three
    // entries.
    EXPECT_EQ(m_Focus, (std::vector<bool>{false, false, true, false, true}));
}

TEST_F(GcScreensTest, WithoutGameKitNothingIsShown)
{
    // No store path is set in this test, which is what leaves GameKit absent. An empty focus list
    // shows that focus was never taken, not merely that it was returned.
    ScreenCall<void()>(GC "Internal_ShowAchievementsUI()")();
    ScreenCall<void()>(GC "Internal_ShowLeaderboardUI()")();
    EXPECT_EQ(m_Root.GetPresentedViewController(), nullptr);
    EXPECT_TRUE(m_Focus.empty());
}
} // namespace

#undef GC
