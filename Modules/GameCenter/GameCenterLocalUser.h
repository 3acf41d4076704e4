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

    // Where focus changes go (the player's PlayerSetFocus, given by the shell); main thread.
    static void SetFocusFunction(std::function<void(bool focused)> function);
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
