// The network manager's remote calls: relaying and buffering by mode, the buffer's order, limit
// and removal, and the calls a joining player gets.
#include "Runtime/LegacyNetworking/NetworkManager.h"

#include "Platform/RakNet/StringCompressor.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/LegacyNetworking/LoopbackKitService.h"
#include "Runtime/LegacyNetworking/MasterServerInterface.h"
#include "Runtime/LegacyNetworking/NetworkManagerTestFixture.h"
#include "Runtime/LegacyNetworking/NetworkView.h"
#include "Runtime/LegacyNetworking/PingTime.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/FormatString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using RakNet::BitStream;
using RakNet::SystemAddress;

// The packets a bare peer holds until the marker byte arrives, each as its first byte after any
// timestamp.
std::vector<std::vector<uint8_t>> TakeUntilMarker(RakNet::RakPeerInterface& peer, uint8_t marker)
{
    std::vector<std::vector<uint8_t>> packets;
    for (;;)
    {
        // Expected rather than asserted, because ASSERT macros need a function returning void. If
        // the wait times out, the null check below ends the loop with what was gathered so far.
        EXPECT_TRUE(peer.WaitForPacket(kPatience));
        RakNet::Packet* packet = peer.Receive();
        if (packet == nullptr)
            return packets;
        // Copied out first, since the data belongs to the packet and is gone once the packet is
        // handed back.
        std::vector<uint8_t> bytes(packet->data, packet->data + packet->length);
        peer.DeallocatePacket(packet);
        // The length is compared too, so a longer message that happens to begin with the marker's
        // value is kept as a packet.
        if (bytes.size() == 1 && bytes[0] == marker)
            return packets;
        packets.push_back(bytes);
    }
}

TEST_F(NetworkManagerTest, CallsAreRelayedAndBufferedByMode)
{
    NetworkManager& server = Make(0);
    NetworkManager& sender = Make(0);
    NetworkManager& other = Make(0);
    ASSERT_TRUE(server.StartServer(4, 0));
    Connect(sender, server);
    Connect(other, server);
    BitStream arguments;
    arguments.Write(uint32_t{77});
    const RakNet::Time stamp = 5000;
    struct Case
    {
        int32_t mode;
        bool relayed;
        bool buffered;
    };
    // The modes read as bits: 4 asks for buffering, and of the low two bits the values 1 and 2
    // relay to the other client while 0 and 3 do not. Mode 6 is 4 + 2, so it is both relayed and
    // buffered; mode 7 is 4 + 3, so it is buffered alone.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, false, false},
                          {4, false, true},  {5, true, true},  {6, true, true},  {7, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // One server runs through all the cases and its buffer keeps growing, so each case is
        // measured against the size it started from.
        const size_t before = server.GetRPCBuffer().size();
        server.PerformRPCRelay("Echo", c.mode, NetworkViewID{0, 3, 0}, 0, &stamp, sender.GetPeer().GetInternalID(),
                               arguments);
        // One marker after it to each client, on the same ordered channel.
        const char marker = char(200);
        // The marker makes silence testable: a call that was not relayed shows as a marker with
        // nothing before it, with no need to wait for a timeout. The clients are not pumped in
        // this loop, so their packets stay in the peers for TakeUntilMarker.
        for (NetworkManager* client : {&sender, &other})
            ASSERT_TRUE(server.GetPeer().Send(&marker, 1, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                                              client->GetPeer().GetInternalID(), false));
        EXPECT_TRUE(TakeUntilMarker(sender.GetPeer(), 200).empty()) << "the sender never gets its call back";
        const auto received = TakeUntilMarker(other.GetPeer(), 200);
        ASSERT_EQ(received.size(), c.relayed ? 1u : 0u);
        if (c.relayed)
        {
            EXPECT_EQ(received[0][0], RakNet::ID_TIMESTAMP);
            // A stamped call starts with the timestamp id and a 64-bit time, and the call's own id
            // follows. The time has to be the stamp passed in, 5000, not the moment of relaying.
            BitStream call(received[0].data(), received[0].size());
            uint8_t id = 0;
            uint64_t time = 0;
            ASSERT_TRUE(call.Read(id) && call.Read(time));
            EXPECT_EQ(time, stamp);
        }
        EXPECT_EQ(server.GetRPCBuffer().size(), before + (c.buffered ? 1u : 0u));
        if (c.buffered)
        {
            // The sender connected before the other client, so it is player 1; the buffer keeps
            // the caller's ID, which is what RemoveRPCs later matches.
            EXPECT_EQ(server.GetRPCBuffer().back().playerID, 1);
            EXPECT_EQ(server.GetRPCBuffer().back().viewID, (NetworkViewID{0, 3, 0}));
        }
    }
    // Modes 4 to 7 have left four calls here, so the disconnect has something to empty.
    server.Disconnect(0, true);
    EXPECT_TRUE(server.GetRPCBuffer().empty());
}

TEST_F(NetworkManagerTest, APlayerJoiningLaterGetsTheBufferedCallsInOrderWithOneTime)
{
    NetworkManager& server = Make(0);
    ASSERT_TRUE(server.StartServer(4, 0));
    for (uint32_t value : {11u, 22u, 33u})
    {
        BitStream arguments;
        arguments.Write(value);
        ASSERT_TRUE(server.AddRPCToBuffer("Echo", 0, NetworkViewID{}, 0, arguments));
    }
    NetworkManager& late = Make(0);
    std::vector<uint32_t> values;
    std::vector<RakNet::Time> times;
    // Registered before connecting, because the buffered calls may already arrive while Connect
    // pumps the client.
    late.GetPeer().RegisterAsRemoteProcedureCall("Echo",
                                                 [&](RakNet::RPCParameters* call)
                                                 {
                                                     // The length comes in bits and is rounded up to
                                                     // whole bytes: 32 bits give (32 + 7) / 8 = 4.
                                                     BitStream input(call->input, (call->numberOfBitsOfData + 7) / 8);
                                                     uint32_t value = 0;
                                                     EXPECT_TRUE(input.Read(value));
                                                     values.push_back(value);
                                                     times.push_back(call->remoteTimestamp);
                                                 });
    Connect(late, server);
    PumpUntil(late, [&] { return values.size() == 3; });
    EXPECT_EQ(values, (std::vector<uint32_t>{11, 22, 33}));
    EXPECT_EQ(times[0], times[1]);
    EXPECT_EQ(times[1], times[2]);
}

TEST_F(NetworkManagerTest, RemovingBufferedCallsMatchesPlayerViewAndGroup)
{
    // A default view ID acts as a wildcard in the filter, while in a buffered call it means the
    // call has no view.
    const NetworkViewID any;
    const NetworkViewID view{0, 7, 0};
    struct Case
    {
        const char* name;
        int32_t player;
        NetworkViewID view;
        // Bit n stands for the groups equal to n modulo 32. The call in group 33 answers to bit 1,
        // so mask 0x2 removes that call alone and leaves 3.
        uint32_t mask;
        size_t left;
    };
    // The buffer: (player 1, view 7, group 0), (1, none, 3), (2, view 7, 0), (2, scene 7, 33).
    const Case cases[] = {
        {"everything", -1, any, 0xFFFFFFFFu, 0},
        {"player 1", 1, any, 0xFFFFFFFFu, 2},
        {"view 7", -1, view, 0xFFFFFFFFu, 2},
        {"group 0", -1, any, 0x1u, 2},
        {"group 33 is group 1", -1, any, 0x2u, 3},
        {"player 2 with view 7 in group 0", 2, view, 0x1u, 3},
        {"no group", -1, any, 0u, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        NetworkManager& server = Make(1);
        BitStream arguments;
        // Two calls share the number 7 with the filter's view but D differs in the last field, so
        // the view 7 case removes A and C and leaves B and D.
        server.AddRPCToBuffer("A", 1, view, 0, arguments);
        server.AddRPCToBuffer("B", 1, any, 3, arguments);
        server.AddRPCToBuffer("C", 2, view, 0, arguments);
        server.AddRPCToBuffer("D", 2, NetworkViewID{0, 7, 1}, 33, arguments);
        server.RemoveRPCs(c.player, c.view, c.mask);
        EXPECT_EQ(server.GetRPCBuffer().size(), c.left);
        // The count is logged even when nothing matched: the mask 0 case leaves 4 and expects a
        // line saying 0.
        EXPECT_TRUE(log.Contains(FormatString("%d RPC function were removed with RemoveRPC", int(4 - c.left)).c_str()));
    }
    LogCapture log;
    NetworkManager& server = Make(1);
    BitStream arguments;
    server.AddRPCToBuffer("A", 1, view, 0, arguments);
    server.RemoveRPCs(-1, any, 1);
    EXPECT_TRUE(log.Contains("Added RPC 'A' to buffer."));
    EXPECT_TRUE(log.Contains("RPC A with AllocatedID: 7, player ID 1 and group 0, removed from RPC buffer."));
}

TEST_F(NetworkManagerTest, AClientsRemoveCommandEmptiesTheServersBuffer)
{
    LogCapture log;
    NetworkManager& server = Make(1);
    NetworkManager& client = Make(1);
    ASSERT_TRUE(server.StartServer(4, 0));
    Connect(client, server);
    BitStream arguments;
    // The two calls agree in view and group, so the player number alone decides which one goes.
    server.AddRPCToBuffer("A", 1, NetworkViewID{0, 9, 0}, 0, arguments);
    server.AddRPCToBuffer("B", 0, NetworkViewID{0, 9, 0}, 0, arguments);
    // On a connected client this sends a command instead of touching a local buffer, so the server
    // must be pumped before its buffer shrinks.
    client.RemoveRPCs(1, NetworkViewID{0, 9, 0}, 0xFFFFFFFFu);
    EXPECT_TRUE(log.Contains("Sent remove RPCs player command to server"));
    PumpUntil(server, [&] { return server.GetRPCBuffer().size() == 1; });
    EXPECT_STREQ(server.GetRPCBuffer()[0].name.c_str(), "B");

    // Cut short: logged, nothing removed.
    std::vector<uint8_t> bytes = {130, 0, 0, 0, 0};
    // Four bytes after the command's id cannot hold a player, a view and a mask, so the command
    // must be dropped whole and B must stay.
    RakNet::Packet packet = Packet(bytes);
    server.DispatchPacket(packet);
    EXPECT_TRUE(log.Contains("Malformed remove RPCs command from 127.0.0.1:5000"));
    EXPECT_EQ(server.GetRPCBuffer().size(), 1u);
}

TEST_F(NetworkManagerTest, TheBufferStopsAtItsLimitAndFurtherCallsAreOnlyRelayed)
{
    LogCapture log;
    NetworkManager& server = Make(0);
    ASSERT_TRUE(server.StartServer(2, 0));
    BitStream arguments;
    // Every call up to the limit must be accepted, so the refusal below is due to the one call
    // beyond it.
    for (size_t i = 0; i < NetworkManager::kMaxBufferedRPCs; ++i)
        ASSERT_TRUE(server.AddRPCToBuffer("A", 0, NetworkViewID{}, 0, arguments));
    // Mode 6 asks for relaying and buffering at once; a full buffer refuses the second part with a
    // log line and leaves the stored calls as they are.
    server.PerformRPCRelay("Over", 6, NetworkViewID{}, 0, nullptr, RakNet::UNASSIGNED_SYSTEM_ADDRESS, arguments);
    EXPECT_EQ(server.GetRPCBuffer().size(), NetworkManager::kMaxBufferedRPCs);
    EXPECT_TRUE(log.Contains("The RPC buffer holds 65536 calls; 'Over' is not buffered."));
}
} // namespace
