/*
 * Checks the network manager from joining to shutdown, including the proxy, the facilitator, view
 * ID batches, pings and stored settings. The tests drive it in two ways: some connect running
 * peers over loopback and pump the side that is due to receive until a condition holds, others
 * hand raw bytes to DispatchPacket. Either way the outcome is read from the captured log, the
 * messages the scripts heard and the manager's own state. Numbers in the raw packets are written
 * high byte first, so 0, 0, 0, 1 is 1. A global environment registers the classes before any test
 * makes a manager.
 */
#include "Runtime/LegacyNetworking/NetworkManager.h"

#include "Runtime/LegacyNetworking/NetworkManagerTestFixture.h"

#include "Platform/RakNet/StringCompressor.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/LegacyNetworking/LoopbackKitService.h"
#include "Runtime/LegacyNetworking/MasterServerInterface.h"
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

// Keeps the object model up from before the first test until after the last, so the fixture can
// make and destroy managers through it in each test.
class NetworkObjectModel : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterNetworkManagerClass(registry);
                RegisterMasterServerInterfaceClass(registry);
                RegisterNetworkViewClass(registry);
                // Needed by the shutdown test, which produces an input manager of its own to set
                // the quit flags.
                REGISTER_CLASS(InputManager);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The initializer runs before main starts the tests, which is what gets the environment registered
// in time. The test framework takes ownership, so the pointer must not be deleted.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new NetworkObjectModel);

TEST_F(NetworkManagerTest, AJoiningClientGetsItsIdAndBatchesAndTheServerItsRecord)
{
    // The capture has to exist before the connection is made, since the lines checked at the end
    // are written during the handshake.
    LogCapture log;
    NetworkManager& server = Make();
    NetworkManager& client = Make();
    ASSERT_TRUE(server.StartServer(4, 0));
    EXPECT_EQ(server.GetPeerType(), NetworkManager::kServer);
    Connect(client, server);

    ASSERT_EQ(server.GetPlayers().size(), 1u);
    // The reference points into the player table, so it is good only while nobody joins or leaves.
    const PlayerRecord& record = server.GetPlayers()[0];
    // Players count from 1 because 0 is the server's own ID, as the client's allocator and table
    // show further down.
    EXPECT_EQ(record.playerID, 1);
    EXPECT_EQ(record.initIndex, 0);
    EXPECT_EQ(record.address, client.GetPeer().GetInternalID());
    // -1 has all 32 bits set, so a new player starts with every group open in both directions.
    EXPECT_EQ(record.receiveGroupMask, -1);
    EXPECT_EQ(record.sendGroupMask, -1);
    EXPECT_FALSE(record.relayed);
    EXPECT_STREQ(record.guid.c_str(), client.GetPeer().GetMyGUID().ToString().c_str());
    // The list is indexed by batch and holds the owner. The player needs at least 100 view IDs and
    // a batch has 50, so batches 0 and 1 both go to player 1.
    EXPECT_EQ(server.GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{1, 1}));

    EXPECT_EQ(client.GetPlayerID(), 1);
    EXPECT_EQ(client.GetSendGroupMask(), -1);
    EXPECT_EQ(client.GetServerAddress(), server.GetPeer().GetInternalID());
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(client.GetViewIDAllocator().GetBatchSize(), 50u);
    EXPECT_EQ(client.GetViewIDAllocator().GetServerPlayerID(), 0);
    // A client's table holds a single record, and that is the server under ID 0, not the client
    // itself.
    ASSERT_EQ(client.GetPlayers().size(), 1u);
    EXPECT_EQ(client.GetPlayers()[0].playerID, 0);
    EXPECT_EQ(client.GetPlayers()[0].address, server.GetPeer().GetInternalID());

    ASSERT_EQ(HeardBy(server).size(), 1u);
    EXPECT_EQ(HeardBy(server)[0].message, "OnPlayerConnected");
    EXPECT_EQ(HeardBy(server)[0].parameter, 1);
    ASSERT_EQ(HeardBy(client).size(), 1u);
    EXPECT_EQ(HeardBy(client)[0].message, "OnConnectedToServer");

    // The servers start on port 0 and get a free port from the system, so the expected lines can
    // only be put together at run time.
    const std::string clientAddress = RakNet::SystemAddressToString(client.GetPeer().GetInternalID(), true);
    const std::string serverAddress = RakNet::SystemAddressToString(server.GetPeer().GetInternalID(), true);
    for (const std::string& line :
         {"New connection established (" + clientAddress + ")", std::string("Network protocol version 1 connected"),
          std::string("Allocated 2 batches of size 50 for player 1"), std::string("Sent initalization to player 1"),
          "Connected to " + serverAddress + "\n", std::string("Set player ID to 1\n")})
        EXPECT_TRUE(log.Contains(line.c_str())) << line;
}

TEST_F(NetworkManagerTest, PlayersLeaveWithTheirRecordStillSeenAndTheirInitIndexFreed)
{
    LogCapture log;
    NetworkManager& server = Make();
    NetworkManager& first = Make();
    NetworkManager& second = Make();
    ASSERT_TRUE(server.StartServer(4, 0));
    Connect(first, server);
    HeardBy(server).clear();
    Connect(second, server);
    EXPECT_EQ(second.GetPlayerID(), 2);
    // Batches 0 and 1 already belong to the first player, so the second gets the next two.
    EXPECT_EQ(second.GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(server.GetPlayers()[1].initIndex, 1);

    // Taken before the disconnect, so that it is the address under which the server knows this
    // player.
    const std::string firstAddress = RakNet::SystemAddressToString(first.GetPeer().GetInternalID(), true);
    first.Disconnect(2000, true);
    ASSERT_FALSE(HeardBy(first).empty());
    ASSERT_EQ(HeardBy(first).back().message, "OnDisconnectedFromServer");
    // The side that chose to leave hears the same number, 19, as a side that is left by its peer.
    EXPECT_EQ(HeardBy(first).back().parameter, 19);
    EXPECT_EQ(first.GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(first.GetPlayerID(), -1);
    EXPECT_TRUE(first.GetPlayers().empty());

    HeardBy(server).clear();
    // The server learns of the departure only when it pumps the notice, so its table still holds
    // two records until then.
    PumpUntil(server, [&] { return server.GetPlayers().size() == 1; });
    ASSERT_EQ(HeardBy(server).size(), 1u);
    EXPECT_EQ(HeardBy(server)[0].message, "OnPlayerDisconnected");
    EXPECT_EQ(HeardBy(server)[0].parameter, 1);
    // The order matters to script handlers: the record is flagged first, then the message goes
    // out, and only after that is the record removed.
    EXPECT_EQ(HeardBy(server)[0].players, 2u) << "the handlers still see the leaving player";
    EXPECT_TRUE(HeardBy(server)[0].firstDisconnected);
    EXPECT_TRUE(log.Contains(("A client has disconnected from this server. Player ID 1, IP " + firstAddress).c_str()));
    EXPECT_EQ(server.GetPlayers()[0].playerID, 2);

    // Ids only grow; the freed init index is taken again.
    NetworkManager& third = Make();
    Connect(third, server);
    EXPECT_EQ(third.GetPlayerID(), 3);
    // With the first record gone, the second player moved to position 0 and the third sits at
    // position 1. That record holds init index 0, so a position in the table must not be taken for
    // an init index.
    EXPECT_EQ(server.GetPlayers()[1].initIndex, 0);
    EXPECT_EQ(server.GetLastPlayerID(), 3);
}

TEST_F(NetworkManagerTest, AClientLosingItsServerTellsScriptsAndEmptiesItsTable)
{
    LogCapture log;
    NetworkManager& server = Make();
    NetworkManager& client = Make();
    ASSERT_TRUE(server.StartServer(4, 0));
    Connect(client, server);
    server.Disconnect(2000, true);
    ASSERT_FALSE(HeardBy(server).empty());
    EXPECT_EQ(HeardBy(server).back().message, "OnDisconnectedFromServer");
    // Drops the message about connecting, so that the count below covers the loss of the server
    // alone.
    HeardBy(client).clear();
    PumpUntil(client, [&] { return client.GetPeerType() == NetworkManager::kDisconnected; });
    ASSERT_EQ(HeardBy(client).size(), 1u);
    EXPECT_EQ(HeardBy(client)[0].message, "OnDisconnectedFromServer");
    EXPECT_EQ(HeardBy(client)[0].parameter, 19);
    EXPECT_TRUE(client.GetPlayers().empty());
    EXPECT_TRUE(log.Contains("The server has disconnected from the client. Most likely the server has shut down."));
    // A disconnected manager tells nobody again.
    HeardBy(server).clear();
    server.Disconnect(0, true);
    EXPECT_TRUE(HeardBy(server).empty());
}

TEST_F(NetworkManagerTest, RefusedConnectionsAreLoggedAndReportedOnce)
{
    struct Case
    {
        const char* name;
        // Run after StartServer, because each change is made on the peer that is already running.
        std::function<void(NetworkManager&)> prepareServer;
        const char* password;
        // The number scripts get with OnFailedToConnect; it differs for each kind of refusal.
        int32_t error;
        const char* line;
    };
    const Case cases[] = {
        {"wrong password", [](NetworkManager& s) { s.GetPeer().SetIncomingPassword("secret", 6); }, "guess", 23,
         "The remote system is using a password and has refused our connection because we did not set the correct "
         "password."},
        {"banned", [](NetworkManager& s) { s.GetPeer().AddToBanList("127.0.0.1"); }, "", 22,
         "We are banned from the system we attempted to connect to."},
        {"full", [](NetworkManager& s) { s.GetPeer().SetMaximumIncomingConnections(0); }, "", 18,
         "The system we attempted to connect to is not accepting new connections."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        NetworkManager& server = Make();
        NetworkManager& client = Make();
        ASSERT_TRUE(server.StartServer(4, 0));
        c.prepareServer(server);
        // 0 says only that the attempt has started. The refusal comes later as a packet, so the
        // client has to be pumped to hear it.
        ASSERT_EQ(client.ConnectToServer("127.0.0.1", server.GetPeer().GetInternalID().port, c.password), 0);
        // The server manager is not pumped here: its peer turns the request down by itself, and no
        // player record comes into play.
        PumpUntil(client, [&] { return !HeardBy(client).empty(); });
        ASSERT_EQ(HeardBy(client).size(), 1u);
        EXPECT_EQ(HeardBy(client)[0].message, "OnFailedToConnect");
        EXPECT_EQ(HeardBy(client)[0].parameter, c.error);
        EXPECT_EQ(log.CountMessage(c.line), 1u);
        EXPECT_EQ(client.GetPeerType(), NetworkManager::kDisconnected);
    }
}

TEST_F(NetworkManagerTest, PacketsAreDispatchedByIdAndBadOnesLoggedAndDropped)
{
    const SystemAddress from{0x0100007Fu, 5000};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // Level -1 silences the line about an unhandled message, but tampering and a failed
        // attempt are logged even there.
        int32_t debugLevel;
        std::vector<std::string> lines;
        std::vector<std::string> messages;
    };
    // Byte 27 announces a 64-bit time, so the real id is at offset 9. With ten bytes the id is 70;
    // with nine there is none, and 27 itself is reported. The last case spells out format 1,
    // server 0, player 1, batch size 50 and then 0x000F4240, which is 1000000 batches, with
    // nothing after it. Such a count has to be held against the bits that are left before anything
    // is stored.
    const Case cases[] = {
        {"ignored 1", {1}, 2, {}, {}},
        {"unknown id", {2, 0}, 0, {"Unhandled message 2 from 127.0.0.1:5000"}, {}},
        {"a timestamp marker too short for an id",
         {27, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         {"Unhandled message 27 from 127.0.0.1:5000"},
         {}},
        {"the id after the time",
         {27, 0, 0, 0, 0, 0, 0, 0, 0, 70},
         0,
         {"Unhandled message 70 from 127.0.0.1:5000"},
         {}},
        {"unknown id at level -1", {2}, -1, {}, {}},
        {"tampered, at level -1 too", {26}, -1, {"A packet has been tampered with in transit."}, {}},
        {"already connected",
         {16},
         0,
         {"Failed to connect to 127.0.0.1:5000 because this system is already connected. This can occur when the "
          "network connection is disconnected too quickly for the remote system to receive the disconnect "
          "notification, for example when using Network.Disconnect(0)."},
         {"OnFailedToConnect"}},
        {"key mismatch",
         {21},
         0,
         {"We preset an RSA public key which does not match what the system we connected to is using."},
         {"OnFailedToConnect"}},
        {"attempt failed",
         {15},
         -1,
         {"The connection request to 127.0.0.1:5000 failed. Are you sure the server can be connected to?"},
         {"OnFailedToConnect"}},
        {"incoming while not a server", {17}, 0, {"New incoming connection but not a server."}, {}},
        {"a departure nobody knew as a client",
         {19},
         0,
         {"The server has disconnected from the client. Most likely the server has shut down."},
         {"OnDisconnectedFromServer"}},
        {"a malformed RPC", {11, 0}, 0, {"RPC packet cut short"}, {}},
        // 129 announcing a million batches in a packet holding none: refused, nothing changes.
        {"a client init with more batches than bits",
         {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0x0F, 0x42, 0x40},
         0,
         {"Malformed client initialization from 127.0.0.1:5000"},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetworkManager& manager = Make(c.debugLevel);
        // Made after the manager, so the list compared below has nothing in it from setting the
        // manager up.
        LogCapture log;
        // The packet only points at these bytes, so they need a writable copy that outlives the
        // dispatch.
        std::vector<uint8_t> bytes = c.bytes;
        RakNet::Packet packet = Packet(bytes, from);
        manager.DispatchPacket(packet);
        std::vector<std::string> lines;
        for (const CapturedLogEntry& entry : log.GetEntries())
            lines.push_back(entry.message);
        // The whole list is compared, so an extra line fails the case just as a missing one does.
        EXPECT_EQ(lines, c.lines);
        std::vector<std::string> messages;
        for (const Heard& heard : HeardBy(manager))
            messages.push_back(heard.message);
        EXPECT_EQ(messages, c.messages);
        // No packet in the table may leave a trace in the state, and that includes the client
        // init, which would otherwise set the player ID and batches.
        EXPECT_EQ(manager.GetPeerType(), NetworkManager::kDisconnected);
        EXPECT_TRUE(manager.GetPlayers().empty());
        EXPECT_TRUE(manager.GetViewIDAllocator().GetOwnBatches().empty());
    }
}

TEST_F(NetworkManagerTest, TheTestersDeparturesChangeNothingAndUnknownDeparturesOnlyLog)
{
    NetworkManager& server = Make(2);
    ASSERT_TRUE(server.StartServer(2, 0));
    // The tester is known by its address alone. It has no player record, so without this check its
    // departure would be treated as an unknown player's.
    server.m_ConnectionTesterAddress = SystemAddress{0x0100007Fu, 10737};
    // Two forms of departure and a new connection. The server runs at level 2 here, so an empty
    // log shows that the packets were set aside before any of the usual lines.
    for (uint8_t id : {uint8_t{19}, uint8_t{20}, uint8_t{17}})
    {
        LogCapture log;
        std::vector<uint8_t> bytes = {id};
        RakNet::Packet packet = Packet(bytes, server.m_ConnectionTesterAddress);
        server.DispatchPacket(packet);
        EXPECT_EQ(log.GetCount(), 0u) << int(id);
    }
    LogCapture log;
    std::vector<uint8_t> bytes = {20};
    RakNet::Packet packet = Packet(bytes, SystemAddress{0x0100007Fu, 6000});
    server.DispatchPacket(packet);
    // The lookup by address finds nothing, so the line shows player ID -1, a second line says so,
    // and scripts are not told of a player they never met.
    EXPECT_TRUE(log.Contains("A client has disconnected from this server. Player ID -1, IP 127.0.0.1:6000"));
    EXPECT_TRUE(log.Contains("A client which was not in the connected player list disconnected. ???"));
    EXPECT_TRUE(HeardBy(server).empty());
    EXPECT_EQ(server.GetPeerType(), NetworkManager::kServer);
}

TEST_F(NetworkManagerTest, AServerThatLosesTheFacilitatorConnectsAgainAndTheProxysLossIsADebugLine)
{
    NetworkManager& server = Make(1);
    ASSERT_TRUE(server.StartServer(2, 0));
    // Set by hand, so that a plain departure packet from this address counts as the facilitator's
    // loss and not a player's.
    server.m_FacilitatorAddress = SystemAddress{0x0100007Fu, 50005};
    std::vector<uint8_t> lost = {20};
    {
        LogCapture log;
        RakNet::Packet packet = Packet(lost, server.m_FacilitatorAddress);
        server.DispatchPacket(packet);
        // A single line shows that the facilitator's case ends the handling: the lines for a
        // leaving player must not follow.
        EXPECT_EQ(log.GetCount(), 1u);
        EXPECT_TRUE(log.Contains("Connection lost to NAT facilitator, reconnecting.\n"));
    }
    {
        // The attempt started above is still running, so a second one cannot start.
        LogCapture log;
        RakNet::Packet packet = Packet(lost, server.m_FacilitatorAddress);
        server.DispatchPacket(packet);
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "Failed to reconnect to NAT facilitator at 127.0.0.1\n");
        // The level is 1 for both attempts, but a reconnect that cannot start is an error, while
        // the notice of the loss above is not checked for its type.
        EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError);
    }
    EXPECT_TRUE(HeardBy(server).empty()) << "no player left";
    EXPECT_EQ(server.GetPeerType(), NetworkManager::kServer);

    // The proxy's loss is logged only at the full debug level.
    server.m_ProxyAddress = SystemAddress{0x0100007Fu, 10746};
    for (int32_t level : {1, 2})
    {
        server.m_DebugLevel = level;
        LogCapture log;
        RakNet::Packet packet = Packet(lost, server.m_ProxyAddress);
        server.DispatchPacket(packet);
        // Compared with the level itself, so the line has to be missing at 1 as well as present at
        // 2.
        EXPECT_EQ(log.Contains("Lost connection to proxy server at 127.0.0.1:10746"), level == 2) << level;
        EXPECT_EQ(server.GetPeerType(), NetworkManager::kServer);
    }
}

TEST_F(NetworkManagerTest, EveryNewPlayerMessageMakesARecordAndTakesItsBatches)
{
    struct Case
    {
        uint32_t batchSize;
        int32_t minimumViewIDs;
        size_t batchesEach;
    };
    // The number of batches is the minimum divided by the batch size, rounded up: 100 / 50 gives
    // 2, 1 / 10 gives 1 and 101 / 10 gives 11. A batch size of 0 cannot be divided by and must
    // yield one batch.
    const Case cases[] = {{50, 100, 2}, {0, 100, 1}, {10, 1, 1}, {10, 101, 11}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.batchSize << " " << c.minimumViewIDs);
        LogCapture log;
        NetworkManager& server = Make(2);
        server.m_MinimumAllocatableViewIDs = c.minimumViewIDs;
        ASSERT_TRUE(server.StartServer(2, 0));
        // Reset comes after StartServer, so the case's batch size is the one in force when the
        // players arrive.
        server.GetViewIDAllocator().Reset(c.batchSize, 100, 0, 0);
        // The same address twice: a second record with the next id, as the kit gave no departure.
        for (int i = 0; i < 2; ++i)
        {
            // 131 is what a client sends once accepted, followed by its protocol version, here 1.
            std::vector<uint8_t> bytes = {131, 0, 0, 0, 1};
            RakNet::Packet packet = Packet(bytes);
            server.DispatchPacket(packet);
        }
        ASSERT_EQ(server.GetPlayers().size(), 2u);
        EXPECT_EQ(server.GetPlayers()[0].playerID, 1);
        EXPECT_EQ(server.GetPlayers()[1].playerID, 2);
        EXPECT_EQ(server.GetPlayers()[1].address, server.GetPlayers()[0].address);
        EXPECT_EQ(server.GetPlayers()[1].initIndex, 1);
        // Both records take their own batches although the address is the same, so the last case
        // ends with 2 * 11 = 22 owners.
        EXPECT_EQ(server.GetViewIDAllocator().GetBatchOwners().size(), 2 * c.batchesEach);
        // Nobody is connected at that address, so the answers cannot leave.
        EXPECT_EQ(log.CountMessage("Failed to send initialization message to new client"), 2u);
    }
}

TEST_F(NetworkManagerTest, SendPermissionFollowsTheRecordsGroupMask)
{
    NetworkManager& server = Make(1);
    ASSERT_TRUE(server.StartServer(2, 0));
    LogCapture log;
    const SystemAddress nobody{0x0100007Fu, 7000};
    // An address without a record is refused, whatever the group, and the refusal is logged.
    EXPECT_FALSE(server.MaySendToPlayer(nobody, 0));
    EXPECT_TRUE(log.Contains("NetworkPlayer instance not found for address 127.0.0.1:7000, probably not connected"));
    // A hand-made 131 is enough to get a record, so the permission can be tested without a second
    // manager.
    std::vector<uint8_t> bytes = {131, 0, 0, 0, 1};
    RakNet::Packet packet = Packet(bytes, nobody);
    server.DispatchPacket(packet);
    ASSERT_NE(server.FindPlayerRecord(nobody), nullptr);
    // 0x2 has bit 1 set and nothing else. Groups wrap at 32, so group 33 falls on bit 33 - 32 = 1
    // and is allowed, while group 31 has a bit of its own that is clear.
    server.FindPlayerRecord(nobody)->sendGroupMask = 0x2;
    const std::pair<int32_t, bool> groups[] = {{0, false}, {1, true}, {2, false}, {33, true}, {31, false}};
    for (const auto& [group, allowed] : groups)
        EXPECT_EQ(server.MaySendToPlayer(nobody, group), allowed) << group;
    // The record took index 0.
    EXPECT_EQ(server.AllocateInitIndex(), 1);
    // Together with 0 and 1 this takes 33 indices, one more than a 32-bit word can mark. The first
    // word is then full and the list has grown by a second word with its lowest bit set.
    for (int i = 2; i < 33; ++i)
        EXPECT_EQ(server.AllocateInitIndex(), i);
    EXPECT_EQ(server.GetUsedInitIndices(), (std::vector<uint32_t>{0xFFFFFFFFu, 1u}));
}

TEST_F(NetworkManagerTest, AClientAsksForAnotherBatchAndTheServerRecordsItsOwner)
{
    LogCapture log;
    NetworkManager& server = Make();
    NetworkManager& client = Make();
    ASSERT_TRUE(server.StartServer(4, 0));
    // A client that is not connected has nobody to ask, so the request fails at once.
    EXPECT_FALSE(client.RequestViewIDBatch()) << "not connected";
    Connect(client, server);
    ASSERT_TRUE(client.RequestViewIDBatch());
    // Counted up when the request is sent and down again when the batch arrives, which is how the
    // last wait in this test knows the answer is in.
    EXPECT_EQ(client.GetViewIDAllocator().m_OutstandingRequests, 1);
    PumpUntil(server, [&] { return server.GetViewIDAllocator().GetBatchOwners().size() == 3; });
    EXPECT_EQ(server.GetViewIDAllocator().GetBatchOwners()[2], 1);
    EXPECT_TRUE(log.Contains("Sent batch 2 of size 50 to 1\n"));
    PumpUntil(client, [&] { return client.GetViewIDAllocator().m_OutstandingRequests == 0; });
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches(), (std::vector<uint32_t>{0, 1, 2}));
    // The owner is found through the batch: 120 / 50 = 2, and batch 2, covering 100 to 149, was
    // just given to player 1.
    EXPECT_EQ(client.GetViewIDAllocator().FindOwner(NetworkViewID{0, 120, 0}), 1);
}

// The kit's form of a call: 11, the compressed name, the bit count, the bits.
std::vector<uint8_t> Call(const char* name, const BitStream& arguments)
{
    BitStream stream;
    // The cast keeps the id to a single byte; an enumerator written with its own type could take
    // up more.
    stream.Write(uint8_t{RakNet::ID_RPC});
    RakNet::StringCompressor::Instance().EncodeString(name, 256, stream);
    // The count is in bits, because the arguments need not fill their last byte.
    stream.Write(static_cast<uint32_t>(arguments.GetNumberOfBitsUsed()));
    stream.Write(arguments);
    // Copied out because the stream and its buffer end with this function.
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST_F(NetworkManagerTest, BatchCallsFromStrangersOrCutShortAreRefused)
{
    // Never connected, so it has no server address and no players, and whoever calls is a stranger
    // to it.
    NetworkManager& manager = Make(0);
    BitStream index;
    index.Write(uint32_t{4});
    BitStream shortIndex;
    // 16 bits where the receiver reads a 32-bit index.
    shortIndex.Write(uint16_t{4});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> call;
        const char* line;
    };
    const Case cases[] = {
        {"a request from no player", Call("__RPCRequestViewIDBatch", BitStream()),
         "Failed to send RPC batch to because he is not in the player list!"},
        {"a batch from anyone but the server", Call("__RPCReceiveViewIDBatch", index),
         "Failed receiving RPC batch index"},
        {"a batch index cut short", Call("__RPCReceiveViewIDBatch", shortIndex), "Failed receiving RPC batch index"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        std::vector<uint8_t> bytes = c.call;
        RakNet::Packet packet = Packet(bytes);
        manager.DispatchPacket(packet);
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
        // One line per refused call: the handler stops there and the dispatcher adds nothing to
        // it.
        EXPECT_EQ(log.GetCount(), 1u) << c.name;
    }
    EXPECT_TRUE(manager.GetViewIDAllocator().GetOwnBatches().empty());
    EXPECT_TRUE(manager.GetViewIDAllocator().GetBatchOwners().empty());
}

TEST_F(NetworkManagerTest, APlayerRelayedByTheProxyIsAnsweredThroughIt)
{
    LogCapture log;
    NetworkManager& server = Make();
    ASSERT_TRUE(server.StartServer(4, 0));
    // A bare peer plays the proxy, so the test sees the raw messages the server sends back and can
    // write any relayed message itself.
    RakNet::RakPeerInterface proxy;
    ASSERT_TRUE(proxy.Startup(2, 0));
    ASSERT_TRUE(proxy.Connect("127.0.0.1", server.GetPeer().GetInternalID().port, nullptr, 0));
    // The first packet is the peer's own notice about the connection. It is dropped here so that
    // the next one received is the server's answer.
    ASSERT_TRUE(proxy.WaitForPacket(kPatience));
    proxy.DeallocatePacket(proxy.Receive());
    // The IP's bytes are stored in the order they are written, lowest byte first in this number:
    // 0A 00 00 09 is 10.0.0.9.
    const SystemAddress origin{0x0900000Au, 4321};
    const SystemAddress serverAddress = server.GetPeer().GetInternalID();
    // Wraps a message as the proxy would: 135, the address of the player it came from, then the
    // player's own message as an id and 32-bit words.
    auto relay = [&](std::initializer_list<uint8_t> inner, std::initializer_list<uint32_t> words)
    {
        BitStream message;
        message.Write(uint8_t{135});
        message.Write(origin);
        for (uint8_t byte : inner)
            message.Write(byte);
        for (uint32_t word : words)
            message.Write(word);
        ASSERT_TRUE(proxy.Send(&message, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, serverAddress, false));
    };

    // 131 with the proxy's version 1 and the protocol version 1.
    relay({131}, {1, 1});
    PumpUntil(server, [&] { return server.GetPlayers().size() == 1; });
    const PlayerRecord& record = server.GetPlayers()[0];
    EXPECT_TRUE(record.relayed);
    // The record carries the player's real address, while the proxy's own is kept in the manager.
    // Both are needed to answer: one names the destination and the other says where to send.
    EXPECT_EQ(record.address, origin);
    EXPECT_EQ(server.m_ProxyAddress, proxy.GetInternalID());
    EXPECT_TRUE(log.Contains("Registering new proxied client 10.0.0.9:4321"));
    EXPECT_TRUE(log.Contains("Proxy version 1"));
    EXPECT_TRUE(log.Contains("Network protocol version 1 connected"));

    ASSERT_TRUE(proxy.WaitForPacket(kPatience));
    RakNet::Packet* init = proxy.Receive();
    BitStream answer(init->data, init->length);
    uint8_t relayId = 0, initId = 0;
    SystemAddress destination;
    uint32_t words[7] = {};
    // The answer goes to the proxy under a relay id and the destination's address; the plain
    // client init, 129, starts after these.
    ASSERT_TRUE(answer.Read(relayId) && answer.Read(destination) && answer.Read(initId));
    for (uint32_t& word : words)
        ASSERT_TRUE(answer.Read(word));
    // The seven words must use up the packet, so a field added to the init message shows up here.
    EXPECT_EQ(answer.GetNumberOfUnreadBits(), 0u);
    proxy.DeallocatePacket(init);
    EXPECT_EQ(relayId, RakNet::ID_RELAY_TO_ADDRESS);
    EXPECT_EQ(destination, origin);
    EXPECT_EQ(initId, 129);
    // Format, server, new player, batch size, batch count, the two batches.
    EXPECT_EQ(std::vector<uint32_t>(words, words + 7), (std::vector<uint32_t>{1, 0, 1, 50, 2, 0, 1}));

    // A malformed call, a message of no known kind, then the player's departure.
    relay({11, 0}, {});
    relay({70}, {});
    relay({19}, {});
    // All three messages went out reliable and ordered, so once the departure has emptied the
    // table the two bad ones before it have been handled, and their lines can be checked.
    PumpUntil(server, [&] { return server.GetPlayers().empty(); });
    const std::string proxyText = RakNet::SystemAddressToString(proxy.GetInternalID(), true);
    EXPECT_TRUE(log.Contains("Error receiving proxy RPC: RPC packet cut short"));
    EXPECT_TRUE(log.Contains(("Unhandled relayed message 70 from " + proxyText).c_str()));
    EXPECT_TRUE(log.Contains("A proxied client has disconnected from this server. Player ID 1, IP 10.0.0.9:4321"));
    EXPECT_EQ(HeardBy(server).back().message, "OnPlayerDisconnected");
}

TEST_F(NetworkManagerTest, AClientUsingTheProxyConnectsToItAndNamesItsServer)
{
    LogCapture log;
    RakNet::RakPeerInterface proxy;
    ASSERT_TRUE(proxy.Startup(2, 0));
    // The proxy is the listening side in this test, so it has to allow connections before the
    // client tries.
    proxy.SetMaximumIncomingConnections(2);
    NetworkManager& client = Make();
    client.m_UseProxy = true;
    client.m_ProxyAddress = proxy.GetInternalID();
    ASSERT_EQ(client.ConnectToServer("10.0.0.9", 4321, "pw"), 0);
    // The address is that of the server asked for, though the peer is connected to the proxy; it
    // is set at once, before any packet is exchanged.
    EXPECT_EQ(client.GetServerAddress(), (SystemAddress{0x0900000Au, 4321}));
    const std::string proxyText = RakNet::SystemAddressToString(proxy.GetInternalID(), true);
    EXPECT_TRUE(log.Contains(("Sent connect request to proxy at " + proxyText + "\n").c_str()));
    EXPECT_TRUE(log.Contains("Running as client. No player ID set yet."));
    // The init request can leave only after the proxy has accepted the connection, so this line
    // marks the moment it was sent.
    PumpUntil(client, [&] { return log.Contains("Sending init req. to 10.0.0.9:4321, relayed through proxy"); });

    // The proxy sees the connection, then 132: 1, the server, the password, no NAT, 1.
    auto next = [&]
    {
        EXPECT_TRUE(proxy.WaitForPacket(kPatience));
        RakNet::Packet* packet = proxy.Receive();
        std::vector<uint8_t> bytes(packet->data, packet->data + packet->length);
        proxy.DeallocatePacket(packet);
        return bytes;
    };
    EXPECT_EQ(next(), std::vector<uint8_t>{RakNet::ID_NEW_INCOMING_CONNECTION});
    const std::vector<uint8_t> request = next();
    // Built with a stream rather than as a byte table, because a bool takes one bit and the fields
    // after it need not start on a byte. The password is a flag, a 64-bit length of 2 and then its
    // characters.
    BitStream expected;
    expected.Write(uint8_t{132});
    expected.Write(uint32_t{1});
    expected.Write(SystemAddress{0x0900000Au, 4321});
    expected.Write(true);
    expected.Write(uint64_t{2});
    expected.WriteBytes("pw", 2);
    expected.Write(false);
    expected.Write(uint32_t{1});
    EXPECT_EQ(request, std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed()));
}

TEST_F(NetworkManagerTest, TheFirstTargetToAnswerAPingIsConnectedTo)
{
    LogCapture log;
    NetworkManager& server = Make();
    ASSERT_TRUE(server.StartServer(2, 0));
    // With a password set on the server, the connection made after the pong succeeds only if
    // ConnectInternally kept the one it was given.
    server.GetPeer().SetIncomingPassword("pw", 2);
    NetworkManager& client = Make();
    const SystemAddress serverAddress = server.GetPeer().GetInternalID();
    // An address nobody listens at first, then the server's.
    const SystemAddress silent{0x0100007Fu, 9};
    // The silent address comes first on purpose: it is the answer that decides, not the place in
    // the list.
    ASSERT_TRUE(client.ConnectInternally({silent, serverAddress}, "pw"));
    EXPECT_TRUE(client.IsInternalConnectPending());
    // The wait ends when a pong has been taken, which settles the target but does not yet mean a
    // connection.
    PumpUntil(client, [&] { return !client.IsInternalConnectPending(); });
    const std::string serverText = RakNet::SystemAddressToString(serverAddress, true);
    EXPECT_TRUE(log.Contains(("Received pong from " + serverText).c_str()));
    // The same three steps as in the fixture's Connect, which cannot be used here because it would
    // start a connection of its own.
    PumpUntil(client, [&] { return !(client.GetServerAddress() == RakNet::UNASSIGNED_SYSTEM_ADDRESS); });
    PumpUntil(server, [&] { return server.GetPlayers().size() == 1; });
    PumpUntil(client, [&] { return client.GetPeerType() == NetworkManager::kClient; });
    EXPECT_EQ(client.GetServerAddress(), serverAddress);

    // A pong with nothing pending is only logged.
    std::vector<uint8_t> bytes = {RakNet::ID_PONG, 0, 0, 0, 0, 0, 0, 0, 1};
    RakNet::Packet packet = Packet(bytes, SystemAddress{0x0100007Fu, 77});
    // Remembered so that the stray pong can be shown to send nothing to scripts; the server
    // address must stay as it was too.
    const size_t heard = HeardBy(client).size();
    client.DispatchPacket(packet);
    EXPECT_TRUE(log.Contains("Received pong from 127.0.0.1:77"));
    EXPECT_EQ(HeardBy(client).size(), heard);
    EXPECT_EQ(client.GetServerAddress(), serverAddress);
    EXPECT_FALSE(client.ConnectInternally({}, "")) << "no target";
}

TEST_F(NetworkManagerTest, ConnectingFailsAtOnceWithoutAReachableProxyOrAValidHost)
{
    struct Case
    {
        const char* name;
        bool useProxy;
        SystemAddress proxy;
        const char* host;
        int32_t result;
        const char* line;
    };
    // The first row has the proxy's default port but IP 0, which means no address is known. The
    // second has an address but a port nobody can be reached on. Both stop with -2 before the host
    // is looked at, so the valid host does not help; a bad host without a proxy gives -3.
    const Case cases[] = {
        {"no proxy address", true, SystemAddress{0, 10746}, "127.0.0.1", -2,
         "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server."},
        {"a proxy on port 0", true, SystemAddress{0x0100007Fu, 0}, "127.0.0.1", -2,
         "Failed to connect to proxy server at 127.0.0.1:0\n"},
        {"an unresolvable host", false, SystemAddress{0, 10746}, "no such host.invalid", -3,
         "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
         "connections."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        NetworkManager& client = Make();
        client.m_UseProxy = c.useProxy;
        client.m_ProxyAddress = c.proxy;
        EXPECT_EQ(client.ConnectToServer(c.host, 4000, ""), c.result) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
        // The manager must not take itself for a client after a failure, so the line that marks
        // that step has to be missing.
        EXPECT_FALSE(log.Contains("Running as client. No player ID set yet.")) << c.name;
    }
}

TEST_F(NetworkManagerTest, AServerAsksTheProxyForARelayAndTellsScriptsWhatItGot)
{
    LogCapture log;
    RakNet::RakPeerInterface proxy;
    ASSERT_TRUE(proxy.Startup(2, 0));
    proxy.SetMaximumIncomingConnections(2);
    NetworkManager& server = Make();
    ASSERT_TRUE(server.StartServer(2, 0));
    // Turned on after StartServer, so the start itself did not involve the proxy and the test
    // makes that connection through the peer below.
    server.m_UseProxy = true;
    server.m_ProxyAddress = proxy.GetInternalID();
    ASSERT_TRUE(server.GetPeer().Connect("127.0.0.1", proxy.GetInternalID().port, nullptr, 0));
    // The request for a relay goes out while the server handles the accepted connection, so it
    // takes pumping to get it sent.
    PumpUntil(server,
              [&]
              {
                  return log.Contains(("Sending init req. to proxy server at " +
                                       RakNet::SystemAddressToString(proxy.GetInternalID(), true))
                                          .c_str());
              });
    ASSERT_TRUE(proxy.WaitForPacket(kPatience));
    proxy.DeallocatePacket(proxy.Receive()); // the connection
    ASSERT_TRUE(proxy.WaitForPacket(kPatience));
    RakNet::Packet* request = proxy.Receive();
    // The request is 136 and a 32-bit version, which is 1.
    EXPECT_EQ(std::vector<uint8_t>(request->data, request->data + request->length),
              (std::vector<uint8_t>{136, 0, 0, 0, 1}));
    proxy.DeallocatePacket(request);

    // The answer has the same id, then the proxy's version 3 and a 16-bit port, high byte first:
    // 0x12, 0x34 is 0x1234, or 4660.
    const uint8_t granted[] = {136, 0, 0, 0, 3, 0x12, 0x34};
    ASSERT_TRUE(proxy.Send(reinterpret_cast<const char*>(granted), sizeof(granted), RakNet::HIGH_PRIORITY,
                           RakNet::RELIABLE_ORDERED, 0, server.GetPeer().GetInternalID(), false));
    PumpUntil(server, [&] { return server.m_RelayPort != 0; });
    EXPECT_EQ(server.m_RelayPort, 0x1234);
    EXPECT_TRUE(log.Contains("Proxy version 3"));
    EXPECT_TRUE(log.Contains("Successfully initialized relay service from proxy server. Using port 4660."));
    ASSERT_FALSE(HeardBy(server).empty());
    EXPECT_EQ(HeardBy(server).back().message, "OnServerInitialized");
    // Scripts hear -2 when a relay was granted; the table below expects -1 when the proxy had no
    // port to give.
    EXPECT_EQ(HeardBy(server).back().parameter, -2);

    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* line;
        int32_t parameter;
    };
    // Port 0 is the proxy's way of refusing. The second answer ends after one of the port's two
    // bytes, so it is logged and scripts are not told; a parameter of 0 stands for that in this
    // table.
    const Case cases[] = {
        {{136, 0, 0, 0, 3, 0, 0},
         "Failed to initialize relay service from proxy server. No available ports reported.",
         -1},
        {{136, 0, 0, 0, 3, 0}, "Malformed relay answer from 127.0.0.1:5000", 0},
    };
    for (const Case& c : cases)
    {
        HeardBy(server).clear();
        std::vector<uint8_t> bytes = c.bytes;
        RakNet::Packet packet = Packet(bytes);
        server.DispatchPacket(packet);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_EQ(HeardBy(server).size(), c.parameter ? 1u : 0u);
        if (c.parameter)
        {
            EXPECT_EQ(HeardBy(server).back().parameter, c.parameter);
        }
        EXPECT_EQ(server.m_RelayPort, 0x1234) << "a refusal keeps the port granted before";
    }
}

TEST_F(NetworkManagerTest, ARelayedMessageCutShortIsLoggedAndDropped)
{
    NetworkManager& manager = Make(0);
    // Cut at three places: before the address, after its six bytes with no inner message, and
    // inside the time that an inner 27 announces. None of them reaches an inner id.
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{135}, std::vector<uint8_t>{135, 1, 2, 3, 4, 5, 6},
                                       std::vector<uint8_t>{135, 1, 2, 3, 4, 5, 6, 27, 0, 0}})
    {
        LogCapture log;
        RakNet::Packet packet = Packet(bytes);
        manager.DispatchPacket(packet);
        EXPECT_TRUE(log.Contains("Unhandled relayed message 135 from 127.0.0.1:5000")) << bytes.size();
        // The manager takes the sender for its proxy only once a relayed message is whole, so the
        // default must still be there.
        EXPECT_EQ(manager.m_ProxyAddress, (SystemAddress{0, 10746}));
    }
}

TEST_F(NetworkManagerTest, NetworkingShutsDownOnlyWhenTheApplicationQuits)
{
    auto* input = static_cast<InputManager*>(Object::Produce(InputManager::GetClassType(), InputManager::GetClassType(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // ShutdownNetworking finds the flags through the manager context, so the input manager must be
    // registered before the first case.
    SetManagerPtrInContext(kInputManager, input);
    struct Case
    {
        bool quit;
        bool stop;
        bool shutDown;
    };
    // Neither flag set keeps everything running; either of them alone is enough to shut down.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.quit << c.stop);
        input->m_QuitRequested = c.quit;
        input->m_PlayerStopRequested = c.stop;
        NetworkManager& server = Make();
        ASSERT_TRUE(server.StartServer(2, 0));
        // Three settings moved off their defaults, so that a shutdown which restores them can be
        // told from one that did nothing.
        server.m_UseProxy = true;
        server.m_ProxyAddress = SystemAddress{0x0100007Fu, 1};
        server.m_MinimumAllocatableViewIDs = 7;
        server.ShutdownNetworking();
        EXPECT_EQ(server.GetPeer().IsActive(), !c.shutDown);
        EXPECT_EQ(server.GetPeerType(), c.shutDown ? NetworkManager::kDisconnected : NetworkManager::kServer);
        EXPECT_EQ(server.m_UseProxy, !c.shutDown);
        EXPECT_EQ(server.m_ProxyAddress, (c.shutDown ? SystemAddress{0, 10746} : SystemAddress{0x0100007Fu, 1}));
        EXPECT_EQ(server.m_MinimumAllocatableViewIDs, c.shutDown ? 100 : 7);
        // The message about the disconnect goes out when the shutdown happens, and scripts hear
        // nothing when it is held back.
        EXPECT_EQ(HeardBy(server).size(), c.shutDown ? 1u : 0u);
    }
    // Cleared before the object is destroyed: the fixture still cleans up its managers after this,
    // and the context must not point at a dead input manager then.
    SetManagerPtrInContext(kInputManager, nullptr);
    DestroySingleObject(input);
}

TEST_F(NetworkManagerTest, QueuedPingsRunOneAFrameInQueueOrder)
{
    LogCapture log;
    NetworkManager& manager = Make(0);
    // Pings that end at once: no address, then one that does not parse; a third stays queued.
    auto* first = new PingTime("");
    auto* second = new PingTime("not an address at all");
    auto* third = new PingTime("");
    for (PingTime* ping : {first, second, third})
        manager.QueuePing(*ping);
    EXPECT_EQ(manager.GetQueuedPingCount(), 3u);
    manager.PumpNetwork();
    EXPECT_EQ(manager.GetQueuedPingCount(), 2u);
    EXPECT_TRUE(log.Contains("No IP present in PingTime structure."));
    // The second ping's line must still be missing, which shows that one pump ran one ping and
    // took the oldest first.
    EXPECT_FALSE(log.Contains("Incorrectly formatted IP address."));
    manager.PumpNetwork();
    EXPECT_EQ(manager.GetQueuedPingCount(), 1u);
    EXPECT_TRUE(log.Contains("Incorrectly formatted IP address."));
    // Clean-up drops the queue's reference to the one left; ours are released here.
    manager.CleanupOnMainThread();
    EXPECT_EQ(manager.GetQueuedPingCount(), 0u);
    for (PingTime* ping : {first, second, third})
        ping->Release();
}

TEST_F(NetworkManagerTest, TheSendPassWaitsForAPlayer)
{
    NetworkManager& server = Make(0);
    ASSERT_TRUE(server.StartServer(2, 0));
    // Without a time manager the real time reads 0, past -1 + 1/15.
    server.PumpNetwork();
    EXPECT_EQ(server.GetLastSendTime(), -1.0f) << "no player, no send pass";
    std::vector<uint8_t> bytes = {131, 0, 0, 0, 1};
    RakNet::Packet packet = Packet(bytes);
    server.DispatchPacket(packet);
    server.PumpNetwork();
    // The time read was 0, and it is now stored as the time of the last pass. The same reading
    // changed nothing before the player's record existed.
    EXPECT_EQ(server.GetLastSendTime(), 0.0f);
}

TEST_F(NetworkManagerTest, SettingsTravelInTheirStoredForm)
{
    NetworkManager& source = Make(0);
    source.m_DebugLevel = 2;
    source.m_Sendrate = 30.0f;
    // The greater key goes in first, so the order checked below cannot come from the order of
    // insertion.
    source.m_AssetToPrefab[GUID{{9, 0, 0, 1}}] = 0;
    source.m_AssetToPrefab[GUID{{1, 2, 3, 4}}] = 0;
    NetworkManager& copy = Make(0);
    const StreamCopyResult result = CopyObjectThroughStream(source, copy);
    // int32, float, the entry count, then per entry four words and a reference (int32, int64).
    EXPECT_EQ(result.written, 12u + 2u * 28u);
    // Reading must use exactly what was written, 12 + 2 * 28 = 68 bytes; otherwise the two
    // directions disagree about the layout.
    EXPECT_EQ(result.consumed, result.written);
    EXPECT_EQ(copy.m_DebugLevel, 2);
    EXPECT_EQ(copy.m_Sendrate, 30.0f);
    ASSERT_EQ(copy.m_AssetToPrefab.size(), 2u);
    // Ordered by the words as unsigned numbers.
    EXPECT_EQ(copy.m_AssetToPrefab.begin()->first, (GUID{{1, 2, 3, 4}}));

    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    ObjectRoot{source}(builder);
    // The spaces before a name give its depth in the tree. The sizes agree with the byte count
    // above: a pair is a 16-byte GUID and a 12-byte reference, 28 in all.
    const std::string described = InMemoryTransfer::DescribeTypeTree(TypeTreeIterator(&tree, 0));
    for (const char* node : {" m_DebugLevel:int:4\n", " m_Sendrate:float:4\n",
                             " m_AssetToPrefab:map:", "   data:pair:", "    first:GUID:16\n",
                             "    second:PPtr<GameObject>:12\n", "     m_FileID:int:4:", "     m_PathID:SInt64:8:"})
        EXPECT_NE(described.find(node), std::string::npos) << node << "\n" << described;
}

TEST_F(NetworkManagerTest, SettingsStartAtTheirDefaults)
{
    NetworkManager& manager = Make(0);
    manager.m_DebugLevel = 3;
    manager.m_Sendrate = 1.0f;
    manager.m_AssetToPrefab[GUID{{1, 2, 3, 4}}] = 77;
    // Loading builds the reverse table from prefab to asset, which is not part of the stored form
    // and so has to be made again from the one that is.
    manager.OnCreatedOrLoaded(0);
    EXPECT_EQ(manager.m_PrefabToAsset.at(77), (GUID{{1, 2, 3, 4}}));
    manager.Reset();
    EXPECT_EQ(manager.m_DebugLevel, 0);
    // 15 passes a second is where the 1/15 interval in the send pass test comes from.
    EXPECT_EQ(manager.m_Sendrate, 15.0f);
    EXPECT_TRUE(manager.m_AssetToPrefab.empty());
    EXPECT_EQ(manager.GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_EQ(manager.GetPlayerID(), -1);
    EXPECT_EQ(manager.GetLastSendTime(), -1.0f);
    // Without a connection no group is open; a client's mask turns to -1 when it joins.
    EXPECT_EQ(manager.GetSendGroupMask(), 0);
    // The services start with their port known and IP 0, which stands for an address that has not
    // been found yet.
    EXPECT_EQ(manager.m_FacilitatorAddress, (SystemAddress{0, 50005}));
    EXPECT_EQ(manager.m_ConnectionTesterAddress, (SystemAddress{0, 10737}));
    EXPECT_EQ(manager.m_ProxyAddress, (SystemAddress{0, 10746}));
    EXPECT_EQ(manager.m_ConnTesterStatus, -1);
}

TEST_F(NetworkManagerTest, APunchthroughThroughTheFacilitatorConnectsTheClientToTheServer)
{
    LoopbackFacilitator facilitator;
    NetworkManager& server = Make(1);
    NetworkManager& client = Make(1);
    ASSERT_TRUE(server.StartServer(4, 0));
    LogCapture log;
    // Both sides have to use the same facilitator, since it is the one place where the client's
    // target GUID can be found.
    for (NetworkManager* manager : {&server, &client})
        manager->m_FacilitatorAddress = facilitator.Address();
    ASSERT_TRUE(server.ConnectToFacilitator());
    const std::string facilitatorText = RakNet::SystemAddressToString(facilitator.Address(), true);
    const std::string connected = "Connected to facilitator at " + facilitatorText + "\n";
    // A punchthrough needs three peers to move in turn. PumpUntil waits on one manager alone and
    // would stall, so each round serves the facilitator and pumps both managers.
    auto run = [&](const std::function<bool()>& done)
    {
        RunRoundsUntil(
            {&facilitator.Peer(), &server.GetPeer(), &client.GetPeer()},
            [&]
            {
                facilitator.Serve();
                server.PumpNetwork();
                client.PumpNetwork();
            },
            done);
    };
    // The server has to be known to the facilitator before the client names it as a target.
    run([&] { return log.CountMessage(connected.c_str()) == 1; });

    // A target the facilitator does not know.
    ASSERT_TRUE(client.ConnectThroughFacilitator(RakNet::RakNetGUID{12345, 0}, ""));
    const std::string notConnected = "NAT target 12345 not connected to NAT facilitator " + facilitatorText + "\n";
    run([&] { return log.Contains(notConnected.c_str()); });
    EXPECT_TRUE(HasHeard(client, "OnFailedToConnect"));
    EXPECT_TRUE(log.Contains(("Doing NAT punch through to 12345 using " + facilitatorText + "\n").c_str()));
    // Ends the failed attempt, so that the next one starts from a disconnected client.
    client.Disconnect(0, true);

    ASSERT_TRUE(client.ConnectThroughFacilitator(server.GetPeer().GetMyGUID(), ""));
    // The two sides finish at different times, so both are waited for before anything is checked.
    run([&] { return client.GetPeerType() == NetworkManager::kClient && server.GetPlayers().size() == 1; });
    const std::string serverText = RakNet::SystemAddressToString(server.GetPeer().GetInternalID(), true);
    EXPECT_TRUE(log.Contains(("Successfully performed NAT punchthrough to " + serverText + "\n").c_str()));
    EXPECT_EQ(client.GetServerAddress(), server.GetPeer().GetInternalID());
    bool accepted = false;
    // The line ends in an address the test does not predict, so only its beginning is matched:
    // rfind from position 0 finds the text at the very start or not at all.
    for (const CapturedLogEntry& entry : log.GetEntries())
        accepted = accepted || entry.message.rfind("Successfully accepted NAT punchthrough connection from ", 0) == 0;
    EXPECT_TRUE(accepted);

    // Connecting directly detaches the plugin first.
    client.Disconnect(0, true);
    EXPECT_EQ(client.ConnectToServer("127.0.0.1", server.GetPeer().GetInternalID().port, ""), 0);
    EXPECT_FALSE(client.m_NatPunchthroughAttached);
}

TEST_F(NetworkManagerTest, PunchthroughFailuresAreLoggedAndTheInitiatorsTellScripts)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* line;
        bool toScripts;
    };
    // 69 and 71 carry the target's 64-bit GUID, here 77. 73 carries one bit instead, and its
    // target, 7, comes from the packet's own guid. Bits are read from the highest down, so 0x80 is
    // a set bit and means this side initiated. With no bit at all the attempt counts as received,
    // and scripts are left alone because they asked for nothing.
    const Case cases[] = {
        {"target not connected",
         {69, 0, 0, 0, 0, 0, 0, 0, 77},
         "NAT target 77 not connected to NAT facilitator 127.0.0.1:5000\n",
         true},
        {"connection to the target lost", {71, 0, 0, 0, 0, 0, 0, 0, 77}, "Connection to target 77 lost\n", true},
        {"an initiated attempt failed", {73, 0x80}, "Initiating NAT punchthrough attempt to target 7 failed\n", true},
        {"a received attempt failed", {73, 0x00}, "Receiving NAT punchthrough attempt from target 7 failed\n", false},
        {"a failure without the bit", {73}, "Receiving NAT punchthrough attempt from target 7 failed\n", false},
        {"an unresponsive target", {70}, "Unhandled message 70 from 127.0.0.1:5000", false},
    };
    NetworkManager& client = Make(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One client serves all the cases, so what it heard in the case before has to go first.
        HeardBy(client).clear();
        std::vector<uint8_t> bytes = c.bytes;
        RakNet::Packet packet = Packet(bytes);
        packet.guid = RakNet::RakNetGUID{7, 0};
        LogCapture log;
        client.DispatchPacket(packet);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(HasHeard(client, "OnFailedToConnect"), c.toScripts);
    }
}
} // namespace
