#include "Platform/GameKit/GKLocalPlayer.h"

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
            std::vector<GKPlayer> players;
            for (const std::string& id : identifiers)
            {
                if (id == data.localPlayer.playerID)
                {
                    players.emplace_back(data.localPlayer);
                    continue;
                }
                for (const GameKitPlayerRecord& record : data.players)
                    if (record.playerID == id)
                    {
                        players.emplace_back(record);
                        break;
                    }
            }
            handler(players, nullptr);
        });
}
