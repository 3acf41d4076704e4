/*
 * Answers player and friend lookups from the store's data on the layer's thread. Each lookup first
 * asks the store for an error under its operation's name and, if there is one, hands it over with
 * an empty list; otherwise the handler gets the matches in the order of the ids. Without a loaded
 * store Perform drops the work, and the handler is not called.
 */
#include "Platform/GameKit/GKLocalPlayer.h"

#include <algorithm>

void GKPlayer::loadPlayersForIdentifiers(std::vector<std::string> identifiers, PlayersHandler handler)
{
    GameKit::Perform(
        [identifiers = std::move(identifiers), handler = std::move(handler)](GameKitStore& store)
        {
            if (const std::string* error = store.ErrorFor("loadPlayers"))
            {
                const GKError failure{*error};
                return handler({}, &failure);
            }
            const GameKitStoreData& data = store.Data();
            // Takes its own copy of the player, so marking a friend leaves the store's record
            // alone.
            const auto befriended = [&](GKPlayer player)
            {
                player.isFriend =
                    std::find(data.friends.begin(), data.friends.end(), player.playerID) != data.friends.end();
                return player;
            };
            std::vector<GKPlayer> players;
            for (const std::string& id : identifiers)
            {
                // The local player is stored apart from the others and is tried first, so a listed
                // player with the same id is not added as well.
                if (id == data.localPlayer.playerID)
                {
                    players.push_back(befriended(GKPlayer(data.localPlayer)));
                    continue;
                }
                for (const GameKitPlayerRecord& record : data.players)
                    if (record.playerID == id)
                    {
                        players.push_back(befriended(GKPlayer(record)));
                        // The first record with the id wins. An id asked for twice is still
                        // answered twice.
                        break;
                    }
            }
            handler(players, nullptr);
        });
}

void GKLocalPlayer::loadFriendPlayersWithCompletionHandler(FriendPlayersHandler handler) const
{
    GameKit::Perform(
        [handler = std::move(handler)](GameKitStore& store)
        {
            if (const std::string* error = store.ErrorFor("loadFriends"))
            {
                const GKError failure{*error};
                return handler({}, &failure);
            }
            std::vector<GKPlayer> friends;
            // Friends without a player record are left out, so this list can be shorter than the
            // ids loadFriendsWithCompletionHandler gives: three ids, one of them unknown, make two
            // players.
            for (const std::string& id : store.Data().friends)
                for (const GameKitPlayerRecord& record : store.Data().players)
                    if (record.playerID == id)
                    {
                        friends.emplace_back(record).isFriend = true;
                        break;
                    }
            handler(friends, nullptr);
        });
}

void GKLocalPlayer::loadFriendsWithCompletionHandler(FriendIDsHandler handler) const
{
    GameKit::Perform(
        [handler = std::move(handler)](GameKitStore& store)
        {
            if (const std::string* error = store.ErrorFor("loadFriends"))
            {
                const GKError failure{*error};
                return handler({}, &failure);
            }
            // This is the store's own list; a handler that keeps it must copy it.
            handler(store.Data().friends, nullptr);
        });
}
