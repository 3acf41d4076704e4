/*
 * Keeps the single local player built from the loaded store and runs its sign-in.
 * setAuthenticateHandler stores the handler and queues layer work that either reports a signed-in
 * player or offers the sign-in screen and, through the main queue, starts listening for the event
 * file's answer. That answer reaches Answer, which records the result, closes the screen and
 * queues another call of the handler. m_Mutex guards the flags and the handler, since the main
 * thread and the layer's thread both use them.
 */
#include "Platform/GameKit/GKLocalPlayer.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/UIKit/UIApplication.h"

// The size is ignored: a photo comes with the size its file has.
void GKPlayer::loadPhotoForSize(int32_t, PhotoHandler handler) const
{
    GameKit::Perform(
        [photoName = m_Photo, handler = std::move(handler)](GameKitStore& store)
        {
            std::shared_ptr<const GKPhoto> photo;
            std::string error;
            // An error set in the store wins before the file is looked at, so it fails players
            // with a good photo too.
            if (const std::string* stored = store.ErrorFor("loadPhoto"))
                error = *stored;
            else if (photoName.empty())
                error = "The player has no photo.";
            else if (!(photo = GKPhotoFromFile(store.Folder() + "/" + photoName)))
                error = "The photo '" + photoName + "' is not a PNG file.";
            // Failed loads go this way as well, so each one still takes its place in the store's
            // image order.
            GKPhotoComplete(store,
                            [photo, error, handler]
                            {
                                // The error lives only for this call; a handler that needs it
                                // later must copy its text.
                                const GKError failure{error};
                                handler(photo, error.empty() ? nullptr : &failure);
                            });
        });
}

GKLocalPlayer::GKLocalPlayer(const GameKitLocalPlayerRecord& record)
    : GKPlayer(record), m_Authenticated(record.authenticated), m_Underage(record.underage)
{
}

GKLocalPlayer* GKLocalPlayer::localPlayer()
{
    static std::mutex s_Mutex;
    static std::unique_ptr<GKLocalPlayer> s_Player;
    static uint64_t s_Generation = 0;
    std::lock_guard<std::mutex> lock(s_Mutex);
    const std::optional<GameKitLocalPlayerRecord> record = GameKit::LoadedLocalPlayer();
    if (!record.has_value())
        return nullptr;
    const uint64_t generation = GameKit::LoadGeneration();
    // A newly loaded store has a new generation and replaces the player. A pointer returned
    // earlier is valid only until then.
    if (s_Player == nullptr || s_Generation != generation)
    {
        s_Player.reset(new GKLocalPlayer(*record));
        s_Generation = generation;
    }
    return s_Player.get();
}

bool GKLocalPlayer::isAuthenticated() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Authenticated;
}

bool GKLocalPlayer::isUnderage() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Underage;
}

void GKLocalPlayer::setAuthenticateHandler(AuthenticateHandler handler)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Handler = std::move(handler);
    }
    GameKit::Perform(
        [this](GameKitStore&)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Copied so the lock can be released before the call: the handler may then use
            // isAuthenticated or setAuthenticateHandler, which lock m_Mutex themselves.
            const AuthenticateHandler handler = m_Handler;
            const bool signIn = !m_Authenticated;
            m_SignInShown = m_SignInShown || signIn;
            lock.unlock();
            if (signIn)
                // The event file's sign-in lines answer the screen.
                DispatchQueue::Main().Async(
                    [this]
                    {
                        UIApplication::SetGameKitEventHandler(
                            [this](ShellEventKind kind)
                            {
                                if (kind == ShellEventKind::GameKitSignIn)
                                    SignIn();
                                else if (kind == ShellEventKind::GameKitSignInCancel)
                                    CancelSignIn();
                            });
                    });
            if (handler)
                handler(signIn ? &m_SignIn : nullptr, nullptr);
        });
}

void GKLocalPlayer::SignIn() { Answer(true); }
void GKLocalPlayer::CancelSignIn() { Answer(false); }

void GKLocalPlayer::Answer(bool signedIn)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Only the first answer to a shown screen counts. The flag is cleared under the same lock,
        // so a repeated line returns here.
        if (!m_SignInShown)
            return;
        m_SignInShown = false;
        m_Authenticated = signedIn;
    }
    UIApplication::SetGameKitEventHandler(nullptr);
    // A handler may have left the screen unpresented, and then there is nothing to dismiss.
    if (m_SignIn.GetPresentingViewController() != nullptr)
        m_SignIn.GetPresentingViewController()->DismissViewController();
    GameKit::Perform(
        [this, signedIn](GameKitStore&)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Read when the work runs, so a handler set since the answer is the one told.
            const AuthenticateHandler handler = m_Handler;
            lock.unlock();
            const GKError cancelled{"The requested operation has been cancelled."};
            if (handler)
                handler(nullptr, signedIn ? nullptr : &cancelled);
        });
}
