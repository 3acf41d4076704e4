#pragma once
// The project-wide manager of legacy networking (context slot 13). It owns one peer of the
// networking kit, the player table and the view-id allocator; once per frame PumpNetwork takes
// the peer's packets and dispatches them (ProcessPacket), and connection events reach scripts as
// engine messages sent to every active game object. Starting a server and connecting are native
// operations of ours (StartServer, ConnectToServer), not script API. Main thread; the kit's network
// thread stays behind the peer.
#include "Managed/EngineApi/core/CoreModuleNetworking.h"
#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/LegacyNetworking/NetworkViewIDAllocator.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GUID.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ConnectionTester;
class GameObject;
class MessageIdentifier;
class NetworkView;
class Object;
class PingTime;
class TypeRegistry;

// The four words in order, as unsigned numbers.
struct GUIDWordOrder
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

// A recipient of one view's state in a send pass.
struct StateRecipient
{
    RakNet::SystemAddress address;
    bool relayed = false;
};

// A state message of the pass waiting to be sent, its bytes in the manager's pending buffer.
struct PendingStateSend
{
    size_t offset = 0;
    size_t length = 0;
    RakNet::SystemAddress target;
    RakNet::PacketReliability reliability = RakNet::RELIABLE_ORDERED;
    // Logged when the send fails.
    const char* failure = nullptr;
};

struct PlayerRecord
{
    int32_t playerID = 0;
    // Slot in every view's scope and initial-state bit sets.
    int32_t initIndex = 0;
    // For a relayed player its own address, reached through the proxy.
    RakNet::SystemAddress address;
    int32_t receiveGroupMask = -1;
    int32_t sendGroupMask = -1;
    // Set while the departure is reported; such a player receives nothing.
    bool disconnected = false;
    bool relayed = false;
    EngineString guid;
};

// A call the server keeps for players who join later.
struct RPCBufferEntry
{
    EngineString name;
    // All zero for calls without a view.
    NetworkViewID viewID;
    int32_t playerID = 0;
    uint32_t group = 0;
    // The call's argument bytes (its bit count rounded up to whole bytes).
    std::unique_ptr<RakNet::BitStream> arguments;
};

class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager)
  public:
    static constexpr PersistentTypeID kClassID = 149;

    enum PeerType : int32_t
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };

    NetworkManager(MemLabelId label, ObjectCreationMode mode);
    ~NetworkManager() override;
    DECLARE_TRANSFER_FIELDS();

    void Reset() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    bool IgnoredByUnusedAssetSweep() const override { return true; }
    void CleanupOnMainThread() override;
    void PumpNetwork() override;
    void ShutdownNetworking() override;

    // Native operations of ours: a server on the port (0 = an ephemeral one) of 127.0.0.1, or a
    // connection attempt, through the proxy when it is in use (0 started, -2 the proxy could not be
    // reached, -3 refused by the kit).
    bool StartServer(uint16_t connections, uint16_t port);
    int32_t ConnectToServer(const char* host, uint16_t port, const char* password);
    void Disconnect(uint32_t blockDuration, bool resetSecurity);
    // Pings every address of a NAT target; the first to answer is connected to (the internal
    // connect), else the update reports failure -5 after 6 seconds.
    bool ConnectInternally(const std::vector<RakNet::SystemAddress>& targets, const char* password);
    bool IsInternalConnectPending() const { return m_PingThenConnect; }
    // Queues a ping (taking a reference); the update runs one at a time, in queue order, as a job.
    void QueuePing(PingTime& ping);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    // Closes the connection to the current facilitator, which becomes the previous one, and
    // connects to the new one when the peer was still connected to the previous.
    void SetFacilitatorAddress(RakNet::SystemAddress address);
    // Native operations of ours: connects to the facilitator with the NAT plugin attached (a server
    // stays reachable through it), or also asks it, once connected, to open NAT to the target and
    // connects to the target when that succeeds.
    bool ConnectToFacilitator();
    bool ConnectThroughFacilitator(RakNet::RakNetGUID target, const char* password);
    // Starts a connection test against the tester address (a native operation of ours); the
    // update keeps its status in m_ConnTesterStatus. A running test is replaced.
    void StartConnectionTest(int32_t state);
    ConnectionTester* GetConnectionTester() const { return m_ConnTester.get(); }
    // A client asks the server for one more batch of view ids.
    bool RequestViewIDBatch();

    // One packet of the update: its id (after the timestamp marker when there is one) goes to
    // ProcessPacket with the packet as the current one.
    void DispatchPacket(RakNet::Packet& packet);
    void ProcessPacket(uint8_t id);
    void AcceptNewPlayer(RakNet::SystemAddress relayedOrigin);
    void HandleClientInit();
    void HandleServerDisconnect(int32_t reason);
    void RemovePlayer(RakNet::SystemAddress address);
    int32_t FindPlayerID(RakNet::SystemAddress address) const;
    PlayerRecord* FindPlayerRecord(RakNet::SystemAddress address);
    bool MaySendToPlayer(RakNet::SystemAddress address, int32_t group);
    int32_t AllocateInitIndex();

    // What a call from the sender tells its receiver: the time in seconds, the sender's player id
    // (-1 without a record) and the view id.
    Managed::VorunEngine::NetworkMessageInfo MakeMessageInfo(RakNet::SystemAddress sender, const NetworkViewID& viewID,
                                                             RakNet::Time timestamp) const;

    // Remote calls (mode: bits 0-1 the recipients, 1 and 2 relayed to the other players; bit 2 buffered).
    static constexpr size_t kMaxBufferedRPCs = 65536;
    void SendRPCToPlayers(const char* name, const RakNet::BitStream* arguments, RakNet::PacketPriority priority,
                          RakNet::SystemAddress excluded, const RakNet::Time* timestamp, uint32_t group);
    void PerformRPCRelay(const char* name, int32_t mode, const NetworkViewID& viewID, uint32_t group,
                         const RakNet::Time* timestamp, RakNet::SystemAddress sender,
                         const RakNet::BitStream& arguments);
    // A call past kMaxBufferedRPCs is not buffered and is error-logged.
    bool AddRPCToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, uint32_t group,
                        const RakNet::BitStream& arguments);
    void RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
    void HandleRemoveRPCs();
    void SendBufferedRPCs(const PlayerRecord& record);
    const std::vector<RPCBufferEntry>& GetRPCBuffer() const { return m_RPCBuffer; }

    // The views: those that observe something are sent each pass, the others not.
    void AddView(NetworkView& view);
    void RemoveView(NetworkView& view);
    void UpdateViewList(NetworkView& view);
    const std::vector<NetworkView*>& GetSendingViews() const { return m_SendingViews; }
    const std::vector<NetworkView*>& GetNonSendingViews() const { return m_NonSendingViews; }
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }
    // Error-logged and null when no view has the id.
    NetworkView* FindView(const NetworkViewID& id);
    // The send pass of the update at the given real time: at most m_Sendrate a second, only with
    // players. True when the pass ran.
    bool SendStateUpdates(float now);
    void SendStateUpdate(NetworkView& view, RakNet::SystemAddress target, bool broadcast);
    // Reads the current packet, a 127 or 128.
    void ReceiveStateUpdate(RakNet::SystemAddress sender);

    // Network instantiation: the clone of the prefab the message's asset GUID maps to, its network
    // views numbered with the message's view ids; null, with the reason logged, when nothing was
    // cloned. A view-id count the message's bits cannot hold changes nothing.
    Object* InstantiateFromMessage(RakNet::BitStream& stream, RakNet::SystemAddress sender, RakNet::Time timestamp);
    // Depth-first, components before children: each view takes the next id and decreases the
    // count; past the ids the count becomes -1. Without assign it only counts the views.
    void AssignInstantiatedViewIDs(GameObject& gameObject, const NetworkViewID* ids, int32_t& remaining, bool assign);
    void SendOnNetworkInstantiate(GameObject& gameObject, RakNet::Time timestamp, RakNet::SystemAddress sender);

    // The logging verbs: informational at level 1, full at 2, the manager's errors from 0.
    void InfoLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void FullLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetworkErrorLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Where the messages to scripts go: to every active game object unless a test replaces it.
    using ScriptMessageSender = std::function<void(const MessageIdentifier& message, const int32_t* parameter)>;
    void SetScriptMessageSender(ScriptMessageSender sender) { m_SendToScripts = std::move(sender); }

    RakNet::RakPeerInterface& GetPeer() { return *m_Peer; }
    PeerType GetPeerType() const { return m_PeerType; }
    int32_t GetPlayerID() const { return m_PlayerID; }
    int32_t GetLastPlayerID() const { return m_LastPlayerID; }
    int32_t GetSendGroupMask() const { return m_SendGroupMask; }
    RakNet::SystemAddress GetServerAddress() const { return m_ServerAddress; }
    const std::vector<PlayerRecord>& GetPlayers() const { return m_Players; }
    const std::vector<uint32_t>& GetUsedInitIndices() const { return m_UsedInitIndices; }
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_Allocator; }
    float GetLastSendTime() const { return m_LastSendTime; }

    int32_t m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    std::map<GUID, InstanceID, GUIDWordOrder> m_AssetToPrefab;
    // Rebuilt after load.
    std::map<InstanceID, GUID> m_PrefabToAsset;

    // The services' addresses (IPv4 0 = not set).
    RakNet::SystemAddress m_FacilitatorAddress{0, 50005};
    RakNet::SystemAddress m_ConnectionTesterAddress{0, 10737};
    RakNet::SystemAddress m_ProxyAddress{0, 10746};
    RakNet::SystemAddress m_OldMasterServerAddress;
    RakNet::SystemAddress m_OldFacilitatorAddress;
    bool m_UseProxy = false;
    // Granted by the proxy's answer to 136; 0 = none.
    uint16_t m_RelayPort = 0;
    EngineString m_ProxyPassword;
    bool m_NatPunchthroughAttached = false;
    // The player limit less one that the master-server interface registers.
    int32_t m_HostRegistrationCount = 0;
    int32_t m_ConnTesterStatus = -1;
    int32_t m_MinimumAllocatableViewIDs = 100;

  private:
    void SendToScripts(const MessageIdentifier& message, const int32_t* parameter);
    void SendToScripts(const MessageIdentifier& message, int32_t parameter) { SendToScripts(message, &parameter); }
    void FailedToConnect(int32_t error);
    void HandleConnectionAccepted(RakNet::SystemAddress sender);
    void HandleLostConnection(uint8_t id, RakNet::SystemAddress sender);
    void HandleRelayedMessage();
    void HandleProxyAnswer();
    void HandleNatResult(uint8_t id);
    void DetachNatPunchthrough();
    void ReleaseQueuedPings();
    EngineString SenderText(bool withPort = true) const;
    void HandleRequestViewIDBatch(const RakNet::RPCParameters& call);
    void HandleReceiveViewIDBatch(const RakNet::RPCParameters& call);
    void QueueStateSend(const RakNet::BitStream& message, RakNet::SystemAddress target,
                        RakNet::PacketReliability reliability, const char* failure);
    void FlushStateSends();
    void RegisterInstantiationCalls();
    void HandleNetworkInstantiate(const RakNet::RPCParameters& call);
    void HandleNetworkDestroy(const RakNet::RPCParameters& call);

    std::unique_ptr<RakNet::RakPeerInterface> m_Peer;
    std::unique_ptr<ConnectionTester> m_ConnTester;
    RakNet::NatPunchthroughClient m_NatPunchthrough;
    RakNet::RakNetGUID m_NatTargetGUID;
    RakNet::Packet* m_Packet = nullptr;
    RakNet::BitStream m_Scratch;
    bool m_DoesReceive = true;
    float m_LastSendTime = -1.0f;
    PeerType m_PeerType = kDisconnected;
    int32_t m_PlayerID = -1;
    int32_t m_LastPlayerID = 0;
    RakNet::SystemAddress m_ServerAddress;
    EngineString m_ServerPassword;
    std::vector<PlayerRecord> m_Players;
    std::vector<RPCBufferEntry> m_RPCBuffer;
    std::vector<NetworkView*> m_SendingViews;
    std::vector<NetworkView*> m_NonSendingViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<uint8_t> m_NewState;
    std::vector<StateRecipient> m_UpdateRecipients;
    std::vector<StateRecipient> m_InitialRecipients;
    std::vector<PendingStateSend> m_PendingStateSends;
    std::vector<uint8_t> m_PendingStateBytes;
    bool m_DeferStateSends = false;
    RakNet::BitStream m_StateStream;
    RakNet::BitStream m_RelayStream;
    NetworkViewIDAllocator m_Allocator;
    int32_t m_SendGroupMask = 0;
    std::vector<uint32_t> m_UsedInitIndices;
    std::deque<PingTime*> m_PingQueue;
    JobFence m_PingFence;
    bool m_PingThenConnect = false;
    // Wall-clock seconds.
    int64_t m_PingConnectTimestamp = 0;
    ScriptMessageSender m_SendToScripts;
};

void RegisterNetworkManagerClass(TypeRegistry& registry);

// IPv4 0 and the unassigned address are unset.
bool IsNetworkAddressSet(RakNet::SystemAddress address);
// The message to every active game object, with the int parameter when one is given.
void SendIntMessageToEveryone(const MessageIdentifier& message, const int32_t* parameter);
