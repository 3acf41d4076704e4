/*
 * Runs a master server interface against a loopback directory and against hand-made packets, and
 * checks its state, its log lines and the events it sends to scripts. The fixture owns a network
 * manager and an interface, places both in the context slots and records each event as text, so a
 * test can wait for one by name and number. The first test goes the whole way over real peers:
 * register, query, read the host list, disconnect. The others stay local: one has registrations
 * refused, and one hands bytes straight to the packet handler.
 */
#include "Runtime/LegacyNetworking/MasterServerInterface.h"

#include "Platform/RakNet/LightweightDatabaseClient.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/LegacyNetworking/LoopbackKitService.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using RakNet::BitStream;
using RakNet::DatabaseCell;
using RakNet::SystemAddress;

// Generous: tests wait for packets, and only a fault lets this run out.
constexpr uint32_t kDirectoryPatience = 10000;

size_t OneAddress(char (*addresses)[MasterServerInterface::kAddressSize], size_t)
{
    std::strcpy(addresses[0], "10.1.2.3");
    return 1;
}

// Leaves the buffer untouched; the count of 0 alone tells the caller there is no address.
size_t NoAddress(char (*)[MasterServerInterface::kAddressSize], size_t) { return 0; }

// Both objects are made by hand, so the fixture must also clean up and destroy them. The event
// recorder captures the fixture, which therefore has to outlive the interface.
class MasterServerInterfaceTest : public testing::Test
{
  protected:
    MasterServerInterfaceTest()
    {
        m_Manager = Produce<NetworkManager>();
        m_Manager->SetScriptMessageSender([](const MessageIdentifier&, const int32_t*) {});
        // This first interface lasts only until RenewInterface below, which cleans up and destroys
        // the current one before making another and so needs one to exist.
        m_Interface = Produce<MasterServerInterface>();
        SetManagerPtrInContext(kNetworkManager, m_Manager);
        RenewInterface();
        MasterServerInterface::SetInterfaceAddressSourceForTests(&OneAddress);
    }
    // Undoes the set-up in reverse. The address source is static and would leak into later tests
    // if it were not restored. The context slots are emptied before the objects go, so neither
    // slot is left pointing at a destroyed object, and the interface goes before the manager whose
    // peer it registers over.
    ~MasterServerInterfaceTest() override
    {
        MasterServerInterface::SetInterfaceAddressSourceForTests(nullptr);
        SetManagerPtrInContext(kMasterServerInterface, nullptr);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        m_Interface->CleanupOnMainThread();
        DestroySingleObject(m_Interface);
        m_Manager->CleanupOnMainThread();
        DestroySingleObject(m_Manager);
    }

    template <typename T> static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject,
                                               kCreateObjectDefault));
    }

    // Matches the whole text, name and number, so "OnMasterServerEvent 3" is not found by
    // "OnMasterServerEvent 30". Events stay recorded until a test clears them, so an old one also
    // counts.
    bool Heard(const std::string& event) const
    {
        for (const std::string& heard : m_Heard)
            if (heard == event)
                return true;
        return false;
    }

    // The stand-in, the manager and the interface take their packets until the condition holds.
    void ServeUntil(LoopbackMasterServer& directory, const std::function<bool()>& done)
    {
        // The peers to wait on are read once, at this call. A test therefore starts its query
        // before calling, so that the interface's own peer is already in the list.
        RunRoundsUntil(
            {&directory.Peer(), &m_Manager->GetPeer(), m_Interface->GetPeer()},
            [&]
            {
                directory.Serve();
                m_Manager->PumpNetwork();
                m_Interface->PumpNetwork();
            },
            done);
    }

    // A new interface in the context slot, as after start-up.
    void RenewInterface()
    {
        // The old interface takes its row id, registration and query state with it, so a following
        // case starts with nothing registered and no recent registration to be held back by.
        m_Interface->CleanupOnMainThread();
        DestroySingleObject(m_Interface);
        m_Interface = Produce<MasterServerInterface>();
        m_Interface->SetScriptMessageSender(
            [this](const MessageIdentifier& message, int32_t parameter)
            { m_Heard.push_back(message.GetName() + (" " + std::to_string(parameter))); });
        SetManagerPtrInContext(kMasterServerInterface, m_Interface);
    }

    // Handles a packet of these bytes as from the master server.
    void Deliver(std::vector<uint8_t> bytes)
    {
        // The packet only points into the by-value copy of the bytes, which lives until this
        // method returns. That is enough because the handler is called directly, and the copy
        // leaves the test's table unchanged.
        RakNet::Packet packet;
        packet.systemAddress = m_Interface->m_MasterServerAddress;
        packet.length = static_cast<uint32_t>(bytes.size());
        packet.bitSize = packet.length * 8;
        packet.data = bytes.data();
        m_Interface->ProcessPacket(packet);
    }

    NetworkManager* m_Manager = nullptr;
    MasterServerInterface* m_Interface = nullptr;
    std::vector<std::string> m_Heard;
};

// Each case uses a new interface and a new directory, so the row id is 1 both times and the update
// count starts afresh. The server's own disconnect ends a case, which lets the next one start it
// again.
TEST_F(MasterServerInterfaceTest, AServerRegistersItsRecordAndAQueryFindsItInTheHostList)
{
    struct Case
    {
        const char* name;
        MasterServerInterface::InterfaceAddressSource addresses;
        std::vector<std::string> expectedAddresses;
        // A record without addresses never counts as unchanged, so its update goes out again.
        int updates;
    };
    const Case cases[] = {{"one interface", &OneAddress, {"10.1.2.3"}, 1}, {"loopback only", &NoAddress, {}, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MasterServerInterface::SetInterfaceAddressSourceForTests(c.addresses);
        RenewInterface();
        // Without this, the second case would find the first one's "OnMasterServerEvent 3" and
        // stop waiting before its own row id came.
        m_Heard.clear();
        LoopbackMasterServer directory;
        m_Interface->m_MasterServerAddress = directory.Address();
        ASSERT_TRUE(m_Manager->StartServer(4, 0));
        m_Manager->m_HostRegistrationCount = 3;
        LogCapture log;
        m_Interface->RegisterHost("Arena", "Duel", "fast");
        EXPECT_TRUE(m_Interface->IsRegistrationPending());
        ServeUntil(directory, [&] { return Heard("OnMasterServerEvent 3"); });
        EXPECT_EQ(m_Interface->GetRowID(), 1);
        EXPECT_TRUE(m_Interface->IsRegistered());
        // The line speaks of failure, but with no address the record is still sent and gets row id
        // 1, as the checks above show. The missing address only matters later, when the row is
        // read back.
        EXPECT_EQ(log.Contains("Could not retrieve internal IP address. Host registration failed."),
                  c.expectedAddresses.empty());
        // Again within 2 seconds, and an update with nothing changed: nothing more is sent.
        m_Interface->RegisterHost("Arena", "Duel", "fast");
        m_Interface->SendHostUpdate();

        m_Interface->QueryHostList("Arena");
        EXPECT_TRUE(m_Interface->IsQueryPending());
        ServeUntil(directory, [&] { return Heard("OnMasterServerEvent 4"); });
        // Counted only after the query's round trip, which gives a wrongly repeated update time to
        // reach the directory.
        EXPECT_EQ(directory.m_Updates, c.updates);
        ASSERT_EQ(m_Interface->GetHostList().size(), c.expectedAddresses.empty() ? 0u : 1u)
            << "a row without addresses is malformed";
        if (!c.expectedAddresses.empty())
        {
            const HostData& host = m_Interface->GetHostList()[0];
            EXPECT_STREQ(host.gameType.c_str(), "Arena");
            EXPECT_STREQ(host.gameName.c_str(), "Duel");
            // No client has joined: the 1 is the server counting itself.
            EXPECT_EQ(host.connectedPlayers, 1);
            EXPECT_EQ(host.playerLimit, 4);
            ASSERT_EQ(host.ip.size(), 1u);
            EXPECT_STREQ(host.ip[0].c_str(), "10.1.2.3");
            // The server was started with port 0, so the port really in use has to be asked of its
            // peer.
            EXPECT_EQ(host.port, m_Manager->GetPeer().GetInternalID().port);
            EXPECT_FALSE(host.passwordProtected);
            EXPECT_STREQ(host.comment.c_str(), "fast");
            EXPECT_FALSE(host.guid.empty());
        }

        // Disconnecting removes the row.
        m_Manager->Disconnect(0, true);
        // The interface forgets its row during the disconnect call itself, while the removal still
        // has to travel to the directory; hence the loop below.
        EXPECT_EQ(m_Interface->GetRowID(), -1);
        EXPECT_FALSE(m_Interface->IsRegistered());
        while (directory.m_Removals == 0)
        {
            // A timeout leaves the test here, so a removal that never arrives cannot keep the loop
            // turning.
            ASSERT_TRUE(directory.Peer().WaitForPacket(kDirectoryPatience)) << "no removal came";
            directory.Serve();
        }
        EXPECT_TRUE(directory.m_Rows.empty());
    }
}

// The event's number tells the script which condition failed: 0 for the type, 1 for the name, 2
// for the server not running.
TEST_F(MasterServerInterfaceTest, ARegistrationWithoutATypeANameOrARunningServerIsRefused)
{
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        const char* line;
        const char* event;
    };
    const Case cases[] = {
        {"", "Duel", true, "Empty game type given during host registration, aborting", "OnMasterServerEvent 0"},
        {"Arena", "", true, "Empty game name given during host registration, aborting", "OnMasterServerEvent 1"},
        {"Arena", "Duel", false, "It's not possible to register a host until it is running.", "OnMasterServerEvent 2"},
    };
    m_Interface->m_MasterServerAddress = SystemAddress{0x0100007Fu, 9};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        m_Heard.clear();
        // Changes the server only when its state differs from the case's: the first case starts
        // it, the second keeps it, the third stops it. The cast to void gives both branches of the
        // conditional the same type.
        if (c.running != m_Manager->GetPeer().IsActive())
            c.running ? (void)m_Manager->StartServer(4, 0) : m_Manager->Disconnect(0, true);
        LogCapture log;
        m_Interface->RegisterHost(c.type, c.name, "");
        EXPECT_TRUE(log.Contains(c.line));
        ASSERT_EQ(m_Heard.size(), 1u);
        EXPECT_EQ(m_Heard[0], c.event);
        EXPECT_FALSE(m_Interface->IsRegistrationPending());
        EXPECT_FALSE(m_Interface->IsRegistered());
    }
}

// A reply table of one row: the directory's four columns, the host record, the GUID.
std::vector<uint8_t> HostListReply(size_t addressBytes, const char* guid, double players = 2.0)
{
    RakNet::DatabaseTable table;
    // 4 directory columns, 8 of the host record and the GUID make 13. The record therefore begins
    // at cell 4 and the GUID is cell 12; cells 0 to 3 and the comment in cell 11 stay unset.
    table.columns.resize(13);
    RakNet::DatabaseRow row;
    row.cells.resize(13);
    row.cells[4].Set(1.0);
    row.cells[5].SetText("Duel");
    row.cells[6].Set(players);
    row.cells[7].Set(8.0);
    row.cells[8].Set(0.0);
    // The size must be at least 9 to hold the text and its terminator. 16 bytes make one address
    // slot, while 40 make two and a half, which is no whole number of addresses.
    std::vector<char> addresses(addressBytes, 0);
    std::strcpy(addresses.data(), "10.0.0.7");
    row.cells[9].SetBytes(addresses.data(), addresses.size());
    row.cells[10].Set(25000.0);
    row.cells[12].SetText(guid);
    table.rows.push_back(row);
    BitStream stream;
    stream.Write(uint8_t{RakNet::ID_DATABASE_QUERY_REPLY});
    table.Write(stream);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

std::vector<uint8_t> TextMessage(int32_t length, const std::string& text)
{
    // The length is written as given, not taken from the text, so a case can announce 1000 bytes
    // and supply 5.
    BitStream stream;
    stream.Write(uint8_t{202});
    stream.Write(length);
    stream.WriteBytes(text.data(), text.size());
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// One interface takes all the packets in turn, so a reply must replace the host list, not add to
// it: the row without a GUID leaves 0 hosts although the case before it left 1.
TEST_F(MasterServerInterfaceTest, MessagesFromTheMasterServerAreHandledAndBadOnesLogged)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // The log line, null for a message that logs nothing.
        const char* line;
        // The one event expected, null when scripts must hear nothing.
        const char* event;
        // This and the address count are compared only for query replies.
        size_t hosts;
        size_t addresses;
        // The first host's players.
        int32_t players = 2;
    };
    // Numbers travel as doubles and are held to an int's range: 3e39 players become 2147483647,
    // and a NaN becomes 0. A bad address cell costs the host its addresses only, but a missing
    // GUID drops the row. Even an unreadable reply ends the query with event 4. The row id's four
    // bytes come highest first, so 0, 0, 0, 9 is 9.
    const Case cases[] = {
        {"a host", HostListReply(16, "77"), "Incoming host list query response from master server.",
         "OnMasterServerEvent 4", 1, 1},
        {"a row without a GUID", HostListReply(16, ""),
         "Received malformed data in the host list from the master server\n", "OnMasterServerEvent 4", 0, 0},
        {"an address cell of 40 bytes", HostListReply(40, "77"),
         "Malformed data inside IP information packet. Size was 40.000000", "OnMasterServerEvent 4", 1, 0},
        {"numbers beyond an int", HostListReply(16, "77", 3e39),
         "Incoming host list query response from master server.", "OnMasterServerEvent 4", 1, 1, 2147483647},
        {"a number that is not one", HostListReply(16, "77", std::nan("")),
         "Incoming host list query response from master server.", "OnMasterServerEvent 4", 1, 1, 0},
        {"a reply cut short",
         {RakNet::ID_DATABASE_QUERY_REPLY, 0, 13},
         "Received malformed data in the host list from the master server\n",
         "OnMasterServerEvent 4",
         0,
         0},
        {"a text", TextMessage(5, "hello"), "Message from master server: hello", nullptr, 0, 0},
        {"an empty text", TextMessage(0, ""), nullptr, nullptr, 0, 0},
        {"a text longer than the packet", TextMessage(1000, "hello"),
         "Malformed message from master server: a text of 1000 bytes in 5", nullptr, 0, 0},
        {"a row id", {200, 0, 0, 0, 9}, "Received identifier 9 from master server", "OnMasterServerEvent 3", 0, 0},
        {"an unknown game type", {RakNet::ID_DATABASE_UNKNOWN_TABLE}, "Unkown game type", nullptr, 0, 0},
        {"a wrong password",
         {RakNet::ID_DATABASE_INCORRECT_PASSWORD},
         "Incorrect master server password",
         nullptr,
         0,
         0},
        {"a failed attempt",
         {RakNet::ID_CONNECTION_ATTEMPT_FAILED},
         "Failed to connect to master server at 127.0.0.1:9",
         "OnFailedToConnectToMasterServer 15",
         0,
         0},
        {"a lost connection on a client",
         {RakNet::ID_CONNECTION_LOST},
         "Connection with master server lost",
         "OnDisconnectedFromMasterServer 20",
         0,
         0},
        {"a ban",
         {RakNet::ID_CONNECTION_BANNED},
         "Temporarily banned from the master server",
         "OnFailedToConnectToMasterServer 22",
         0,
         0},
        {"an unknown message", {199}, "Unknown message from master server (127.0.0.1:9) 199", nullptr, 0, 0},
    };
    // The interface logs at the manager's debug level, and the table expects informational lines
    // as well as errors.
    m_Manager->m_DebugLevel = 1;
    m_Interface->m_MasterServerAddress = SystemAddress{0x0100007Fu, 9};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Heard.clear();
        LogCapture log;
        Deliver(c.bytes);
        if (c.line)
        {
            EXPECT_TRUE(log.Contains(c.line)) << (log.GetCount() ? log.GetEntries()[0].message : "nothing logged");
        }
        else
        {
            EXPECT_EQ(log.GetCount(), 0u);
        }
        EXPECT_EQ(m_Heard.size(), c.event ? 1u : 0u);
        if (c.event && !m_Heard.empty())
        {
            EXPECT_EQ(m_Heard[0], c.event);
        }
        if (c.bytes[0] != RakNet::ID_DATABASE_QUERY_REPLY)
            continue;
        // Stops the test on a wrong size, so that the first host is not read from an empty list.
        ASSERT_EQ(m_Interface->GetHostList().size(), c.hosts);
        if (c.hosts)
        {
            EXPECT_EQ(m_Interface->GetHostList()[0].ip.size(), c.addresses);
            EXPECT_EQ(m_Interface->GetHostList()[0].connectedPlayers, c.players);
        }
    }
}
} // namespace
