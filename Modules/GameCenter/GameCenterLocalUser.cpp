/*
 * Signs the local player in and answers queries about that player. Authenticate either answers on
 * the spot or installs a handler, which GameKit calls with a screen to show or with an outcome.
 * HandleAuthentication sends screen and focus changes to the main queue, and on success loads the
 * photo before it queues the result. The image id is shared by the photo completion and
 * GetUserImage under StateMutex, while a separate mutex guards the making of the single instance.
 */
#include "Modules/GameCenter/GameCenterLocalUser.h"

#include "Modules/GameCenter/GameCenterCallbacks.h"
#include "Modules/GameCenter/GameCenterGameKit.h"
#include "Modules/GameCenter/GameCenterState.h"
#include "Modules/GameCenter/GameCenterUserImage.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <memory>

namespace GameCenter
{
// Recursive, so a thread that holds it may enter code that locks it again. As a function-local
// static it is ready whenever the first caller needs it.
std::recursive_mutex& StateMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

namespace
{
std::unique_ptr<GcLocalUser> s_Instance;
std::mutex s_InstanceMutex;
// Set while the sign-in screen this code presented is shown (main thread).
bool s_AuthViewPresented = false;

std::function<void(bool)>& FocusFunction()
{
    static std::function<void(bool)> s_Function;
    return s_Function;
}

// Calls the managed wrapper directly instead of queuing it, so the script has its answer before
// Authenticate returns. A missing message goes as a managed null, not as empty text.
void AnswerAuthenticateNow(int32_t result, const char* message)
{
    ScriptingArguments arguments;
    arguments.AddInt(result);
    if (message != nullptr)
        arguments.AddString(message);
    else
        arguments.AddManagedString(nullptr);
    InvokeCallback("AuthenticateCallbackWrapper", arguments);
}
} // namespace

GcLocalUser::GcLocalUser() : m_Available(GetGKLocalPlayerClass() != nullptr) {}

// The constructor runs with the lock held, and the lock is not recursive, so nothing it calls may
// come back to GetInstance.
GcLocalUser& GcLocalUser::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_InstanceMutex);
    if (s_Instance == nullptr)
        s_Instance.reset(new GcLocalUser());
    return *s_Instance;
}

void GcLocalUser::ResetForTests()
{
    std::lock_guard<std::mutex> lock(s_InstanceMutex);
    s_Instance.reset();
    s_AuthViewPresented = false;
}

void GcLocalUser::SetFocusFunction(std::function<void(bool focused)> function)
{
    FocusFunction() = std::move(function);
}

void GcLocalUser::SetFocus(bool focused)
{
    if (FocusFunction())
        FocusFunction()(focused);
}

void GcLocalUser::Authenticate()
{
    if (!m_Available)
        return AnswerAuthenticateNow(0, "GameCenter is not supported");
    if (GetAuthenticated())
        return AnswerAuthenticateNow(1, nullptr);
    GKLocalPlayer::localPlayer()->setAuthenticateHandler(
        [this](UIViewController* viewController, const GKError* error)
        {
            // The text is copied into a local that lives through the call; a null pointer, not
            // empty text, tells HandleAuthentication that there was no error.
            const std::string text = error != nullptr ? error->localizedDescription : std::string();
            HandleAuthentication(viewController, error != nullptr ? &text : nullptr);
        });
}

// On GameKit's thread. The screen and focus belong to the main thread, so they go there, in order.
void GcLocalUser::HandleAuthentication(void* viewController, const std::string* error)
{
    auto* screen = static_cast<UIViewController*>(viewController);
    if (screen != nullptr)
    {
        DispatchQueue::Main().Async(
            [screen]
            {
                s_AuthViewPresented = true;
                UIWindow* window = UIWindow::KeyWindowOf(UIScreen::MainScreen());
                if (window != nullptr && window->GetRootViewController() != nullptr)
                    window->GetRootViewController()->PresentViewController(screen);
                SetFocus(false);
            });
        // A screen is not an outcome: no result is queued until the handler is called again
        // without one.
        return;
    }
    DispatchQueue::Main().Async(
        []
        {
            // A sign-in that needed no screen never took the focus, so there is nothing to give
            // back. Clearing the flag afterwards makes the focus return once per screen.
            if (!s_AuthViewPresented)
                return;
            SetFocus(true);
            s_AuthViewPresented = false;
        });
    // The player's state decides the result, not the error. From here success is reported whatever
    // becomes of the photo: a failed one just leaves the id at 0.
    if (GKLocalPlayer::localPlayer()->isAuthenticated())
    {
        GKLocalPlayer::localPlayer()->loadPhotoForSize(
            0,
            [this](std::shared_ptr<const GKPhoto> photo, const GKError* photoError)
            {
                const ScriptingObjectPtr image = TextureFromPhoto(photo.get(), photoError);
                {
                    // The inner scope drops the lock before the result is queued.
                    std::lock_guard<std::recursive_mutex> lock(StateMutex());
                    m_UserImage = image != nullptr ? GetInstanceIDFromScriptingWrapper(image) : 0;
                }
                // After the image, so the managed refresh this delivery starts reads the photo.
                QueueCallback("AuthenticateCallbackWrapper", 1, nullptr);
            });
        return;
    }
    QueueCallback("AuthenticateCallbackWrapper", 0, error != nullptr ? error->c_str() : nullptr);
}

bool GcLocalUser::GetAuthenticated() const
{
    return m_Available && GKLocalPlayer::localPlayer() != nullptr && GKLocalPlayer::localPlayer()->isAuthenticated();
}

std::string GcLocalUser::GetUserName() const
{
    return m_Available && GKLocalPlayer::localPlayer() != nullptr ? GKLocalPlayer::localPlayer()->alias : std::string();
}

std::string GcLocalUser::GetUserID() const
{
    return m_Available && GKLocalPlayer::localPlayer() != nullptr ? GKLocalPlayer::localPlayer()->playerID
                                                                  : std::string();
}

bool GcLocalUser::GetIsUnderage() const
{
    return m_Available && GKLocalPlayer::localPlayer() != nullptr && GKLocalPlayer::localPlayer()->isUnderage();
}

ScriptingObjectPtr GcLocalUser::GetUserImage()
{
    std::lock_guard<std::recursive_mutex> lock(StateMutex());
    // The id may name a texture that scripts have destroyed; the lookup then gives null and a
    // placeholder is made. That placeholder's id is stored too, so a signed-in player without a
    // photo gets the same one on the next call, while a player who is not signed in gets a new one
    // each time.
    if (GetAuthenticated() && m_UserImage != 0)
        if (ScriptingObjectPtr image = ScriptingWrapperForInstanceID(m_UserImage))
            return image;
    const ScriptingObjectPtr image = CreateBlankUserImage();
    m_UserImage = image != nullptr ? GetInstanceIDFromScriptingWrapper(image) : 0;
    return image;
}
} // namespace GameCenter
