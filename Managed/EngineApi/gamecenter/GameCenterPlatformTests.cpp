// The managed Game Center platform as the application and the native bridge call it, over a
// recording native side: authentication checks, what reaches the bridge, the caches the
// deliveries fill, the records' conversions and the leaderboard proxy.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/gamecenter/GameCenterPlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Managed::GameCenterPlatformTests
{
// Shared log of what the application's callbacks heard, one string per call. Comparing the whole
// vector therefore checks the number and the order of calls as well as their arguments. Tests that
// make several passes clear it themselves between passes.
std::vector<std::string> g_Heard;

// A null managed string becomes the word "null", so a missing text can be told from an empty one
// in the logs.
std::string Text(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "null"; }

// The application's callbacks: each call is written down.
struct Listener : System::Object
{
    void OnFlag(bool success) { g_Heard.push_back(std::string("flag ") + (success ? "true" : "false")); }
    void OnAuthenticated(bool success, TorvicString* error)
    {
        // The space after the flag separates it from the error text. Success with a null error
        // reads "auth true null".
        g_Heard.push_back(std::string("auth ") + (success ? "true " : "false ") + Text(error));
    }
    void OnArray(System::Array* items)
    {
        // Records the length and not the elements. A null array gives "array null", which keeps it
        // apart from the "array 0" that refused requests are expected to deliver.
        g_Heard.push_back("array " + (items != nullptr ? std::to_string(items->get_Length()) : std::string("null")));
    }
};

// Describes Listener to the managed runtime. The handlers named here are the ones Bound is
// instantiated with, so a new kind of callback needs its handler added in both places.
TORVIC_CLASS("GameCenterPlatformTests.dll", Listener, System::Object, "GameCenterPlatformTests", "Listener",
             kTorvicTypePublic)
{
    Method<&Listener::OnFlag>("OnFlag");
    Method<&Listener::OnAuthenticated>("OnAuthenticated");
    Method<&Listener::OnArray>("OnArray");
}
} // namespace Managed::GameCenterPlatformTests

namespace
{
using namespace Managed::VorunEngine::SocialPlatforms;
using namespace Managed::VorunEngine::SocialPlatforms::GameCenter;
using namespace CoreModuleValueTests;
using Managed::GameCenterPlatformTests::g_Heard;
using Managed::GameCenterPlatformTests::Listener;
using Managed::GameCenterPlatformTests::Text;
namespace System = Managed::System;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// The recording native side.
std::vector<std::string> g_Native;
// The answer of the fake GetAuthenticated. Flipping it is not enough to change the signed-in state
// within a test: a local user that was already filled is not filled again, so the tests also set
// s_LocalUser to null.
bool g_Authenticated = false;
// Source of the fake proxy handles. It is incremented before use, so the first load gets handle 1
// and 0 is left to mean no handle.
int g_NextHandle = 0;
// One answer for every handle. Which proxy was asked has to be read from the handle number written
// to g_Native.
bool g_Loading = false;

// The length comes from strlen, so the argument must be a non-null, zero-terminated string.
TorvicString* NewText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
// Reduces a callback to whether it was given, because an object's address differs from run to run
// and could not stand in an expected string.
std::string Name(System::Object* callback) { return callback != nullptr ? "cb" : "null"; }

// Builds a delegate by hand from a target object and a method, with no constructor call. The
// target is a new Listener each time, so Method must be a member of Listener. Separate listeners
// do no harm, since they hold no state and all write to g_Heard.
template <auto Method> System::Delegate* Bound(TorvicClass* delegateClass)
{
    auto* callback = reinterpret_cast<System::Delegate*>(torvic_object_new(delegateClass));
    callback->m_target = reinterpret_cast<System::Object*>(torvic_object_new(TorvicClassOf<Listener>()));
    callback->method = TorvicMethodOf<Method>();
    return callback;
}
// Action_1 is generic and has to be closed over its argument type first. The argument given here
// must agree with the parameter of the bound handler, which is bool for OnFlag.
System::Action_1* FlagCallback()
{
    TorvicClass* argument = TorvicClassOf<bool>();
    return static_cast<System::Action_1*>(
        Bound<&Listener::OnFlag>(torvic_class_inflate(TorvicClassOf<System::Action_1>(), &argument, 1)));
}
// Closed over Object instead of one array type, so the same helper serves descriptions,
// achievements, scores and users. OnArray needs no more than the common Array base to read the
// length.
System::Action_1* ArrayCallback()
{
    TorvicClass* argument = TorvicClassOf<System::Object>();
    return static_cast<System::Action_1*>(
        Bound<&Listener::OnArray>(torvic_class_inflate(TorvicClassOf<System::Action_1>(), &argument, 1)));
}
// The type arguments stand in the order of OnAuthenticated's parameters, the flag first and then
// the error text.
System::Action_2* AuthenticateCallback()
{
    TorvicClass* arguments[] = {TorvicClassOf<bool>(), TorvicClassOf<System::String>()};
    return static_cast<System::Action_2*>(
        Bound<&Listener::OnAuthenticated>(torvic_class_inflate(TorvicClassOf<System::Action_2>(), arguments, 2)));
}
// The bridge's delivery wrappers take their callback as a plain Object, while the helpers here
// return typed delegates.
System::Object* AsObject(void* value) { return reinterpret_cast<System::Object*>(value); }

// Pairs each internal call's name with a lambda that captures nothing. The unary plus turns the
// lambda into a function pointer, without which the cast to const void* would not compile. That
// cast also drops the signature, so the compiler cannot notice a parameter list that differs from
// the one the managed side calls with; both have to be changed together.
void RegisterNativeSide()
{
// Joined to the following literal by the compiler to form the full name. The names are the
// bridge's and can differ from the C++ declarations: Internal_LoadFriends is registered as
// "LoadFriends" and Internal_ResetAllAchievements as "ResetAllAchievements".
#define GC "VorunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define LB "VorunEngine.SocialPlatforms.GameCenter.GcLeaderboard::"
    // The log entry lets the tests read the platform's messages from g_LoggedEntries. The texture
    // entry reports success without creating anything, so Texture2D objects can be made with no
    // graphics side.
    AddTestInternalCalls({
        {"VorunEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&RecordLogEntry)},
        {"VorunEngine.Texture2D::Internal_CreateImpl",
         reinterpret_cast<const void*>(+[](void*, int32_t, int32_t, int32_t, bool, bool, void*) { return true; })},
        {GC "Authenticate", reinterpret_cast<const void*>(+[] { g_Native.push_back("Authenticate"); })},
        {GC "GetAuthenticated", reinterpret_cast<const void*>(+[] { return g_Authenticated; })},
        {GC "Internal_UserName", reinterpret_cast<const void*>(+[] { return NewText("Ada"); })},
        {GC "Internal_UserID", reinterpret_cast<const void*>(+[] { return NewText("G:1"); })},
        {GC "GetIsUnderage", reinterpret_cast<const void*>(+[] { return true; })},
        {GC "GetUserImage", reinterpret_cast<const void*>(+[]() -> void* { return nullptr; })},
        {GC "LoadFriends",
         reinterpret_cast<const void*>(+[](System::Object* c) { g_Native.push_back("LoadFriends " + Name(c)); })},
        {GC "InternalLoadAchievementDescriptions", reinterpret_cast<const void*>(+[](System::Object* c) {
             g_Native.push_back("LoadAchievementDescriptions " + Name(c));
         })},
        {GC "InternalLoadAchievements",
         reinterpret_cast<const void*>(+[](System::Object* c) { g_Native.push_back("LoadAchievements " + Name(c)); })},
        {GC "InternalReportProgress", reinterpret_cast<const void*>(+[](TorvicString* id, double p, System::Object* c) {
             // The progress is cut to a whole number to keep the text short, so 70.0 is written as
             // "70" and 62.5 would be written as "62".
             g_Native.push_back("ReportProgress " + Text(id) + " " + std::to_string(static_cast<int>(p)) + " " +
                                Name(c));
         })},
        {GC "InternalReportScore",
         reinterpret_cast<const void*>(+[](int64_t score, TorvicString* id, System::Object* c) {
             g_Native.push_back("ReportScore " + std::to_string(score) + " " + Text(id) + " " + Name(c));
         })},
        {GC "InternalLoadScores", reinterpret_cast<const void*>(+[](TorvicString* id, System::Object* c) {
             g_Native.push_back("LoadScores " + Text(id) + " " + Name(c));
         })},
        {GC "Internal_ShowAchievementsUI",
         reinterpret_cast<const void*>(+[] { g_Native.push_back("ShowAchievementsUI"); })},
        {GC "Internal_ShowLeaderboardUI",
         reinterpret_cast<const void*>(+[] { g_Native.push_back("ShowLeaderboardUI"); })},
        {GC "Internal_LoadUsers",
         reinterpret_cast<const void*>(+[](TorvicArrayOf<TorvicString*>* ids, System::Object* c) {
             // Records how many identifiers arrived, not which ones.
             g_Native.push_back("LoadUsers " + std::to_string(TorvicArrayLength(ids)) + " " + Name(c));
         })},
        {GC "ResetAllAchievements", reinterpret_cast<const void*>(+[] { g_Native.push_back("ResetAllAchievements"); })},
        {GC "ShowDefaultAchievementBanner", reinterpret_cast<const void*>(+[](bool show) {
             g_Native.push_back(std::string("ShowDefaultAchievementBanner ") + (show ? "true" : "false"));
         })},
        {GC "ShowSpecificLeaderboardUI", reinterpret_cast<const void*>(+[](TorvicString* id, int32_t scope) {
             // The scope crosses the bridge as a plain integer, so TimeScope::Week appears as 1.
             g_Native.push_back("ShowSpecificLeaderboardUI " + Text(id) + " " + std::to_string(scope));
         })},
        {LB "GcLeaderboard_LoadScores",
         reinterpret_cast<const void*>(
             +[](System::Object*, TorvicString* id, int32_t from, int32_t count, TorvicArrayOf<TorvicString*>* ids,
                 int32_t playerScope, int32_t timeScope, System::Object* c) -> void*
             {
                 // The fields are the board id, first rank, count, filter length or "null", player
                 // scope, time scope and callback. A null filter is written differently from an
                 // empty one because the platform is expected to send null for an empty filter.
                 g_Native.push_back(
                     "GcLeaderboard_LoadScores " + Text(id) + " " + std::to_string(from) + " " + std::to_string(count) +
                     " " + (ids != nullptr ? std::to_string(TorvicArrayLength(ids)) : std::string("null")) + " " +
                     std::to_string(playerScope) + " " + std::to_string(timeScope) + " " + Name(c));
                 // The handle is just a small number in a pointer's type. It is passed back and
                 // printed, and must not be dereferenced.
                 return reinterpret_cast<void*>(static_cast<intptr_t>(++g_NextHandle));
             })},
        {LB "GcLeaderboard_Loading",
         reinterpret_cast<const void*>(+[](void* handle)
                                       {
                                           // Writes the handle, so a test can tell which of
                                           // several proxies was asked.
                                           g_Native.push_back("GcLeaderboard_Loading " +
                                                              std::to_string(reinterpret_cast<intptr_t>(handle)));
                                           return g_Loading;
                                       })},
        {LB "GcLeaderboard_Dispose", reinterpret_cast<const void*>(+[](void* handle) {
             // Writes the handle even when it is 0, which is how a repeated Dispose shows up in
             // the log.
             g_Native.push_back("GcLeaderboard_Dispose " + std::to_string(reinterpret_cast<intptr_t>(handle)));
         })},
    });
#undef GC
#undef LB
}

// Gives each test a running runtime, the recording native side and one platform object. The
// platform's own state is static and outlives a test, so the set-up has to deal with it too, not
// just with the object.
class GameCenterPlatformTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Has to come first: the steps below look up classes and create objects in this runtime.
        EnsureTestScriptingRuntime();
        RegisterNativeSide();
        torvic_class_init(TorvicClassOf<GameCenterPlatform>());
        // Run by hand before every test, because the static fields persist in the process.
        // BoardLoadsGoThroughTheirProxy, for one, expects exactly two entries in s_Leaderboards,
        // which holds only if the list starts empty.
        GameCenterPlatform::StaticConstruct();
        // The logs are cleared after the static construction, so nothing written during set-up can
        // reach a test's expectations.
        g_Heard.clear();
        g_Native.clear();
        g_LoggedEntries.clear();
        g_Authenticated = false;
        g_Loading = false;
        // Restarts the handles, which lets the tests write 1 for the first proxy whatever order
        // they run in.
        g_NextHandle = 0;
        // Construct is not called on the new object; its body is empty, so nothing is left out.
        m_Platform = reinterpret_cast<GameCenterPlatform*>(torvic_object_new(TorvicClassOf<GameCenterPlatform>()));
    }
    // Views the platform through the interface, for calls that should go through the runtime's
    // dispatch and not straight to the C++ method.
    ISocialBackend* Backend() { return reinterpret_cast<ISocialBackend*>(m_Platform); }
    // isFriend is an int32, as in the bridge's record, so that a test can pass values other than 0
    // and 1. The image is left null.
    static GcUserProfileData Profile(const char* name, const char* id, int32_t isFriend)
    {
        return GcUserProfileData{NewText(name), NewText(id), isFriend, nullptr};
    }

    GameCenterPlatform* m_Platform = nullptr;
};

// Compared with the whole logged entry, so the number in front is part of the expectation as well
// as the wording.
const char kAuthenticateFirst[] = "3 You need to authenticate the local user before accessing Game Center.";

// Every verified request, signed out and signed in: signed out it answers at once through the
// callback (also a null one, which is skipped) with one reminder; signed in it reaches the bridge.
TEST_F(GameCenterPlatformTest, RequestsAnswerAtOnceUntilAuthenticatedThenReachTheBridge)
{
    // A null signedOut marks the two UI requests, which take no callback and so have nothing to
    // answer through. The score 4294967296 is 2 to the power 32: cut to 32 bits anywhere on its
    // way it would arrive as 0.
    const struct
    {
        const char* name;
        std::function<void(GameCenterPlatform*, bool withCallback)> request;
        const char* signedOut; // what the callback hears
        const char* signedIn;  // what reaches the bridge
    } cases[] = {
        {"LoadFriends", [](GameCenterPlatform* p, bool cb) { p->LoadFriends(nullptr, cb ? FlagCallback() : nullptr); },
         "flag false", "LoadFriends cb"},
        {"LoadAchievementDescriptions",
         [](GameCenterPlatform* p, bool cb) { p->LoadAchievementDescriptions(cb ? ArrayCallback() : nullptr); },
         "array 0", "LoadAchievementDescriptions cb"},
        {"LoadAchievements",
         [](GameCenterPlatform* p, bool cb) { p->LoadAchievements(cb ? ArrayCallback() : nullptr); }, "array 0",
         "LoadAchievements cb"},
        {"ReportProgress",
         [](GameCenterPlatform* p, bool cb) { p->ReportProgress(NewText("a"), 70.0, cb ? FlagCallback() : nullptr); },
         "flag false", "ReportProgress a 70 cb"},
        {"ReportScore",
         [](GameCenterPlatform* p, bool cb)
         { p->ReportScore(4294967296, NewText("b"), cb ? FlagCallback() : nullptr); },
         "flag false", "ReportScore 4294967296 b cb"},
        {"LoadScores",
         [](GameCenterPlatform* p, bool cb) { p->LoadScores(NewText("b"), cb ? ArrayCallback() : nullptr); }, "array 0",
         "LoadScores b cb"},
        {"LoadUsers",
         [](GameCenterPlatform* p, bool cb)
         { p->LoadUsers(TorvicNewArrayOf<TorvicString*>(2), cb ? ArrayCallback() : nullptr); },
         "array 0", "LoadUsers 2 cb"},
        {"ShowAchievementsUI", [](GameCenterPlatform* p, bool) { p->ShowAchievementsUI(); }, nullptr,
         "ShowAchievementsUI"},
        {"ShowLeaderboardUI", [](GameCenterPlatform* p, bool) { p->ShowLeaderboardUI(); }, nullptr,
         "ShowLeaderboardUI"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (bool withCallback : {true, false})
        {
            g_Authenticated = false;
            // A local user filled during the previous case's signed-in pass could still count as
            // authenticated, so it is dropped together with the flag.
            GameCenterPlatform::s_LocalUser = nullptr;
            g_Heard.clear();
            g_Native.clear();
            g_LoggedEntries.clear();
            c.request(m_Platform, withCallback);
            // The fake GetAuthenticated writes nothing to g_Native, so the authentication check
            // itself does not disturb this expectation.
            EXPECT_TRUE(g_Native.empty());
            EXPECT_EQ(g_LoggedEntries, std::vector<std::string>{kAuthenticateFirst});
            // Nothing is heard either when the callback is null or when the request has no
            // callback to take.
            const bool answers = withCallback && c.signedOut != nullptr;
            EXPECT_EQ(g_Heard, answers ? std::vector<std::string>{c.signedOut} : std::vector<std::string>{});
        }
        g_Authenticated = true;
        // Drops the user made while signed out, so the next request starts from the new flag.
        GameCenterPlatform::s_LocalUser = nullptr;
        g_Heard.clear();
        g_Native.clear();
        g_LoggedEntries.clear();
        c.request(m_Platform, true);
        EXPECT_EQ(g_Native, std::vector<std::string>{c.signedIn});
        // A signed-in request only passes the callback on. The answer comes later, through one of
        // the delivery wrappers, which this test does not call.
        EXPECT_TRUE(g_Heard.empty());
        EXPECT_TRUE(g_LoggedEntries.empty());
    }
}

// SetUp leaves g_Authenticated false, so these static calls run signed out, and still each one is
// recorded by the bridge.
TEST_F(GameCenterPlatformTest, UnverifiedCallsReachTheBridgeRegardless)
{
    GameCenterPlatform::ShowLeaderboardUI(NewText("weekly"), TimeScope::Week);
    GameCenterPlatform::ShowDefaultAchievementCompletionBanner(true);
    GameCenterPlatform::ResetAllAchievements(FlagCallback());
    EXPECT_EQ(g_Native, (std::vector<std::string>{"ShowSpecificLeaderboardUI weekly 1",
                                                  "ShowDefaultAchievementBanner true", "ResetAllAchievements"}));
    // The reset callback stays stored for every result.
    GameCenterPlatform::TriggerResetAchievementCallback(1);
    // A second result is heard as well. This differs from the authentication callback, which is
    // cleared by its first result.
    GameCenterPlatform::TriggerResetAchievementCallback(0);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag true", "flag false"}));
    // No reminder is logged either, which shows that these calls skip the authentication check and
    // do not merely ignore its outcome.
    EXPECT_TRUE(g_LoggedEntries.empty());
}

// A signed-in read of a default local user fills it from the bridge; a result arriving before
// the local user was ever read creates it instead of raising.
TEST_F(GameCenterPlatformTest, TheLocalUserIsFilledFromTheBridgeAndMadeWhenMissing)
{
    // Read while signed out, so the user keeps its default values and nothing is taken from the
    // bridge.
    auto* user = reinterpret_cast<LocalUser*>(m_Platform->get_localUser());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(Text(user->m_ID), kDefaultUserID);
    EXPECT_FALSE(user->m_Authenticated);
    EXPECT_EQ(TorvicArrayLength(user->m_Friends), 0);

    for (const char* path : {"AuthenticateCallbackWrapper", "TriggerFriendsCallbackWrapper"})
    {
        SCOPED_TRACE(path);
        // Removes the user made by the read above or by the previous pass, so that each delivery
        // has to create it.
        GameCenterPlatform::s_LocalUser = nullptr;
        g_Authenticated = true;
        if (std::string(path) == "AuthenticateCallbackWrapper")
        {
            // ThrownClass gives the name of the managed exception's class, and an empty string
            // when nothing was raised.
            EXPECT_EQ(ThrownClass([] { GameCenterPlatform::AuthenticateCallbackWrapper(1, nullptr); }), "");
            ASSERT_NE(GameCenterPlatform::s_LocalUser, nullptr);
            EXPECT_TRUE(GameCenterPlatform::s_LocalUser->m_Authenticated);
            EXPECT_EQ(Text(GameCenterPlatform::s_LocalUser->m_UserName), "Ada");
            EXPECT_EQ(Text(GameCenterPlatform::s_LocalUser->m_ID), "G:1");
            EXPECT_TRUE(GameCenterPlatform::s_LocalUser->m_Underage);
        }
        else
        {
            // The order matters: ClearFriends makes the array of one slot, and SetFriends then
            // writes to slot 0 of it.
            GameCenterPlatform::ClearFriends(1);
            GcUserProfileData friendData = Profile("Bo", "G:2", 1);
            GameCenterPlatform::SetFriends(friendData, 0);
            EXPECT_EQ(ThrownClass([] { GameCenterPlatform::TriggerFriendsCallbackWrapper(nullptr, 1); }), "");
            ASSERT_NE(GameCenterPlatform::s_LocalUser, nullptr);
            // Compares addresses: the local user holds the cached array itself and not a copy, so
            // a later write to a slot of that array shows through the user too.
            EXPECT_EQ(reinterpret_cast<void*>(GameCenterPlatform::s_LocalUser->m_Friends),
                      reinterpret_cast<void*>(GameCenterPlatform::s_Friends));
        }
    }
    // Once filled, reading it again asks nothing more.
    GameCenterPlatform::PopulateLocalUser();
    // The bridge would answer "Ada", and g_Authenticated is still true. If the next read filled
    // the user again, this name would be overwritten.
    GameCenterPlatform::s_LocalUser->SetUserName(NewText("kept"));
    m_Platform->get_localUser();
    EXPECT_EQ(Text(GameCenterPlatform::s_LocalUser->m_UserName), "kept");
}

// The one-flag form forwards the success flag; with a null callback the result is dropped
// without raising, and the stored callback is cleared either way.
TEST_F(GameCenterPlatformTest, AuthenticateWithAFlagCallbackForwardsOnlyTheFlag)
{
    // The third case has no callback: the success result must vanish quietly, yet the request
    // itself still has to reach the bridge.
    const struct
    {
        bool withCallback;
        int32_t result;
        std::vector<std::string> heard;
    } cases[] = {{true, 1, {"flag true"}}, {true, 0, {"flag false"}}, {false, 1, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.withCallback << " " << c.result);
        g_Heard.clear();
        g_Native.clear();
        // The cast picks one of two overloads that differ only in the callback's type; a bare
        // member pointer would be ambiguous. The user argument is null, and the request goes
        // through all the same.
        TorvicCallVirtual<static_cast<void (ISocialBackend::*)(ILocalPlayer*, System::Action_1*)>(
            &ISocialBackend::Authenticate)>(Backend(), nullptr, c.withCallback ? FlagCallback() : nullptr);
        // Reached while g_Authenticated is false. Signing in cannot require being signed in, so
        // this request has no such check.
        EXPECT_EQ(g_Native, std::vector<std::string>{"Authenticate"});
        // The field holds a two-argument callback, so the one-flag form has to store an adapter
        // and not the caller's delegate. That is why it is set even when the caller passed null.
        EXPECT_NE(GameCenterPlatform::s_AuthenticateCallback, nullptr);
        EXPECT_EQ(ThrownClass([&] { GameCenterPlatform::AuthenticateCallbackWrapper(c.result, NewText("e")); }), "");
        EXPECT_EQ(g_Heard, c.heard);
        EXPECT_EQ(GameCenterPlatform::s_AuthenticateCallback, nullptr);
    }
    // The two-argument form hears the error text, once.
    g_Heard.clear();
    m_Platform->Authenticate(nullptr, AuthenticateCallback());
    // The first result uses the callback up. The success that follows finds none stored, so a
    // single line is heard and it is the failure.
    GameCenterPlatform::AuthenticateCallbackWrapper(0, NewText("GameCenter is not supported"));
    GameCenterPlatform::AuthenticateCallbackWrapper(1, nullptr);
    EXPECT_EQ(g_Heard, std::vector<std::string>{"auth false GameCenter is not supported"});
}

// Friends and users have separate arrays but follow the same rules, so both go through the same
// steps.
TEST_F(GameCenterPlatformTest, ProfileCachesKeepAnArrayOfTheSameLengthAndLogOutOfRangeImages)
{
    using Clear = void (*)(int32_t);
    using Set = void (*)(GcUserProfileData&, int32_t);
    using SetImage = void (*)(Managed::VorunEngine::Texture2D*, int32_t);
    // Holds the address of each static field and not its current array, because a clear with
    // another length replaces the array.
    const struct
    {
        const char* name;
        Clear clear;
        Set set;
        SetImage setImage;
        TorvicArrayOf<UserProfile*>** cache;
    } cases[] = {
        {"friends", &GameCenterPlatform::ClearFriends, &GameCenterPlatform::SetFriends,
         &GameCenterPlatform::SetFriendImage, &GameCenterPlatform::s_Friends},
        {"users", &GameCenterPlatform::ClearUsers, &GameCenterPlatform::SetUser, &GameCenterPlatform::SetUserImage,
         &GameCenterPlatform::s_Users},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.clear(3);
        TorvicArrayOf<UserProfile*>* first = *c.cache;
        // A friend flag of 2 tells a comparison with 1 from a test for non-zero: the second would
        // make this profile a friend.
        GcUserProfileData data = Profile("Bo", "G:2", 2);
        for (int32_t i = 0; i < 3; ++i)
            c.set(data, i);
        // Despite the name, clearing to the current length empties nothing. A caller that then
        // sets fewer profiles than the length keeps the earlier ones in the remaining slots.
        c.clear(3);
        EXPECT_EQ(*c.cache, first) << "the same length keeps the array and its profiles";
        ASSERT_NE(TorvicArrayAt(first, 2), nullptr);
        EXPECT_EQ(Text(TorvicArrayAt(first, 2)->m_UserName), "Bo");
        EXPECT_FALSE(TorvicArrayAt(first, 2)->m_IsFriend) << "only 1 counts as a friend";
        EXPECT_EQ(TorvicArrayAt(first, 2)->m_State, ProfileState::Offline);

        g_LoggedEntries.clear();
        auto* texture = reinterpret_cast<Managed::VorunEngine::Texture2D*>(
            torvic_object_new(TorvicClassOf<Managed::VorunEngine::Texture2D>()));
        // The array has length 3, so its valid slots are 0 to 2. Index 5 lies well outside, and
        // the next line tries 3, the first index past the end.
        c.setImage(texture, 5);
        c.set(data, 3);
        EXPECT_EQ(g_LoggedEntries.size(), 3u) << "two lines for the image, one for the profile";
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(TorvicArrayAt(first, i)->m_Image, nullptr);
        // The same call with a valid index, to show that the image was refused above because of
        // its index.
        c.setImage(texture, 1);
        EXPECT_EQ(TorvicArrayAt(first, 1)->m_Image, texture);

        c.clear(2);
        EXPECT_NE(*c.cache, first);
        EXPECT_EQ(TorvicArrayLength(*c.cache), 2);
    }
    g_Heard.clear();
    // Both caches were left with length 2 by the loop's last step. The friends result of 0 has to
    // arrive as false.
    GameCenterPlatform::TriggerUsersCallbackWrapper(AsObject(ArrayCallback()));
    GameCenterPlatform::TriggerFriendsCallbackWrapper(AsObject(FlagCallback()), 0);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"array 2", "flag false"}));
}

TEST_F(GameCenterPlatformTest, AchievementDescriptionsFillTheirCacheAndReachTheCallbackOnce)
{
    // Makes slots 0 and 1. Only slot 1 is filled below.
    GameCenterPlatform::ClearAchievementDescriptions(2);
    // The values stand in the record's order: id, title, image, the texts for achieved and
    // unachieved, hidden flag, points.
    GcAchievementDescriptionData data{
        NewText("first"), NewText("Title"), nullptr, NewText("done"), NewText("not yet"), 1, 10};
    GameCenterPlatform::SetAchievementDescription(data, 1);
    // An index past the end raises here, unlike the profile setters, which log it and return. The
    // image setter below also logs, with a single line.
    EXPECT_EQ(ThrownClass([&] { GameCenterPlatform::SetAchievementDescription(data, 2); }), "IndexOutOfRangeException");
    g_LoggedEntries.clear();
    GameCenterPlatform::SetAchievementDescriptionImage(nullptr, 2);
    EXPECT_EQ(g_LoggedEntries.size(), 1u);
    AchievementDescription* description = TorvicArrayAt(GameCenterPlatform::s_AchievementDescriptions, 1);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(Text(description->m_Id), "first");
    EXPECT_EQ(Text(description->m_UnachievedDescription), "not yet");
    EXPECT_TRUE(description->m_Hidden);
    EXPECT_EQ(description->m_Points, 10);

    // The callback receives the whole cache, so the length is 2 although only slot 1 was set. A
    // receiver can therefore meet a slot that no record has filled.
    GameCenterPlatform::TriggerAchievementDescriptionCallback(AsObject(ArrayCallback()));
    GameCenterPlatform::TriggerAchievementDescriptionCallback(nullptr);
    EXPECT_EQ(g_Heard, std::vector<std::string>{"array 2"});
}

// The records' conversions: the 64-bit score from its halves (the low half unsigned), dates from
// 1970, flags from int32.
TEST_F(GameCenterPlatformTest, RecordsConvertToTheirSocialObjects)
{
    // A tick is 100 nanoseconds, counted from the start of year 1. The 719162 days up to 1970,
    // times 864000000000 ticks a day, give this number.
    constexpr int64_t kTicksAt1970 = 621355968000000000;
    // The value is the high half times 4294967296 plus the low half read as unsigned. Low -1 with
    // high 0 gives 4294967295; reading the low half as signed would give -1 instead. When both
    // halves are -1 all 64 bits are set, which is -1.
    const struct
    {
        int32_t low, high;
        int64_t value;
    } scores[] = {{0, 1, 4294967296}, {-1, 0, 4294967295}, {-1, -1, -1}, {5, 0, 5}};
    for (const auto& s : scores)
    {
        GcScoreData data{NewText("board"), s.low, s.high, 60, NewText("5 pts"), NewText("G:1"), 3};
        Score* score = data.ToScore();
        EXPECT_EQ(score->m_Value, s.value);
        // The record's date is in seconds: 60 seconds at 10000000 ticks each are 600000000 ticks
        // after 1970.
        EXPECT_EQ(score->m_Date.get_Ticks(), kTicksAt1970 + 600000000);
        EXPECT_EQ(Text(score->m_UserID), "G:1");
        EXPECT_EQ(score->m_Rank, 3);
    }
    GcAchievementData achievement{NewText("a"), 50.0, 1, 0, 0};
    Achievement* converted = achievement.ToAchievement();
    EXPECT_TRUE(converted->m_Completed);
    EXPECT_FALSE(converted->m_Hidden);
    // A record date of 0 means the start of 1970, not the zero DateTime that a newly made
    // achievement carries.
    EXPECT_EQ(converted->m_LastReportedDate.get_Ticks(), kTicksAt1970);

    // The score list's records arrive converted, in order.
    TorvicArrayOf<GcScoreData>* records = TorvicNewArrayOf<GcScoreData>(2);
    TorvicArrayAt(records, 1).m_ValueHigh = 1;
    TorvicArrayOf<GcAchievementData>* achievements = TorvicNewArrayOf<GcAchievementData>(0);
    GameCenterPlatform::ScoreLoaderCallbackWrapper(AsObject(ArrayCallback()), records);
    GameCenterPlatform::ScoreLoaderCallbackWrapper(nullptr, records);
    // Cleared so that the count below covers the achievement delivery alone.
    g_LoggedEntries.clear();
    // The empty result is still delivered, as "array 0", besides being logged.
    GameCenterPlatform::AchievementCallbackWrapper(AsObject(ArrayCallback()), achievements);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"array 2", "array 0"}));
    EXPECT_EQ(g_LoggedEntries.size(), 1u) << "an empty result is noted";
}

TEST_F(GameCenterPlatformTest, NewSocialObjectsHaveTheirDefaults)
{
    auto* board = reinterpret_cast<Leaderboard*>(m_Platform->CreateLeaderboard());
    // These two defaults are what a load sends when the application has set no range, as the first
    // request in BoardLoadsGoThroughTheirProxy shows with "1 10".
    EXPECT_EQ(board->m_Range.from, 1);
    EXPECT_EQ(board->m_Range.count, 10);
    EXPECT_EQ(board->m_UserScope, PlayerScope::Global);
    EXPECT_EQ(board->m_TimeScope, TimeScope::AllTime);
    EXPECT_EQ(TorvicArrayLength(board->m_Scores), 0);
    EXPECT_EQ(TorvicArrayLength(board->m_UserIDs), 0);
    // A new board already has a local score object, with rank -1, so reading it before a load does
    // not give null.
    auto* local = reinterpret_cast<Score*>(board->m_LocalUserScore);
    EXPECT_EQ(local->m_Rank, -1);
    EXPECT_EQ(Text(local->m_UserID), kDefaultUserID);
    // The current time cannot be written as a fixed number, so the check is merely that a date was
    // set. The new achievement below keeps zero ticks instead.
    EXPECT_GT(local->m_Date.get_Ticks(), 0) << "dated now";

    auto* achievement = NewSocialObject<Achievement>(NewText("a"), 50.0);
    EXPECT_FALSE(achievement->m_Completed);
    EXPECT_FALSE(achievement->m_Hidden);
    EXPECT_EQ(achievement->m_LastReportedDate.get_Ticks(), 0);
    EXPECT_NE(m_Platform->CreateAchievement(), nullptr);
}

// Each text through the object's virtual ToString, as a script's string concatenation calls it.
std::string TextOf(void* object)
{
    return Text(TorvicCallVirtual<&System::Object::ToString>(reinterpret_cast<System::Object*>(object)));
}

TEST_F(GameCenterPlatformTest, SocialObjectsWriteTheirFieldsAsDiagnosticTexts)
{
    // 2023-11-14 22:13:20 in ticks since 0001-01-01.
    const System::DateTime dated{uint64_t(638355968000000000)};
    auto* board = reinterpret_cast<Leaderboard*>(m_Platform->CreateLeaderboard());
    board->set_id(NewText("all"));
    board->SetTitle(NewText("Best"));
    // The largest unsigned 32-bit value: treated as signed on its way to the text it would be
    // printed as -1.
    board->SetMaxRange(4294967295u);
    board->set_playerScope(PlayerScope::FriendsOnly);
    board->set_timeScope(TimeScope::Week);
    // The slots of both arrays are left unset, since the board's text gives the lengths and not
    // the elements.
    auto* scores = TorvicNewArrayOf<IScoreEntry*>(2);
    board->SetScores(scores);
    auto* ids = TorvicNewArrayOf<TorvicString*>(3);
    board->SetUserFilter(ids);
    auto* profile = NewSocialObject<UserProfile>(NewText("Ada"), NewText("G:1"), true, ProfileState::OnlineAndAway,
                                                 static_cast<Managed::VorunEngine::Texture2D*>(nullptr));
    // The expected texts fix some details of formatting: 62.5 keeps its fraction while 50 is
    // written without one, flags are True and False, dates put the month first, and a null
    // description leaves nothing between its separators.
    const struct
    {
        const char* name;
        void* object;
        const char* text;
    } cases[] = {
        {"profile", profile, "G:1 - Ada - True - OnlineAndAway"},
        {"new local user", NewSocialObject<LocalUser>(), "0 - Uninitialized - False - Offline"},
        {"achievement", NewSocialObject<Achievement>(NewText("a"), 62.5, true, false, dated),
         "a - 62.5 - True - False - 11/14/2023 22:13:20"},
        {"new achievement", NewSocialObject<Achievement>(NewText("b"), 50.0),
         "b - 50 - False - False - 01/01/0001 00:00:00"},
        {"description",
         NewSocialObject<AchievementDescription>(NewText("a"), NewText("First"),
                                                 static_cast<Managed::VorunEngine::Texture2D*>(nullptr),
                                                 NewText("Done"), static_cast<TorvicString*>(nullptr), true, 25),
         "a - First - Done -  - 25 - True"},
        {"score", NewSocialObject<Score>(NewText("all"), int64_t{4294967296}, NewText("G:2"), dated, NewText("4G"), 3),
         "Rank: '3' Value: '4294967296' Category: 'all' PlayerID: 'G:2' Date: '11/14/2023 22:13:20'"},
        {"board", board,
         "ID: 'all' Title: 'Best' Loading: 'False' Range: [1,10] Max Range: '4294967295' Scores: '2' "
         "User Scope: 'FriendsOnly' Time Scope: 'Week' User Filter: '3'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(c.object), c.text) << c.name;

    // A null array raises instead of being written as length 0. Each array is nulled while the
    // other is set, so each exception can be traced to one field.
    board->SetScores(nullptr);
    EXPECT_EQ(ThrownClass([&] { TextOf(board); }), "NullReferenceException");
    board->SetScores(scores);
    board->SetUserFilter(nullptr);
    EXPECT_EQ(ThrownClass([&] { TextOf(board); }), "NullReferenceException");
}

// A board load makes one proxy per request, with an empty filter sent as null; the loading state
// is the proxy's of that very board.
TEST_F(GameCenterPlatformTest, BoardLoadsGoThroughTheirProxy)
{
    auto* board = reinterpret_cast<Leaderboard*>(m_Platform->CreateLeaderboard());
    auto* other = reinterpret_cast<Leaderboard*>(m_Platform->CreateLeaderboard());
    auto* scoreBoard = reinterpret_cast<IScoreBoard*>(board);
    // Needed for the loading checks too: signed out, GetLoading answers false whatever the proxies
    // say.
    g_Authenticated = true;
    // There is no proxy for this board yet, so the answer is given without asking the bridge, as
    // the empty log confirms.
    EXPECT_FALSE(m_Platform->GetLoading(scoreBoard)) << "never loaded";
    EXPECT_TRUE(g_Native.empty());

    board->set_id(NewText("all"));
    board->set_timeScope(TimeScope::Week);
    board->set_playerScope(PlayerScope::FriendsOnly);
    // Sent with the default range and the empty filter, which gives "all 1 10 null 1 1 cb".
    m_Platform->LoadScores(scoreBoard, FlagCallback());
    board->SetUserFilter(TorvicNewArrayOf<TorvicString*>(2));
    board->set_range(Range{5, 3});
    // The same board is loaded again, which makes a second proxy with handle 2 and leaves the
    // first in place.
    m_Platform->LoadScores(scoreBoard, nullptr);
    g_Loading = true;
    // Two proxies now stand for this board. The first one, handle 1, answers, and the log shows
    // that handle 2 is not asked.
    EXPECT_TRUE(m_Platform->GetLoading(scoreBoard));
    // False although the fake would say true: this board has no proxy, so there is no handle to
    // ask about.
    EXPECT_FALSE(m_Platform->GetLoading(reinterpret_cast<IScoreBoard*>(other)));
    EXPECT_EQ(g_Native,
              (std::vector<std::string>{"GcLeaderboard_LoadScores all 1 10 null 1 1 cb",
                                        "GcLeaderboard_LoadScores all 5 3 2 1 1 null", "GcLeaderboard_Loading 1"}));
    EXPECT_EQ(GameCenterPlatform::s_Leaderboards->_size, 2);

    // The C++ cast checks nothing, so the platform gets an object of an unrelated class and has to
    // find that out from the object at run time. The test is still signed in here, so the calls
    // get past the authentication check.
    auto* notABoard = reinterpret_cast<IScoreBoard*>(torvic_object_new(TorvicClassOf<Listener>()));
    EXPECT_EQ(ThrownClass([&] { m_Platform->LoadScores(notABoard, nullptr); }), "InvalidCastException");
    EXPECT_EQ(ThrownClass([&] { m_Platform->GetLoading(notABoard); }), "InvalidCastException");

    g_Authenticated = false;
    GameCenterPlatform::s_LocalUser = nullptr;
    g_Heard.clear();
    m_Platform->LoadScores(scoreBoard, FlagCallback());
    // The board form answers a refusal with a flag, whereas LoadScores by category delivers an
    // empty array.
    EXPECT_EQ(g_Heard, std::vector<std::string>{"flag false"});
    // g_Loading is still true and the board still has its proxies, so this false comes from being
    // signed out.
    EXPECT_FALSE(m_Platform->GetLoading(scoreBoard));
}

TEST_F(GameCenterPlatformTest, TheProxyFillsItsBoardAndDisposesOnce)
{
    // Uses a proxy directly, without the platform, so the deliveries to a board can be checked one
    // at a time.
    auto* board = NewSocialObject<Leaderboard>();
    auto* proxy = reinterpret_cast<GcLeaderboard*>(torvic_object_new(TorvicClassOf<GcLeaderboard>()));
    proxy->Construct(board);
    // Contains compares identity. Comparing contents would let two new boards with equal defaults
    // answer for each other.
    EXPECT_FALSE(proxy->Contains(NewSocialObject<Leaderboard>())) << "an equal board is another board";
    EXPECT_TRUE(proxy->Contains(board));

    TorvicArrayOf<GcScoreData>* records = TorvicNewArrayOf<GcScoreData>(3);
    // Only the last record has a value, so finding 7 in slot 2 shows that the position is kept.
    TorvicArrayAt(records, 2).m_ValueLow = 7;
    proxy->SetScores(records);
    ASSERT_EQ(TorvicArrayLength(board->m_Scores), 3);
    EXPECT_EQ(reinterpret_cast<Score*>(TorvicArrayAt(board->m_Scores, 2))->m_Value, 7);
    // A high half of 2 over a low half of 0 makes 2 times 4294967296, that is 8589934592. The null
    // texts are accepted.
    GcScoreData local{NewText("all"), 0, 2, 0, nullptr, nullptr, 1};
    proxy->SetLocalScore(local);
    // Larger than 2147483647, so a signed 32-bit step on the way would turn it negative.
    proxy->SetMaxRange(4000000000u);
    proxy->SetTitle(NewText("Best"));
    EXPECT_EQ(reinterpret_cast<Score*>(board->m_LocalUserScore)->m_Value, int64_t{2} << 32);
    EXPECT_EQ(board->m_MaxRange, 4000000000u);
    EXPECT_EQ(Text(board->m_Title), "Best");
    EXPECT_EQ(ThrownClass([&] { proxy->SetScores(nullptr); }), "NullReferenceException");

    // Without a board the setters do nothing.
    auto* empty = reinterpret_cast<GcLeaderboard*>(torvic_object_new(TorvicClassOf<GcLeaderboard>()));
    empty->Construct(nullptr);
    // The same null records raised above. Here the missing board is noticed first, and the method
    // returns before it touches them.
    EXPECT_EQ(ThrownClass([&] { empty->SetScores(nullptr); }), "");

    // Gives the proxy its native handle, which is 1 because SetUp restarted the count. A load
    // through the proxy comes first so that there is a handle to dispose of.
    proxy->Internal_LoadScores(NewText("all"), 1, 10, nullptr, 0, 2, nullptr);
    proxy->Dispose();
    // The first call passes handle 1 and then sets it to 0. The second still reaches the bridge,
    // but with 0, so handle 1 is released once.
    proxy->Dispose();
    EXPECT_EQ(g_Native, (std::vector<std::string>{"GcLeaderboard_LoadScores all 1 10 null 0 2 null",
                                                  "GcLeaderboard_Dispose 1", "GcLeaderboard_Dispose 0"}));
}
} // namespace
