/*
 * Runs one peer of the legacy networking, as server or client. PumpNetwork takes packets from
 * m_Peer and DispatchPacket routes them to the master server, the NAT punchthrough or
 * ProcessPacket, which picks a handler by the message id. A client joins in steps: its connection
 * is accepted, it sends 131, the server's AcceptNewPlayer answers with 129, and HandleClientInit
 * makes it a client. The handlers share m_Packet, which is set for the length of a dispatch,
 * m_Scratch for outgoing data, m_PeerType and the player table m_Players. Disconnect brings the
 * session state back to idle.
 */
#include "Runtime/LegacyNetworking/NetworkManager.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/LegacyNetworking/ConnectionTester.h"
#include "Runtime/LegacyNetworking/MasterServerInterface.h"
#include "Runtime/LegacyNetworking/NetworkView.h"
#include "Runtime/LegacyNetworking/PingTime.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <thread>

namespace
{
using RakNet::BitStream;
using RakNet::SystemAddress;

// Follows the 131 byte of a client that connects directly; AcceptNewPlayer logs the version it
// reads.
constexpr uint32_t kNetworkProtocolVersion = 1;
constexpr uint32_t kClientInitFormat = 1;

// One m_AssetToPrefab entry as stored.
struct AssetToPrefabPair
{
    GUID first;
    InstanceID second = kInstanceIDNone;

    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        // Stored as an object reference and not as a plain number, so that a remapping transfer
        // can replace the id.
        transfer.TransferObjectReference("second", "PPtr<GameObject>", second);
    }
};

// The map goes through a vector of pairs, as its keys can't be changed in place. Reading rebuilds
// the map from the vector, remapping takes back just the prefab ids, and other transfers leave the
// map alone.
template <typename TransferFunction> void TransferNetworkManager(NetworkManager& manager, TransferFunction& transfer)
{
    transfer.Transfer("m_DebugLevel", manager.m_DebugLevel);
    transfer.Transfer("m_Sendrate", manager.m_Sendrate);
    std::vector<AssetToPrefabPair> pairs;
    if (!transfer.IsReading())
        for (const auto& [guid, prefab] : manager.m_AssetToPrefab)
            pairs.push_back({guid, prefab});
    // On failure the map keeps its former content.
    if (!transfer.TransferContainer("m_AssetToPrefab", "map", pairs))
        return;
    if (transfer.IsReading())
    {
        manager.m_AssetToPrefab.clear();
        for (const AssetToPrefabPair& pair : pairs)
            manager.m_AssetToPrefab.emplace(pair.first, pair.second);
    }
    else if (transfer.IsRemapping())
    {
        // The pairs were filled by walking this same unchanged map, so entry i of the walk belongs
        // to pairs[i].
        size_t i = 0;
        for (auto& entry : manager.m_AssetToPrefab)
            entry.second = pairs[i++].second;
    }
}

// Uses up the argument list; the callers own it and pair va_start with va_end around this call.
void PostNetworkLog(int32_t mode, const char* format, va_list arguments)
{
    const EngineString text = VFormatString(format, arguments);
    PostLogMessage(text.c_str(), mode);
}

EngineString AddressText(SystemAddress address, bool withPort = true)
{
    return EngineString(RakNet::SystemAddressToString(address, withPort));
}

// An address with a port but host 0, such as SystemAddress{0, 50005}, counts as not yet resolved,
// and so does the unassigned address.
bool IsSet(SystemAddress address)
{
    return address.binaryAddress != 0 && !(address == RakNet::UNASSIGNED_SYSTEM_ADDRESS);
}
} // namespace

IMPLEMENT_OBJECT_CLASS(NetworkManager, GlobalGameManager, "Core", NetworkManager::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(NetworkManager, GlobalGameManager, TransferNetworkManager)

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(RakNet::RakPeerInterface::GetInstance())
{
    // Same order of arguments as in HandleClientInit: batch size 50, at least 100 ids, server id
    // 0, and own id -1 as long as no player id is known.
    m_Allocator.Reset(50, 100, 0, -1);
    // The handlers capture this, so the registrations are tied to this manager's lifetime.
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch",
                                          [this](RakNet::RPCParameters* call) { HandleReceiveViewIDBatch(*call); });
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch",
                                          [this](RakNet::RPCParameters* call) { HandleRequestViewIDBatch(*call); });
    RegisterInstantiationCalls();
    m_Peer->SetOccasionalPing(true);
    // Called for its side effect of giving the session fields their idle values, such as player id
    // -1 and an empty player table.
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // A copy, so that a SetManager which changes m_AllViews can't upset the loop.
    const std::vector<NetworkView*> views = m_AllViews;
    for (NetworkView* view : views)
        view->SetManager(nullptr);
    ReleaseQueuedPings();
}

// Waits for the running job first. Each queued ping owns one reference, taken in QueuePing, which
// is given back here because no job will do it.
void NetworkManager::ReleaseQueuedPings()
{
    CompleteFence(m_PingFence);
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
}

void NetworkManager::QueuePing(PingTime& ping)
{
    // The reference keeps the ping alive while it waits. PumpNetwork hands it on to the job with
    // the queue entry.
    ping.Retain();
    m_PingQueue.push_back(&ping);
}

void NetworkManager::Reset()
{
    GlobalGameManager::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
}

void NetworkManager::OnCreatedOrLoaded(int32_t mode)
{
    GlobalGameManager::OnCreatedOrLoaded(mode);
    // The reverse map isn't serialized; it is rebuilt from m_AssetToPrefab here. If two guids name
    // one prefab, the one walked last wins.
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset[prefab] = guid;
}

void NetworkManager::CleanupOnMainThread()
{
    if (m_Peer)
        m_Peer->Shutdown(0);
    ReleaseQueuedPings();
    GlobalGameManager::CleanupOnMainThread();
}

// The levels build on each other: 0, the value after Reset, shows errors only, 1 adds InfoLog, 2
// adds FullLog, and a negative level silences errors as well.
void NetworkManager::InfoLog(const char* format, ...) const
{
    if (m_DebugLevel < 1)
        return;
    va_list arguments;
    va_start(arguments, format);
    PostNetworkLog(kLogModeLog, format, arguments);
    va_end(arguments);
}

void NetworkManager::FullLog(const char* format, ...) const
{
    if (m_DebugLevel < 2)
        return;
    va_list arguments;
    va_start(arguments, format);
    PostNetworkLog(kLogModeLog, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetworkErrorLog(const char* format, ...) const
{
    if (m_DebugLevel < 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    PostNetworkLog(kLogModeError, format, arguments);
    va_end(arguments);
}

// Makes the file's own IsSet available to other code.
bool IsNetworkAddressSet(SystemAddress address) { return IsSet(address); }

// A null parameter sends the message without data, which differs from sending the number 0.
void SendIntMessageToEveryone(const MessageIdentifier& message, const int32_t* parameter)
{
    MessageData data;
    if (parameter)
    {
        data.type = &BuiltinType::Int;
        data.data = *parameter;
    }
    SendMessageToEveryone(message, data);
}

// A callback in m_SendToScripts replaces the broadcast; it isn't called in addition to it.
void NetworkManager::SendToScripts(const MessageIdentifier& message, const int32_t* parameter)
{
    if (m_SendToScripts)
        m_SendToScripts(message, parameter);
    else
        SendIntMessageToEveryone(message, parameter);
}

// Replaces a tester that is still at work. The number is cast unchecked, so it must be a value of
// ConnectionTester::State.
void NetworkManager::StartConnectionTest(int32_t state)
{
    m_ConnTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress,
                                                      static_cast<ConnectionTester::State>(state));
}

void NetworkManager::SetFacilitatorAddress(SystemAddress address)
{
    // Must be asked before the connection is closed, as the answer decides whether to connect to
    // the new address afterwards.
    const bool connected = IsSet(m_FacilitatorAddress) &&
                           !(m_Peer->GetExternalID(m_FacilitatorAddress) == RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    if (IsSet(m_FacilitatorAddress))
        m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, RakNet::LOW_PRIORITY);
    // Remembered so that HandleLostConnection on a server can tell the loss of this closed
    // connection from a real one and ignore it.
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (!connected)
        return;
    const EngineString host = AddressText(address, false);
    if (!m_Peer->Connect(host.c_str(), address.port, nullptr, 0))
        ErrorString("Internal problem connecting to new facilitator address");
}

void NetworkManager::FailedToConnect(int32_t error) { SendToScripts(kOnFailedToConnect, error); }

EngineString NetworkManager::SenderText(bool withPort) const
{
    // Callers may log outside a dispatch, where m_Packet is null; they get the text of the
    // unassigned address.
    return AddressText(m_Packet ? m_Packet->systemAddress : RakNet::UNASSIGNED_SYSTEM_ADDRESS, withPort);
}

// Fails without touching the peer if a session is running, since Startup is tried only when
// disconnected.
bool NetworkManager::StartServer(uint16_t connections, uint16_t port)
{
    if (m_PeerType != kDisconnected || !m_Peer->Startup(connections, port))
        return false;
    m_Peer->SetMaximumIncomingConnections(connections);
    m_PeerType = kServer;
    // The server is player 0. Clients are numbered from 1, because AcceptNewPlayer raises
    // m_LastPlayerID before using it.
    m_PlayerID = 0;
    // A mask of -1 has its 32 bits set, so sending is on for every group.
    m_SendGroupMask = -1;
    // Server id and own id are both 0 here, unlike on a client, whose own id comes with the 129
    // message.
    m_Allocator.Reset(m_Allocator.GetBatchSize(), static_cast<uint32_t>(m_MinimumAllocatableViewIDs), 0, 0);
    return true;
}

// May be called when nothing is attached; it does nothing then.
void NetworkManager::DetachNatPunchthrough()
{
    if (!m_NatPunchthroughAttached)
        return;
    m_NatPunchthroughAttached = false;
    m_NatPunchthrough.Detach();
}

bool NetworkManager::ConnectToFacilitator()
{
    ResolveServiceAddress(m_FacilitatorAddress, nullptr,
                          "Cannot resolve facilitator address, make sure you are connected to the internet before "
                          "connecting to a server.");
    // The peer is started here only if it isn't active yet, so a running server keeps its
    // connections and port.
    if (!IsSet(m_FacilitatorAddress) || (!m_Peer->IsActive() && !m_Peer->Startup(1, 0)))
        return false;
    // The flag has to be set before the facilitator accepts, as HandleConnectionAccepted starts
    // the punchthrough only when it finds it.
    m_NatPunchthrough.Attach(m_Peer.get());
    m_NatPunchthroughAttached = true;
    const EngineString host = AddressText(m_FacilitatorAddress, false);
    return m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0);
}

bool NetworkManager::ConnectThroughFacilitator(RakNet::RakNetGUID target, const char* password)
{
    // Target and password are needed much later: the target when the facilitator accepts, the
    // password when the punchthrough has succeeded.
    m_NatTargetGUID = target;
    m_ServerPassword = EngineString(password ? password : "");
    return ConnectToFacilitator();
}

// Returns 0 once the request is sent, -2 for trouble with the proxy and -3 if the peer can't start
// or refuses the connection. 0 is not yet a connection; the outcome arrives later as a packet.
int32_t NetworkManager::ConnectToServer(const char* host, uint16_t port, const char* password)
{
    // From here on an accepted connection must not be taken for the facilitator step of a
    // punchthrough.
    DetachNatPunchthrough();
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0))
        return -3;
    const char* const serverPassword = password ? password : "";
    if (m_UseProxy)
    {
        if (!IsSet(m_ProxyAddress))
        {
            ErrorString("Cannot resolve proxy address, make sure you are connected to the internet before connecting "
                        "to a server.");
            return -2;
        }
        const EngineString proxyText = AddressText(m_ProxyAddress, false);
        if (!m_Peer->Connect(proxyText.c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                             static_cast<int>(m_ProxyPassword.size())))
        {
            ErrorString(
                FormatString("Failed to connect to proxy server at %s\n", AddressText(m_ProxyAddress).c_str()).c_str());
            return -2;
        }
        InfoLog("Sent connect request to proxy at %s\n", AddressText(m_ProxyAddress).c_str());
        // The connection goes to the proxy, so the real target is kept for the 132 message that
        // names it. A host that doesn't parse as an address leaves host 0 with the port.
        if (!RakNet::SystemAddressFromString(host, port, m_ServerAddress))
            m_ServerAddress = SystemAddress{0, port};
        // An empty password leaves an earlier m_ServerPassword in place.
        if (serverPassword[0] != 0)
            m_ServerPassword = EngineString(serverPassword);
    }
    else if (!m_Peer->Connect(host, port, serverPassword, static_cast<int>(std::strlen(serverPassword))))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
        return -3;
    }
    InfoLog("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::Disconnect(uint32_t blockDuration, bool resetSecurity)
{
    // The cast gives null if there is no such manager, and the master server steps are skipped.
    if (auto* masterServer = dynamic_cast<MasterServerInterface*>(GetManagerFromContext(kMasterServerInterface)))
    {
        masterServer->UnregisterHost();
        masterServer->ShutdownQueryPeer(200);
    }
    m_Peer->Shutdown(blockDuration, 0, RakNet::LOW_PRIORITY);
    // Sent before the tables are cleared, so the handlers still see the old player list and peer
    // type. A peer without a session tells the scripts nothing.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToScripts(kOnDisconnectedFromServer, RakNet::ID_DISCONNECTION_NOTIFICATION);
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_RPCBuffer.clear();
    m_PeerType = kDisconnected;
    m_DoesReceive = true;
    m_SendGroupMask = 0;
    m_ServerAddress = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    m_ServerPassword = EngineString();
    m_PlayerID = -1;
    m_LastPlayerID = 0;
    m_LastSendTime = -1.0f;
    m_PingThenConnect = false;
    m_UsedInitIndices.clear();
    // m_UsedInitIndices starts over, so what the views noted per index would otherwise be taken
    // for players of the next session.
    for (NetworkView* view : m_AllViews)
    {
        view->ClearInitialStateSent();
        view->m_OwnerAddress.binaryAddress = 0;
    }
}

// Sends a ping to each target and returns. The first pong makes ProcessPacket connect to its
// sender, with the password stored here; if none comes, PumpNetwork gives up.
bool NetworkManager::ConnectInternally(const std::vector<SystemAddress>& targets, const char* password)
{
    if (targets.empty() || (!m_Peer->IsActive() && !m_Peer->Startup(1, 0)))
        return false;
    for (const SystemAddress& target : targets)
        m_Peer->Ping(AddressText(target, false).c_str(), target.port, false);
    m_ServerPassword = EngineString(password ? password : "");
    m_PingThenConnect = true;
    // In whole seconds, as PumpNetwork compares it with std::time too.
    m_PingConnectTimestamp = static_cast<int64_t>(std::time(nullptr));
    return true;
}

// Only a client asks; a server takes its batches from its own allocator. The request goes to
// m_ServerAddress, which the handshake sets.
bool NetworkManager::RequestViewIDBatch()
{
    if (m_PeerType != kClient)
        return false;
    if (!m_Peer->RPC("__RPCRequestViewIDBatch", nullptr, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                     m_ServerAddress, false, nullptr))
        return false;
    // Counted only once the request is on its way. HandleReceiveViewIDBatch counts it down when
    // the batch arrives.
    ++m_Allocator.m_OutstandingRequests;
    return true;
}

// The batch is allocated in the name of the asking player, so a sender missing from the player
// table gets none.
void NetworkManager::HandleRequestViewIDBatch(const RakNet::RPCParameters& call)
{
    const int32_t playerID = FindPlayerID(call.sender);
    if (playerID == -1)
    {
        NetworkErrorLog("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const uint32_t batch = m_Allocator.AllocateBatch(playerID);
    BitStream argument;
    // The answer is one 32-bit number, the least that HandleReceiveViewIDBatch accepts.
    argument.Write(batch);
    if (m_Peer->RPC("__RPCReceiveViewIDBatch", &argument, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                    call.sender, false, nullptr))
        FullLog("Sent batch %d of size %d to %d\n", batch, m_Allocator.GetBatchSize(), playerID);
    else
        NetworkErrorLog("Failed to send RPC batch to client!");
}

void NetworkManager::HandleReceiveViewIDBatch(const RakNet::RPCParameters& call)
{
    BitStream argument(call.input, (call.numberOfBitsOfData + 7) / 8);
    uint32_t batch = 0;
    // The order matters: FeedBatch changes the allocator and so comes last, after the length, the
    // read and the sender have passed. Batches count only if they come from the server.
    if (call.numberOfBitsOfData < 32 || !argument.Read(batch) || !(call.sender == m_ServerAddress) ||
        !m_Allocator.FeedBatch(batch))
    {
        NetworkErrorLog("Failed receiving RPC batch index");
        return;
    }
    --m_Allocator.m_OutstandingRequests;
}

// Does nothing unless the input manager reports a requested quit or player stop; otherwise
// sessions go on undisturbed.
void NetworkManager::ShutdownNetworking()
{
    const InputManager* input = static_cast<const InputManager*>(GetManagerFromContext(kInputManager));
    if (input == nullptr || !(input->m_QuitRequested || input->m_PlayerStopRequested))
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    DetachNatPunchthrough();
    // Host 0 with a port makes IsSet answer false, so these services count as unresolved again.
    m_FacilitatorAddress = SystemAddress{0, 50005};
    m_ConnectionTesterAddress = SystemAddress{0, 10737};
    m_ConnTester.reset();
    m_ConnTesterStatus = -1;
    m_HostRegistrationCount = 0;
    // A ping job may still be running and has to finish first.
    CompleteFence(m_PingFence);
    m_ProxyAddress = SystemAddress{0, 10746};
    m_UseProxy = false;
    m_ProxyPassword = EngineString();
    m_RelayPort = 0;
}

// One pass: timeouts, the connection test and one ping job come first, then the waiting packets,
// and last the state updates, which thus include what the packets changed.
void NetworkManager::PumpNetwork()
{
    m_Packet = nullptr;
    if (m_DoesReceive)
        m_Packet = m_Peer->Receive();
    // Pings sent at second 100 are given up at 106. The flag is cleared first, so the failure is
    // reported once.
    if (m_PingThenConnect && static_cast<int64_t>(std::time(nullptr)) - m_PingConnectTimestamp >= 6)
    {
        m_PingThenConnect = false;
        NetworkErrorLog("Unable to connect internally to NAT target(s), no response.");
        FailedToConnect(-5);
    }
    if (m_ConnTester)
        m_ConnTesterStatus = m_ConnTester->Update();
    // One ping runs at a time: the next leaves the queue only when the fence of the last one is
    // complete.
    if (!m_PingQueue.empty() && IsFenceComplete(m_PingFence))
    {
        // The job holds the queue entry's reference; Run releases it.
        PingTime* ping = m_PingQueue.front();
        m_PingQueue.pop_front();
        ScheduleJob(
            m_PingFence, [](void* record) { static_cast<PingTime*>(record)->Run(); }, ping, kJobScheduleImmediately);
    }
    while (m_Packet)
    {
        DispatchPacket(*m_Packet);
        // Works because DispatchPacket puts m_Packet back before it returns; otherwise the wrong
        // packet could be freed here.
        m_Peer->DeallocatePacket(m_Packet);
        // m_DoesReceive is tested anew, since a handler may have changed it during the dispatch.
        m_Packet = m_DoesReceive ? m_Peer->Receive() : nullptr;
    }
    if (m_Peer->IsActive())
    {
        TimeManager* time = GetTimeManagerIfExists();
        // Without a time manager the updates run with time 0.
        const float now = time ? static_cast<float>(time->GetRealtime()) : 0.0f;
        SendStateUpdates(now);
        std::this_thread::yield();
    }
}

// Offers the packet to the master server first, then to the punchthrough, and only then to
// ProcessPacket. The former m_Packet is restored at the end, so calls may nest.
void NetworkManager::DispatchPacket(RakNet::Packet& packet)
{
    RakNet::Packet* const previous = m_Packet;
    m_Packet = &packet;
    uint8_t id = packet.length > 0 ? packet.data[0] : 0;
    // A timestamped message has its real id after the timestamp byte and 8 bytes of time, at index
    // 9, and so needs 10 bytes. A shorter one keeps ID_TIMESTAMP.
    if (id == RakNet::ID_TIMESTAMP)
        id = packet.length >= 10 ? packet.data[9] : static_cast<uint8_t>(RakNet::ID_TIMESTAMP);
    auto* masterServer = dynamic_cast<MasterServerInterface*>(GetManagerFromContext(kMasterServerInterface));
    std::vector<uint8_t> result;
    RakNet::Packet translated;
    if (masterServer && IsSet(masterServer->m_MasterServerAddress) &&
        packet.systemAddress == masterServer->m_MasterServerAddress)
        masterServer->ProcessPacket(packet);
    else if (m_NatPunchthroughAttached && m_NatPunchthrough.TranslatePacket(packet, result, translated.systemAddress))
    {
        // The facilitator's answer, as the result of the punchthrough it stands for.
        translated.guid = packet.guid;
        // Points into result, so both locals must outlive ProcessPacket; m_Packet is set back
        // before they go.
        translated.data = result.data();
        translated.length = static_cast<uint32_t>(result.size());
        translated.bitSize = translated.length * 8;
        m_Packet = &translated;
        ProcessPacket(result[0]);
    }
    else if (packet.length > 0)
        ProcessPacket(id);
    m_Packet = previous;
}

// Needs m_Packet to be set, because the handlers take data and sender from there. The id is passed
// separately, since for a timestamped message it isn't the first byte.
void NetworkManager::ProcessPacket(uint8_t id)
{
    using namespace RakNet;
    const SystemAddress sender = m_Packet->systemAddress;
    switch (id)
    {
    case 1: return;
    case ID_RPC:
    {
        // An empty text means success.
        const std::string error = m_Peer->HandleRPCPacket(m_Packet->data, m_Packet->length, sender);
        if (!error.empty())
            NetworkErrorLog("%s", error.c_str());
        return;
    }
    case ID_CONNECTION_REQUEST_ACCEPTED: HandleConnectionAccepted(sender); return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString(FormatString("The connection request to %s failed. Are you sure the server can be connected to?",
                                 SenderText().c_str())
                        .c_str());
        FailedToConnect(id);
        return;
    case ID_ALREADY_CONNECTED:
        NetworkErrorLog("Failed to connect to %s because this system is already connected. This can occur when the "
                        "network connection is disconnected too quickly for the remote system to receive the "
                        "disconnect notification, for example when using Network.Disconnect(0).",
                        SenderText().c_str());
        FailedToConnect(id);
        return;
    case ID_NEW_INCOMING_CONNECTION:
        // The tester's connection is no player's, so it ends here even on a server.
        if (sender == m_ConnectionTesterAddress)
        {
            // The tester reached this peer from outside.
            if (m_ConnTester)
            {
                m_ConnTester->ReportReached();
                m_ConnTesterStatus = 2;
            }
            return;
        }
        // A server merely logs the connection. The player comes into being when the 131 message
        // arrives, so a peer that doesn't send it stays out of m_Players.
        if (m_PeerType == kServer)
            InfoLog("New connection established (%s)", SenderText().c_str());
        else
        {
            m_Peer->CloseConnection(sender, true, 0, LOW_PRIORITY);
            NetworkErrorLog("New incoming connection but not a server.");
        }
        return;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        ErrorString("The system we attempted to connect to is not accepting new connections.");
        FailedToConnect(id);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST: HandleLostConnection(id, sender); return;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        ErrorString("We preset an RSA public key which does not match what the system we connected to is using.");
        FailedToConnect(id);
        return;
    case ID_CONNECTION_BANNED:
        ErrorString("We are banned from the system we attempted to connect to.");
        FailedToConnect(id);
        return;
    case ID_INVALID_PASSWORD:
        // Proxy and server have separate passwords; the sender's address tells which of them
        // refused.
        if (sender == m_ProxyAddress)
            ErrorString("The proxy server is using a password and has refused our connection because we did not set "
                        "it correctly.");
        else
            ErrorString("The remote system is using a password and has refused our connection because we did not "
                        "set the correct password.");
        FailedToConnect(id);
        return;
    case ID_MODIFIED_PACKET: ErrorString("A packet has been tampered with in transit."); return;
    case ID_PONG:
        PostLogMessage(FormatString("Received pong from %s", SenderText().c_str()).c_str(), kLogModeLog);
        if (m_PingThenConnect)
        {
            // Cleared at once, so the first target to answer wins and later pongs are just logged.
            m_PingThenConnect = false;
            // A copy, because ConnectToServer may assign m_ServerPassword while it still uses the
            // pointer it was given.
            const EngineString password = m_ServerPassword;
            ConnectToServer(AddressText(sender, false).c_str(), sender.port, password.c_str());
        }
        return;
    case 127:
    case 128: ReceiveStateUpdate(sender); return;
    case 129: HandleClientInit(); return;
    case 130: HandleRemoveRPCs(); return;
    // The unassigned address stands for a direct connection; a relayed 131 comes through
    // HandleRelayedMessage with the client's own address.
    case 131: AcceptNewPlayer(UNASSIGNED_SYSTEM_ADDRESS); return;
    case 135: HandleRelayedMessage(); return;
    case 136: HandleProxyAnswer(); return;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    case ID_NAT_PUNCHTHROUGH_FAILED:
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED: HandleNatResult(id); return;
    default: NetworkErrorLog("Unhandled message %d from %s", id, SenderText().c_str()); return;
    }
}

// Handles the four NAT ids ProcessPacket sends here. The packet may be the translated one from
// DispatchPacket, whose data follow the id byte.
void NetworkManager::HandleNatResult(uint8_t id)
{
    BitStream stream(m_Packet->data, m_Packet->length);
    stream.IgnoreBits(8);
    switch (id)
    {
    case RakNet::ID_NAT_TARGET_NOT_CONNECTED:
    case RakNet::ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        uint64_t guid = 0;
        stream.Read(guid);
        const std::string target = RakNet::RakNetGUID{guid, 0}.ToString();
        ErrorString((id == RakNet::ID_NAT_TARGET_NOT_CONNECTED
                         ? FormatString("NAT target %s not connected to NAT facilitator %s\n", target.c_str(),
                                        SenderText().c_str())
                         : FormatString("Connection to target %s lost\n", target.c_str()))
                        .c_str());
        FailedToConnect(id);
        return;
    }
    case RakNet::ID_NAT_PUNCHTHROUGH_FAILED:
    {
        bool initiated = false;
        const std::string target = m_Packet->guid.ToString();
        // Both sides of a punchthrough hear of its failure. Only the side that started it was
        // waiting to connect, so only there do the scripts learn of it.
        if (stream.Read(initiated) && initiated)
        {
            ErrorString(
                FormatString("Initiating NAT punchthrough attempt to target %s failed\n", target.c_str()).c_str());
            FailedToConnect(id);
        }
        else
            ErrorString(
                FormatString("Receiving NAT punchthrough attempt from target %s failed\n", target.c_str()).c_str());
        return;
    }
    default:
    {
        // The success message has the flag as a whole byte, unlike the failure message above,
        // where it is read as a bool.
        uint8_t initiated = 0;
        stream.Read(initiated);
        // The accepting side has nothing more to do than wait for the other one to connect.
        if (initiated != 1)
        {
            InfoLog("Successfully accepted NAT punchthrough connection from %s\n", SenderText().c_str());
            return;
        }
        InfoLog("Successfully performed NAT punchthrough to %s\n", SenderText().c_str());
        // The punchthrough opened this address, so the real connection goes there, with the
        // password kept since ConnectThroughFacilitator.
        m_ServerAddress = m_Packet->systemAddress;
        const EngineString host = AddressText(m_ServerAddress, false);
        if (!m_Peer->Connect(host.c_str(), m_ServerAddress.port, m_ServerPassword.c_str(),
                             static_cast<int>(m_ServerPassword.size())))
            ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                        "existing connections.");
        return;
    }
    }
}

// Decides by sender and role what an accepted connection was for. The facilitator and proxy cases
// return early; what is left is a client that has to introduce itself to its server.
void NetworkManager::HandleConnectionAccepted(SystemAddress sender)
{
    const bool facilitator = sender == m_FacilitatorAddress;
    const bool proxy = sender == m_ProxyAddress;
    // A server just keeps this connection open; the punchthrough requests come in over it later.
    if (facilitator && m_PeerType == kServer)
    {
        InfoLog("Connected to facilitator at %s\n", SenderText().c_str());
        return;
    }
    if (facilitator && m_NatPunchthroughAttached)
    {
        InfoLog("Connected to facilitator at %s\n", SenderText().c_str());
        InfoLog("Doing NAT punch through to %s using %s\n", m_NatTargetGUID.ToString().c_str(), SenderText().c_str());
        // Accepted by the facilitator is only half the way: the target is reached when
        // HandleNatResult gets the success.
        m_NatPunchthrough.OpenNAT(m_NatTargetGUID, sender);
        return;
    }
    if (proxy && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            ErrorString("Connected to proxy server but proxy support not enabled.");
            return;
        }
        m_Scratch.Reset();
        // Asks the proxy for a relay port; HandleProxyAnswer takes the reply, which has the same
        // id.
        m_Scratch.Write(uint8_t{136});
        m_Scratch.Write(uint32_t{1});
        if (m_Peer->Send(&m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, sender, false))
            InfoLog("Sending init req. to proxy server at %s", SenderText().c_str());
        else
            ErrorString("Failed to send server init to proxy server.");
        return;
    }
    m_Scratch.Reset();
    bool sent = false;
    if (m_UseProxy)
    {
        m_Scratch.Write(uint8_t{132});
        m_Scratch.Write(uint32_t{1});
        m_Scratch.Write(m_ServerAddress);
        // This flag tells the reader whether a length and the password text follow.
        m_Scratch.Write(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_Scratch.Write(static_cast<uint64_t>(m_ServerPassword.size()));
            m_Scratch.WriteBytes(m_ServerPassword.c_str(), m_ServerPassword.size());
        }
        m_Scratch.Write(m_NatPunchthroughAttached);
        m_Scratch.Write(uint32_t{1});
        sent = m_Peer->Send(&m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false);
        InfoLog("Sending init req. to %s, relayed through proxy", AddressText(m_ServerAddress).c_str());
    }
    else
    {
        // Later view id requests go to this address, and batches from other senders are refused.
        m_ServerAddress = sender;
        m_Scratch.Write(uint8_t{131});
        m_Scratch.Write(kNetworkProtocolVersion);
        sent = m_Peer->Send(&m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, sender, false);
    }
    if (!sent)
        ErrorString("Failed to send client init to server.");
    InfoLog("Connected to %s\n", SenderText().c_str());
}

// Sorts out the helper connections before the players: the tester, the facilitator and the proxy
// are no players, and RemovePlayer would report them as unknown.
void NetworkManager::HandleLostConnection(uint8_t id, SystemAddress sender)
{
    // These losses are expected, such as the one SetFacilitatorAddress causes when it closes the
    // old connection.
    if ((m_PeerType == kServer && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress)) ||
        sender == m_ConnectionTesterAddress)
        return;
    // The server needs the facilitator for further clients, so it connects again and keeps its
    // session.
    if (m_PeerType == kServer && IsSet(m_FacilitatorAddress) && sender == m_FacilitatorAddress)
    {
        const EngineString host = AddressText(m_FacilitatorAddress, false);
        if (m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0))
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ErrorString(FormatString("Failed to reconnect to NAT facilitator at %s\n", host.c_str()).c_str());
        return;
    }
    if (IsSet(m_ProxyAddress) && sender == m_ProxyAddress)
    {
        FullLog("Lost connection to proxy server at %s", SenderText().c_str());
        // A client reached its server through this proxy, so for its scripts the server is gone
        // too.
        if (m_PeerType == kClient)
            SendToScripts(kOnDisconnectedFromServer, id);
        return;
    }
    if (m_PeerType == kServer)
    {
        // Logged before RemovePlayer, which drops the record that holds the id.
        InfoLog("A client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(sender),
                SenderText().c_str());
        RemovePlayer(sender);
        return;
    }
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    HandleServerDisconnect(id);
}

// Adds the player and answers with the 129 message, whose fields must keep the order in which
// HandleClientInit reads them. The parameter is the client's address behind the proxy, or
// unassigned for a direct client.
void NetworkManager::AcceptNewPlayer(SystemAddress relayedOrigin)
{
    const bool relayed = !(relayedOrigin == RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    // Player ids go up through the session and aren't reused, unlike the init index below.
    const int32_t playerID = ++m_LastPlayerID;
    // After the id; in a relayed 131, after the relay header, the id and the proxy version.
    BitStream incoming(m_Packet->data, m_Packet->length);
    // In a relayed message 1 id byte, 6 address bytes, the inner id and 4 bytes of proxy version
    // come first: 1 + 6 + 1 + 4 = 12.
    incoming.IgnoreBytes(relayed ? 12 : 1);
    uint32_t protocol = 0;
    incoming.Read(protocol);
    FullLog("Network protocol version %d connected", protocol);

    PlayerRecord record;
    record.playerID = playerID;
    record.initIndex = AllocateInitIndex();
    // A relayed player is known by its own address, though the answer is sent to the proxy, which
    // is the packet's sender.
    record.address = relayed ? relayedOrigin : m_Packet->systemAddress;
    record.relayed = relayed;
    record.guid = EngineString(m_Packet->guid.ToString());
    m_Scratch.Reset();
    if (relayed)
    {
        InfoLog("Registering new proxied client %s", AddressText(relayedOrigin).c_str());
        // Has to come before the payload, as it tells the proxy where to pass the rest.
        m_Scratch.Write(uint8_t{RakNet::ID_RELAY_TO_ADDRESS});
        m_Scratch.Write(relayedOrigin);
    }
    m_Players.push_back(record);

    const uint32_t batchSize = m_Allocator.GetBatchSize();
    // Rounds up: 100 ids in batches of 50 take 99 / 50 + 1 = 2 batches, 101 ids take 3. A batch
    // size of 0 skips the division and gives 1.
    const uint32_t batches =
        (batchSize == 0 ? 0 : (static_cast<uint32_t>(m_MinimumAllocatableViewIDs) - 1) / batchSize) + 1;
    m_Scratch.Write(uint8_t{129});
    m_Scratch.Write(kClientInitFormat);
    m_Scratch.Write(static_cast<uint32_t>(m_PlayerID));
    m_Scratch.Write(static_cast<uint32_t>(playerID));
    m_Scratch.Write(batchSize);
    m_Scratch.Write(batches);
    for (uint32_t i = 0; i < batches; ++i)
        m_Scratch.Write(m_Allocator.AllocateBatch(playerID));
    FullLog("Allocated %d batches of size %d for player %d", batches, batchSize, playerID);
    if (m_Peer->Send(&m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_Packet->systemAddress, false))
        InfoLog("Sent initalization to player %d", playerID);
    else
        ErrorString("Failed to send initialization message to new client");
    // Comes after the 129 message, which sets up the client, and before the script message, whose
    // handlers may change m_Players so that back() is another record.
    SendBufferedRPCs(m_Players.back());
    SendToScripts(kOnPlayerConnected, playerID);
}

void NetworkManager::HandleRelayedMessage()
{
    m_Scratch.Reset();
    // Copied so that the header can be read without touching the packet, which HandleRPCPacket and
    // AcceptNewPlayer still need whole.
    m_Scratch.WriteBytes(m_Packet->data, m_Packet->length);
    m_Scratch.IgnoreBytes(1);
    SystemAddress origin;
    uint8_t inner = 0;
    // Looks behind a timestamp for the real id. A message that ends too early is reported and
    // dropped.
    const bool hasInner = m_Scratch.Read(origin) && m_Scratch.Read(inner) &&
                          (inner != RakNet::ID_TIMESTAMP || (m_Scratch.IgnoreBytes(8) && m_Scratch.Read(inner)));
    if (!hasInner)
    {
        NetworkErrorLog("Unhandled relayed message %d from %s", 135, SenderText().c_str());
        return;
    }
    m_ProxyAddress = m_Packet->systemAddress;
    switch (inner)
    {
    case RakNet::ID_RPC:
    {
        // Skips the relay id and the 6-byte address, 7 bytes in all, so the RPC looks as if it
        // came directly from origin.
        const std::string error = m_Peer->HandleRPCPacket(m_Packet->data + 7, m_Packet->length - 7, origin);
        if (!error.empty())
            NetworkErrorLog("Error receiving proxy RPC: %s", error.c_str());
        return;
    }
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
        InfoLog("A proxied client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(origin),
                AddressText(origin).c_str());
        RemovePlayer(origin);
        return;
    case 127:
    case 128: FullLog("State update from client %s, through proxy", AddressText(origin).c_str()); return;
    case 131:
    {
        uint32_t proxyVersion = 0;
        // Must be read before AcceptNewPlayer, which resets m_Scratch for its answer.
        m_Scratch.Read(proxyVersion);
        FullLog("Proxy version %d", proxyVersion);
        AcceptNewPlayer(origin);
        return;
    }
    default: NetworkErrorLog("Unhandled relayed message %d from %s", inner, SenderText().c_str()); return;
    }
}

// A port other than 0 means the relay is ready. The scripts get the same message either way and
// tell the outcomes apart by -2 for success and -1 for failure.
void NetworkManager::HandleProxyAnswer()
{
    BitStream incoming(m_Packet->data, m_Packet->length);
    incoming.IgnoreBytes(1);
    uint32_t version = 0;
    uint16_t port = 0;
    if (!incoming.Read(version) || !incoming.Read(port))
    {
        NetworkErrorLog("Malformed relay answer from %s", SenderText().c_str());
        return;
    }
    FullLog("Proxy version %d", version);
    if (port != 0)
    {
        m_RelayPort = port;
        FullLog("Successfully initialized relay service from proxy server. Using port %u.", port);
        SendToScripts(kOnServerInitialized, -2);
    }
    else
    {
        FullLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendToScripts(kOnServerInitialized, -1);
    }
}

// Turns this peer into a client. It reads the fields in the order AcceptNewPlayer writes them and
// changes nothing until they have all been read.
void NetworkManager::HandleClientInit()
{
    BitStream incoming(m_Packet->data, m_Packet->length);
    incoming.IgnoreBytes(1);
    uint32_t format = 0, serverID = 0, ownID = 0, batchSize = 0, batchCount = 0;
    // Each batch takes 32 bits, so 64 unread bits allow a count of 2 at most. That is why the
    // reads in the loop below need no check.
    if (!incoming.Read(format) || !incoming.Read(serverID) || !incoming.Read(ownID) || !incoming.Read(batchSize) ||
        !incoming.Read(batchCount) || batchCount > incoming.GetNumberOfUnreadBits() / 32)
    {
        NetworkErrorLog("Malformed client initialization from %s", SenderText().c_str());
        return;
    }
    m_PlayerID = static_cast<int32_t>(ownID);
    // Must come before FeedBatch, as the batches belong to the newly set up allocator.
    m_Allocator.Reset(batchSize, static_cast<uint32_t>(m_MinimumAllocatableViewIDs), static_cast<int32_t>(serverID),
                      m_PlayerID);
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t batch = 0;
        incoming.Read(batch);
        m_Allocator.FeedBatch(batch);
    }
    // Puts the server into the client's player table, so that messages from its address are traced
    // to its player id.
    PlayerRecord server;
    server.playerID = static_cast<int32_t>(serverID);
    server.address = m_Packet->systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendGroupMask = -1;
    // On the wire the proxy takes the server's place, so requests have to go there and answers
    // come from there.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Sent last, so the handlers find a peer that is already a client with its ids.
    SendToScripts(kOnConnectedToServer, nullptr);
    InfoLog("Set player ID to %d\n", m_PlayerID);
}

void NetworkManager::HandleServerDisconnect(int32_t reason)
{
    // The scripts come first and still see the session as it was.
    SendToScripts(kOnDisconnectedFromServer, reason);
    m_PeerType = kDisconnected;
    m_Players.clear();
}

// The record stays in the table, marked as disconnected, while the scripts run, so they can still
// look the player up. It is erased and its init index freed afterwards.
void NetworkManager::RemovePlayer(SystemAddress address)
{
    const int32_t playerID = FindPlayerID(address);
    if (playerID == -1)
    {
        ErrorString("A client which was not in the connected player list disconnected. ???");
        return;
    }
    FindPlayerRecord(address)->disconnected = true;
    SendToScripts(kOnPlayerDisconnected, playerID);
    // The handlers may have changed the table; find the record again.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (!(it->address == address))
            continue;
        // Index 37 is bit 5 of block 1, as 37 / 32 = 1 and 37 % 32 = 5. Clearing it lets
        // AllocateInitIndex give the index to a newcomer.
        const auto index = static_cast<size_t>(it->initIndex);
        if (index / 32 < m_UsedInitIndices.size())
            m_UsedInitIndices[index / 32] &= ~(1u << (index % 32));
        m_Players.erase(it);
        // Leaves at once, as the erase has made the iterator invalid.
        return;
    }
}

int32_t NetworkManager::FindPlayerID(SystemAddress address) const
{
    for (const PlayerRecord& record : m_Players)
        if (record.address == address)
            return record.playerID;
    return -1;
}

Managed::VorunEngine::NetworkMessageInfo
NetworkManager::MakeMessageInfo(SystemAddress sender, const NetworkViewID& viewID, RakNet::Time timestamp) const
{
    Managed::VorunEngine::NetworkMessageInfo info{};
    // Milliseconds become seconds: 2500 gives 2.5.
    info.m_TimeStamp = static_cast<double>(timestamp) / 1000.0;
    // Is -1 if the sender has no record.
    info.m_Sender.index = FindPlayerID(sender);
    info.m_ViewID = {viewID.m_LevelPrefix, viewID.m_ID, viewID.m_IsSceneID};
    return info;
}

// The pointer leads into m_Players, so it must not be kept across calls that add or remove
// players, script messages included.
PlayerRecord* NetworkManager::FindPlayerRecord(SystemAddress address)
{
    for (PlayerRecord& record : m_Players)
        if (record.address == address)
            return &record;
    return nullptr;
}

bool NetworkManager::MaySendToPlayer(SystemAddress address, int32_t group)
{
    const PlayerRecord* record = FindPlayerRecord(address);
    if (record == nullptr)
    {
        InfoLog("NetworkPlayer instance not found for address %s, probably not connected",
                AddressText(address).c_str());
        return false;
    }
    // One bit per group, modulo 32: group 34 tests bit 2.
    return (static_cast<uint32_t>(record->sendGroupMask) >> (static_cast<uint32_t>(group) % 32)) & 1u;
}

// Gives the lowest free index. With block 0 full and the three lowest bits of block 1 taken, that
// is 1 * 32 + 3 = 35. Views use it to note per player what was sent and what is in scope.
int32_t NetworkManager::AllocateInitIndex()
{
    for (size_t block = 0; block < m_UsedInitIndices.size(); ++block)
    {
        if (m_UsedInitIndices[block] == 0xFFFFFFFFu)
            continue;
        for (uint32_t bit = 0; bit < 32; ++bit)
            if (!(m_UsedInitIndices[block] & (1u << bit)))
            {
                m_UsedInitIndices[block] |= 1u << bit;
                const auto index = static_cast<int32_t>(block * 32 + bit);
                // A reused index: what the views kept for the player who left is not the newcomer's.
                for (NetworkView* view : m_AllViews)
                {
                    view->SetInitialStateSent(index, false);
                    view->SetScope(index, true);
                }
                return index;
            }
    }
    // Every block is full, so a new one starts with its first bit taken: as the third block it
    // gives (3 - 1) * 32 = 64.
    m_UsedInitIndices.push_back(1u);
    const auto index = static_cast<int32_t>((m_UsedInitIndices.size() - 1) * 32);
    // Nobody has had this index in the session, so there is no sent state to clear, just the scope
    // to switch on.
    for (NetworkView* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

void RegisterNetworkManagerClass(TypeRegistry& registry) { NetworkManager::RegisterClass(registry); }
