#pragma once
// The network manager tests' fixture: managers made with a script sender that records what each
// heard, connected over loopback. The object model they need is set up by the environment of
// NetworkManagerTests.cpp, in the same test executable.
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Generous: tests wait for packets, and only a fault lets this run out.
constexpr uint32_t kPatience = 10000;

struct Heard
{
    std::string message;
    int32_t parameter;
    // The player table's size and the first record's flag as the handler saw them.
    size_t players;
    bool firstDisconnected;
};

class NetworkManagerTest : public testing::Test
{
  protected:
    NetworkManager& Make(int32_t debugLevel = 2)
    {
        auto* manager =
            static_cast<NetworkManager*>(Object::Produce(NetworkManager::GetClassType(), NetworkManager::GetClassType(),
                                                         kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->m_DebugLevel = debugLevel;
        manager->SetScriptMessageSender(
            [this, manager](const MessageIdentifier& message, const int32_t* parameter)
            {
                const auto& players = manager->GetPlayers();
                m_Heard[manager].push_back(Heard{message.GetName(), parameter ? *parameter : -100, players.size(),
                                                 !players.empty() && players[0].disconnected});
            });
        m_Managers.push_back(manager);
        return *manager;
    }
    ~NetworkManagerTest() override
    {
        for (NetworkManager* manager : m_Managers)
        {
            manager->CleanupOnMainThread();
            DestroySingleObject(manager);
        }
    }

    // Pumps until the condition holds, waiting on the manager's packets in between.
    static void PumpUntil(NetworkManager& manager, const std::function<bool()>& done)
    {
        while (!done())
        {
            ASSERT_TRUE(manager.GetPeer().WaitForPacket(kPatience)) << "no packet came";
            manager.PumpNetwork();
        }
    }

    std::vector<Heard>& HeardBy(NetworkManager& manager) { return m_Heard[&manager]; }
    bool HasHeard(NetworkManager& manager, const char* message)
    {
        for (const Heard& heard : m_Heard[&manager])
            if (heard.message == message)
                return true;
        return false;
    }

    // A server with the client connected to it, both through their handshake.
    void Connect(NetworkManager& client, NetworkManager& server)
    {
        ASSERT_EQ(client.ConnectToServer("127.0.0.1", server.GetPeer().GetInternalID().port, ""), 0);
        const size_t before = server.GetPlayers().size();
        // Accepted, the client sends 131; the server answers with 129.
        PumpUntil(client, [&] { return !(client.GetServerAddress() == RakNet::UNASSIGNED_SYSTEM_ADDRESS); });
        PumpUntil(server, [&] { return server.GetPlayers().size() == before + 1; });
        PumpUntil(client, [&] { return client.GetPeerType() == NetworkManager::kClient; });
    }

    static RakNet::Packet Packet(std::vector<uint8_t>& bytes,
                                 RakNet::SystemAddress from = RakNet::SystemAddress{0x0100007Fu, 5000})
    {
        RakNet::Packet packet;
        packet.systemAddress = from;
        packet.length = static_cast<uint32_t>(bytes.size());
        packet.bitSize = packet.length * 8;
        packet.data = bytes.data();
        return packet;
    }

    std::vector<NetworkManager*> m_Managers;
    std::map<NetworkManager*, std::vector<Heard>> m_Heard;
};
