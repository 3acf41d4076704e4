/*
 * Implements the social backend on top of Game Center. A request first checks that the local user
 * is authenticated; if not, the callback is answered at once with false or an empty array,
 * otherwise the request goes to a native call that carries the callback along. Native code returns
 * through the static wrappers, which turn its records into managed objects and invoke the
 * callback. Descriptions, friends and users arrive in steps: a Clear method sizes a static array,
 * Set methods fill it, and a Trigger method delivers it. Those arrays and the list of leaderboard
 * proxies are guarded by s_Gate, and callbacks are invoked after it is released.
 */
#include "Managed/EngineApi/gamecenter/GameCenterPlatform.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/gamecenter/GameCenterModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibMonitor.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine::SocialPlatforms::GameCenter
{
using System::Collections::Generic::TorvicNewArrayOf;

namespace
{
using System::Threading::MonitorScope;

// Measures the text with strlen, so it must be null-terminated UTF-8.
void LogText(const char* text)
{
    Debug::Log(reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, std::strlen(text))));
}

// An unchecked cast: the object must be a delegate or null, since native code carries callbacks as
// plain objects.
System::Delegate* AsDelegate(System::Object* callback) { return reinterpret_cast<System::Delegate*>(callback); }

// Has the runtime run StaticConstruct, which creates s_Gate and s_Leaderboards. Methods that
// native code can enter directly call this first, because the lock they take would otherwise not
// exist yet.
void InitStatics() { torvic_class_init(TorvicClassOf<GameCenterPlatform>()); }

template <class T> System::Object* AsObject(T* value) { return reinterpret_cast<System::Object*>(value); }

// A null string matches nothing, not even an empty text.
bool SameText(TorvicString* a, const char* b) { return a != nullptr && TorvicStringToUtf8(a) == b; }

// The callback that Authenticate(user, callback(bool)) passes on: only the success flag reaches
// the application's callback.
struct AuthenticateForwarder : System::Object
{
    System::Action_1* m_Callback;
    // CallWithFlag skips a null m_Callback, so Authenticate may be given no callback and still
    // sign the user in.
    void Invoke(bool success, TorvicString*) { CallWithFlag(AsObject(m_Callback), success); }
};
} // namespace

// Shared by refused requests and by native completions. The callback must take exactly one bool;
// null means that nobody is waiting and is ignored.
void CallWithFlag(System::Object* callback, bool flag)
{
    if (callback != nullptr)
        TorvicInvokeDelegate<void>(AsDelegate(callback), flag);
}

void GameCenterPlatform::StaticConstruct()
{
    s_AuthenticateCallback = nullptr;
    // The arrays start empty rather than null, so a Trigger method that runs before its Clear
    // method delivers an array of length zero.
    s_AchievementDescriptions = TorvicNewArrayOf<AchievementDescription*>(0);
    s_Friends = TorvicNewArrayOf<UserProfile*>(0);
    s_Users = TorvicNewArrayOf<UserProfile*>(0);
    s_ResetAchievementsCallback = nullptr;
    s_LocalUser = nullptr;
    s_Leaderboards = System::Collections::Generic::List<GcLeaderboard*>::New();
    // A plain object that serves only as the monitor for the static arrays and the proxy list.
    s_Gate = reinterpret_cast<System::Object*>(torvic_object_new(TorvicClassOf<System::Object>()));
}

// Creates the local user on first use and returns that same object afterwards, so a reference the
// application keeps sees later updates.
ILocalPlayer* GameCenterPlatform::get_localUser()
{
    InitStatics();
    if (s_LocalUser == nullptr)
        s_LocalUser = NewSocialObject<LocalUser>();
    // Refreshes a user that still has the default ID although the native side is already signed
    // in. Once PopulateLocalUser has stored a real ID the comparison fails, and a further call
    // costs only the GetAuthenticated query.
    if (GetAuthenticated() && SameText(s_LocalUser->m_ID, kDefaultUserID))
        PopulateLocalUser();
    return reinterpret_cast<ILocalPlayer*>(s_LocalUser);
}

// There is one callback slot, so a second call made before the result arrives replaces the first
// callback. The user argument is not used.
void GameCenterPlatform::Authenticate(ILocalPlayer*, System::Action_2* callback)
{
    InitStatics();
    // Stored before the native call, so that a result delivered during that call already finds the
    // callback.
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

// Adapts a callback that takes only a flag to the overload that takes a flag and an error text, by
// wrapping it in a forwarder object and a delegate bound to that object.
void GameCenterPlatform::Authenticate(ILocalPlayer* user, System::Action_1* callback)
{
    auto* forwarder =
        reinterpret_cast<AuthenticateForwarder*>(torvic_object_new(TorvicClassOf<AuthenticateForwarder>()));
    forwarder->m_Callback = callback;
    // The type arguments must match the parameters of AuthenticateForwarder::Invoke, a bool and
    // then a string, because the delegate calls that method with them.
    TorvicClass* arguments[] = {TorvicClassOf<bool>(), TorvicClassOf<System::String>()};
    auto* forwarding = reinterpret_cast<System::Delegate*>(
        torvic_object_new(torvic_class_inflate(TorvicClassOf<System::Action_2>(), arguments, 2)));
    // The delegate is filled in by hand instead of through a constructor, so both the target and
    // the method have to be set before it is passed on. The target also keeps the forwarder
    // reachable for as long as the delegate is held.
    forwarding->m_target = forwarder;
    forwarding->method = TorvicMethodOf<&AuthenticateForwarder::Invoke>();
    // The cast selects the overload with the two-argument callback; the call goes through the
    // interface and so reaches the override of the object's actual class.
    TorvicCallVirtual<static_cast<void (ISocialBackend::*)(ILocalPlayer*, System::Action_2*)>(
        &ISocialBackend::Authenticate)>(reinterpret_cast<ISocialBackend*>(this), user,
                                        static_cast<System::Action_2*>(forwarding));
}

// The gate in front of most requests. It goes through get_localUser, which initialises the statics
// and refreshes a user still under the default ID, so callers can use s_Gate and s_Leaderboards
// afterwards without calling InitStatics themselves.
bool GameCenterPlatform::VerifyAuthentication()
{
    if (TorvicCallVirtual<&ILocalPlayer::get_authenticated>(get_localUser()))
        return true;
    LogText("You need to authenticate the local user before accessing Game Center.");
    return false;
}

// When refused, the callback runs with false before this method returns, so a caller must have its
// own state ready before calling.
void GameCenterPlatform::LoadFriends(ILocalPlayer*, System::Action_1* callback)
{
    if (VerifyAuthentication())
        Internal_LoadFriends(AsObject(callback));
    else
        CallWithFlag(AsObject(callback), false);
}

namespace
{
// The array must have the element type that the callback expects. Its static type is erased here,
// so a wrong one would not be noticed by the compiler.
void CallWithEmptyArray(System::Action_1* callback, TorvicArray* empty)
{
    if (callback != nullptr)
        TorvicInvokeDelegate<void>(callback, empty);
}
} // namespace

// A refused request gives the callback an empty array, not null, so it can loop over the result
// without a check.
void GameCenterPlatform::LoadAchievementDescriptions(System::Action_1* callback)
{
    if (VerifyAuthentication())
        InternalLoadAchievementDescriptions(AsObject(callback));
    else
        CallWithEmptyArray(callback, reinterpret_cast<TorvicArray*>(TorvicNewArrayOf<IAchievementInfo*>(0)));
}

// On success the native records come back through AchievementCallbackWrapper, which builds the
// objects that the callback receives.
void GameCenterPlatform::LoadAchievements(System::Action_1* callback)
{
    if (VerifyAuthentication())
        InternalLoadAchievements(AsObject(callback));
    else
        CallWithEmptyArray(callback, reinterpret_cast<TorvicArray*>(TorvicNewArrayOf<IAchievementState*>(0)));
}

// The progress value is passed on as given, without a range check or rounding.
void GameCenterPlatform::ReportProgress(TorvicString* id, double progress, System::Action_1* callback)
{
    if (VerifyAuthentication())
        InternalReportProgress(id, progress, AsObject(callback));
    else
        CallWithFlag(AsObject(callback), false);
}

// The board's ID is what the native call names its category.
void GameCenterPlatform::ReportScore(int64_t score, TorvicString* board, System::Action_1* callback)
{
    if (VerifyAuthentication())
        InternalReportScore(score, board, AsObject(callback));
    else
        CallWithFlag(AsObject(callback), false);
}

// Loads by category alone, without a Leaderboard or a proxy; the scores go straight to the
// callback as an array. The overload that takes a board stores them in the board and reports only
// a flag.
void GameCenterPlatform::LoadScores(TorvicString* category, System::Action_1* callback)
{
    if (VerifyAuthentication())
        InternalLoadScores(category, AsObject(callback));
    else
        CallWithEmptyArray(callback, reinterpret_cast<TorvicArray*>(TorvicNewArrayOf<IScoreEntry*>(0)));
}

namespace
{
// A null board passes through unchanged, a Leaderboard or a class derived from it is accepted, and
// another implementation of IScoreBoard raises InvalidCastException. The proxy needs the concrete
// class because it calls the setters of Leaderboard.
Leaderboard* AsLeaderboard(IScoreBoard* board)
{
    if (board != nullptr &&
        !torvic_class_is_assignable_from(TorvicClassOf<Leaderboard>(), reinterpret_cast<TorvicObject*>(board)->klass))
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    return reinterpret_cast<Leaderboard*>(board);
}
} // namespace

void GameCenterPlatform::LoadScores(IScoreBoard* board, System::Action_1* callback)
{
    // This callback takes a flag, so a refusal is reported as false and not as an empty array.
    if (!VerifyAuthentication())
        return CallWithFlag(AsObject(callback), false);
    Leaderboard* leaderboard = AsLeaderboard(board);
    auto* proxy = reinterpret_cast<GcLeaderboard*>(torvic_object_new(TorvicClassOf<GcLeaderboard>()));
    proxy->Construct(leaderboard);
    {
        // The gate covers only the Add. It is released before the virtual calls and the native
        // load below, so neither runs with the lock held.
        MonitorScope scope(s_Gate);
        // Added before the load starts, so that GetLoading can find the proxy from then on. The
        // list also keeps it reachable, which holds off its finalizer while native code may still
        // fill it.
        s_Leaderboards->Add(proxy);
    }
    // An empty filter is passed as null, so a board with no filter and one with a filter of length
    // 0 make the same native request; a filter of two IDs is passed unchanged.
    TorvicArrayOf<TorvicString*>* filter = TorvicCallVirtual<&Leaderboard::GetUserFilter>(leaderboard);
    if (filter != nullptr && TorvicArrayLength(filter) == 0)
        filter = nullptr;
    const Range range = TorvicCallVirtual<&IScoreBoard::get_range>(board);
    proxy->Internal_LoadScores(TorvicCallVirtual<&IScoreBoard::get_id>(board), range.from, range.count, filter,
                               static_cast<int32_t>(TorvicCallVirtual<&IScoreBoard::get_playerScope>(board)),
                               static_cast<int32_t>(TorvicCallVirtual<&IScoreBoard::get_timeScope>(board)),
                               AsObject(callback));
}

// Reports whether the native load for this board is still running; a board that was not loaded
// through LoadScores gives false, as does a user who is not authenticated.
bool GameCenterPlatform::GetLoading(IScoreBoard* board)
{
    if (!VerifyAuthentication())
        return false;
    Leaderboard* leaderboard = AsLeaderboard(board);
    // Held for the whole walk, because LoadScores may append to the list from another thread. The
    // native Loading query is made under it too.
    MonitorScope scope(s_Gate);
    for (int32_t i = 0; i < s_Leaderboards->_size; ++i)
    {
        GcLeaderboard* proxy = s_Leaderboards->get_Item(i);
        // Boards are matched by reference, so another Leaderboard object with the same ID does not
        // count.
        if (proxy->Contains(leaderboard))
            return proxy->Loading();
    }
    return false;
}

// The IDs are passed on unchecked. The users come back through SetUser and
// TriggerUsersCallbackWrapper, in an array whose elements are UserProfile objects.
void GameCenterPlatform::LoadUsers(TorvicArrayOf<TorvicString*>* userIDs, System::Action_1* callback)
{
    if (VerifyAuthentication())
        Internal_LoadUsers(userIDs, AsObject(callback));
    else
        CallWithEmptyArray(callback, reinterpret_cast<TorvicArray*>(TorvicNewArrayOf<IPlayerProfile*>(0)));
}

// Without an authenticated user the only effect is the log line from VerifyAuthentication, as
// there is no callback to tell.
void GameCenterPlatform::ShowAchievementsUI()
{
    if (VerifyAuthentication())
        Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    if (VerifyAuthentication())
        Internal_ShowLeaderboardUI();
}

// The scope travels as its integer value, so the numbering of TimeScope is part of the contract
// with the native side.
void GameCenterPlatform::ShowLeaderboardUI(TorvicString* leaderboardID, TimeScope timeScope)
{
    ShowSpecificLeaderboardUI(leaderboardID, static_cast<int32_t>(timeScope));
}

// Keeps the callback in a static because the native call takes none;
// TriggerResetAchievementCallback reads it back. There is no authentication check here, hence the
// explicit InitStatics.
void GameCenterPlatform::ResetAllAchievements(System::Action_1* callback)
{
    InitStatics();
    s_ResetAchievementsCallback = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value) { ShowDefaultAchievementBanner(value); }

// The result is a real Leaderboard, so it passes the class check in LoadScores and GetLoading.
IScoreBoard* GameCenterPlatform::CreateLeaderboard()
{
    return reinterpret_cast<IScoreBoard*>(NewSocialObject<Leaderboard>());
}

IAchievementState* GameCenterPlatform::CreateAchievement()
{
    return reinterpret_cast<IAchievementState*>(NewSocialObject<Achievement>());
}

// Completes Authenticate. The local user is refreshed first, also after a failure, so a callback
// that reads it sees the new state. A result that arrives with no callback pending only does the
// refresh.
void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result, TorvicString* error)
{
    InitStatics();
    PopulateLocalUser();
    // Cleared before the call, so that a callback that raises is not called again.
    if (System::Action_2* callback = s_AuthenticateCallback)
    {
        // Clearing first also allows the callback to call Authenticate again: the new callback is
        // stored during the invocation and would be lost if the slot were cleared afterwards.
        s_AuthenticateCallback = nullptr;
        // Only 1 means success; 0 and, for example, 2 both give false.
        TorvicInvokeDelegate<void>(callback, result == 1, error);
    }
}

// Makes the array fit the coming descriptions. With five held, a size of 5 keeps the array and its
// entries until they are overwritten, while a size of 7 replaces it with seven null entries.
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    if (s_AchievementDescriptions == nullptr || TorvicArrayLength(s_AchievementDescriptions) != size)
        s_AchievementDescriptions = TorvicNewArrayOf<AchievementDescription*>(size);
}

// Must follow a ClearAchievementDescriptions whose size is greater than the number, since the
// array is not grown here.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData& data, int32_t number)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    TorvicArrayAt(s_AchievementDescriptions, number) = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t number)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    // Checked under the gate, so the length cannot change before the entry is used. With three
    // descriptions, 0 to 2 are accepted, while -1 and 3 are logged and dropped.
    if (number < 0 || number >= TorvicArrayLength(s_AchievementDescriptions))
        return LogText("Achievement description number out of bounds when setting image");
    // The description has to be set before its image, because a new array holds nulls.
    TorvicArrayAt(s_AchievementDescriptions, number)->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback(System::Object* callback)
{
    InitStatics();
    TorvicArrayOf<AchievementDescription*>* descriptions;
    {
        // Only the reference is taken under the gate. The callback runs after the release, so
        // application code does not hold up the threads that fill the arrays.
        MonitorScope scope(s_Gate);
        descriptions = s_AchievementDescriptions;
    }
    if (callback == nullptr || descriptions == nullptr)
        return;
    // An empty result is logged but still delivered, so the caller learns that the load has ended.
    if (TorvicArrayLength(descriptions) == 0)
        LogText("No achievement descriptions returned");
    TorvicInvokeDelegate<void>(AsDelegate(callback), descriptions);
}

// Takes the static by reference, so that a replacement array is stored back into it. The caller
// holds s_Gate. An array of the right size is kept together with its entries.
void GameCenterPlatform::SafeClearArray(TorvicArrayOf<UserProfile*>*& array, int32_t size)
{
    if (array == nullptr || TorvicArrayLength(array) != size)
        array = TorvicNewArrayOf<UserProfile*>(size);
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    SafeClearArray(s_Friends, size);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    SafeClearArray(s_Users, size);
}

// Called with one record at a time; the number is the record's place in the array that
// ClearFriends sized.
void GameCenterPlatform::SetFriends(GcUserProfileData& data, int32_t number)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    data.AddToArray(s_Friends, number);
}

void GameCenterPlatform::SetUser(GcUserProfileData& data, int32_t number)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    data.AddToArray(s_Users, number);
}

// Shared by friends and users, with s_Gate held by the caller. An index out of range leaves the
// array alone and writes two log lines instead of raising; an index in range needs a profile
// already stored there.
void GameCenterPlatform::SafeSetUserImage(TorvicArrayOf<UserProfile*>*& array, Texture2D* texture, int32_t number)
{
    if (number < 0 || number >= TorvicArrayLength(array))
    {
        LogText("Invalid texture when setting user image");
        LogText("The user image index is out of range");
        return;
    }
    TorvicArrayAt(array, number)->SetImage(texture);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t number)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    SafeSetUserImage(s_Friends, texture, number);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t number)
{
    InitStatics();
    MonitorScope scope(s_Gate);
    SafeSetUserImage(s_Users, texture, number);
}

// Gives the friends to the local user before the callback runs, so the callback can read them from
// there. This happens whatever the result is; the result only decides the flag.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(System::Object* callback, int32_t result)
{
    InitStatics();
    TorvicArrayOf<UserProfile*>* friends;
    {
        MonitorScope scope(s_Gate);
        friends = s_Friends;
    }
    if (friends != nullptr)
    {
        // Native code can arrive here before anything has asked for the local user, so it may have
        // to be created.
        if (s_LocalUser == nullptr)
            s_LocalUser = NewSocialObject<LocalUser>();
        // The array is handed over with its elements seen through the IPlayerProfile interface;
        // the cast does not convert or copy them.
        s_LocalUser->SetFriends(reinterpret_cast<TorvicArrayOf<IPlayerProfile*>*>(friends));
    }
    CallWithFlag(callback, result == 1);
}

// Delivers the users without a success flag, so a load that found nobody shows only as an empty
// array.
void GameCenterPlatform::TriggerUsersCallbackWrapper(System::Object* callback)
{
    InitStatics();
    TorvicArrayOf<UserProfile*>* users;
    {
        MonitorScope scope(s_Gate);
        users = s_Users;
    }
    if (callback != nullptr)
        TorvicInvokeDelegate<void>(AsDelegate(callback), users);
}

// Receives the records directly as an argument, so it touches no shared static and needs neither
// InitStatics nor the gate. Without a callback it returns before creating objects.
void GameCenterPlatform::AchievementCallbackWrapper(System::Object* callback, TorvicArrayOf<GcAchievementData>* result)
{
    if (callback == nullptr)
        return;
    const int32_t count = TorvicArrayLength(result);
    if (count == 0)
        LogText("No achievements returned");
    // The new array has the interface as its element type, the same type that LoadAchievements
    // uses for its empty answer.
    TorvicArrayOf<IAchievementState*>* achievements = TorvicNewArrayOf<IAchievementState*>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(achievements, i) = reinterpret_cast<IAchievementState*>(TorvicArrayAt(result, i).ToAchievement());
    TorvicInvokeDelegate<void>(AsDelegate(callback), achievements);
}

// Completes LoadScores by category. Order and length follow the native records, and an empty
// result is delivered without a log line.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(System::Object* callback, TorvicArrayOf<GcScoreData>* result)
{
    if (callback == nullptr)
        return;
    const int32_t count = TorvicArrayLength(result);
    TorvicArrayOf<IScoreEntry*>* scores = TorvicNewArrayOf<IScoreEntry*>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(scores, i) = reinterpret_cast<IScoreEntry*>(TorvicArrayAt(result, i).ToScore());
    TorvicInvokeDelegate<void>(AsDelegate(callback), scores);
}

// Here any non-zero value is success, whereas AuthenticateCallbackWrapper and
// TriggerFriendsCallbackWrapper accept only 1: a value of 2 is true here and false there.
void GameCenterPlatform::ProgressCallbackWrapper(System::Object* callback, int32_t success)
{
    CallWithFlag(callback, success != 0);
}

void GameCenterPlatform::ScoreCallbackWrapper(System::Object* callback, int32_t success)
{
    CallWithFlag(callback, success != 0);
}

// Completes LoadScores for a board. The scores are not passed here, as the proxy's setters have
// already put them into the board.
void GameCenterPlatform::LeaderboardCallbackWrapper(System::Object* callback, int32_t success)
{
    CallWithFlag(callback, success != 0);
}

// Takes the callback from the static that ResetAllAchievements filled, as the native side passes
// only a result.
void GameCenterPlatform::TriggerResetAchievementCallback(int32_t result)
{
    InitStatics();
    CallWithFlag(AsObject(s_ResetAchievementsCallback), result != 0);
}

// Copies the signed-in player's state from the native side into the existing LocalUser, one native
// query per property. The object is updated and not replaced, so references to it stay valid.
void GameCenterPlatform::PopulateLocalUser()
{
    InitStatics();
    if (s_LocalUser == nullptr)
        s_LocalUser = NewSocialObject<LocalUser>();
    s_LocalUser->SetAuthenticated(GetAuthenticated());
    s_LocalUser->SetUserName(Internal_UserName());
    // Storing the real ID is what stops get_localUser from refreshing again on its next call.
    s_LocalUser->SetUserID(Internal_UserID());
    s_LocalUser->SetUnderage(GetIsUnderage());
    s_LocalUser->SetImage(GetUserImage());
}

// Joins the class name and the member at compile time by placing two string literals side by side,
// so the member must itself be a literal. It is undefined again after the last binding.
#define GAME_CENTER_CALL(member) "VorunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" member

// The internal call is named Authenticate, not Internal_Authenticate. In this and the following
// bindings the string selects the native function, and the slot's pointer type has to match the
// signature in it.
void GameCenterPlatform::Internal_Authenticate()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("Authenticate()"))();
}
bool GameCenterPlatform::GetAuthenticated()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, GAME_CENTER_CALL("GetAuthenticated()"))();
}
TorvicString* GameCenterPlatform::Internal_UserName()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, GAME_CENTER_CALL("Internal_UserName()"))();
}
TorvicString* GameCenterPlatform::Internal_UserID()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, GAME_CENTER_CALL("Internal_UserID()"))();
}
bool GameCenterPlatform::GetIsUnderage()
{
    static std::atomic<bool (*)()> slot;
    return TorvicInternalCall(slot, GAME_CENTER_CALL("GetIsUnderage()"))();
}
Texture2D* GameCenterPlatform::GetUserImage()
{
    static std::atomic<Texture2D* (*)()> slot;
    return TorvicInternalCall(slot, GAME_CENTER_CALL("GetUserImage()"))();
}
// Bound to the name LoadFriends with a single object parameter, which sets it apart from the
// public method that also takes a user.
void GameCenterPlatform::Internal_LoadFriends(System::Object* callback)
{
    static std::atomic<void (*)(System::Object*)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("LoadFriends(System.Object)"))(callback);
}
void GameCenterPlatform::InternalLoadAchievementDescriptions(System::Object* callback)
{
    static std::atomic<void (*)(System::Object*)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("InternalLoadAchievementDescriptions(System.Object)"))(callback);
}
void GameCenterPlatform::InternalLoadAchievements(System::Object* callback)
{
    static std::atomic<void (*)(System::Object*)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("InternalLoadAchievements(System.Object)"))(callback);
}
// The callback goes as System.Object, so the native side does not depend on the delegate's type.
void GameCenterPlatform::InternalReportProgress(TorvicString* id, double progress, System::Object* callback)
{
    static std::atomic<void (*)(TorvicString*, double, System::Object*)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("InternalReportProgress(System.String,System.Double,System.Object)"))(
        id, progress, callback);
}
void GameCenterPlatform::InternalReportScore(int64_t score, TorvicString* category, System::Object* callback)
{
    static std::atomic<void (*)(int64_t, TorvicString*, System::Object*)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("InternalReportScore(System.Int64,System.String,System.Object)"))(
        score, category, callback);
}
void GameCenterPlatform::InternalLoadScores(TorvicString* category, System::Object* callback)
{
    static std::atomic<void (*)(TorvicString*, System::Object*)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("InternalLoadScores(System.String,System.Object)"))(category, callback);
}
void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("Internal_ShowAchievementsUI()"))();
}
void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("Internal_ShowLeaderboardUI()"))();
}
void GameCenterPlatform::Internal_LoadUsers(TorvicArrayOf<TorvicString*>* userIDs, System::Object* callback)
{
    static std::atomic<void (*)(TorvicArrayOf<TorvicString*>*, System::Object*)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("Internal_LoadUsers(System.String[],System.Object)"))(userIDs, callback);
}
// Bound as ResetAllAchievements without parameters; the public overload with a callback is the one
// that fills the static first.
void GameCenterPlatform::Internal_ResetAllAchievements()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("ResetAllAchievements()"))();
}
void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    static std::atomic<void (*)(bool)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("ShowDefaultAchievementBanner(System.Boolean)"))(value);
}
void GameCenterPlatform::ShowSpecificLeaderboardUI(TorvicString* leaderboardID, int32_t timeScope)
{
    static std::atomic<void (*)(TorvicString*, int32_t)> slot;
    TorvicInternalCall(slot, GAME_CENTER_CALL("ShowSpecificLeaderboardUI(System.String,System.Int32)"))(leaderboardID,
                                                                                                        timeScope);
}
#undef GAME_CENTER_CALL

namespace
{
// Hidden from other assemblies: it exists only as the target of the delegate that Authenticate
// builds.
TORVIC_CLASS(kGameCenterModuleAssembly, AuthenticateForwarder, System::Object, "VorunEngine.SocialPlatforms.GameCenter",
             "AuthenticateForwarder", kTorvicTypeNotPublic | kTorvicTypeSealed)
{
    Field("m_Callback", &AuthenticateForwarder::m_Callback);
    // Authenticate binds this method into its delegate through TorvicMethodOf.
    Method<&AuthenticateForwarder::Invoke>("Invoke");
}
} // namespace

using P = GameCenterPlatform;
TORVIC_CLASS(kGameCenterModuleAssembly, GameCenterPlatform, System::Object, "VorunEngine.SocialPlatforms.GameCenter",
             "GameCenterPlatform", kGameCenterClass)
{
    // The virtual methods below carry the interface's members, and the flag-only Authenticate
    // relies on that when it calls through ISocialBackend.
    Implements<ISocialBackend>();
    StaticField("s_AuthenticateCallback", &P::s_AuthenticateCallback);
    StaticField("s_AchievementDescriptions", &P::s_AchievementDescriptions);
    StaticField("s_Friends", &P::s_Friends);
    StaticField("s_Users", &P::s_Users);
    StaticField("s_ResetAchievementsCallback", &P::s_ResetAchievementsCallback);
    StaticField("s_LocalUser", &P::s_LocalUser);
    StaticField("s_Leaderboards", &P::s_Leaderboards);
    StaticField("s_Gate", &P::s_Gate);
    StaticConstructor<&P::StaticConstruct>();
    Constructor<&P::Construct>();
    // The casts choose between C++ overloads. Both are registered under one managed name and are
    // told apart by the callback type.
    Virtual<static_cast<void (P::*)(ILocalPlayer*, System::Action_1*)>(&P::Authenticate)>("Authenticate");
    Virtual<static_cast<void (P::*)(ILocalPlayer*, System::Action_2*)>(&P::Authenticate)>("Authenticate");
    Virtual<&P::get_localUser>("get_localUser", kGameCenterAccessor);
    Virtual<&P::LoadFriends>("LoadFriends");
    Virtual<&P::LoadAchievementDescriptions>("LoadAchievementDescriptions");
    Virtual<&P::LoadAchievements>("LoadAchievements");
    Virtual<&P::ReportProgress>("ReportProgress");
    Virtual<&P::ReportScore>("ReportScore");
    Virtual<static_cast<void (P::*)(TorvicString*, System::Action_1*)>(&P::LoadScores)>("LoadScores");
    Virtual<&P::LoadUsers>("LoadUsers");
    Virtual<static_cast<void (P::*)()>(&P::ShowAchievementsUI)>("ShowAchievementsUI");
    Virtual<static_cast<void (P::*)()>(&P::ShowLeaderboardUI)>("ShowLeaderboardUI");
    // Shares its name with the virtual LoadScores above but takes a board instead of a category;
    // it is registered as an ordinary method.
    Method<static_cast<void (P::*)(IScoreBoard*, System::Action_1*)>(&P::LoadScores)>("LoadScores");
    Method<&P::GetLoading>("GetLoading");
    Method<static_cast<void (*)(TorvicString*, TimeScope)>(&P::ShowLeaderboardUI)>("ShowLeaderboardUI");
    Method<static_cast<void (*)(System::Action_1*)>(&P::ResetAllAchievements)>("ResetAllAchievements");
    Method<&P::ShowDefaultAchievementCompletionBanner>("ShowDefaultAchievementCompletionBanner");
    Method<&P::CreateLeaderboard>("CreateLeaderboard");
    Method<&P::CreateAchievement>("CreateAchievement");

    // The entry points through which native code reports back. They are found by these strings, so
    // a renamed C++ method must keep its registered name.
    Method<&P::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper");
    Method<&P::ClearAchievementDescriptions>("ClearAchievementDescriptions");
    Method<&P::SetAchievementDescription>("SetAchievementDescription");
    Method<&P::SetAchievementDescriptionImage>("SetAchievementDescriptionImage");
    Method<&P::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback");
    Method<&P::ClearFriends>("ClearFriends");
    Method<&P::ClearUsers>("ClearUsers");
    Method<&P::SetFriends>("SetFriends");
    Method<&P::SetUser>("SetUser");
    Method<&P::SetFriendImage>("SetFriendImage");
    Method<&P::SetUserImage>("SetUserImage");
    Method<&P::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper");
    Method<&P::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper");
    Method<&P::AchievementCallbackWrapper>("AchievementCallbackWrapper");
    Method<&P::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper");
    Method<&P::ProgressCallbackWrapper>("ProgressCallbackWrapper");
    Method<&P::ScoreCallbackWrapper>("ScoreCallbackWrapper");
    Method<&P::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper");
    Method<&P::TriggerResetAchievementCallback>("TriggerResetAchievementCallback");
    Method<&P::PopulateLocalUser>("PopulateLocalUser");
    Method<&P::SafeClearArray>("SafeClearArray", kTorvicMethodPrivate);
    Method<&P::SafeSetUserImage>("SafeSetUserImage", kTorvicMethodPrivate);
    Method<&P::VerifyAuthentication>("VerifyAuthentication", kTorvicMethodPrivate);

    // Registered names follow the internal call strings and not the C++ names:
    // Internal_Authenticate, Internal_LoadFriends and Internal_ResetAllAchievements drop their
    // prefix, and differ from the public methods of the same name by their parameters.
    Method<&P::Internal_Authenticate>("Authenticate", kTorvicMethodPrivate);
    Method<&P::GetAuthenticated>("GetAuthenticated", kTorvicMethodPrivate);
    Method<&P::Internal_UserName>("Internal_UserName", kTorvicMethodPrivate);
    Method<&P::Internal_UserID>("Internal_UserID", kTorvicMethodPrivate);
    Method<&P::GetIsUnderage>("GetIsUnderage", kTorvicMethodPrivate);
    Method<&P::GetUserImage>("GetUserImage", kTorvicMethodPrivate);
    Method<&P::Internal_LoadFriends>("LoadFriends", kTorvicMethodPrivate);
    Method<&P::InternalLoadAchievementDescriptions>("InternalLoadAchievementDescriptions", kTorvicMethodPrivate);
    Method<&P::InternalLoadAchievements>("InternalLoadAchievements", kTorvicMethodPrivate);
    Method<&P::InternalReportProgress>("InternalReportProgress", kTorvicMethodPrivate);
    Method<&P::InternalReportScore>("InternalReportScore", kTorvicMethodPrivate);
    Method<&P::InternalLoadScores>("InternalLoadScores", kTorvicMethodPrivate);
    Method<&P::Internal_ShowAchievementsUI>("Internal_ShowAchievementsUI", kTorvicMethodPrivate);
    Method<&P::Internal_ShowLeaderboardUI>("Internal_ShowLeaderboardUI", kTorvicMethodPrivate);
    Method<&P::Internal_LoadUsers>("Internal_LoadUsers", kTorvicMethodPrivate);
    Method<&P::Internal_ResetAllAchievements>("ResetAllAchievements", kTorvicMethodPrivate);
    Method<&P::ShowDefaultAchievementBanner>("ShowDefaultAchievementBanner", kTorvicMethodPrivate);
    Method<&P::ShowSpecificLeaderboardUI>("ShowSpecificLeaderboardUI", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::SocialPlatforms::GameCenter
