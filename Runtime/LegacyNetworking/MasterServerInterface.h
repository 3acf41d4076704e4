#pragma once
// The client of the master server, the directory of running game hosts (context slot 14, class
// 155). A server registers its host record (NAT use, game name, players, limit, password, internal
// addresses, port, comment) under its game type over the network manager's peer and keeps it
// current; a host-list query goes over a peer of its own and its answer becomes the host list.
// The master server also tells a host its row id (200), moves it elsewhere (201) or sends it a
// text (202). Results reach scripts as "OnFailedToConnectToMasterServer",
// "OnDisconnectedFromMasterServer" and "OnMasterServerEvent". Registering, updating, querying and
// unregistering are native operations of ours, not script API. Main thread.
#include "Platform/RakNet/LightweightDatabaseClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/EngineString.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MessageIdentifier;
class NetworkManager;
class TypeRegistry;

struct HostData
{
    int32_t useNat = 0;
    EngineString gameType;
    EngineString gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<EngineString> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    EngineString comment;
    EngineString guid;
};

class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface)
  public:
    static constexpr PersistentTypeID kClassID = 155;
    static constexpr uint16_t kDefaultPort = 23466;
    // The columns of the host record, in order.
    static constexpr size_t kHostColumnCount = 8;
    static constexpr size_t kMaxAddresses = 10;
    static constexpr size_t kAddressSize = 16;

    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void CleanupOnMainThread() override;
    void ShutdownNetworking() override;
    void PumpNetwork() override;

    void RegisterHost(const char* gameType, const char* gameName, const char* comment);
    void SendHostUpdate();
    void QueryHostList(const char* gameType);
    void UnregisterHost();
    // The own peer shut down with that block and the query client detached from it.
    void ShutdownQueryPeer(uint32_t blockDuration);
    // One packet from the master server (the own peer's, or the network manager's from its address).
    void ProcessPacket(RakNet::Packet& packet);

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    int32_t GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    bool IsRegistrationPending() const { return m_RegistrationPending; }
    bool IsQueryPending() const { return m_QueryPending; }
    RakNet::RakPeerInterface* GetPeer() const { return m_Peer; }
    // The local port of the network manager's peer, 0 when it is not running.
    uint16_t GetServerPort() const;

    RakNet::SystemAddress m_MasterServerAddress{0, kDefaultPort};
    // Looked up when the address is unset; empty names no host, which then fails to resolve.
    EngineString m_MasterServerHostName;
    int32_t m_UpdateInterval = 10;

    // Where the messages to scripts go: to every active game object unless a test replaces it.
    using ScriptMessageSender = std::function<void(const MessageIdentifier& message, int32_t parameter)>;
    void SetScriptMessageSender(ScriptMessageSender sender) { m_SendToScripts = std::move(sender); }

    // The host's internal IPv4 addresses as dotted text, 16 bytes each, at most capacity of them;
    // returns the count. Tests replace the host's interfaces (null restores them).
    using InterfaceAddressSource = size_t (*)(char (*addresses)[kAddressSize], size_t capacity);
    static void SetInterfaceAddressSourceForTests(InterfaceAddressSource source);
    static size_t GetInternalIPv4Addresses(char (*addresses)[kAddressSize], size_t capacity);

  private:
    NetworkManager* Manager() const;
    void SendToScripts(const MessageIdentifier& message, int32_t parameter);
    bool EnsureServerPeerConnected();
    bool UpdateHostRecord();
    void SendUpdateRow(bool withRowID);
    void ReadHostList(RakNet::BitStream& stream);
    void HandleRedirect(RakNet::BitStream& stream);
    void HandleText(RakNet::BitStream& stream);
    // The manager's logging verbs, at its debug level.
    using LogVerb = void (NetworkManager::*)(const char* format, ...) const;
    void Log(LogVerb verb, const char* format, va_list arguments) const;
    void InfoLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void FullLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetworkErrorLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    RakNet::RakPeerInterface* m_Peer = nullptr;
    RakNet::LightweightDatabaseClient m_QueryClient;
    std::unique_ptr<RakNet::LightweightDatabaseClient> m_RegistrationClient;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    EngineString m_GameType;
    EngineString m_GameName;
    EngineString m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowID = -1;
    bool m_Registered = false;
    int64_t m_LastUpdateTime = 0;
    uint8_t m_Version[3] = {2, 0, 0};
    std::array<RakNet::DatabaseCellUpdate, kHostColumnCount> m_HostRecord;
    int64_t m_LastQueryTime = 0;
    ScriptMessageSender m_SendToScripts;
};

// When the address is unset, looks the host name up and stores the result; logs the error text
// as an error when that fails.
void ResolveServiceAddress(RakNet::SystemAddress& address, const char* hostName, const char* errorText);

void RegisterMasterServerInterfaceClass(TypeRegistry& registry);
