// Game Center over the real loop, in a child process (the engine boots once per process): a bundle
// written by the data writer with a camera and a behaviour of the test's own assembly, booted by
// the application controller on the scripted clock with a GameKit store the test writes (PNG
// photos from the project's writer) and an event file. The behaviour signs in through the managed
// platform, then in turn loads its achievements, reports progress, loads a board, loads its
// friends and shows the leaderboard screen; each answer starts the next request.
#include "Classes/BundleBootTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/gamecenter/GameCenterPlatform.h"
#include "Managed/EngineApi/gamecenter/SocialPlatformsData.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIViewController.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Managed::GameCenterSession
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::SocialPlatforms;
using Managed::VorunEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

// What the behaviour saw, in order.
std::vector<std::string> g_Seen;

// A null managed string is recorded as "null", so a missing name shows up in the list of seen
// lines instead of being converted.
std::string Utf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "null"; }
// The length passed is the count of UTF-8 bytes without the terminator, so the text must be
// null-terminated.
TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Reads the size from the native texture behind the managed object, which proves that the photo
// was decoded and not merely that a managed image exists. The ::Texture2D in the cast is the
// engine's class; the parameter is the managed one of the same name.
std::string SizeOf(Texture2D* image)
{
    const auto* texture =
        static_cast<const ::Texture2D*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(image)));
    if (texture == nullptr)
        return "no texture";
    return std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight());
}

// Declared ahead because the callback helper takes a SocialTour pointer and the class's own
// methods use that helper.
struct SocialTour;

// `new Action<T>(this.Method)`, the argument's class given.
template <auto F> System::Action_1* Callback(SocialTour* target, TorvicClass* argument)
{
    // The open Action_1 is inflated with one argument class to get the concrete delegate type, for
    // example bool for the success answers.
    auto* callback = reinterpret_cast<System::Delegate*>(
        torvic_object_new(torvic_class_inflate(TorvicClassOf<System::Action_1>(), &argument, 1)));
    // The delegate is filled in by hand: target and method are written straight into the fields,
    // and both must be set before the delegate is handed to the platform.
    callback->m_target = reinterpret_cast<System::Object*>(target);
    callback->method = TorvicMethodOf<F>();
    return static_cast<System::Action_1*>(callback);
}

// The requests form one chain: Start leads to OnSignedIn, OnAchievements, OnProgress, OnScores and
// OnFriends in turn. A request that gets no answer therefore stops the chain, and the last line
// seen tells where. m_Platform is set in Start and m_Board in OnProgress, each before the
// callbacks that read it can run.
struct SocialTour : MonoBehaviour
{
    GameCenterPlatform* m_Platform;
    Leaderboard* m_Board;

    void Start()
    {
        // The class is initialised before its first object is made. No constructor call follows,
        // so the platform is used as torvic_object_new leaves it.
        torvic_class_init(TorvicClassOf<GameCenterPlatform>());
        m_Platform = reinterpret_cast<GameCenterPlatform*>(torvic_object_new(TorvicClassOf<GameCenterPlatform>()));
        g_Seen.push_back("authenticate");
        // The cast picks the Authenticate overload whose callback takes one argument. The call
        // goes through the interface, and null is passed for the player.
        TorvicCallVirtual<static_cast<void (ISocialBackend::*)(ILocalPlayer*, System::Action_1*)>(
            &ISocialBackend::Authenticate)>(reinterpret_cast<ISocialBackend*>(m_Platform), nullptr,
                                            Callback<&SocialTour::OnSignedIn>(this, TorvicClassOf<bool>()));
    }
    // Focus changes go into the same list as the answers, so the final comparison also checks when
    // they arrive relative to each request.
    void OnApplicationFocus(bool focused) { g_Seen.push_back(std::string("focus ") + (focused ? "true" : "false")); }
    void OnSignedIn(bool success)
    {
        // The callback carries a success flag alone, so the name, ID and photo are read back from
        // the platform's local user. The photo's size belongs to the expected line, so the image
        // has to be there by the time this answer arrives.
        auto* user = reinterpret_cast<LocalUser*>(m_Platform->get_localUser());
        g_Seen.push_back(std::string("signed in ") + (success ? "true" : "false") + ": " + Utf8(user->m_UserName) +
                         " " + Utf8(user->m_ID) + " " + SizeOf(user->m_Image));
        // The delegate's argument class is Object, while OnAchievements takes the array itself: it
        // receives the reference and views it as an array.
        m_Platform->LoadAchievements(Callback<&SocialTour::OnAchievements>(this, TorvicClassOf<System::Object>()));
    }
    void OnAchievements(TorvicArrayOf<System::Object*>* achievements)
    {
        std::string line = "achievements";
        for (int32_t i = 0; i < TorvicArrayLength(achievements); ++i)
        {
            auto* achievement = reinterpret_cast<Achievement*>(TorvicArrayAt(achievements, i));
            // std::to_string prints a double with six decimals, so the stored 60 appears as
            // "60.000000". The date is recorded in ticks to keep it exact.
            line += " " + Utf8(achievement->m_Id) + " " + std::to_string(achievement->m_PercentCompleted) + " " +
                    std::to_string(achievement->m_LastReportedDate.get_Ticks());
        }
        g_Seen.push_back(line);
        // Reports 70 over the stored 60. The achievements line has already been recorded, so it
        // still shows 60; the new value is looked for in the store file after the run.
        m_Platform->ReportProgress(Text("a"), 70.0, Callback<&SocialTour::OnProgress>(this, TorvicClassOf<bool>()));
    }
    void OnProgress(bool success)
    {
        g_Seen.push_back(std::string("progress ") + (success ? "true" : "false"));
        // The board is kept in a field because the answer is a success flag alone: the scores,
        // title and range are filled into this same object, and OnScores reads them from there.
        m_Board = reinterpret_cast<Leaderboard*>(m_Platform->CreateLeaderboard());
        // The ID must equal the identifier of the leaderboard in the store, "all".
        m_Board->set_id(Text("all"));
        Range range;
        range.Construct(1, 10);
        m_Board->set_range(range);
        m_Platform->LoadScores(reinterpret_cast<IScoreBoard*>(m_Board),
                               Callback<&SocialTour::OnScores>(this, TorvicClassOf<bool>()));
    }
    void OnScores(bool success)
    {
        std::string line = std::string("scores ") + (success ? "true" : "false") + ":";
        for (int32_t i = 0; i < TorvicArrayLength(m_Board->m_Scores); ++i)
        {
            auto* score = reinterpret_cast<Score*>(TorvicArrayAt(m_Board->m_Scores, i));
            // The two stored values lie on either side of the 32-bit limit: 4294967296 is 2^32 and
            // 4294967295 is one less. Cut to 32 bits, the leading score would read 0, so the
            // expected line holds just when values stay 64 bits wide.
            line += " " + std::to_string(score->m_Rank) + "=" + Utf8(score->m_UserID) + ":" +
                    std::to_string(score->m_Value);
        }
        auto* local = reinterpret_cast<Score*>(m_Board->m_LocalUserScore);
        // A board without a score of the local player gives "none". Here G:1 is second on the
        // board, so its 4294967295 is expected.
        line += "; local " + (local != nullptr ? std::to_string(local->m_Value) : std::string("none")) + "; max " +
                std::to_string(m_Board->m_MaxRange) + "; title " + Utf8(m_Board->m_Title);
        g_Seen.push_back(line);
        m_Platform->LoadFriends(m_Platform->get_localUser(),
                                Callback<&SocialTour::OnFriends>(this, TorvicClassOf<bool>()));
    }
    void OnFriends(bool success)
    {
        // As with the scores, the result is read from the object the request was made for: the
        // friends are taken from the local user.
        auto* user = reinterpret_cast<LocalUser*>(m_Platform->get_localUser());
        std::string line = std::string("friends ") + (success ? "true" : "false") + ":";
        for (int32_t i = 0; i < TorvicArrayLength(user->m_Friends); ++i)
        {
            auto* friendProfile = reinterpret_cast<UserProfile*>(TorvicArrayAt(user->m_Friends, i));
            line += " " + Utf8(friendProfile->m_UserName) + " " + SizeOf(friendProfile->m_Image);
        }
        g_Seen.push_back(line);
        // Recorded before the call, so that the focus loss caused by the screen comes after this
        // line in the list.
        g_Seen.push_back("leaderboard screen");
        m_Platform->ShowLeaderboardUI();
    }
};

// Assembly, namespace and class name must match the MonoScript entry in the project text, since
// that is how the scene's behaviour finds this class.
TORVIC_CLASS("GameCenterSessionTests.dll", SocialTour, MonoBehaviour, "Game", "SocialTour", kTorvicTypePublic)
{
    // Both fields are marked as not serialized; the behaviour's entry in the scene holds no values
    // for them.
    Field("m_Platform", &SocialTour::m_Platform, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Board", &SocialTour::m_Board, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    // Start and OnApplicationFocus are engine messages, found by these names. The other methods
    // are the targets of the delegates.
    Method<&SocialTour::Start>("Start", kTorvicMethodPrivate);
    Method<&SocialTour::OnApplicationFocus>("OnApplicationFocus", kTorvicMethodPrivate);
    Method<&SocialTour::OnSignedIn>("OnSignedIn", kTorvicMethodPrivate);
    Method<&SocialTour::OnAchievements>("OnAchievements", kTorvicMethodPrivate);
    Method<&SocialTour::OnProgress>("OnProgress", kTorvicMethodPrivate);
    Method<&SocialTour::OnScores>("OnScores", kTorvicMethodPrivate);
    Method<&SocialTour::OnFriends>("OnFriends", kTorvicMethodPrivate);
}
} // namespace Managed::GameCenterSession

namespace
{
using Managed::GameCenterSession::g_Seen;

// The scene's behaviour (4) reaches its class through the script asset (5) in
// sharedassets0.assets, which names the test's assembly. That assembly must also stand in
// m_AssemblyNames, whose entries pair by position with m_AssemblyTypes. With the splash screen
// off, the first scene is loaded directly, and the sign-in does not wait behind a splash.
constexpr const char* kProject = R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "MonoManager", "fields": {
      "m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll", "VorunEngine.GameCenterModule.dll",
                        "GameCenterSessionTests.dll"],
      "m_AssemblyTypes": [0, 2, 2, 0]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Social.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}, {"component": {"ref": 4}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1}},
      {"class": "MonoBehaviour", "id": 4, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 5}}}
    ],
    "assets": [
      {"class": "MonoScript", "id": 5, "fields": {"m_Name": "SocialTour", "m_ClassName": "SocialTour",
        "m_Namespace": "Game", "m_AssemblyName": "GameCenterSessionTests.dll"}}
    ]
  }]
})json";

// Achievement "a" was last reported at 2023-11-14 22:13:20 UTC (1700000000 s after 1970).
constexpr const char* kStore = R"json({
  "localPlayer": {"alias": "Ada", "playerID": "G:1", "authenticated": false, "photo": "ada.png"},
  "players": [{"alias": "Bo", "playerID": "G:2", "photo": "bo.png"},
              {"alias": "Cy", "playerID": "G:3", "photo": "cy.png"},
              {"alias": "Di", "playerID": "G:4", "photo": "di.png"}],
  "friends": ["G:2", "G:3", "G:4"],
  "achievements": [{"identifier": "a", "percentComplete": 60, "lastReportedDate": 1700000000}],
  "leaderboards": [{"identifier": "all", "title": "Best", "scores": [
    {"playerID": "G:2", "value": 4294967296, "date": 100, "formattedValue": "4294967296"},
    {"playerID": "G:1", "value": 4294967295, "date": 200, "formattedValue": "4294967295"}]}]
})json";

// The sign-in answer comes half a second in; the leaderboard screen is shown well before the
// dismiss line.
constexpr const char* kEvents = "0.5 gamekit-sign-in\n"
                                "2.0 gamekit-dismiss\n";

// 1970-01-01 in 100-nanosecond ticks since 0001-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000;

// The stream is a temporary that closes at the end of the statement, so the photo is complete on
// disk when the function returns.
void WritePhoto(const std::filesystem::path& path, uint32_t width, uint32_t height)
{
    const std::vector<uint8_t> png = WriteTestPng(width, height, MakeTestPattern(width, height, 4), 6);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// A file that cannot be opened gives an empty string, which then fails the search for the reported
// progress.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Problems are collected rather than ending the run at the first one, so a failure reports
// everything that went wrong together.
void RunGameCenterSession()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, kProject);
    const std::filesystem::path store = folder / "store.json";
    std::ofstream(store, std::ios::binary) << kStore;
    // No two photos share a size and none is square, so a photo given to the wrong player or a
    // swapped width and height changes an expected line.
    WritePhoto(folder / "ada.png", 40, 24);
    WritePhoto(folder / "bo.png", 8, 6);
    WritePhoto(folder / "cy.png", 10, 12);
    WritePhoto(folder / "di.png", 16, 4);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    std::vector<std::string> problems;
    std::vector<ShellEvent> events;
    std::string error;
    if (!ParseShellEvents(kEvents, events, error))
        problems.push_back("the event file does not parse: " + error);
    // The 90 frames must reach past the dismiss line at 2.0 s, because the last expected entry is
    // the focus that returns after it.
    const BundleFramesRun run = RunBundleFramesOnGLES(
        bundle, frames.string(), 90,
        [&](VorunAppController&)
        {
            // The expected answers come from this store, so its path has to be set before the
            // behaviour signs in.
            SetGameKitStorePath(store.string());
            // Between the screen's showing and the dismiss line the screen is up and the focus gone.
            UIApplication::Shared()->MainRunLoop().PerformAfterDelay(
                1.5,
                [&]
                {
                    // The screen counts as shown when the key window's root controller presents
                    // another controller; a missing link anywhere in that path is reported as no
                    // screen.
                    UIWindow* window = UIWindow::KeyWindowOf(UIScreen::MainScreen());
                    if (window == nullptr || window->GetRootViewController() == nullptr ||
                        window->GetRootViewController()->GetPresentedViewController() == nullptr)
                        problems.push_back("at 1.5 s no screen is shown");
                    if (g_Seen.empty() || g_Seen.back() != "focus false")
                        problems.push_back("at 1.5 s the focus is back before the dismiss line");
                });
        },
        events);
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");

    // The stored Unix seconds become ticks: 1700000000 * 10000000 + 621355968000000000 =
    // 638355968000000000. The cast to 64 bits comes before the multiplication, whose product does
    // not fit in 32 bits.
    const std::string dated = std::to_string(kUnixEpochTicks + int64_t(1700000000) * 10000000);
    // The launch's focus, the sign-in screen's, the answer on a later frame, each request after
    // the answer before it, and the leaderboard screen's focus until the dismiss line.
    const std::vector<std::string> expected = {
        "authenticate",
        "focus true",
        "focus false",
        "focus true",
        "signed in true: Ada G:1 40x24",
        "achievements a 60.000000 " + dated,
        "progress true",
        "scores true: 1=G:2:4294967296 2=G:1:4294967295; local 4294967295; max 2; title Best",
        "friends true: Bo 8x6 Cy 10x12 Di 16x4",
        "leaderboard screen",
        "focus false",
        "focus true",
    };
    if (g_Seen != expected)
    {
        std::string seen;
        for (const std::string& line : g_Seen)
            seen += "\n  " + line;
        problems.push_back("the behaviour saw:" + seen);
    }
    // The text written at the start has 60 and a space after the colon, so this match can come
    // only from a store that was written again with the new progress.
    if (ReadText(store).find("\"percentComplete\":70") == std::string::npos)
        problems.push_back("the store does not hold the progress 70: " + ReadText(store));
    ReportProblemsAndExit(problems, "game center session checked");
}

TEST(VorunGameCenterSession, SignInAchievementsProgressBoardFriendsAndTheLeaderboardScreen)
{
    // The threadsafe style starts the test binary anew for the child, so the engine boots in a
    // fresh process and g_Seen starts empty.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both the exit status 0 and the closing line on the error stream are required.
    EXPECT_EXIT(RunGameCenterSession(), testing::ExitedWithCode(0), "game center session checked\n$");
}
} // namespace
