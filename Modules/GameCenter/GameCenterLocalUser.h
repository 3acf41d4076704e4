#pragma once
// The local Game Center player as the managed platform queries it, and its authentication:
// answered at once without GameKit or when already signed in, else through GameKit's
// authenticate handler, whose results are queued for the main thread. The sign-in screen is
// presented on the root view controller and takes the player's focus until it is answered.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace GameCenter
{
class GcLocalUser
{
  public:
    // Made on first use (which loads GameKit and records the runtime domain); never destroyed.
    static GcLocalUser& GetInstance();

    void Authenticate();
    bool GetAuthenticated() const;
    // Empty text when GameKit is absent or the player has none.
    std::string GetUserName() const;
    std::string GetUserID() const;
    bool GetIsUnderage() const;
    // The photo once signed in and loaded; otherwise a new placeholder each call (main thread).
    ScriptingObjectPtr GetUserImage();

    bool IsAvailable() const { return m_Available; }

    // The friends or the players with these ids as profiles in the platform's friend or user
    // array (GameCenterFriends.cpp). Queues TriggerFriendsCallbackWrapper(callback, 1) or
    // TriggerUsersCallbackWrapper(callback) after the last photo; a failed lookup queues it at
    // once and leaves the arrays.
    void LoadFriends(ScriptingObjectPtr callback);
    void LoadUsers(const std::vector<std::string>& userIDs, ScriptingObjectPtr callback);

    // Where focus changes go (the player's PlayerSetFocus, given by the shell); main thread.
    static void SetFocusFunction(std::function<void(bool focused)> function);
    // Tells the focus function, when there is one (main thread).
    static void SetFocus(bool focused);
    // Makes the instance again on next use (tests).
    static void ResetForTests();

  private:
    GcLocalUser();
    void HandleAuthentication(void* viewController, const std::string* error);

    bool m_Available = false;
    // The texture last made, by instance id (scripts may destroy it meanwhile); written by the
    // photo completion and by GetUserImage under StateMutex (GameCenterState.h).
    int32_t m_UserImage = 0;
};
} // namespace GameCenter
