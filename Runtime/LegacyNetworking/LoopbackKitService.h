#pragma once
// Test-only: our loopback stand-ins for the outside services (master server, facilitator,
// connection tester, relay proxy), each a kit peer on an ephemeral port of 127.0.0.1 that hands every waiting
// packet to the stand-in; and the rounds the tests run them in.
#include "Platform/RakNet/LightweightDatabaseClient.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class LoopbackKitService
{
  public:
    LoopbackKitService()
    {
        EXPECT_TRUE(m_Peer.Startup(8, 0));
        m_Peer.SetMaximumIncomingConnections(8);
    }
    virtual ~LoopbackKitService() { m_Peer.Shutdown(0); }
    LoopbackKitService(const LoopbackKitService&) = delete;
    LoopbackKitService& operator=(const LoopbackKitService&) = delete;

    RakNet::SystemAddress Address() const { return m_Peer.GetInternalID(); }
    RakNet::RakPeerInterface& Peer() { return m_Peer; }

    // Answers every waiting packet.
    void Serve()
    {
        while (RakNet::Packet* packet = m_Peer.Receive())
        {
            Handle(*packet);
            m_Peer.DeallocatePacket(packet);
        }
    }

  protected:
    virtual void Handle(const RakNet::Packet& packet) = 0;

    RakNet::RakPeerInterface m_Peer;
};

// Our stand-in for the master server on 127.0.0.1: a directory of host rows by game type. A row
// update is answered with its row id (200), a query with the rows (78) or 79 for a type it has
// no rows of; a removal drops the row.
class LoopbackMasterServer : public LoopbackKitService
{
  public:
    struct Row
    {
        std::string table;
        std::vector<RakNet::DatabaseCellUpdate> cells;
        RakNet::SystemAddress owner;
    };
    std::map<uint32_t, Row> m_Rows;
    int m_Updates = 0;
    int m_Queries = 0;
    int m_Removals = 0;

  private:
    void Handle(const RakNet::Packet& packet) override
    {
        RakNet::BitStream stream(packet.data + 1, packet.length - 1);
        switch (packet.data[0])
        {
        case RakNet::ID_DATABASE_UPDATE_ROW:
        {
            RakNet::DatabaseUpdateRequest request;
            ASSERT_TRUE(request.Read(stream));
            ++m_Updates;
            const uint32_t rowID = request.hasRowID ? request.rowID : m_NextRowID++;
            m_Rows[rowID] = Row{request.table, request.cells, packet.systemAddress};
            RakNet::BitStream answer;
            answer.Write(uint8_t{200});
            answer.Write(rowID);
            m_Peer.Send(&answer, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, packet.systemAddress, false);
            return;
        }
        case RakNet::ID_DATABASE_QUERY_REQUEST:
        {
            RakNet::DatabaseQueryRequest request;
            ASSERT_TRUE(request.Read(stream));
            ++m_Queries;
            RakNet::DatabaseTable table;
            for (const char* own : {"Row ID", "Last ping", "System address", "System port"})
                table.columns.push_back({own, RakNet::DatabaseCell::kNumeric});
            for (const auto& [rowID, row] : m_Rows)
            {
                if (row.table != request.table)
                    continue;
                RakNet::DatabaseRow reply;
                reply.rowID = rowID;
                reply.cells.resize(4);
                reply.cells[0].Set(rowID);
                for (const RakNet::DatabaseCellUpdate& cell : row.cells)
                    reply.cells.push_back(cell.cell);
                reply.cells.emplace_back().SetText(m_Peer.GetGuidFromSystemAddress(row.owner).ToString());
                table.rows.push_back(reply);
            }
            RakNet::BitStream answer;
            answer.Write(
                uint8_t{table.rows.empty() ? RakNet::ID_DATABASE_UNKNOWN_TABLE : RakNet::ID_DATABASE_QUERY_REPLY});
            if (!table.rows.empty())
            {
                for (const char* column : {"NAT", "Game name", "Connected players", "Player limit",
                                           "Password protected", "IP address", "Port", "Comment", "GUID"})
                    table.columns.push_back({column, RakNet::DatabaseCell::kNumeric});
                table.Write(answer);
            }
            m_Peer.Send(&answer, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, packet.systemAddress, false);
            return;
        }
        case RakNet::ID_DATABASE_REMOVE_ROW:
        {
            RakNet::DatabaseRemoveRequest request;
            ASSERT_TRUE(request.Read(stream));
            ++m_Removals;
            m_Rows.erase(request.rowID);
            return;
        }
        default: return;
        }
    }

    uint32_t m_NextRowID = 1;
};

// Our stand-in for the NAT facilitator on 127.0.0.1: for a request to open NAT to a GUID it tells
// both sides where the other is (67), or answers 69 when no system of that GUID is connected.
class LoopbackFacilitator : public LoopbackKitService
{
  private:
    void Handle(const RakNet::Packet& packet) override
    {
        if (packet.data[0] == RakNet::ID_NEW_INCOMING_CONNECTION)
            m_Connected.push_back(packet.systemAddress);
        else if (packet.data[0] == RakNet::ID_NAT_PUNCHTHROUGH_REQUEST)
            Answer(packet);
    }

    void Answer(const RakNet::Packet& request)
    {
        RakNet::BitStream stream(request.data + 1, request.length - 1);
        uint64_t guid = 0;
        ASSERT_TRUE(stream.Read(guid));
        for (const RakNet::SystemAddress& target : m_Connected)
        {
            if (m_Peer.GetGuidFromSystemAddress(target).g != guid)
                continue;
            Tell(target, m_Peer.GetGuidFromSystemAddress(request.systemAddress).g, request.systemAddress, 0);
            Tell(request.systemAddress, guid, target, 1);
            return;
        }
        RakNet::BitStream answer;
        answer.Write(uint8_t{RakNet::ID_NAT_TARGET_NOT_CONNECTED});
        answer.Write(guid);
        m_Peer.Send(&answer, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, request.systemAddress, false);
    }
    void Tell(RakNet::SystemAddress to, uint64_t otherGuid, RakNet::SystemAddress other, uint8_t initiator)
    {
        RakNet::BitStream message;
        message.Write(uint8_t{RakNet::ID_NAT_CONNECT_AT});
        message.Write(otherGuid);
        message.Write(other);
        message.Write(initiator);
        m_Peer.Send(&message, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, to, false);
    }

    std::vector<RakNet::SystemAddress> m_Connected;
};

// Our stand-in for the connection-tester service on 127.0.0.1. A reachability request (253 and a
// port) is answered by connecting back to that port from the service's own address, or with 254;
// a NAT-type request (107) with 108 and the set type. Anything else may be answered with a
// message of a given id.
class LoopbackConnectionTester : public LoopbackKitService
{
  public:
    enum class Answer
    {
        kConnectBack,
        kResult,
        kNatType,
        kOtherMessage,
    };

    LoopbackConnectionTester(Answer answer, uint8_t value) : m_Answer(answer), m_Value(value) {}
    int m_Requests = 0;

  private:
    void Handle(const RakNet::Packet& packet) override
    {
        const uint8_t id = packet.data[0];
        if (id != 253 && id != RakNet::ID_NAT_TYPE_DETECTION_REQUEST)
            return;
        ++m_Requests;
        RakNet::BitStream request(packet.data + 1, packet.length - 1);
        RakNet::BitStream answer;
        if (id == 253 && m_Answer == Answer::kConnectBack)
        {
            uint32_t port = 0;
            ASSERT_TRUE(request.Read(port));
            ASSERT_TRUE(m_Peer.Connect("127.0.0.1", static_cast<uint16_t>(port), nullptr, 0));
            return;
        }
        if (m_Answer == Answer::kNatType)
        {
            bool flag = false;
            uint16_t port = 0;
            ASSERT_TRUE(request.Read(flag) && request.Read(port));
            EXPECT_EQ(port, packet.systemAddress.port) << "the tester's own port";
            answer.Write(uint8_t{RakNet::ID_NAT_TYPE_DETECTION_RESULT});
            answer.Write(m_Value);
        }
        else
            answer.Write(m_Answer == Answer::kResult ? uint8_t{254} : m_Value);
        m_Peer.Send(&answer, RakNet::HIGH_PRIORITY, RakNet::RELIABLE, 0, packet.systemAddress, false);
    }

    Answer m_Answer;
    uint8_t m_Value;
};

// Our stand-in for the relay proxy on 127.0.0.1: grants a server's relay request (136) the given
// port, with proxy version 1.
class LoopbackRelayProxy : public LoopbackKitService
{
  public:
    explicit LoopbackRelayProxy(uint16_t relayPort) : m_RelayPort(relayPort) {}
    int m_Requests = 0;

  private:
    void Handle(const RakNet::Packet& packet) override
    {
        if (packet.data[0] != 136)
            return;
        ++m_Requests;
        RakNet::BitStream answer;
        answer.Write(uint8_t{136});
        answer.Write(uint32_t{1});
        answer.Write(m_RelayPort);
        m_Peer.Send(&answer, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, packet.systemAddress, false);
    }

    uint16_t m_RelayPort;
};

// Until done holds: each round waits a little on every started peer, then pumps; at most 2000
// rounds (a guard: the exchanges end long before).
inline void RunRoundsUntil(std::initializer_list<RakNet::RakPeerInterface*> peers, const std::function<void()>& pump,
                           const std::function<bool()>& done)
{
    for (int round = 0; !done(); ++round)
    {
        ASSERT_LT(round, 2000) << "no progress";
        for (RakNet::RakPeerInterface* peer : peers)
            if (peer != nullptr && peer->IsActive())
                peer->WaitForPacket(5);
        pump();
    }
}
