/*
 * Runs the packer on plain streams first, then whole server and client managers that talk over
 * real sockets in one process. No background loop drives the managers: a test starts a send pass
 * by hand and pumps or dispatches packets on the peer that should receive them, so the order of
 * steps is fixed by the test. Both sides give their views the same scene id, which is how a
 * message finds its view. Outcomes are read from the transforms, the views' state and the captured
 * log. The fixture owns the managers and game objects and takes them down after each test.
 */
#include "Runtime/LegacyNetworking/NetworkView.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/LegacyNetworking/BitstreamPacker.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
using RakNet::BitStream;

// Generous: tests wait for packets, and only a fault lets this run out.
constexpr uint32_t kWait = 10000;
// The pumps while connecting run their send pass at real time 0 (no time manager); the tests'
// own passes come later.
constexpr float kStart = 10.0f;

// An entry whose message starts with the text.
bool Logged(const LogCapture& log, const char* text)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const CapturedLogEntry& entry : log.GetEntries())
        if (entry.message.rfind(text, 0) == 0)
            return true;
    return false;
}

// One float packed against a previous one; changed tells whether the difference exceeds the
// precision and so whether the value itself travels.
struct PackerCase
{
    const char* name;
    float previous;
    float value;
    float precision;
    bool changed;
};

TEST(BitstreamPackerTest, AFloatWithinItsPrecisionTravelsAsOneBitAndReadsBackAsThePreviousValue)
{
    // The rotation case differs by 0.00005, half its precision, so it must count as unchanged.
    const PackerCase cases[] = {
        {"equal", 1.0f, 1.0f, 0.00001f, false},
        {"inside the precision", 1.0f, 1.000005f, 0.00001f, false},
        {"beyond the precision", 1.0f, 1.0001f, 0.00001f, true},
        {"rotation precision", 0.5f, 0.50005f, 0.0001f, false},
        {"from zero", 0.0f, -2.5f, 0.01f, true},
    };
    for (const PackerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The packer takes the previous state as raw bytes, here the float's own memory.
        const std::vector<uint8_t> previous(reinterpret_cast<const uint8_t*>(&c.previous),
                                            reinterpret_cast<const uint8_t*>(&c.previous) + sizeof(float));
        BitStream stream;
        std::vector<uint8_t> sent;
        BitstreamPacker writer(stream, &sent, previous.data(), previous.size(), false);
        float value = c.value;
        writer.Serialize(value, c.precision);
        EXPECT_EQ(writer.HasWritten(), c.changed);
        // A change bit is always there; the 32 bits of the float follow only if it is set.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.changed ? 33u : 1u);

        std::vector<uint8_t> received;
        BitstreamPacker reader(stream, &received, previous.data(), previous.size(), true);
        // A value found in neither state, so a reader that leaves it untouched is noticed.
        float read = 99.0f;
        reader.Serialize(read, c.precision);
        EXPECT_TRUE(reader.IsOk());
        // Inside the precision the reader ends with the previous value, not with the sender's
        // slightly different one.
        EXPECT_EQ(read, c.changed ? c.value : c.previous);
        // Both sides keep the value that holds afterwards, so the next delta is against the same state.
        EXPECT_EQ(sent, received);
    }
}

// Packs the same seven values twice, once whole and once as a delta, and reads each stream back
// with a packer set up the same way.
TEST(BitstreamPackerTest, ValuesOfEveryKindRoundTripPlainAndAgainstAnExhaustedPreviousState)
{
    for (const bool delta : {false, true})
    {
        SCOPED_TRACE(delta ? "delta" : "plain");
        BitStream stream;
        std::vector<uint8_t> sent;
        // One int of previous state: the values after it count against zeros.
        const int32_t previousInt = 7;
        // Passing a vector for the new state is what turns on the change bits; the plain run
        // passes null.
        BitstreamPacker writer(stream, delta ? &sent : nullptr, reinterpret_cast<const uint8_t*>(&previousInt),
                               sizeof(previousInt), false);
        int32_t integer = 7;
        bool flag = true;
        uint8_t byte = 200;
        float zero = 0.0f;
        NetworkViewID id{3, 900, 1};
        Vector3f vector(1.0f, -2.0f, 3.5f);
        Quaternionf rotation{0.0f, 0.7071f, 0.0f, 0.7071f};
        writer.Serialize(integer);
        writer.Serialize(flag);
        writer.Serialize(byte);
        writer.Serialize(zero);
        writer.Serialize(id);
        writer.Serialize(vector);
        writer.Serialize(rotation);
        // Plain: 32 + 1 + 8 + 32 + 16 (the scene id's compact form) + 96 + 128 bits. With change
        // bits, the unchanged int, the zero float and the rotation's zero x and z take one bit each.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), delta ? 1u + 2u + 9u + 1u + 17u + 99u + 68u : 313u);

        std::vector<uint8_t> received;
        BitstreamPacker reader(stream, delta ? &received : nullptr, reinterpret_cast<const uint8_t*>(&previousInt),
                               sizeof(previousInt), true);
        int32_t integer2 = 0;
        bool flag2 = false;
        uint8_t byte2 = 0;
        // Not 0, since the zero float travels in the delta run as a single unchanged bit and the
        // reader still has to store 0.
        float zero2 = 5.0f;
        NetworkViewID id2;
        Vector3f vector2(0.0f, 0.0f, 0.0f);
        Quaternionf rotation2{0.0f, 0.0f, 0.0f, 0.0f};
        reader.Serialize(integer2);
        reader.Serialize(flag2);
        reader.Serialize(byte2);
        reader.Serialize(zero2);
        reader.Serialize(id2);
        reader.Serialize(vector2);
        reader.Serialize(rotation2);
        EXPECT_TRUE(reader.IsOk());
        EXPECT_EQ(integer2, 7);
        EXPECT_TRUE(flag2);
        EXPECT_EQ(byte2, 200);
        EXPECT_EQ(zero2, 0.0f);
        EXPECT_EQ(id2, id);
        EXPECT_EQ(vector2.y, -2.0f);
        EXPECT_EQ(rotation2.w, 0.7071f);
        // Holds in both runs: equal states for the delta, two empty vectors for the plain one.
        EXPECT_EQ(sent, received);

        // All bits are used up by now, so one more read has to turn the packer's state to failed.
        int32_t past = 0;
        reader.Serialize(past);
        EXPECT_FALSE(reader.IsOk());
    }
}

// One end of a connection. The manager is set from the start; the game object and view stay null
// until AddView.
struct Peer
{
    NetworkManager* manager = nullptr;
    GameObject* gameObject = nullptr;
    NetworkView* view = nullptr;
};

// Builds peers on demand and connects them through the real handshake. Its helpers use fatal
// assertions, which leave only the helper itself, so tests ask HasFailure before they go on.
class NetworkViewTest : public testing::Test
{
  protected:
    ~NetworkViewTest() override
    {
        for (Peer& peer : m_Peers)
        {
            // The game object goes first: its view leaves the manager's lists on destruction, so
            // the manager must still be alive.
            if (peer.gameObject)
                DestroyObjectHighLevel(peer.gameObject, true);
            peer.manager->CleanupOnMainThread();
            DestroySingleObject(peer.manager);
        }
    }

    Peer& MakePeer()
    {
        auto* manager =
            static_cast<NetworkManager*>(Object::Produce(NetworkManager::GetClassType(), NetworkManager::GetClassType(),
                                                         kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->m_DebugLevel = 2;
        // Replaces the delivery of script messages with a function that does nothing, as no
        // scripts take part here.
        manager->SetScriptMessageSender([](const MessageIdentifier&, const int32_t*) {});
        m_Peers.push_back(Peer{manager});
        return m_Peers.back();
    }

    Peer& MakeServer()
    {
        Peer& server = MakePeer();
        EXPECT_TRUE(server.manager->StartServer(4, 0));
        return server;
    }
    // A client through its handshake with the server.
    Peer& MakeClientOf(Peer& server)
    {
        Peer& client = MakePeer();
        Join(client, server);
        return client;
    }

    // A game object with a view of the manager observing its transform (or nothing).
    static void AddView(Peer& peer, int32_t synchronization, bool observe = true)
    {
        peer.gameObject = &CreateGameObject(EngineString("Synced"), "Transform", "NetworkView", nullptr);
        peer.view = peer.gameObject->QueryComponent<NetworkView>();
        // Set before the view joins the manager, so no send pass sees it with the default mode.
        peer.view->m_StateSynchronization = synchronization;
        // Has to precede SetViewID, which without a manager stores the id alone and works out
        // neither owner nor scope.
        peer.view->SetManager(peer.manager);
        if (observe)
            peer.view->SetObserved(peer.gameObject->QueryComponent<Transform>()->GetInstanceID());
        // The same scene id on each peer makes their views partners. Scene ids belong to the
        // server, so the server's view is the sending one and a client's view is foreign to it.
        peer.view->SetViewID(NetworkViewID{0, 5, 1});
    }

    static void Join(Peer& client, Peer& server)
    {
        // The port is asked from the server's peer, so the tests do not rely on a fixed number.
        ASSERT_EQ(client.manager->ConnectToServer("127.0.0.1", server.manager->GetPeer().GetInternalID().port, ""), 0);
        // Counted before the server is pumped, so that the loop below can tell when this client's
        // record arrives, even if others have joined earlier.
        const size_t before = server.manager->GetPlayers().size();
        // The handshake goes back and forth: the client learns the server's address, the server
        // then adds the player, and the client at last becomes a client. Both run on this thread,
        // so pumping the wrong side would only wait until the timeout.
        while (client.manager->GetServerAddress() == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
            ASSERT_TRUE(Pump(client)) << "no packet came";
        while (server.manager->GetPlayers().size() == before)
            ASSERT_TRUE(Pump(server)) << "no packet came";
        while (client.manager->GetPeerType() != NetworkManager::kClient)
            ASSERT_TRUE(Pump(client)) << "no packet came";
    }

    // False when no packet came.
    [[nodiscard]] static bool Pump(Peer& peer)
    {
        // Blocks until something has arrived, so loops around this neither spin nor depend on
        // sleeps.
        if (!peer.manager->GetPeer().WaitForPacket(kWait))
            return false;
        peer.manager->PumpNetwork();
        return true;
    }

    // Takes the next packet, dispatches it and returns its message id (after the timestamp).
    static uint8_t NextMessage(Peer& peer)
    {
        // Handles exactly one packet, unlike Pump, so a test can check the order and kind of
        // messages one at a time.
        EXPECT_TRUE(peer.manager->GetPeer().WaitForPacket(kWait)) << "no packet came";
        RakNet::Packet* packet = peer.manager->GetPeer().Receive();
        if (packet == nullptr)
            return 0;
        // After the timestamp id at byte 0 and the 8 bytes of time, the message id is at byte 9,
        // which needs a length of at least 10. Other packets carry their id in the first byte.
        const uint8_t id =
            packet->length > 9 && packet->data[0] == RakNet::ID_TIMESTAMP ? packet->data[9] : packet->data[0];
        // Dispatched before it is given back, because the packet's data belongs to the peer.
        peer.manager->DispatchPacket(*packet);
        peer.manager->GetPeer().DeallocatePacket(packet);
        return id;
    }

    static Transform& TransformOf(Peer& peer) { return *peer.gameObject->QueryComponent<Transform>(); }

    // A client of the server, both with a reliable view, once the client has its first full state.
    Peer& ClientGivenTheFullState(Peer& server)
    {
        Peer& client = MakeClientOf(server);
        // Both views exist before the pass; a client without a view for the id would drop the
        // message.
        AddView(server, NetworkView::kReliableDeltaCompressed);
        AddView(client, NetworkView::kReliableDeltaCompressed);
        EXPECT_TRUE(server.manager->SendStateUpdates(kStart));
        EXPECT_EQ(NextMessage(client), 128);
        return client;
    }

    // A deque: the tests keep references to its peers.
    std::deque<Peer> m_Peers;
};

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(const Vector3f& a, const Vector3f& b, float precision)
{
    EXPECT_NEAR(a.x, b.x, precision);
    EXPECT_NEAR(a.y, b.y, precision);
    EXPECT_NEAR(a.z, b.z, precision);
}

// Follows one reliable view through three passes: the full state, a change too small to send, and
// a real change. The middle pass is proved silent twice, by the log and by the message that comes
// next.
TEST_F(NetworkViewTest, AReliableViewSendsItsInitialStateThenOnlyChangesAndNothingWhenUnchanged)
{
    Peer& server = MakeServer();
    Peer& client = MakeClientOf(server);
    // A fatal failure inside Join ends only that helper, so the test stops here instead of working
    // with unconnected peers.
    ASSERT_FALSE(HasFailure());
    AddView(server, NetworkView::kReliableDeltaCompressed);
    AddView(client, NetworkView::kReliableDeltaCompressed);
    // A scene id is the server's, so the client sees a foreign owner and the server its own
    // address.
    EXPECT_EQ(client.view->m_OwnerAddress.binaryAddress, 0u);
    EXPECT_EQ(server.view->m_OwnerAddress, server.manager->GetPeer().GetInternalID());

    TransformOf(server).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(server.manager->SendStateUpdates(kStart));
    EXPECT_EQ(NextMessage(client), 128);
    EXPECT_TRUE(client.view->m_InitialStateReceived);
    ExpectNear(TransformOf(client).GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f), 0.00001f);

    // Unchanged beyond the precisions: only change bits, so nothing is sent and the state stays.
    const std::vector<uint8_t> stateBefore = server.view->m_LastState;
    // Moves x by 0.000001, a tenth of the position precision.
    TransformOf(server).SetLocalPosition(Vector3f(1.000001f, 2.0f, 3.0f));
    {
        LogCapture log;
        // True means that the pass ran, not that something was sent.
        ASSERT_TRUE(server.manager->SendStateUpdates(kStart + 1.0f));
        EXPECT_FALSE(Logged(log, "Sending generic state update"));
    }
    // The base stays at the value last sent, so small steps add up until together they pass the
    // precision.
    EXPECT_EQ(server.view->m_LastState, stateBefore);

    TransformOf(server).SetLocalPosition(Vector3f(1.5f, 2.0f, 3.0f));
    TransformOf(server).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    ASSERT_TRUE(server.manager->SendStateUpdates(kStart + 2.0f));
    // The first message after the unchanged pass is this one.
    EXPECT_EQ(NextMessage(client), 127);
    ExpectNear(TransformOf(client).GetLocalPosition(), Vector3f(1.5f, 2.0f, 3.0f), 0.00001f);
    ExpectNear(TransformOf(client).GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f), 0.00001f);
    // With equal states on both ends, the next delta is read against the very values it was
    // written against.
    EXPECT_EQ(client.view->m_LastState, server.view->m_LastState);
}

// The counterpart to the reliable case: no change bits, no base and no initial state.
TEST_F(NetworkViewTest, AnUnreliableViewSendsEveryValueEachPassWithoutAnInitialState)
{
    Peer& server = MakeServer();
    Peer& client = MakeClientOf(server);
    ASSERT_FALSE(HasFailure());
    AddView(server, NetworkView::kUnreliable);
    AddView(client, NetworkView::kUnreliable);
    for (int pass = 0; pass < 3; ++pass)
    {
        SCOPED_TRACE(pass);
        // The first two passes send the same position, so the second message shows that unchanged
        // values are sent again.
        TransformOf(server).SetLocalPosition(Vector3f(0.0f, 0.0f, pass < 2 ? 4.0f : 6.0f));
        ASSERT_TRUE(server.manager->SendStateUpdates(kStart + static_cast<float>(pass)));
        EXPECT_EQ(NextMessage(client), 127);
        // No tolerance, because each float travels whole.
        ExpectNear(TransformOf(client).GetLocalPosition(), TransformOf(server).GetLocalPosition(), 0.0f);
    }
    EXPECT_FALSE(client.view->m_InitialStateReceived);
    // PackState was given no vector to collect values in, so there is nothing to keep as a last
    // state.
    EXPECT_TRUE(server.view->m_LastState.empty());
}

// One pass has to serve two kinds of receiver: a player that already holds the base gets the
// delta, and one without it gets the full state.
TEST_F(NetworkViewTest, AJoiningPlayerGetsTheInitialStateWhileTheOthersGetAnUpdateInTheSamePass)
{
    Peer& server = MakeServer();
    Peer& first = ClientGivenTheFullState(server);
    ASSERT_FALSE(HasFailure());

    Peer& second = MakeClientOf(server);
    AddView(second, NetworkView::kReliableDeltaCompressed);
    // A unit quaternion, as 0.6 * 0.6 + 0.8 * 0.8 = 1; the change gives the first client something
    // to receive.
    TransformOf(server).SetLocalRotation(Quaternionf{0.0f, 0.6f, 0.0f, 0.8f});
    ASSERT_TRUE(server.manager->SendStateUpdates(kStart + 1.0f));
    EXPECT_EQ(NextMessage(first), 127);
    EXPECT_EQ(NextMessage(second), 128);
    // Delta and full state have to lead to the same rotation.
    for (Peer* client : {&first, &second})
        EXPECT_NEAR(TransformOf(*client).GetLocalRotation().y, 0.6f, 0.0001f);
}

// Scope and initial-state flags are stored by init index, and a freed index is used again. A
// newcomer must not inherit what was noted for the player who left.
TEST_F(NetworkViewTest, APlayerTakingTheInitIndexOfOneWhoLeftIsInScopeAndGetsTheInitialState)
{
    Peer& server = MakeServer();
    Peer& first = ClientGivenTheFullState(server);
    ASSERT_FALSE(HasFailure());
    // Marks the leaver as out of scope, so that a flag carried over to the next player would show.
    server.view->SetScope(0, false);

    first.manager->Disconnect(2000, true);
    // The record must be gone before the second client joins, or index 0 would still be taken.
    while (!server.manager->GetPlayers().empty())
        ASSERT_TRUE(Pump(server)) << "no packet came";
    Peer& second = MakeClientOf(server);
    ASSERT_FALSE(HasFailure());
    // Confirms the reuse this test depends on; with another index the checks below would prove
    // nothing.
    ASSERT_EQ(server.manager->GetPlayers()[0].initIndex, 0);
    EXPECT_TRUE(server.view->IsInScope(0));
    EXPECT_FALSE(server.view->IsInitialStateSent(0)) << "the leaver's initial state is not the newcomer's";

    AddView(second, NetworkView::kReliableDeltaCompressed);
    // Differs from the state the first client received, so the value has to come from the new
    // pass.
    TransformOf(server).SetLocalPosition(Vector3f(0.0f, 7.0f, 0.0f));
    ASSERT_TRUE(server.manager->SendStateUpdates(kStart + 1.0f));
    EXPECT_EQ(NextMessage(second), 128);
    EXPECT_TRUE(second.view->m_InitialStateReceived);
    ExpectNear(TransformOf(second).GetLocalPosition(), Vector3f(0.0f, 7.0f, 0.0f), 0.00001f);
}

// Covers the conditions for a pass: at least one player, and enough time since the last one. A
// view that observes nothing sits in the other list and is passed over.
TEST_F(NetworkViewTest, TheSendPassRunsAtTheSendRateOnlyWithPlayersAndSkipsViewsObservingNothing)
{
    Peer& server = MakeServer();
    EXPECT_FALSE(server.manager->SendStateUpdates(0.0f)) << "no players";
    MakeClientOf(server);
    AddView(server, NetworkView::kUnreliable, false);
    EXPECT_TRUE(server.manager->GetSendingViews().empty());
    ASSERT_EQ(server.manager->GetNonSendingViews().size(), 1u);

    // A moment and whether a pass is expected to run then.
    struct Pass
    {
        float now;
        bool runs;
    };
    // 15 a second: a pass at most every 1/15 s.
    const Pass passes[] = {{kStart, true},         {kStart + 0.05f, false}, {kStart + 0.066f, false},
                           {kStart + 0.07f, true}, {kStart + 0.1f, false},  {kStart + 0.2f, true}};
    LogCapture log;
    // The interval is about 0.0667 s, so 0.066 is just too early and 0.07 runs. The pass at 0.1
    // comes only 0.03 s after that one and is refused, while 0.2 runs again.
    for (const Pass& pass : passes)
        EXPECT_EQ(server.manager->SendStateUpdates(pass.now), pass.runs) << pass.now;
    EXPECT_EQ(log.GetCount(), 0u) << "a view observing nothing sends and logs nothing";
}

// One message that has to be dropped, with the start of the log line that gives the reason.
struct DropCase
{
    const char* name;
    // The message's view id and whether it comes from the server's address.
    NetworkViewID viewID;
    bool fromServer;
    uint8_t messageID;
    // Makes the client the owner of its own view for this case.
    bool ownView;
    const char* line;
};

// Feeds hand-made packets straight into DispatchPacket, which allows senders and message orders
// that a real server would not produce.
TEST_F(NetworkViewTest, AStateMessageTheClientMustNotApplyIsLoggedAndDropped)
{
    Peer& server = MakeServer();
    Peer& client = MakeClientOf(server);
    ASSERT_FALSE(HasFailure());
    AddView(client, NetworkView::kReliableDeltaCompressed);
    const DropCase cases[] = {
        {"unknown view",
         {0, 6, 1},
         true,
         127,
         false,
         "Received state update for view id' SceneID: 6 Level Prefix: 0' but the NetworkView doesn't exist"},
        {"no record for the sender",
         {0, 5, 1},
         false,
         127,
         false,
         "Received state update for view 'SceneID: 5 Level Prefix: 0' and ignored it because the channel 0 is "
         "disabled."},
        {"own view",
         {0, 5, 1},
         true,
         128,
         true,
         "State update for an object this players owns has been received. Packet was ignored."},
        {"update before the initial state",
         {0, 5, 1},
         true,
         127,
         false,
         "Received state update for view ID SceneID: 5 Level Prefix: 0 but no initial state has ever been sent. "
         "Ignoring message."},
    };
    // The order matters for the last case: the own-view message before it is a 128, and had it
    // been applied, the initial state would count as received and the update would go through.
    for (const DropCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set afresh for each case; 0 is what SetViewID gives a view that belongs to another peer.
        client.view->m_OwnerAddress.binaryAddress = c.ownView ? 0x0100007Fu : 0u;
        TransformOf(client).SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        BitStream message;
        // The same header that PackState writes: timestamp id, 64-bit time, message id, view id.
        message.Write(uint8_t{RakNet::ID_TIMESTAMP});
        message.Write(uint64_t{5000});
        message.Write(c.messageID);
        c.viewID.Write(message);
        // Ten floats make up a transform: 3 for position, 4 for rotation, 3 for scale. Each is
        // flagged as changed and has the bits of 1.0, so a message applied by mistake would move
        // the transform to (1, 1, 1).
        for (int i = 0; i < 10; ++i)
        {
            message.Write(true);
            message.Write(uint32_t{0x3F800000u});
        }
        std::vector<uint8_t> bytes(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
        RakNet::Packet packet;
        // An address without a player record stands for the unknown sender.
        packet.systemAddress =
            c.fromServer ? client.manager->GetServerAddress() : RakNet::SystemAddress{0x0100007Fu, 9};
        packet.length = static_cast<uint32_t>(bytes.size());
        packet.bitSize = packet.length * 8;
        // The packet only points into the vector, which has to outlive the dispatch. It did not
        // come from the peer and is not given back to it.
        packet.data = bytes.data();
        LogCapture log;
        client.manager->DispatchPacket(packet);
        EXPECT_TRUE(Logged(log, c.line));
        ExpectNear(TransformOf(client).GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    }
}
// One instantiate call and its expected outcome: two new views, or a log line and no clone.
struct InstantiateCase
{
    const char* name;
    uint32_t guidWord;
    uint8_t componentIndex;
    int32_t count;
    // The ids written; fewer than count where the message is cut short.
    int32_t idsWritten;
    bool clones;
    // The line that tells the call was handled, for calls that clone nothing.
    const char* line;
    // A wrong number of ids is logged, but the clone is still made.
    bool mismatch;
};

class NetworkInstantiationTest : public NetworkViewTest
{
  protected:
    // A prefab with a view on its root and one on its child, known to the client by GUID 7.
    void MakePrefab(Peer& client)
    {
        m_Prefab = &CreateGameObject(EngineString("Prefab"), "Transform", "NetworkView", nullptr);
        m_Child = &CreateGameObject(EngineString("Child"), "Transform", "NetworkView", nullptr);
        // Puts the child below the root, which fixes the order in which the ids are given out:
        // root first, then child.
        m_Child->QueryComponent<Transform>()->SetParent(m_Prefab->QueryComponent<Transform>());
        GUID guid;
        guid.data[0] = 7;
        // The GUID's first word is the key that the calls refer to; a call with 8 there finds no
        // prefab.
        client.manager->m_AssetToPrefab[guid] = m_Prefab->GetInstanceID();
    }
    // A derived destructor runs before that of its base, so the prefab goes while the fixture's
    // managers still exist.
    ~NetworkInstantiationTest() override
    {
        if (m_Prefab)
            DestroyObjectHighLevel(m_Prefab, true);
    }

    // Writes the call's fields by hand in the order the receiver reads them, with count and
    // idsWritten kept apart so that a message can promise more ids than it holds.
    static BitStream InstantiateCall(uint32_t guidWord, uint8_t componentIndex, int32_t count, int32_t idsWritten)
    {
        BitStream call;
        call.Write(int32_t{0});
        for (const uint32_t word : {guidWord, 0u, 0u, 0u})
            call.Write(word);
        call.Write(componentIndex);
        // Position (1, 2, 3), then the identity rotation (0, 0, 0, 1), sent as raw float bits.
        for (const float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            call.Write(std::bit_cast<uint32_t>(value));
        call.Write(count);
        // Allocated ids from 200 upwards, so the root is expected to get 200 and the child 201.
        for (int32_t i = 0; i < idsWritten; ++i)
            NetworkViewID{0, static_cast<uint32_t>(200 + i), 0}.Write(call);
        return call;
    }

    GameObject* m_Prefab = nullptr;
    GameObject* m_Child = nullptr;
};

// A wrong number of ids still clones, with a logged mismatch; an unknown asset, a bad component
// index or an impossible count must leave the client without a new view.
TEST_F(NetworkInstantiationTest, TheCloneTakesTheCallsViewIdsInHierarchyOrderOrNothingIsCloned)
{
    Peer& server = MakeServer();
    Peer& client = MakeClientOf(server);
    ASSERT_FALSE(HasFailure());
    MakePrefab(client);
    const char* const mismatch = "Network.Instantiate received non-matching number of view id's as contained in prefab";
    // The prefab's root has two components, Transform and NetworkView, so index 0 is valid and 2
    // is the first one out of bounds. The count of 1000000 is followed by only two ids.
    const InstantiateCase cases[] = {
        {"as many ids as views", 7, 255, 2, 2, true, nullptr, false},
        {"more ids than views", 7, 255, 3, 3, true, nullptr, true},
        {"fewer ids than views", 7, 255, 1, 1, true, nullptr, true},
        {"the first component", 7, 0, 2, 2, true, nullptr, false},
        {"an unknown asset", 8, 255, 2, 2, false,
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project",
         false},
        {"a component index out of bounds", 7, 2, 2, 2, false, "Network.Instantiate component index is out of bounds.",
         false},
        {"a count beyond the bits left", 7, 255, 1000000, 2, false, "Network.Instantiate received a malformed message",
         false},
        {"a negative count", 7, 255, -1, 0, false, "Network.Instantiate received a malformed message", false},
    };
    for (const InstantiateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // New views are appended, so this count is also the index of the clone's root view.
        const size_t before = client.manager->GetAllViews().size();
        LogCapture log;
        BitStream call = InstantiateCall(c.guidWord, c.componentIndex, c.count, c.idsWritten);
        const RakNet::Time now = RakNet::GetTime();
        ASSERT_TRUE(server.manager->GetPeer().RPC("__RPCNetworkInstantiate", &call, RakNet::HIGH_PRIORITY,
                                                  RakNet::RELIABLE_ORDERED, 0, server.manager->GetPlayers()[0].address,
                                                  false, &now));
        // Waits for the sign that fits the case: two more views if a clone is due, else the log
        // line. Packets of other kinds may arrive first, hence the loop.
        while (c.clones ? client.manager->GetAllViews().size() < before + 2 : !Logged(log, c.line))
            ASSERT_TRUE(Pump(client)) << "no packet came";
        EXPECT_EQ(Logged(log, mismatch), c.mismatch);
        if (!c.clones)
        {
            EXPECT_EQ(client.manager->GetAllViews().size(), before);
            continue;
        }
        ASSERT_EQ(client.manager->GetAllViews().size(), before + 2);
        NetworkView& root = *client.manager->GetAllViews()[before];
        NetworkView& child = *client.manager->GetAllViews()[before + 1];
        EXPECT_STREQ(root.GetGameObject().GetName(), "Prefab(Clone)");
        ExpectNear(root.GetGameObject().QueryComponent<Transform>()->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f),
                   0.0f);
        EXPECT_EQ(root.GetViewID(), (NetworkViewID{0, 200, 0}));
        // With a single id the root takes it and the child keeps the default id.
        EXPECT_EQ(child.GetViewID(), c.count >= 2 ? (NetworkViewID{0, 201, 0}) : NetworkViewID());
        // Removes the clone and its views, so the next case counts from the same start.
        DestroyObjectHighLevel(root.GetGameObjectPtr(), true);
    }
}

// Sends the same destroy twice: the first finds the view, the second finds nothing left under that
// id.
TEST_F(NetworkInstantiationTest, ADestroyRemovesTheViewsGameObjectAndAnUnknownViewIsLogged)
{
    Peer& server = MakeServer();
    Peer& client = MakeClientOf(server);
    ASSERT_FALSE(HasFailure());
    AddView(client, NetworkView::kReliableDeltaCompressed);
    for (const bool exists : {true, false})
    {
        SCOPED_TRACE(exists ? "existing view" : "unknown view");
        BitStream call;
        NetworkViewID{0, 5, 1}.Write(call);
        LogCapture log;
        const RakNet::Time now = RakNet::GetTime();
        ASSERT_TRUE(server.manager->GetPeer().RPC("__RPCNetworkDestroy", &call, RakNet::HIGH_PRIORITY,
                                                  RakNet::RELIABLE_ORDERED, 0, server.manager->GetPlayers()[0].address,
                                                  false, &now));
        // This line appears in both rounds, which makes it a usable sign that the call was
        // handled.
        while (!Logged(log, "Network destroying view ID 'SceneID: 5 Level Prefix: 0'"))
            ASSERT_TRUE(Pump(client)) << "no packet came";
        EXPECT_EQ(Logged(log, "Couldn't perform remote Network.Destroy because the network view 'SceneID: 5 Level "
                              "Prefix: 0' could not be located."),
                  !exists);
        EXPECT_TRUE(client.manager->GetAllViews().empty());
        // The call has already destroyed the object; without this the fixture would destroy it a
        // second time.
        client.gameObject = nullptr;
    }
}
// Sends the same call twice and gives the second an unknown sender. Only the first may be buffered
// and relayed.
TEST_F(NetworkInstantiationTest, TheServerRelaysAndBuffersACallOnlyFromAPlayerWhoseGroupIsEnabled)
{
    Peer& server = MakeServer();
    Peer& client = MakeClientOf(server);
    Peer& other = MakeClientOf(server);
    ASSERT_FALSE(HasFailure());
    for (const bool known : {true, false})
    {
        SCOPED_TRACE(known ? "a player" : "no record");
        BitStream call = InstantiateCall(7, 255, 2, 2);
        const RakNet::Time now = RakNet::GetTime();
        ASSERT_TRUE(client.manager->GetPeer().RPC("__RPCNetworkInstantiate", &call, RakNet::HIGH_PRIORITY,
                                                  RakNet::RELIABLE_ORDERED, 0, client.manager->GetServerAddress(),
                                                  false, &now));
        RakNet::Packet* packet = nullptr;
        // Receives by hand instead of pumping, so that the sender can be changed before the
        // dispatch. The calls are sent with a timestamp, so other packets are given back until one
        // starts with that id.
        while (packet == nullptr || packet->data[0] != RakNet::ID_TIMESTAMP)
        {
            if (packet)
                server.manager->GetPeer().DeallocatePacket(packet);
            ASSERT_TRUE(server.manager->GetPeer().WaitForPacket(kWait)) << "no packet came";
            packet = server.manager->GetPeer().Receive();
        }
        // Changed after receipt: the packet is genuine except for a sender that has no player
        // record.
        if (!known)
            packet->systemAddress = RakNet::SystemAddress{0x0100007Fu, 9};
        LogCapture log;
        server.manager->DispatchPacket(*packet);
        server.manager->GetPeer().DeallocatePacket(packet);
        EXPECT_EQ(Logged(log, "Network.Instantiate was ignored since the group of the network view is disabled."),
                  !known);
        // Buffered once, from the player; the server itself has no such asset.
        EXPECT_EQ(server.manager->GetRPCBuffer().size(), 1u);
    }
    // The other player got the relayed call.
    LogCapture log;
    // The second client has not been pumped since it joined, so the relayed call is still waiting
    // for it, possibly behind other packets.
    while (!Logged(log, "Relay RPC - name: __RPCNetworkInstantiate - mode 2"))
        ASSERT_TRUE(Pump(other)) << "no packet came";
}

// Checks the conversion from the wire's terms to the script's: an address becomes a player id, and
// milliseconds become seconds.
TEST_F(NetworkViewTest, TheMessageInfoCarriesTheSendersPlayerIdAndTheTimeInSeconds)
{
    Peer& server = MakeServer();
    Peer& client = MakeClientOf(server);
    ASSERT_FALSE(HasFailure());
    // 12500 ms become 12.5 s, and the view id's prefix 3 and id 9 have to land in the fields of
    // the same name.
    const auto fromServer = client.manager->MakeMessageInfo(client.manager->GetServerAddress(), {3, 9, 1}, 12500);
    EXPECT_EQ(fromServer.m_TimeStamp, 12.5);
    EXPECT_EQ(fromServer.m_Sender.index, 0);
    EXPECT_EQ(fromServer.m_ViewID.m_ID, 9u);
    EXPECT_EQ(fromServer.m_ViewID.m_LevelPrefix, 3u);
    const auto fromClient = server.manager->MakeMessageInfo(server.manager->GetPlayers()[0].address, {}, 0);
    EXPECT_EQ(fromClient.m_Sender.index, 1);
    // An address without a record gives -1, the same index PackState uses where there is no
    // sender.
    EXPECT_EQ(server.manager->MakeMessageInfo(RakNet::SystemAddress{0x0100007Fu, 9}, {}, 0).m_Sender.index, -1);
}
} // namespace
