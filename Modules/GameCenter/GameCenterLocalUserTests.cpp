/*
 * Runs the local player's sign-in and queries against a GameKit store written for each test, or
 * with none at all. Settle moves work between the layer's thread and the main queue, while
 * ExecuteGameCenterCallbacks makes the queued deliveries, so the tests can tell a queued result
 * from one given at once. Focus changes and the textures handed out are recorded in the fixture.
 * TearDown has to stop the asynchronous work before it drops the instance that work refers to.
 */
#include "Modules/GameCenter/GameCenterLocalUser.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitTestFolder.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>

namespace
{
class GcLocalUserTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        StartGameCenterTestObjectModel();
        GameCenter::SetClassesForTests(&GameCenterTestClasses());
        GameCenter::GcLocalUser::SetFocusFunction([this](bool focused) { m_Focus.push_back(focused); });
        GameCenterTestDeliveries().clear();
    }
    void TearDown() override
    {
        // The layer and the main queue are emptied first, because the authenticate handler and the
        // photo completion hold a plain pointer to the instance that is reset further down.
        GameKit::ResetForTests();
        DispatchQueue::RunMainQueue();
        GameCenter::ResetGameKitForTests();
        GameCenter::GcLocalUser::ResetForTests();
        // The function set in SetUp captures this fixture, so it must not outlive it.
        GameCenter::GcLocalUser::SetFocusFunction(nullptr);
        GameCenter::SetClassesForTests(nullptr);
        {
            // Results a test left queued would otherwise be delivered in the next one.
            Mutex::AutoLock lock(GameCenter::s_PendingCallbacksMutex);
            GameCenter::s_PendingCallbacks.clear();
        }
        // Image lists each texture once, even when it is returned repeatedly, so none is destroyed
        // twice here.
        for (Texture2D* texture : m_Textures)
        {
            texture->CleanupOnMainThread();
            DestroySingleObject(texture);
        }
        StopGameCenterTestObjectModel();
    }

    void UseStore(const std::string& text) { SetGameKitStorePath(m_Folder.Write("store.json", text)); }
    // The layer's work, the main queue's blocks it posted, and one frame's delivery, until quiet.
    static void Settle()
    {
        // Work on one side can post to the other, so the two are drained in turn for a fixed four
        // rounds. Queued managed callbacks are not run here, which lets the tests check that a
        // result is still waiting.
        for (int round = 0; round < 4; ++round)
        {
            GameKit::WaitUntilIdle();
            DispatchQueue::RunMainQueue();
        }
    }
    // Goes from the managed wrapper to the native texture and notes it for TearDown. Calling it
    // has an effect: GetUserImage may make a new placeholder and store its id.
    Texture2D* Image()
    {
        auto* texture =
            static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(GameCenter::GcLocalUser::GetInstance().GetUserImage()));
        if (texture != nullptr && std::find(m_Textures.begin(), m_Textures.end(), texture) == m_Textures.end())
            m_Textures.push_back(texture);
        return texture;
    }

    ScopedMainRecordingDevice m_Device;
    GameKitTestFolder m_Folder;
    std::vector<bool> m_Focus;
    std::vector<Texture2D*> m_Textures;
};

// No store is set, which is how GameKit's absence looks to the module.
TEST_F(GcLocalUserTest, WithoutGameKitAuthenticationFailsAtOnceAndQueriesAnswerEmpty)
{
    GameCenter::GcLocalUser& user = GameCenter::GcLocalUser::GetInstance();
    EXPECT_FALSE(user.IsAvailable());
    EXPECT_EQ(GameCenter::GetGKLocalPlayerClass(), nullptr);
    user.Authenticate();
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Authenticate 0 GameCenter is not supported"}));
    EXPECT_FALSE(user.GetAuthenticated());
    EXPECT_EQ(user.GetUserName(), "");
    EXPECT_EQ(user.GetUserID(), "");
    EXPECT_FALSE(user.GetIsUnderage());
    Texture2D* first = Image();
    Texture2D* second = Image();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second) << "a new placeholder per call";
    // The placeholder is 76 wide; the sign-in test relies on that width to tell it from the photo.
    EXPECT_EQ(second->GetDataWidth(), 76);
}

TEST_F(GcLocalUserTest, AnUnreadableStoreIsGameKitAbsent)
{
    UseStore("{\"apiLevel\": 7}");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GameCenter::GcLocalUser::GetInstance().IsAvailable());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
    // One unreadable store takes away every class, not just the local player's, so scores and
    // leaderboards are absent as well.
    for (const GameKitClass* klass :
         {GameCenter::GetGKScoreClass(), GameCenter::GetGKAchievementClass(),
          GameCenter::GetGKAchievementDescriptionClass(), GameCenter::GetGKLeaderboardClass(),
          GameCenter::GetGKPlayerClass(), GameCenter::GetGKGameCenterViewControllerClass(),
          GameCenter::GetGKLocalPlayerClass()})
        EXPECT_EQ(klass, nullptr);
}

// The name and id reach scripts whole: a NUL inside the platform's alias or id does not end it.
TEST_F(GcLocalUserTest, TheNameAndIdReachScriptsWithEveryCharacter)
{
    RegisterAllInternalCalls();
    UseStore(R"({"localPlayer": {"alias": "A\u0000da", "playerID": "G:\u00001", "authenticated": true}})");
    ASSERT_TRUE(GameCenter::GcLocalUser::GetInstance().IsAvailable());
    // The expected texts are built with an explicit length or from single characters. A plain
    // literal would end at the NUL, and "\01" would be read as one octal escape.
    const struct
    {
        const char* call;
        std::string expected;
    } cases[] = {
        {"VorunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName()", std::string("A\0da", 4)},
        {"VorunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()",
         std::string{'G', ':', '\0', '1'}},
    };
    for (const auto& c : cases)
    {
        static std::atomic<ScriptingStringPtr (*)()> s_Slot{nullptr};
        // The slot is static and so shared by both passes; it is emptied so that each name is
        // looked up afresh.
        s_Slot.store(nullptr);
        ScriptingStringPtr text = TorvicInternalCall(s_Slot, c.call)();
        EXPECT_EQ(ScriptingStringGetLength(text), 4) << c.call;
        // Length and pointer are passed together, since building the string from the pointer alone
        // would stop at the NUL.
        EXPECT_EQ(std::string(ScriptingStringToCore(text).c_str(), ScriptingStringToCore(text).size()), c.expected)
            << c.call;
    }
}

TEST_F(GcLocalUserTest, ASignedInPlayerIsAnsweredAtOnce)
{
    UseStore(R"({"localPlayer": {"alias": "Ada", "playerID": "G:1", "underage": true, "authenticated": true}})");
    GameCenter::GcLocalUser& user = GameCenter::GcLocalUser::GetInstance();
    ASSERT_TRUE(user.IsAvailable());
    user.Authenticate();
    // Neither Settle nor ExecuteGameCenterCallbacks has run, so this answer came from within
    // Authenticate.
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Authenticate 1 null"}));
    EXPECT_EQ(user.GetUserName(), "Ada");
    EXPECT_EQ(user.GetUserID(), "G:1");
    EXPECT_TRUE(user.GetIsUnderage());
    // No screen was shown, so the focus was neither taken nor given back.
    EXPECT_TRUE(m_Focus.empty());
}

TEST_F(GcLocalUserTest, SignInPresentsTheScreenThenDeliversSuccessWithThePhoto)
{
    // At 40 by 24 the photo cannot be confused with the 76 wide placeholder.
    const std::vector<uint8_t> png = WriteTestPng(40, 24, MakeTestPattern(40, 24, 4), 6);
    std::ofstream(m_Folder.Path() + "/ada.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    UseStore(R"({"localPlayer": {"alias": "Ada", "playerID": "G:1", "photo": "ada.png"}})");
    // The sign-in screen is presented on the key window's root view controller, so the test needs
    // both, and the window must be made key before Authenticate.
    UIWindow window;
    UIViewController root;
    window.SetScreen(&UIScreen::MainScreen());
    window.SetRootViewController(&root);
    window.MakeKeyAndVisible();

    GameCenter::GcLocalUser& user = GameCenter::GcLocalUser::GetInstance();
    user.Authenticate();
    Settle();
    ASSERT_NE(root.GetPresentedViewController(), nullptr) << "the sign-in screen";
    EXPECT_EQ(m_Focus, (std::vector<bool>{false}));
    EXPECT_TRUE(GameCenterTestDeliveries().empty()) << "no result while the screen is up";
    // Asking now stores a placeholder's id, so the later check also shows that the photo replaces
    // an image already handed out.
    Texture2D* beforeSignIn = Image();
    ASSERT_NE(beforeSignIn, nullptr);
    EXPECT_EQ(beforeSignIn->GetDataWidth(), 76);

    // Makes GameKit call the installed handler again, this time without a screen, which gives the
    // focus back and starts the photo load.
    GKLocalPlayer::localPlayer()->SignIn();
    Settle();
    EXPECT_EQ(root.GetPresentedViewController(), nullptr);
    EXPECT_EQ(m_Focus, (std::vector<bool>{false, true})) << "focus comes back once";
    EXPECT_TRUE(GameCenterTestDeliveries().empty()) << "queued, not called";
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(GameCenterTestDeliveries(), (std::vector<std::string>{"Authenticate 1 null"}));
    EXPECT_TRUE(user.GetAuthenticated());
    Texture2D* photo = Image();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetDataWidth(), 40);
    EXPECT_EQ(photo->GetDataHeight(), 24);
    // The stored id still leads to a live texture, so no new one is made.
    EXPECT_EQ(Image(), photo) << "the same photo while signed in";
}

TEST_F(GcLocalUserTest, ACancelledSignInQueuesTheFailureWithItsText)
{
    UseStore(R"({"localPlayer": {"alias": "Ada"}})");
    UIWindow window;
    UIViewController root;
    window.SetScreen(&UIScreen::MainScreen());
    window.SetRootViewController(&root);
    window.MakeKeyAndVisible();
    GameCenter::GcLocalUser::GetInstance().Authenticate();
    Settle();
    // The handler gets an error and no screen while the player is still not signed in, so the
    // result is 0 with the error's text. The focus returns just as it does after a successful
    // sign-in.
    GKLocalPlayer::localPlayer()->CancelSignIn();
    Settle();
    ExecuteGameCenterCallbacks();
    EXPECT_EQ(GameCenterTestDeliveries(),
              (std::vector<std::string>{"Authenticate 0 The requested operation has been cancelled."}));
    EXPECT_EQ(m_Focus, (std::vector<bool>{false, true}));
    EXPECT_FALSE(GameCenter::GcLocalUser::GetInstance().GetAuthenticated());
}
} // namespace
