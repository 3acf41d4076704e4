// The local player's friends and other players as profiles for the managed platform: the
// platform's friend or user array is cleared to the player count, filled one profile at a time
// with a placeholder image, each photo replaces its placeholder as it arrives, and the request's
// callback is queued after the last photo. The lookups complete on GameKit's thread; the profiles
// are made on the main run loop, where engine textures are made and the photos complete.
#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterLocalUser.h"
#include "Modules/GameCenter/GameCenterRecords.h"
#include "Modules/GameCenter/GameCenterUserImage.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameCenter
{
namespace
{
using UserCallback = std::function<void()>;
using FriendTest = std::function<bool(const GKPlayer& player)>;

bool HasNewFriendAPI()
{
    const GameKitClass* local = GetGKLocalPlayerClass();
    return local != nullptr && local->instancesRespondToSelector("loadFriendPlayersWithCompletionHandler:");
}

// Each photo replaces its placeholder; the callback follows the request's last photo. The count
// belongs to the request, so overlapping loads each end once. Main thread.
void LoadUserPhoto(const GKPlayer& player, bool friends, int32_t index, const std::shared_ptr<int32_t>& loaded,
                   int32_t total, const UserCallback& userCallback)
{
    player.loadPhotoForSize(
        0,
        [friends, index, loaded, total, userCallback](std::shared_ptr<const GKPhoto> photo, const GKError* error)
        {
            ScriptingArguments arguments;
            arguments.AddObject(TextureFromPhoto(photo.get(), error));
            arguments.AddInt(index);
            InvokeCallback(friends ? "SetFriendImage" : "SetUserImage", arguments);
            if (++*loaded == total)
                userCallback();
        });
}

// Main thread.
void ProcessUsers(const std::vector<GKPlayer>& players, bool friends, const UserCallback& userCallback,
                  const FriendTest& isFriend)
{
    const int32_t count = static_cast<int32_t>(players.size());
    ScriptingArguments clear;
    clear.AddInt(count);
    InvokeCallback(friends ? "ClearFriends" : "ClearUsers", clear);
    const auto loaded = std::make_shared<int32_t>(0);
    for (int32_t i = 0; i < count; ++i)
    {
        const GKPlayer& player = players[static_cast<size_t>(i)];
        ScopedScriptingThreadAttach attach(ScriptingDomainGet());
        GcUserProfileData record{};
        record.userName = ManagedText(player.alias);
        record.userID = ManagedText(player.playerID);
        record.isFriend = isFriend(player) ? 1 : 0;
        record.image = CreateBlankUserImage();
        ScriptingArguments set;
        set.AddStruct(&record);
        set.AddInt(i);
        InvokeCallback(friends ? "SetFriends" : "SetUser", set);
        LoadUserPhoto(player, friends, i, loaded, count, userCallback);
    }
    if (count == 0)
        userCallback();
}

// From GameKit's thread to the main run loop.
void ProcessUsersOnMain(std::vector<GKPlayer> players, bool friends, UserCallback userCallback, FriendTest isFriend)
{
    DispatchQueue::Main().Async(
        [players = std::move(players), friends, userCallback = std::move(userCallback), isFriend = std::move(isFriend)]
        { ProcessUsers(players, friends, userCallback, isFriend); });
}

// Friends by the membership of their id in the friend list; a doubled id counts once.
void ProcessNonFriendUsersUsingNewAPI(std::vector<GKPlayer> players, UserCallback userCallback,
                                      const std::vector<GKPlayer>& friends)
{
    std::vector<std::string> ids;
    for (const GKPlayer& player : friends)
        ids.push_back(player.playerID);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ProcessUsersOnMain(std::move(players), false, std::move(userCallback),
                       [ids = std::move(ids)](const GKPlayer& player)
                       { return std::binary_search(ids.begin(), ids.end(), player.playerID); });
}

bool AlwaysAFriend(const GKPlayer&) { return true; }

void LoadUserIds(std::vector<std::string> ids, bool friends, UserCallback userCallback)
{
    if (ids.empty())
        return userCallback();
    GKPlayer::loadPlayersForIdentifiers(
        std::move(ids),
        [friends, userCallback](const std::vector<GKPlayer>& players, const GKError* error)
        {
            if (error != nullptr)
                return userCallback();
            if (friends)
                return ProcessUsersOnMain(players, true, userCallback, &AlwaysAFriend);
            GKLocalPlayer* local = GKLocalPlayer::localPlayer();
            if (local != nullptr && HasNewFriendAPI())
                return local->loadFriendPlayersWithCompletionHandler(
                    [players, userCallback](const std::vector<GKPlayer>& loaded, const GKError*)
                    { ProcessNonFriendUsersUsingNewAPI(players, userCallback, loaded); });
            ProcessUsersOnMain(players, false, userCallback, [](const GKPlayer& player) { return player.isFriend; });
        });
}
} // namespace

void GcLocalUser::LoadFriends(ScriptingObjectPtr callback)
{
    GKLocalPlayer* local = GKLocalPlayer::localPlayer();
    if (!m_Available || local == nullptr)
        return;
    const std::shared_ptr<ScriptingGCHandle> handle = HoldCallback(callback);
    UserCallback userCallback = [handle] { QueueCallback("TriggerFriendsCallbackWrapper", *handle, 1); };
    // Errors are not examined: a missing list counts as empty.
    if (HasNewFriendAPI())
        return local->loadFriendPlayersWithCompletionHandler(
            [userCallback](const std::vector<GKPlayer>& friends, const GKError*)
            { ProcessUsersOnMain(friends, true, userCallback, &AlwaysAFriend); });
    local->loadFriendsWithCompletionHandler([userCallback](const std::vector<std::string>& ids, const GKError*)
                                            { LoadUserIds(ids, true, userCallback); });
}

void GcLocalUser::LoadUsers(const std::vector<std::string>& userIDs, ScriptingObjectPtr callback)
{
    if (!m_Available)
        return;
    const std::shared_ptr<ScriptingGCHandle> handle = HoldCallback(callback);
    LoadUserIds(userIDs, false, [handle] { QueueCallback("TriggerUsersCallbackWrapper", *handle); });
}
} // namespace GameCenter
