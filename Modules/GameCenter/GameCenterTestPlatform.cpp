#include "Modules/GameCenter/GameCenterTestPlatform.h"

#include "Managed/EngineApi/gamecenter/GameCenterRecordTypes.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/UIKit/ShellClock.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

// Returned by reference so that a test can destroy the entries and clear the list. An entry may be
// null, because SetAchievementDescriptionImage stores its texture unchecked.
std::vector<ScriptingObjectPtr>& GameCenterTestTextures()
{
    static std::vector<ScriptingObjectPtr> s_Textures;
    return s_Textures;
}

// Lines stay in order of arrival, so comparing the whole list also checks the sequence of
// deliveries.
std::vector<std::string>& GameCenterTestDeliveries()
{
    static std::vector<std::string> s_Deliveries;
    return s_Deliveries;
}

namespace
{

// A null string is written as the word null and an empty one as nothing, which keeps the two
// apart. The converted string is a temporary, but it lives until the returned std::string has been
// built from its characters.
std::string Text(Managed::System::String* text)
{
    return text != nullptr ? ScriptingStringToCore(reinterpret_cast<ScriptingStringPtr>(text)).c_str() : "null";
}
// Tests pass a managed string where a callback object is expected, and its text names the callback
// in the recorded line. The cast is unchecked, so an object of another class must not be passed.
std::string Name(Managed::System::Object* callback)
{
    return callback != nullptr ? Text(reinterpret_cast<Managed::System::String*>(callback)) : "null";
}
} // namespace

namespace Managed::GameCenterTests
{
// The module's own records, as the assembly declares them.
using VorunEngine::SocialPlatforms::GameCenter::GcAchievementData;
using VorunEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
using VorunEngine::SocialPlatforms::GameCenter::GcScoreData;
using VorunEngine::SocialPlatforms::GameCenter::GcUserProfileData;

// The achievement record as the managed side declares it.

// The image's size, for the profile and image deliveries; the texture is kept for the test to
// destroy.
std::string ImageText(System::Object* image)
{
    // Returning before the push keeps nulls from this path out of the texture list.
    if (image == nullptr)
        return "null";
    GameCenterTestTextures().push_back(reinterpret_cast<ScriptingObjectPtr>(image));
    const auto* texture =
        static_cast<const ::Texture2D*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(image)));
    return texture != nullptr ? std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight())
                              : "no texture";
}
// Gives a line such as "Friend 0 Ann a1 1 76x76": kind, index, name, ID, friend flag and image.
// Building it also stores the image in the texture list through ImageText.
std::string ProfileText(const char* kind, const GcUserProfileData& profile, int32_t index)
{
    return std::string(kind) + " " + std::to_string(index) + " " + Text(profile.userName) + " " + Text(profile.userID) +
           " " + std::to_string(profile.isFriend) + " " + ImageText(reinterpret_cast<System::Object*>(profile.image));
}

std::string ScoreText(const GcScoreData& score)
{
    // The 64-bit score arrives as two halves. Each goes through uint32_t first, since a low half
    // with its top bit set would otherwise be sign-extended and overwrite the high half. High 1
    // with low 0xFFFFFFFF gives 8589934591.
    const int64_t value = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(score.m_ValueHigh)) << 32) |
                                               static_cast<uint32_t>(score.m_ValueLow));
    return Text(score.m_Category) + " " + std::to_string(value) + " " + std::to_string(score.m_Date) + " " +
           Text(score.m_FormattedValue) + " " + Text(score.m_PlayerID) + " " + std::to_string(score.m_Rank);
}
// Two records read "[a; b]" and an empty array reads "[]". The records lie inside the array
// itself, so the element size passed must be that of GcScoreData.
std::string ScoresText(TorvicArrayOf<GcScoreData>* scores)
{
    std::string text = "[";
    const uint32_t count = ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(scores));
    for (uint32_t i = 0; i < count; ++i)
        text += (i > 0 ? "; " : "") + ScoreText(*static_cast<const GcScoreData*>(ScriptingArrayElementPtr(
                                          reinterpret_cast<ScriptingArrayPtr>(scores), i, sizeof(GcScoreData))));
    return text + "]";
}

// Stands in for the managed leaderboard proxy: writes down what the load fills it with.
struct Receiver : System::Object
{
    void SetScores(TorvicArrayOf<GcScoreData>* scores)
    {
        GameCenterTestDeliveries().push_back("SetScores " + ScoresText(scores));
    }
    // The record comes by reference and is turned into text before the call returns; no pointer to
    // it is kept.
    void SetLocalScore(GcScoreData& score)
    {
        GameCenterTestDeliveries().push_back("SetLocalScore " + ScoreText(score));
    }
    void SetMaxRange(uint32_t maxRange)
    {
        GameCenterTestDeliveries().push_back("SetMaxRange " + std::to_string(maxRange));
    }
    // The quotes make an empty title visible as ''. A null title is written as 'null'.
    void SetTitle(System::String* title) { GameCenterTestDeliveries().push_back("SetTitle '" + Text(title) + "'"); }
};
// Methods are registered under string names, so renaming a C++ method does not change the name it
// is found by.
TORVIC_CLASS("GameCenterTests.dll", Receiver, System::Object, "Tests", "Receiver", kTorvicTypePublic)
{
    Method<&Receiver::SetScores>("SetScores");
    Method<&Receiver::SetLocalScore>("SetLocalScore");
    Method<&Receiver::SetMaxRange>("SetMaxRange");
    Method<&Receiver::SetTitle>("SetTitle");
}

// Stands in for the managed platform: writes down each delivery.
struct Platform : System::Object
{
    static void AuthenticateCallbackWrapper(int32_t result, System::String* message)
    {
        GameCenterTestDeliveries().push_back("Authenticate " + std::to_string(result) + " " + Text(message));
    }
    static void TriggerUsersCallbackWrapper(System::Object* callback)
    {
        GameCenterTestDeliveries().push_back("Users " + Name(callback));
    }
    static void TriggerResetAchievementCallback(int32_t success)
    {
        // Success 2 is the tests' signal to queue another delivery from inside this one. Writing
        // the line first puts "Reset 2" ahead of "Reset 3", and 3 queues nothing, so the chain
        // ends there.
        GameCenterTestDeliveries().push_back("Reset " + std::to_string(success));
        // A request started from a delivery queues for a later frame.
        if (success == 2)
            GameCenter::QueueCallback("TriggerResetAchievementCallback", 3);
    }
    static void AchievementCallbackWrapper(System::Object* callback, TorvicArrayOf<GcAchievementData>* achievements)
    {
        std::string text = "Achievements " + Name(callback) + " [";
        const uint32_t count = ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(achievements));
        for (uint32_t i = 0; i < count; ++i)
        {
            const auto* record = static_cast<const GcAchievementData*>(ScriptingArrayElementPtr(
                reinterpret_cast<ScriptingArrayPtr>(achievements), i, sizeof(GcAchievementData)));
            // The percentage is cut to a whole number, not rounded: 99.9 is written as 99.
            text += (i > 0 ? "; " : "") + Text(record->m_Identifier) + " " +
                    std::to_string(static_cast<int>(record->m_PercentCompleted)) + " " +
                    std::to_string(record->m_Completed) + " " + std::to_string(record->m_Hidden) + " " +
                    std::to_string(record->m_LastReportedDate);
        }
        GameCenterTestDeliveries().push_back(text + "]");
    }
    static void ClearAchievementDescriptions(int32_t count)
    {
        GameCenterTestDeliveries().push_back("ClearDescriptions " + std::to_string(count));
    }
    static void SetAchievementDescription(GcAchievementDescriptionData& record, int32_t index)
    {
        // An image adds only the word image to the line. Unlike the separate image deliveries, it
        // is not put in the texture list.
        GameCenterTestDeliveries().push_back("Description " + std::to_string(index) + " " + Text(record.m_Identifier) +
                                             " " + Text(record.m_Title) + " " + Text(record.m_AchievedDescription) +
                                             " " + Text(record.m_UnachievedDescription) + " " +
                                             std::to_string(record.m_Hidden) + " " + std::to_string(record.m_Points) +
                                             (record.m_Image != nullptr ? " image" : ""));
    }
    static void SetAchievementDescriptionImage(System::Object* texture, int32_t index)
    {
        // Stored even when null, so code that destroys the textures must allow for null entries.
        // The line itself says whether one came.
        GameCenterTestTextures().push_back(reinterpret_cast<ScriptingObjectPtr>(texture));
        GameCenterTestDeliveries().push_back("DescriptionImage " + std::to_string(index) +
                                             (texture != nullptr ? "" : " null"));
    }
    static void TriggerAchievementDescriptionCallback(System::Object* callback)
    {
        GameCenterTestDeliveries().push_back("Descriptions " + Name(callback));
    }
    static void ProgressCallbackWrapper(System::Object* callback, int32_t success)
    {
        GameCenterTestDeliveries().push_back("Progress " + Name(callback) + " " + std::to_string(success));
    }
    static void ClearFriends(int32_t count)
    {
        GameCenterTestDeliveries().push_back("ClearFriends " + std::to_string(count));
    }
    static void ClearUsers(int32_t count)
    {
        GameCenterTestDeliveries().push_back("ClearUsers " + std::to_string(count));
    }
    static void SetFriends(GcUserProfileData& profile, int32_t index)
    {
        GameCenterTestDeliveries().push_back(ProfileText("Friend", profile, index));
    }
    static void SetUser(GcUserProfileData& profile, int32_t index)
    {
        GameCenterTestDeliveries().push_back(ProfileText("User", profile, index));
    }
    static void SetFriendImage(System::Object* texture, int32_t index)
    {
        GameCenterTestDeliveries().push_back("FriendImage " + std::to_string(index) + " " + ImageText(texture));
    }
    static void SetUserImage(System::Object* texture, int32_t index)
    {
        GameCenterTestDeliveries().push_back("UserImage " + std::to_string(index) + " " + ImageText(texture));
    }
    static void TriggerFriendsCallbackWrapper(System::Object* callback, int32_t result)
    {
        GameCenterTestDeliveries().push_back("Friends " + Name(callback) + " " + std::to_string(result));
    }
    static void ScoreCallbackWrapper(System::Object* callback, int32_t success)
    {
        GameCenterTestDeliveries().push_back("Score " + Name(callback) + " " + std::to_string(success));
    }
    static void LeaderboardCallbackWrapper(System::Object* callback, int32_t success)
    {
        GameCenterTestDeliveries().push_back("Leaderboard " + Name(callback) + " " + std::to_string(success));
    }
    static void ScoreLoaderCallbackWrapper(System::Object* callback, TorvicArrayOf<GcScoreData>* scores)
    {
        GameCenterTestDeliveries().push_back("Scores " + Name(callback) + " " + ScoresText(scores));
    }
};
TORVIC_CLASS("GameCenterTests.dll", Platform, System::Object, "Tests", "Platform", kTorvicTypePublic)
{
    Method<&Platform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper");
    Method<&Platform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper");
    Method<&Platform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback");
    Method<&Platform::ProgressCallbackWrapper>("ProgressCallbackWrapper");
    Method<&Platform::ScoreCallbackWrapper>("ScoreCallbackWrapper");
    Method<&Platform::ClearFriends>("ClearFriends");
    Method<&Platform::ClearUsers>("ClearUsers");
    Method<&Platform::SetFriends>("SetFriends");
    Method<&Platform::SetUser>("SetUser");
    Method<&Platform::SetFriendImage>("SetFriendImage");
    Method<&Platform::SetUserImage>("SetUserImage");
    Method<&Platform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper");
    Method<&Platform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper");
    Method<&Platform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper");
    Method<&Platform::AchievementCallbackWrapper>("AchievementCallbackWrapper");
    Method<&Platform::ClearAchievementDescriptions>("ClearAchievementDescriptions");
    Method<&Platform::SetAchievementDescription>("SetAchievementDescription");
    Method<&Platform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage");
    Method<&Platform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback");
}
} // namespace Managed::GameCenterTests

namespace Managed::GameCenterTests
{
// The managed texture class the script manager would map to Texture2D.
struct Texture2D : System::Object
{
    // The link from the managed object to its native texture, which ImageText follows through
    // ScriptingObjectGetCachedPtr. It is registered by name below.
    void* m_CachedPtr;
};
// Registered in the VorunEngine namespace, although the C++ struct sits in the tests' own.
TORVIC_CLASS("GameCenterTests.dll", Texture2D, System::Object, "VorunEngine", "Texture2D", kTorvicTypePublic)
{
    Field("m_CachedPtr", &Texture2D::m_CachedPtr, kTorvicFieldPrivate);
}
} // namespace Managed::GameCenterTests

// Text such as "0.1 gamekit-dismiss\n1 terminate\n" is parsed, then run to its end before this
// returns. The application, clock and delegate last only for that run. A parse failure is a fatal
// assertion, but it leaves only this function, and the calling test goes on.
void RunGameCenterTestEvents(const char* text)
{
    struct QuietDelegate : UIApplicationDelegate
    {
        bool DidFinishLaunching() override { return true; }
    };
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents(text, events, error)) << error;
    ScriptedShellClock clock;
    UIApplication application(clock);
    application.SetEvents(events);
    QuietDelegate delegate;
    // The run has to end with exit code 0; anything else fails the test without stopping it.
    EXPECT_EQ(application.Run(delegate), 0);
}

void DeliverGameCenterTestResults()
{
    // Completions queue their deliveries, so GameKit must be idle before an empty queue can mean
    // that all is done.
    GameKit::WaitUntilIdle();
    for (;;)
    {
        {
            // The lock covers only the check for an empty queue. It is released before the
            // callbacks run, since a delivery may add to the same queue.
            Mutex::AutoLock lock(GameCenter::s_PendingCallbacksMutex);
            if (GameCenter::s_PendingCallbacks.empty())
                return;
        }
        // The queue is checked again after each pass, so a delivery queued by another is still
        // delivered: "Reset 2" leads to one more pass for "Reset 3". A delivery that always queued
        // another would keep this loop going for ever.
        ExecuteGameCenterCallbacks();
    }
}

// The queue is cleared last, so whatever the resets before it might add is dropped too.
void StopGameCenterTestGameKit()
{
    GameKit::ResetForTests();
    GameCenter::ResetGameKitForTests();
    GameCenter::SetClassesForTests(nullptr);
    Mutex::AutoLock lock(GameCenter::s_PendingCallbacksMutex);
    GameCenter::s_PendingCallbacks.clear();
}

// Each call makes a separate object, but all receivers write to the same list and their lines do
// not say which one was filled.
ScriptingObjectPtr NewGameCenterTestReceiver()
{
    return reinterpret_cast<ScriptingObjectPtr>(torvic_object_new(TorvicClassOf<Managed::GameCenterTests::Receiver>()));
}

void StartGameCenterTestObjectModel()
{
    InitializeObjectModel(&RegisterTextureClasses);
    // Only the exact native Texture2D type is mapped; every other type gets null and so has no
    // managed class.
    SetScriptingClassForNativeTypeLookup(
        [](const RuntimeType* type) -> ScriptingClassPtr
        { return type == Texture2D::GetClassType() ? TorvicClassOf<Managed::GameCenterTests::Texture2D>() : nullptr; });
}

// Undoes the start in reverse: the lookup compares against a type of the object model, so it is
// removed before that model is cleaned up.
void StopGameCenterTestObjectModel()
{
    SetScriptingClassForNativeTypeLookup(nullptr);
    CleanupObjectModel();
}
// Built on the first call and shared from then on. The braces set every slot to null and three are
// then filled, so the rest of the table reads as missing classes or methods.
const GameCenterScriptingClasses& GameCenterTestClasses()
{
    static const GameCenterScriptingClasses s_Classes = []
    {
        GameCenterScriptingClasses classes{};
        classes.GameCenterPlatform = TorvicClassOf<Managed::GameCenterTests::Platform>();
        classes.GcAchievementData = TorvicClassOf<Managed::GameCenterTests::GcAchievementData>();
        classes.GcScoreData = TorvicClassOf<Managed::GameCenterTests::GcScoreData>();
        return classes;
    }();
    return s_Classes;
}
