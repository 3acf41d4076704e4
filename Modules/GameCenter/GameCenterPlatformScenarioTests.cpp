// The managed Game Center platform over the module's real internal calls and a GameKit store:
// sign-in through the one-flag authenticate, the local user filled from the store, a board load
// filling the generic leaderboard, a progress report written to the store, and the leaderboard
// screen taking the focus until the event file's dismiss line.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/gamecenter/GameCenterPlatform.h"
#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterLeaderboards.h"
#include "Modules/GameCenter/GameCenterLocalUser.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/GameCenter/GameCenterTestPlatform.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/GameKit/GameKitTestFolder.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace Managed::GameCenterScenarioTests
{
// What the callbacks reported, in order of arrival. It is global because a listener is a managed
// object with no link to the fixture; tests clear it before a step whose answers they compare.
std::vector<std::string> g_Heard;

// The application's callbacks.
struct Listener : System::Object
{
    void OnFlag(bool success) { g_Heard.push_back(std::string("flag ") + (success ? "true" : "false")); }
};
// Describes Listener to the runtime as a managed class. OnFlag has to be listed here for a
// delegate to be able to point at it.
TORVIC_CLASS("GameCenterScenarioTests.dll", Listener, System::Object, "GameCenterScenarioTests", "Listener",
             kTorvicTypePublic)
{
    Method<&Listener::OnFlag>("OnFlag");
}
} // namespace Managed::GameCenterScenarioTests

namespace GameCenterPlatformScenarioTests
{
using namespace Managed::VorunEngine::SocialPlatforms;
using Managed::GameCenterScenarioTests::g_Heard;
using Managed::GameCenterScenarioTests::Listener;
using Managed::VorunEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

// Builds an Action of bool by hand: the generic class is inflated with the bool argument, then
// target and method are written straight into the delegate without running a constructor. Each
// call makes its own Listener, and they share the one log.
Managed::System::Action_1* FlagCallback()
{
    TorvicClass* argument = TorvicClassOf<bool>();
    auto* callback = reinterpret_cast<Managed::System::Delegate*>(
        torvic_object_new(torvic_class_inflate(TorvicClassOf<Managed::System::Action_1>(), &argument, 1)));
    callback->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Listener>()));
    callback->method = TorvicMethodOf<&Listener::OnFlag>();
    return static_cast<Managed::System::Action_1*>(callback);
}
TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
// A null string reads as "null", so a field left unfilled fails a comparison with a readable
// message instead of being dereferenced.
std::string Utf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "null"; }

class GcPlatformScenarioTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterAllInternalCalls(); }
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The managed side's own engine calls that this executable does not link.
        torvic_add_internal_call("VorunEngine.DebugLogHandler::Internal_Log",
                                 reinterpret_cast<const void*>(+[](int32_t, TorvicString*, void*) {}));
        // Answers true without creating anything, which lets managed code that constructs a
        // texture carry on.
        torvic_add_internal_call(
            "VorunEngine.Texture2D::Internal_CreateImpl",
            reinterpret_cast<const void*>(+[](void*, int32_t, int32_t, int32_t, bool, bool, void*) { return true; }));
        StartGameCenterTestObjectModel();
        ::GameCenter::GcLocalUser::SetFocusFunction([this](bool focused) { m_Focus.push_back(focused); });
        torvic_class_init(TorvicClassOf<GameCenterPlatform>());
        // Run directly as well, because a class's static constructor normally runs once per
        // process. This gives the platform's statics, such as the leaderboard list, a fresh start
        // for each test.
        GameCenterPlatform::StaticConstruct();
        m_Platform = reinterpret_cast<GameCenterPlatform*>(torvic_object_new(TorvicClassOf<GameCenterPlatform>()));
        g_Heard.clear();
        // The bridge presents its screens on the root view controller of the main screen's key
        // window, and skips presenting if either is absent. Both therefore have to be in place
        // before a test shows a screen.
        m_Window.SetScreen(&UIScreen::MainScreen());
        m_Window.SetRootViewController(&m_Root);
        m_Window.MakeKeyAndVisible();
        // The sides differ from each other and from the 76 x 76 placeholder, so swapped dimensions
        // or a photo that never loaded would show up in the size checks.
        const std::vector<uint8_t> png = WriteTestPng(40, 24, MakeTestPattern(40, 24, 4), 6);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before GameKit is asked to read it.
        std::ofstream(m_Folder.Path() + "/ada.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    void TearDown() override
    {
        ::GameCenter::ResetScreensForTests();
        UIApplication::SetGameKitEventHandler(nullptr);
        StopGameCenterTestGameKit();
        // Runs after GameKit has stopped, so blocks it had already posted are worked off here,
        // before the local user they may refer to is reset.
        DispatchQueue::RunMainQueue();
        ::GameCenter::GcLocalUser::ResetForTests();
        ::GameCenter::GcLocalUser::SetFocusFunction(nullptr);
        // The signed-in user's photo is a native texture reached through its managed wrapper. It
        // has to be destroyed while s_LocalUser still leads to it and the object model still runs,
        // hence before the two last lines of this method.
        if (GameCenterPlatform::s_LocalUser != nullptr)
            if (auto* texture = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(
                    reinterpret_cast<ScriptingObjectPtr>(GameCenterPlatform::s_LocalUser->m_Image))))
            {
                texture->CleanupOnMainThread();
                DestroySingleObject(texture);
            }
        // What the proxies' finalizers do when the list goes.
        for (int32_t i = 0; i < GameCenterPlatform::s_Leaderboards->_size; ++i)
            GameCenterPlatform::s_Leaderboards->get_Item(i)->Dispose();
        // Drops the lists and the user whose native halves were released above, so the next test
        // cannot reach them.
        GameCenterPlatform::StaticConstruct();
        StopGameCenterTestObjectModel();
    }
    // GameKit's work, the main run loop's blocks and one queued delivery a frame, until quiet.
    static void Frames()
    {
        // One round can carry an answer the whole way: GameKit finishes, its block runs on the
        // main queue, and the queued callback is delivered. As a frame delivers one callback at
        // most, a call to Frames covers up to eight; rounds left over find nothing to do.
        for (int frame = 0; frame < 8; ++frame)
        {
            GameKit::WaitUntilIdle();
            DispatchQueue::RunMainQueue();
            ExecuteGameCenterCallbacks();
        }
    }
    static void RunEvents(const char* text) { RunGameCenterTestEvents(text); }
    ISocialBackend* Backend() { return reinterpret_cast<ISocialBackend*>(m_Platform); }

    // Members are destroyed in reverse order, so the device, declared first, outlives the folder
    // and the window.
    ScopedMainRecordingDevice m_Device;
    GameKitTestFolder m_Folder;
    UIWindow m_Window;
    UIViewController m_Root;
    // Each value handed to the focus function, in order: false when a screen takes the focus, true
    // when it is given back.
    std::vector<bool> m_Focus;
    GameCenterPlatform* m_Platform = nullptr;
};

TEST_F(GcPlatformScenarioTest, SignInThenBoardsAchievementsAndTheLeaderboardScreen)
{
    // The two scores sit on either side of 2^32. 4294967296 splits into low 0 and high 1, and
    // 4294967295 into low -1 and high 0, so a lost high half or a sign-extended low half would
    // change a result. The local player G:1 holds the second place.
    const std::string store = m_Folder.Write("store.json", R"({
      "localPlayer": {"alias": "Ada", "playerID": "G:1", "photo": "ada.png"},
      "achievements": [{"identifier": "a", "percentComplete": 60}],
      "leaderboards": [{"identifier": "all", "title": "Best", "scores": [
        {"playerID": "G:2", "value": 4294967296, "date": 100, "formattedValue": "4294967296"},
        {"playerID": "G:1", "value": 4294967295, "date": 200, "formattedValue": "4294967295"}]}]})");
    SetGameKitStorePath(store);

    // The one-flag form: the sign-in screen takes the focus; the answer reaches the callback on a
    // later frame and fills the local user.
    TorvicCallVirtual<static_cast<void (ISocialBackend::*)(ILocalPlayer*, Managed::System::Action_1*)>(
        &ISocialBackend::Authenticate)>(Backend(), nullptr, FlagCallback());
    Frames();
    // Sign-in is now waiting for the player: the screen is up and the focus is gone, but the
    // callback has heard nothing.
    EXPECT_NE(m_Root.GetPresentedViewController(), nullptr);
    EXPECT_EQ(m_Focus, std::vector<bool>{false});
    EXPECT_TRUE(g_Heard.empty());
    // Plays the player's part. The answer still has to pass through the queues, so frames must run
    // before it can be heard.
    GKLocalPlayer::localPlayer()->SignIn();
    Frames();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"flag true"});
    EXPECT_EQ(m_Focus, (std::vector<bool>{false, true}));
    auto* user = reinterpret_cast<LocalUser*>(m_Platform->get_localUser());
    EXPECT_TRUE(user->m_Authenticated);
    EXPECT_EQ(Utf8(user->m_UserName), "Ada");
    EXPECT_EQ(Utf8(user->m_ID), "G:1");
    // The platform lets go of the callback once it has answered, so a later sign-in event cannot
    // call it again.
    EXPECT_EQ(GameCenterPlatform::s_AuthenticateCallback, nullptr);
    const auto* photo =
        static_cast<const Texture2D*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(user->m_Image)));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetDataWidth(), 40) << "the photo's size";
    EXPECT_EQ(photo->GetDataHeight(), 24);

    // A board of ranks 1 to 10.
    auto* board = reinterpret_cast<Leaderboard*>(m_Platform->CreateLeaderboard());
    // Has to equal the identifier of the board in the store.
    board->set_id(Text("all"));
    g_Heard.clear();
    m_Platform->LoadScores(reinterpret_cast<IScoreBoard*>(board), FlagCallback());
    Frames();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"flag true"});
    // Fatal on failure, because the elements are read next.
    ASSERT_EQ(TorvicArrayLength(board->m_Scores), 2);
    EXPECT_EQ(reinterpret_cast<Score*>(TorvicArrayAt(board->m_Scores, 0))->m_Value, 4294967296);
    // The player's own score comes back separately from the list, with its place among the stored
    // scores: second of two, hence rank 2.
    EXPECT_EQ(reinterpret_cast<Score*>(board->m_LocalUserScore)->m_Value, 4294967295);
    EXPECT_EQ(reinterpret_cast<Score*>(board->m_LocalUserScore)->m_Rank, 2);
    EXPECT_EQ(board->m_MaxRange, 2u);
    EXPECT_EQ(Utf8(board->m_Title), "Best");
    EXPECT_FALSE(m_Platform->GetLoading(reinterpret_cast<IScoreBoard*>(board)));

    // Progress 50 over 60 fails unsent; 70 is stored.
    g_Heard.clear();
    m_Platform->ReportProgress(Text("a"), 50.0, FlagCallback());
    Frames();
    // The frames in between let the first answer arrive before this report starts, which fixes the
    // order of the two log entries.
    m_Platform->ReportProgress(Text("a"), 70.0, FlagCallback());
    Frames();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag false", "flag true"}));
    // Reads the file itself, which shows that the new value was written to the store and not just
    // kept in memory.
    EXPECT_NE(GameKitTestFolder::Read(store).find("\"percentComplete\":70"), std::string::npos);

    // The leaderboard screen takes the focus until the dismiss line.
    m_Focus.clear();
    m_Platform->ShowLeaderboardUI();
    // No frames are needed: the bridge presents the screen and gives up the focus within the call.
    EXPECT_EQ(m_Focus, std::vector<bool>{false});
    // The dismiss line leads to the delegate's finish, which dismisses the controller and then
    // returns the focus, the two effects checked below.
    RunEvents("0.1 gamekit-dismiss\n1 terminate\n");
    EXPECT_EQ(m_Focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_Root.GetPresentedViewController(), nullptr);
}
} // namespace GameCenterPlatformScenarioTests
