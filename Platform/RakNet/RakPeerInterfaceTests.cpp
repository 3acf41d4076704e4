/*
 * Drives RakPeerInterface from the caller's side, mostly with real peers talking over loopback. A
 * test starts its peers, joins them where it needs a connection, acts on one side and reads the
 * resulting packets on the other; small helpers cover these steps and turn packets into plain
 * values. Each peer has one incoming queue, so a test has to take the connection packets before it
 * can see its own messages. The cases for malformed calls, the password and the ban list use a
 * peer that is never started. Rules with many variants are written as tables whose rows name
 * themselves on failure.
 */
#include "Platform/RakNet/RakPeerInterface.h"

#include "Platform/RakNet/HandshakeFrame.h"
#include "Platform/RakNet/StringCompressor.h"

#include <enet/enet.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace RakNet;

// Generous: a test waits for packets, and only a fault lets this run out.
constexpr uint32_t kPatience = 10000;

// An id of -1 means that nothing came. A real id is read from one byte, 0 to 255, and cannot be
// mistaken for it.
struct Received
{
    int id = -1;
    std::vector<uint8_t> data;
    SystemAddress from;
    RakNetGUID guid;
};

// Waits for one packet and returns a copy of it. When the patience runs out the result keeps its
// -1 and empty data, so the caller's check on the id fails instead of the test hanging.
Received Next(RakPeerInterface& peer, uint32_t patience = kPatience)
{
    Received received;
    if (!peer.WaitForPacket(patience))
        return received;
    Packet* packet = peer.Receive();
    // Reading the first byte relies on packets never being empty: the service thread drops empty
    // messages, and its own notices have at least the id.
    received.id = packet->data[0];
    received.data.assign(packet->data, packet->data + packet->length);
    received.from = packet->systemAddress;
    received.guid = packet->guid;
    // The packet goes back to the peer only after everything has been copied out of it.
    peer.DeallocatePacket(packet);
    return received;
}

// Port 0 lets the system choose a free port, so tests can run side by side without colliding. A
// failure is only EXPECTed because gtest's fatal assertions cannot be used in a function that
// returns a value.
std::unique_ptr<RakPeerInterface> Started(uint16_t maxConnections = 4, uint16_t port = 0)
{
    auto peer = std::make_unique<RakPeerInterface>();
    EXPECT_TRUE(peer->Startup(maxConnections, port));
    // Allows as many incoming connections as connections in all, so a peer from here can act as a
    // server at once.
    peer->SetMaximumIncomingConnections(maxConnections);
    return peer;
}

// The port really bound, which a test has to ask for because it started on port 0.
uint16_t PortOf(const RakPeerInterface& peer) { return peer.GetInternalID().port; }

// Connects and takes both sides' connection packets.
void Join(RakPeerInterface& client, RakPeerInterface& server, const char* password = nullptr)
{
    // A failed ASSERT leaves only this function, and the calling test runs on. Without a password
    // the length is 0 and the pointer is null.
    ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), password, password ? int(std::strlen(password)) : 0));
    ASSERT_EQ(Next(client).id, ID_CONNECTION_REQUEST_ACCEPTED);
    ASSERT_EQ(Next(server).id, ID_NEW_INCOMING_CONNECTION);
}

// The guids travel in the handshake, the client's in its hello and the server's in the accept, so
// each side must know the other as soon as its connection packet is there.
TEST(RakPeerInterface, ConnectsOverLoopbackOnEphemeralPortsAndLearnsGuidsAndAddresses)
{
    auto server = Started();
    auto client = Started(1);
    ASSERT_NE(PortOf(*server), 0);
    ASSERT_NE(PortOf(*client), 0);
    EXPECT_NE(PortOf(*server), PortOf(*client));
    EXPECT_EQ(SystemAddressToString(server->GetInternalID(), false), "127.0.0.1");
    EXPECT_NE(server->GetMyGUID().g, client->GetMyGUID().g);

    ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), nullptr, 0));
    const Received accepted = Next(*client);
    ASSERT_EQ(accepted.id, ID_CONNECTION_REQUEST_ACCEPTED);
    EXPECT_EQ(accepted.from, server->GetInternalID());
    EXPECT_EQ(accepted.guid.g, server->GetMyGUID().g);
    const Received incoming = Next(*server);
    ASSERT_EQ(incoming.id, ID_NEW_INCOMING_CONNECTION);
    EXPECT_EQ(incoming.from, client->GetInternalID());
    EXPECT_EQ(incoming.guid.g, client->GetMyGUID().g);

    EXPECT_EQ(client->GetGuidFromSystemAddress(server->GetInternalID()).g, server->GetMyGUID().g);
    EXPECT_EQ(server->GetGuidFromSystemAddress(client->GetInternalID()).g, client->GetMyGUID().g);
    // The unassigned address stands for the peer itself.
    EXPECT_EQ(server->GetGuidFromSystemAddress(UNASSIGNED_SYSTEM_ADDRESS).g, server->GetMyGUID().g);
    // The external address is the one the server saw and sent back. Over loopback nothing
    // translates it, so it equals the client's own.
    EXPECT_EQ(client->GetExternalID(server->GetInternalID()), client->GetInternalID());
    EXPECT_EQ(server->NumberOfConnections(), 1);
    EXPECT_EQ(client->NumberOfConnections(), 1);
    EXPECT_EQ(client->GetGuidFromSystemAddress(SystemAddress{0x0100007Fu, 1}), UNASSIGNED_RAKNET_GUID);
}

// The server's CheckHello makes each decision and its id comes back in an accept or a refusal
// frame, so the client sees the exact reason as a packet.
TEST(RakPeerInterface, RefusedAttemptsArriveAsTheKitsIds)
{
    // The keys differ in their last byte only, so a comparison that stopped early would not tell
    // them apart.
    const PublicKey serverKey{{1, 2, 3}};
    const PublicKey otherKey{{1, 2, 4}};
    // A null password or key means that the client sends none. The server is prepared after it has
    // started and before the client connects.
    struct Case
    {
        const char* name;
        std::function<void(RakPeerInterface&)> prepareServer;
        const char* password;
        const PublicKey* key;
        int expected;
    };
    // Two rows may surprise. A password sent to a server without one is refused, because the two
    // strings must be equal: "open" is not "". A client that sends no key is accepted by a secure
    // server, because only a key that was sent is compared.
    const Case cases[] = {
        {"matching password", [](RakPeerInterface& s) { s.SetIncomingPassword("open", 4); }, "open", nullptr,
         ID_CONNECTION_REQUEST_ACCEPTED},
        {"wrong password", [](RakPeerInterface& s) { s.SetIncomingPassword("open", 4); }, "shut", nullptr,
         ID_INVALID_PASSWORD},
        {"password missing", [](RakPeerInterface& s) { s.SetIncomingPassword("open", 4); }, nullptr, nullptr,
         ID_INVALID_PASSWORD},
        {"password where none is set", [](RakPeerInterface&) {}, "open", nullptr, ID_INVALID_PASSWORD},
        {"banned", [](RakPeerInterface& s) { s.AddToBanList("127.0.0.1"); }, nullptr, nullptr, ID_CONNECTION_BANNED},
        {"ban lifted",
         [](RakPeerInterface& s)
         {
             s.AddToBanList("127.0.0.1");
             s.RemoveFromBanList("127.0.0.1");
         },
         nullptr, nullptr, ID_CONNECTION_REQUEST_ACCEPTED},
        {"no incoming room", [](RakPeerInterface& s) { s.SetMaximumIncomingConnections(0); }, nullptr, nullptr,
         ID_NO_FREE_INCOMING_CONNECTIONS},
        {"matching key", [&](RakPeerInterface& s) { s.InitializeSecurity(serverKey); }, nullptr, &serverKey,
         ID_CONNECTION_REQUEST_ACCEPTED},
        {"other key", [&](RakPeerInterface& s) { s.InitializeSecurity(serverKey); }, nullptr, &otherKey,
         ID_RSA_PUBLIC_KEY_MISMATCH},
        {"key for an insecure server", [](RakPeerInterface&) {}, nullptr, &serverKey, ID_RSA_PUBLIC_KEY_MISMATCH},
        {"no key for a secure server", [&](RakPeerInterface& s) { s.InitializeSecurity(serverKey); }, nullptr, nullptr,
         ID_CONNECTION_REQUEST_ACCEPTED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // New peers for each row, so that no ban, password or limit carries over into the next.
        auto server = Started();
        c.prepareServer(*server);
        auto client = Started(1);
        ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), c.password,
                                    c.password ? int(std::strlen(c.password)) : 0, c.key));
        const Received answer = Next(*client);
        EXPECT_EQ(answer.id, c.expected);
        // A refusal too names the server as its sender, so a caller can tell which attempt has
        // ended.
        EXPECT_EQ(answer.from, server->GetInternalID());
        const bool accepted = c.expected == ID_CONNECTION_REQUEST_ACCEPTED;
        if (accepted)
        {
            EXPECT_EQ(Next(*server).id, ID_NEW_INCOMING_CONNECTION);
        }
        // A refused client may still hold its transport for a moment; the count leaves it out
        // because it was never connected.
        EXPECT_EQ(server->NumberOfConnections(), accepted ? 1 : 0);
        // A refused client is not connected: nothing can be sent to the server.
        const char byte = 90;
        EXPECT_EQ(client->Send(&byte, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(), false), accepted);
    }
}

// Nothing answers, so the attempt must end by its own deadline and not through a refusal.
TEST(RakPeerInterface, AnAttemptNobodyAnswersFailsAfterItsAttempts)
{
    uint16_t silentPort = 0;
    {
        // Starting a peer and destroying it again yields a port that was free a moment ago and has
        // no listener now.
        auto gone = Started();
        silentPort = PortOf(*gone);
    }
    auto client = Started(1);
    // The number of attempts and their interval are kept small so that the failure comes long
    // before Next gives up.
    ASSERT_TRUE(client->Connect("127.0.0.1", silentPort, nullptr, 0, nullptr, 0, 3, 50));
    const Received failed = Next(*client);
    EXPECT_EQ(failed.id, ID_CONNECTION_ATTEMPT_FAILED);
    EXPECT_EQ(failed.from.port, silentPort);
    // The attempt is over, so a new one may start.
    EXPECT_TRUE(client->Connect("127.0.0.1", silentPort, nullptr, 0, nullptr, 0, 1, 10));
}

// The second client takes over the first one's port, so the server sees the same address twice.
// Its old entry is still connected, and CheckHello refuses the new hello because of it.
TEST(RakPeerInterface, ARestartedClientTheServerStillHoldsIsAlreadyConnected)
{
    auto server = Started();
    auto first = Started(1);
    Join(*first, *server);
    const uint16_t clientPort = PortOf(*first);
    // Gone without a notice: the server keeps the connection until it times out.
    first->Shutdown(0);
    auto second = Started(1, clientPort);
    // Without the same port the server would take the client for a new system and accept it.
    ASSERT_EQ(PortOf(*second), clientPort);
    ASSERT_TRUE(second->Connect("127.0.0.1", PortOf(*server), nullptr, 0));
    // This has to arrive before the server's own timeout for the lost client, by default 10
    // seconds.
    EXPECT_EQ(Next(*second).id, ID_ALREADY_CONNECTED);
}

// These errors are told by the return value alone, so no packet is waited for.
TEST(RakPeerInterface, ConnectRefusesAtOnce)
{
    auto server = Started();
    // One byte over the longest password allowed, 255.
    const std::string longPassword(256, 'p');
    struct Case
    {
        const char* name;
        std::function<bool(RakPeerInterface&)> connect;
    };
    const uint16_t port = PortOf(*server);
    // The last row makes two calls on one client: the first attempt is still under way when the
    // second to the same address is refused.
    const Case cases[] = {
        {"an unresolvable host",
         [](RakPeerInterface& c) { return c.Connect("no such host.invalid", 4000, nullptr, 0); }},
        {"no host", [](RakPeerInterface& c) { return c.Connect("", 4000, nullptr, 0); }},
        {"port 0", [](RakPeerInterface& c) { return c.Connect("127.0.0.1", 0, nullptr, 0); }},
        {"a password over 255 bytes",
         [&](RakPeerInterface& c) { return c.Connect("127.0.0.1", port, longPassword.data(), 256); }},
        {"a negative password length", [&](RakPeerInterface& c) { return c.Connect("127.0.0.1", port, "x", -1); }},
        {"itself", [](RakPeerInterface& c) { return c.Connect("127.0.0.1", PortOf(c), nullptr, 0); }},
        {"a second attempt to one address", [&](RakPeerInterface& c)
         { return c.Connect("127.0.0.1", port, nullptr, 0) && c.Connect("127.0.0.1", port, nullptr, 0); }},
    };
    for (const Case& c : cases)
    {
        auto client = Started(1);
        EXPECT_FALSE(c.connect(*client)) << c.name;
    }
    // A peer that was never started refuses even a good address, and a running one refuses to
    // start again. The password limit holds for the server's side as well.
    RakPeerInterface stopped;
    EXPECT_FALSE(stopped.Connect("127.0.0.1", port, nullptr, 0)) << "a peer not started";
    EXPECT_FALSE(stopped.IsActive());
    EXPECT_FALSE(server->Startup(4, 0)) << "a second start";
    EXPECT_FALSE(server->SetIncomingPassword(longPassword.data(), 256));
}

// Sends 40 rounds of 3 kinds on 3 channels, 360 messages, and then checks each of the 9 streams on
// its own. Order is promised only within a stream, so the streams may interleave freely.
TEST(RakPeerInterface, EveryReliableKindArrivesWholeAndOrderedKindsInOrderPerChannel)
{
    auto server = Started();
    auto client = Started(1);
    Join(*client, *server);
    const SystemAddress to = server->GetInternalID();
    const PacketReliability kinds[] = {RELIABLE, RELIABLE_ORDERED, RELIABLE_SEQUENCED};
    // The first ordering channel, one between and the last one allowed.
    const char channels[] = {0, 7, 31};
    const PacketPriority priorities[] = {IMMEDIATE_PRIORITY, HIGH_PRIORITY, MEDIUM_PRIORITY, LOW_PRIORITY};
    constexpr int kRounds = 40;
    // Each message: kind, channel, sequence number, then filler that grows into ENet fragments.
    for (int round = 0; round < kRounds; ++round)
        for (PacketReliability kind : kinds)
            for (char channel : channels)
            {
                std::string message = {char(kind), channel, char(round)};
                // Round 0 adds nothing and round 39 adds 3783 bytes, so the later messages exceed
                // a single ENet datagram and must be put together again.
                message.append(size_t(round) * 97, char('a' + round % 26));
                // The priority changes with each round, so a higher priority must not overtake
                // earlier messages of the same stream.
                ASSERT_TRUE(
                    client->Send(message.data(), int(message.size()), priorities[round % 4], kind, channel, to, false));
            }
    std::map<std::pair<int, int>, std::vector<int>> arrived;
    for (int i = 0; i < kRounds * 9; ++i)
    {
        const Received message = Next(*server);
        // Fatal, because the next lines read three bytes. A wait that runs out gives empty data
        // and ends the test here.
        ASSERT_GE(message.data.size(), 3u) << i;
        const int round = message.data[2];
        EXPECT_EQ(message.data.size(), 3u + size_t(round) * 97);
        EXPECT_EQ(message.from, client->GetInternalID());
        // Filed by kind and channel in order of arrival, which the checks below compare with the
        // sorted order.
        arrived[{message.data[0], message.data[1]}].push_back(round);
    }
    ASSERT_EQ(arrived.size(), 9u);
    for (const auto& [stream, rounds] : arrived)
    {
        SCOPED_TRACE(testing::Message() << "kind " << stream.first << " channel " << stream.second);
        // Forty entries with no two equal neighbours after sorting mean that nothing was lost or
        // delivered twice.
        std::vector<int> sorted = rounds;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted.size(), size_t(kRounds));
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a duplicate";
        // Plain RELIABLE promises arrival but no order, so only the other two kinds are compared
        // with the sorted list.
        if (stream.first != RELIABLE)
        {
            EXPECT_EQ(rounds, sorted) << "out of order";
        }
    }
}

TEST(RakPeerInterface, UnreliableKindsArrive)
{
    auto server = Started();
    auto client = Started(1);
    Join(*client, *server);
    for (PacketReliability kind : {UNRELIABLE, UNRELIABLE_SEQUENCED})
    {
        // Loopback loses nothing in practice; a lost datagram is sent again rather than waited on.
        Received message;
        // Sends until one message arrives, at most 20 times with 500 ms each, so a lost datagram
        // costs one more round and not the test.
        for (int attempt = 0; attempt < 20 && message.id == -1; ++attempt)
        {
            // 200 may turn negative in a char, but the receiver reads the byte as unsigned and
            // gets 200 back.
            const char data[] = {char(200), char(kind)};
            ASSERT_TRUE(client->Send(data, 2, HIGH_PRIORITY, kind, 3, server->GetInternalID(), false));
            message = Next(*server, 500);
        }
        ASSERT_EQ(message.id, 200);
        EXPECT_EQ(message.data[1], kind);
    }
}

// Only the return value of Send is looked at; the server's queue is not read.
TEST(RakPeerInterface, SendRefusesBadParametersAndUnconnectedTargets)
{
    auto server = Started();
    auto client = Started(1);
    Join(*client, *server);
    const SystemAddress to = server->GetInternalID();
    const char data[] = {1, 2, 3};
    struct Case
    {
        const char* name;
        const char* data;
        int length;
        PacketPriority priority;
        PacketReliability reliability;
        char channel;
        SystemAddress target;
        bool broadcast;
        bool sent;
    };
    // The first two rows are good calls, and each later one spoils a single argument. The bad
    // numbers lie just outside their ranges: channel 32 after 31, and -1 below 0. In the broadcast
    // row the unassigned address excludes nobody.
    const Case cases[] = {
        {"valid", data, 3, HIGH_PRIORITY, RELIABLE_ORDERED, 31, to, false, true},
        {"broadcast", data, 3, LOW_PRIORITY, RELIABLE, 0, UNASSIGNED_SYSTEM_ADDRESS, true, true},
        {"channel 32", data, 3, HIGH_PRIORITY, RELIABLE_ORDERED, 32, to, false, false},
        {"negative channel", data, 3, HIGH_PRIORITY, RELIABLE_ORDERED, -1, to, false, false},
        {"reliability 5", data, 3, HIGH_PRIORITY, PacketReliability(5), 0, to, false, false},
        {"priority 4", data, 3, PacketPriority(4), RELIABLE, 0, to, false, false},
        {"empty", data, 0, HIGH_PRIORITY, RELIABLE, 0, to, false, false},
        {"no data", nullptr, 3, HIGH_PRIORITY, RELIABLE, 0, to, false, false},
        {"not connected", data, 3, HIGH_PRIORITY, RELIABLE, 0, SystemAddress{0x0100007Fu, 9}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client->Send(c.data, c.length, c.priority, c.reliability, c.channel, c.target, c.broadcast), c.sent)
            << c.name;
    // The same arguments as a good call, so it is the shutdown alone that makes it fail.
    client->Shutdown(0);
    EXPECT_FALSE(client->Send(data, 3, HIGH_PRIORITY, RELIABLE, 0, to, false)) << "shut down";
}

// The absence of a message is shown without waiting for a timeout: a direct message follows on the
// same ordered channel, and the excluded client must receive that one first.
TEST(RakPeerInterface, BroadcastReachesEveryoneButTheExcludedSystem)
{
    auto server = Started();
    auto first = Started(1);
    auto second = Started(1);
    Join(*first, *server);
    Join(*second, *server);
    const char everyone[] = {100};
    const char direct[] = {101};
    // With the broadcast flag set, the address names the system to leave out.
    ASSERT_TRUE(server->Send(everyone, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, first->GetInternalID(), true));
    ASSERT_TRUE(server->Send(direct, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, first->GetInternalID(), false));
    ASSERT_TRUE(server->Send(direct, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, second->GetInternalID(), false));
    // On one ordered channel the broadcast would come before the direct message.
    EXPECT_EQ(Next(*first).id, 101);
    EXPECT_EQ(Next(*second).id, 100);
    EXPECT_EQ(Next(*second).id, 101);
}

// Compares the ways to leave. A close with a notice carries kNotifiedClose in the disconnect,
// while a reset tells the other side nothing and shows only as a timeout.
TEST(RakPeerInterface, ClosingWithANoticeIsADisconnectionAndSilenceALoss)
{
    struct Case
    {
        const char* name;
        std::function<void(RakPeerInterface& client, RakPeerInterface& server)> leave;
        int expected;
    };
    const Case cases[] = {
        {"close with notice",
         [](RakPeerInterface& c, RakPeerInterface& s) { c.CloseConnection(s.GetInternalID(), true); },
         ID_DISCONNECTION_NOTIFICATION},
        {"shut down with a block", [](RakPeerInterface& c, RakPeerInterface&) { c.Shutdown(2000); },
         ID_DISCONNECTION_NOTIFICATION},
        {"close without notice",
         [](RakPeerInterface& c, RakPeerInterface& s) { c.CloseConnection(s.GetInternalID(), false); },
         ID_CONNECTION_LOST},
        {"shut down at once", [](RakPeerInterface& c, RakPeerInterface&) { c.Shutdown(0); }, ID_CONNECTION_LOST},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto server = Started();
        // Set before anyone joins, so it must hold for later connections as well. With the default
        // of 10000 ms a silent loss would take as long as Next is willing to wait.
        server->SetTimeoutTime(300, UNASSIGNED_SYSTEM_ADDRESS);
        auto client = Started(1);
        Join(*client, *server);
        // Sent before leaving, so it arrives before the notice.
        const char last[] = {120};
        ASSERT_TRUE(client->Send(last, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(), false));
        // Waiting for the message before leaving matters for the rows without a notice, where a
        // reset would discard what is still queued.
        ASSERT_EQ(Next(*server).id, 120);
        // Read before leaving, because some rows shut the client down.
        const SystemAddress leaving = client->GetInternalID();
        c.leave(*client, *server);
        // The caller's side counts as closed at once, without waiting for the network.
        EXPECT_FALSE(client->Send(last, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(), false));
        const Received notice = Next(*server);
        EXPECT_EQ(notice.id, c.expected);
        EXPECT_EQ(notice.from, leaving);
        // The guid belongs to the peer object and outlasts its shutdown, so the notice can still
        // be matched with the client.
        EXPECT_EQ(notice.guid.g, client->GetMyGUID().g);
        EXPECT_EQ(server->NumberOfConnections(), 0);
    }
}

TEST(RakPeerInterface, RemoteProcedureCallsRunTheirHandlerByName)
{
    auto server = Started();
    auto client = Started(1);
    Join(*client, *server);
    std::vector<uint8_t> input;
    uint32_t bits = 0;
    SystemAddress sender;
    // Starts at 1 so that the 0 expected in the untimed row proves that the handler set it.
    Time timestamp = 1;
    std::string name;
    server->RegisterAsRemoteProcedureCall("__RPCEcho",
                                          [&](RPCParameters* p)
                                          {
                                              // Rounds the bits up to whole bytes: 11 bits give
                                              // (11 + 7) / 8 = 2.
                                              input.assign(p->input, p->input + (p->numberOfBitsOfData + 7) / 8);
                                              bits = p->numberOfBitsOfData;
                                              sender = p->sender;
                                              timestamp = p->remoteTimestamp;
                                              name = p->functionName;
                                              EXPECT_EQ(p->recipient, server.get());
                                          });
    BitStream arguments;
    arguments.Write(uint8_t{0xAB});
    // Three bits more than a full byte, so the call has to keep a length that does not end on a
    // byte boundary.
    arguments.WriteBits(0x5, 3);
    const Time sent = GetTime();

    // A null timestamp leaves the time out; a relayed call goes to the server but names another
    // destination.
    struct Case
    {
        const char* name;
        const Time* timestamp;
        bool relayed;
    };
    const SystemAddress relayTo{0x0200007Fu, 777};
    const Case cases[] = {{"plain", nullptr, false}, {"timed", &sent, false}, {"timed and relayed", &sent, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(client->RPC("__RPCEcho", &arguments, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server->GetInternalID(),
                                false, c.timestamp, c.relayed ? &relayTo : nullptr));
        const Received call = Next(*server);
        size_t skip = 0;
        if (c.relayed)
        {
            // The proxy's form: 134 and the destination, then the call as the destination gets it.
            ASSERT_EQ(call.id, ID_RELAY_TO_ADDRESS);
            BitStream header(call.data.data(), call.data.size());
            uint8_t id = 0;
            SystemAddress destination;
            ASSERT_TRUE(header.Read(id) && header.Read(destination));
            EXPECT_EQ(destination, relayTo);
            // One byte of id, four of address and two of port come before the call itself.
            skip = 7;
        }
        // A timed call starts with the timestamp's id, and the RPC follows inside it.
        EXPECT_EQ(call.data[skip], c.timestamp ? ID_TIMESTAMP : ID_RPC);
        // Cleared so that the name from the row before cannot pass for a new run of the handler.
        name.clear();
        // The handler runs inside this call on the test's thread, so what it captured can be read
        // right after. An empty string means success.
        EXPECT_EQ(server->HandleRPCPacket(call.data.data() + skip, call.data.size() - skip, call.from), "");
        EXPECT_EQ(name, "__RPCEcho");
        EXPECT_EQ(bits, 11u);
        // The three bits 101 stand at the top of the second byte and the rest is zero: 1010 0000
        // is 0xA0.
        EXPECT_EQ(input, (std::vector<uint8_t>{0xAB, 0xA0}));
        EXPECT_EQ(sender, client->GetInternalID());
        EXPECT_EQ(timestamp, c.timestamp ? sent : 0u);
    }
    // One clock per host: the sender's time is never ahead of the receiver's.
    EXPECT_LE(sent, GetTime());
}

TEST(RakPeerInterface, MalformedOrUnknownCallsReturnAnErrorAndRunNothing)
{
    // Parsing a call needs no network, so the peer is not started.
    RakPeerInterface peer;
    int runs = 0;
    peer.RegisterAsRemoteProcedureCall("Known", [&](RPCParameters*) { ++runs; });
    // Builds a call by hand, with the id, the compressed name, a 32-bit count and the payload. The
    // declared count is separate from the payload's size so that the two can disagree.
    auto call = [](const char* name, uint32_t declaredBits, size_t payloadBytes)
    {
        BitStream stream;
        stream.Write(uint8_t{ID_RPC});
        StringCompressor::Instance().EncodeString(name, 256, stream);
        stream.Write(declaredBits);
        for (size_t i = 0; i < payloadBytes; ++i)
            stream.Write(uint8_t(i));
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    const std::vector<uint8_t> good = call("Known", 16, 2);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
        std::string error;
    };
    // Two payload bytes hold 16 bits and at most 7 padding bits follow, so 24 declared bits are
    // too many in any alignment. Cutting four bytes off the good call removes the payload and part
    // of the count.
    const Case cases[] = {
        {"known", good, ""},
        {"unregistered", call("Other", 16, 2), "RPC 'Other' is not registered"},
        // The last byte's padding bits count as data, so the count must pass them.
        {"bits beyond the packet", call("Known", 24, 2), "RPC 'Known' declares 24 bits beyond the packet"},
        {"empty", {}, "RPC packet cut short"},
        {"timestamp cut short", {ID_TIMESTAMP, 0, 0, 0}, "RPC packet cut short"},
        {"not an RPC", {ID_PONG, 1}, "Message 28 is not an RPC"},
        {"no bit count", std::vector<uint8_t>(good.begin(), good.end() - 4), "RPC packet cut short"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(peer.HandleRPCPacket(c.data.data(), c.data.size(), UNASSIGNED_SYSTEM_ADDRESS), c.error) << c.name;
    // Only the first row may have reached the handler; each error must be found before it runs.
    EXPECT_EQ(runs, 1);
    // The packet that worked before now fails, so the name really is gone.
    peer.UnregisterAsRemoteProcedureCall("Known");
    EXPECT_EQ(peer.HandleRPCPacket(good.data(), good.size(), UNASSIGNED_SYSTEM_ADDRESS),
              "RPC 'Known' is not registered");
}

// No connection exists here: ping and pong are bare datagrams that are handled before ENet sees
// them.
TEST(RakPeerInterface, UnconnectedPingIsAnsweredWithAPongCarryingTheTime)
{
    auto server = Started();
    auto pinger = Started(1);
    const Time before = GetTime();
    ASSERT_TRUE(pinger->Ping("127.0.0.1", PortOf(*server), false));
    const Received pong = Next(*pinger);
    ASSERT_EQ(pong.id, ID_PONG);
    // The id and the 8 bytes of time; the mark that identifies the datagram is not passed on.
    ASSERT_EQ(pong.data.size(), 9u);
    BitStream stream(pong.data.data(), pong.data.size());
    uint8_t id = 0;
    uint64_t time = 0;
    ASSERT_TRUE(stream.Read(id) && stream.Read(time));
    // The time is the pinger's own, sent back unchanged, so it must lie between the moment before
    // the ping and now.
    EXPECT_GE(time, before);
    EXPECT_LE(time, GetTime());
    EXPECT_EQ(pong.from, server->GetInternalID());
    // Asked to answer only while accepting, a full server stays silent; an open one still answers.
    server->SetMaximumIncomingConnections(0);
    auto open = Started();
    ASSERT_TRUE(pinger->Ping("127.0.0.1", PortOf(*server), true));
    // Pinged after the full server, so an answer from that one would normally be first in the
    // queue.
    ASSERT_TRUE(pinger->Ping("127.0.0.1", PortOf(*open), true));
    EXPECT_EQ(Next(*pinger).from, open->GetInternalID());
    EXPECT_FALSE(pinger->Ping("no such host.invalid", 1, false));
}

TEST(RakPeerInterface, AHelloModifiedInTransitIsReportedAsTampering)
{
    auto server = Started();
    server->SetIncomingPassword("open", 4);
    // A bare ENet host speaks for a client whose hello is changed on the way: the right password
    // with one bit flipped after the checksum was taken.
    constexpr uint8_t kControlChannel = 65;
    // A host without an address of its own, with a single peer. The local channel number has to
    // match the peer's control channel, the last one, or the hello would not be read as a
    // handshake.
    ENetHost* raw = enet_host_create(nullptr, 1, kControlChannel + 1, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    address.host = server->GetInternalID().binaryAddress;
    address.port = PortOf(*server);
    ENetPeer* peer = enet_host_connect(raw, &address, kControlChannel + 1, 0);
    ASSERT_NE(peer, nullptr);
    ENetEvent event{};
    // ENet makes progress only while serviced, so this call completes the transport as well as
    // waiting for it.
    ASSERT_GT(enet_host_service(raw, &event, kPatience), 0);
    ASSERT_EQ(event.type, ENET_EVENT_TYPE_CONNECT);
    HandshakeFrame hello;
    hello.guid = 5;
    hello.password = "open";
    std::vector<uint8_t> bytes = hello.Encode();
    // The index depends on the layout Encode writes; if that changes, it must still fall inside
    // the password.
    bytes[15] ^= 0x01;
    enet_peer_send(peer, kControlChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    // The raw host is not serviced again, so the hello has to be pushed out here.
    enet_host_flush(raw);
    // An opened transport alone delivers nothing, so the tampering notice is the first packet the
    // server has.
    const Received notice = Next(*server);
    EXPECT_EQ(notice.id, ID_MODIFIED_PACKET);
    EXPECT_EQ(SystemAddressToString(notice.from, false), "127.0.0.1");
    // The modified hello was not accepted, so the connection is still waiting for one and does not
    // count.
    EXPECT_EQ(server->NumberOfConnections(), 0);
    enet_peer_reset(peer);
    enet_host_destroy(raw);
}

TEST(RakPeerInterface, PasswordAndBanListReadBack)
{
    RakPeerInterface peer;
    // The zero byte in the middle shows that the password goes by its length and does not end like
    // a C string.
    ASSERT_TRUE(peer.SetIncomingPassword("ab\0c", 4));
    char buffer[8] = {};
    // Goes in as the buffer's capacity and comes back as the password's length.
    int length = sizeof(buffer);
    peer.GetIncomingPassword(buffer, &length);
    EXPECT_EQ(std::string(buffer, size_t(length)), std::string("ab\0c", 4));
    peer.AddToBanList("10.1.2.3");
    EXPECT_TRUE(peer.IsBanned("10.1.2.3"));
    EXPECT_FALSE(peer.IsBanned("10.1.2.4"));
    peer.ClearBanList();
    EXPECT_FALSE(peer.IsBanned("10.1.2.3"));
    SystemAddress parsed;
    ASSERT_TRUE(SystemAddressFromString("192.168.0.9", 8080, parsed));
    EXPECT_EQ(SystemAddressToString(parsed, true), "192.168.0.9:8080");
    // Three numbers are not a full address, and the parser must not fill in the fourth.
    EXPECT_FALSE(SystemAddressFromString("192.168.0", 1, parsed));
    // The largest 64-bit value; printed as a signed number it would come out as -1.
    EXPECT_EQ((RakNetGUID{18446744073709551615ull, 0}.ToString()), "18446744073709551615");
}
} // namespace
