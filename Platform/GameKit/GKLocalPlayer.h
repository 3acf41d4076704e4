#pragma once
// The players of the GameKit layer: GKPlayer as the service names them, and the one local
// player, signed in or out. A signed-out local player given an authenticate handler is handed the
// sign-in screen, which the event file's gamekit-sign-in or gamekit-sign-in-cancel answers; the
// handler then runs again. Handlers run on the layer's thread; photos complete on the main run
// loop. Properties may be read from any thread.
#include "Platform/GameKit/GKPhoto.h"
#include "Platform/GameKit/GameKitFramework.h"
#include "Platform/UIKit/Views/UIViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GKPlayer
{
  public:
    GKPlayer() = default;
    explicit GKPlayer(const GameKitPlayerRecord& record)
        : alias(record.alias), playerID(record.playerID), m_Photo(record.photo)
    {
    }
    virtual ~GKPlayer() = default;

    std::string alias;
    std::string playerID;
    // Whether the local player counts this player as a friend (older systems' property).
    bool isFriend = false;

    // The photo, or an error when the player has none or its file is no PNG the layer can read
    // ("loadPhoto" in the store's errors fails every load). Completes on the main run loop.
    using PhotoHandler = std::function<void(std::shared_ptr<const GKPhoto> photo, const GKError* error)>;
    void loadPhotoForSize(int32_t size, PhotoHandler handler) const;

    // The store's players (the local one too) with these ids, in the order asked; unknown ids
    // are left out. "loadPlayers" in the store's errors fails the lookup. On the layer's thread.
    using PlayersHandler = std::function<void(const std::vector<GKPlayer>& players, const GKError* error)>;
    static void loadPlayersForIdentifiers(std::vector<std::string> identifiers, PlayersHandler handler);

  protected:
    std::string m_Photo;
};

// The screen the local player signs in on.
class GKSignInViewController : public UIViewController
{
};

class GKLocalPlayer : public GKPlayer
{
  public:
    // The local player of the loaded store; null while GameKit is absent.
    static GKLocalPlayer* localPlayer();

    bool isAuthenticated() const;
    bool isUnderage() const;

    // Called on the layer's thread: with the sign-in screen while the player is signed out, then,
    // once answered, with neither (signed in) or with the cancellation error.
    using AuthenticateHandler = std::function<void(UIViewController* viewController, const GKError* error)>;
    void setAuthenticateHandler(AuthenticateHandler handler);

    // The store's friends in its order ("loadFriends" in the store's errors fails both). The
    // player form is missing on older systems (instancesRespondToSelector).
    using FriendPlayersHandler = std::function<void(const std::vector<GKPlayer>& friends, const GKError* error)>;
    void loadFriendPlayersWithCompletionHandler(FriendPlayersHandler handler) const;
    using FriendIDsHandler = std::function<void(const std::vector<std::string>& friendIDs, const GKError* error)>;
    void loadFriendsWithCompletionHandler(FriendIDsHandler handler) const;

    // The event file's answers to the shown sign-in screen (main thread).
    void SignIn();
    void CancelSignIn();

  private:
    explicit GKLocalPlayer(const GameKitLocalPlayerRecord& record);
    void Answer(bool signedIn);

    mutable std::mutex m_Mutex;
    bool m_Authenticated;
    bool m_Underage;
    AuthenticateHandler m_Handler;
    GKSignInViewController m_SignIn;
    bool m_SignInShown = false;
};
