/*
 * Keeps a game's row in the master server's host directory and fetches the rows of other hosts.
 * Host rows travel over the NetworkManager's peer, while queries use a peer owned here; both work
 * with the same master server address. When there is no connection yet, RegisterHost and
 * QueryHostList only start one and set a pending flag, and ProcessPacket repeats the call once the
 * connection is accepted. PumpNetwork must run regularly: it refreshes the host row, stops an idle
 * query peer and hands received packets to ProcessPacket. Outcomes go to scripts through
 * SendToScripts.
 */
#include "Runtime/LegacyNetworking/MasterServerInterface.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <arpa/inet.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace
{
using RakNet::BitStream;
using RakNet::DatabaseCell;
using RakNet::SystemAddress;

// The order is the index of each cell in m_HostRecord, which UpdateHostRecord fills by number.
// ReadHostList finds the same cells four further on: "Game name" is cell 1 here and column 5 in a
// reply.
constexpr const char* kHostColumnNames[MasterServerInterface::kHostColumnCount] = {
    "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
// Reply rows: four columns of the directory's own, the host record, the host's GUID.
constexpr size_t kReplyFirstHostColumn = 4;
// 4 directory columns plus 8 host columns, so a usable reply row has at least 13 cells.
constexpr size_t kReplyGuidColumn = 12;
// In seconds. After a send at 100, a RegisterHost call at 101 is dropped and one at 102 goes
// through.
constexpr int64_t kRegistrationSpacing = 2;
// In seconds without a query. With the last one at 100, the query peer survives 120 and is shut
// down at 121.
constexpr int64_t kQueryPeerIdle = 20;

// Whole seconds, so intervals measured with it are coarse: from 100.9 to 102.0 counts as 2.
int64_t WallSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

size_t HostInterfaceAddresses(char (*addresses)[MasterServerInterface::kAddressSize], size_t capacity)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        std::fprintf(stderr, "Error getting interface addresses");
        return 0;
    }
    // Both the number of addresses kept and the index of the slot to write next. Stopping at
    // capacity keeps the write inside the array.
    size_t count = 0;
    for (const ifaddrs* entry = interfaces; entry != nullptr && count < capacity; entry = entry->ifa_next)
    {
        // An interface may have no address at all, so the null test has to come before the family
        // is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        // The text lands in the next free slot, which counts as used only when count is raised
        // below; a failed conversion leaves the slot for the next interface.
        if (inet_ntop(AF_INET, &address->sin_addr, addresses[count], MasterServerInterface::kAddressSize) == nullptr)
        {
            std::fprintf(stderr, "%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        // The loopback address's slot is used again.
        if (std::strcmp(addresses[count], "127.0.0.1") == 0)
            std::memset(addresses[count], 0, MasterServerInterface::kAddressSize);
        else
            ++count;
    }
    // The addresses were copied out as text, so nothing refers to the list any more.
    freeifaddrs(interfaces);
    return count;
}

// Shared by the whole process, so a source set by a test applies to every manager until it is set
// back.
MasterServerInterface::InterfaceAddressSource g_InterfaceAddresses = &HostInterfaceAddresses;

EngineString CellText(const DatabaseCell& cell) { return EngineString(cell.Text().c_str()); }
} // namespace

IMPLEMENT_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, "Core", MasterServerInterface::kClassID,
                       kClassFlagsNone)

void RegisterMasterServerInterfaceClass(TypeRegistry& registry) { MasterServerInterface::RegisterClass(registry); }

// Looks the name up only while the address is unset, so a new host name takes effect only after
// the address is reset. The port already in the address is the one used for the lookup. A null
// name is reported like a failed lookup, and the caller gets no result back.
void ResolveServiceAddress(SystemAddress& address, const char* hostName, const char* errorText)
{
    if (IsNetworkAddressSet(address))
        return;
    if (hostName == nullptr || !RakNet::SystemAddressFromString(hostName, address.port, address))
        ErrorString(errorText);
}

// The query peer is created but not started; QueryHostList starts it on demand. Setting the query
// time to now makes the idle period count from construction.
MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(RakNet::RakPeerInterface::GetInstance()),
      m_RegistrationClient(std::make_unique<RakNet::LightweightDatabaseClient>()), m_LastQueryTime(WallSeconds())
{
    // The names are set once; later only the cell values change.
    for (size_t i = 0; i < kHostColumnCount; ++i)
        m_HostRecord[i].columnName = kHostColumnNames[i];
}

MasterServerInterface::~MasterServerInterface()
{
    // CleanupOnMainThread destroys the own peer; one left over goes with the manager.
    if (m_Peer)
        RakNet::RakPeerInterface::DestroyInstance(m_Peer);
}

void MasterServerInterface::CleanupOnMainThread()
{
    if (m_Peer)
        RakNet::RakPeerInterface::DestroyInstance(m_Peer);
    // The destructor tests this pointer, so leaving it set would destroy the peer twice.
    // PumpNetwork and QueryHostList also return early on null.
    m_Peer = nullptr;
    GlobalGameManager::CleanupOnMainThread();
}

// Goes back to the state before any connection. The query peer is stopped but kept, so a later
// query can start it again.
void MasterServerInterface::ShutdownNetworking()
{
    // Blocks for up to 100 milliseconds so that messages still queued can go out.
    if (m_Peer)
        m_Peer->Shutdown(100, 0, RakNet::LOW_PRIORITY);
    m_HostList.clear();
    m_MasterServerAddress = SystemAddress{0, kDefaultPort};
    m_GameType = m_GameName = m_Comment = EngineString();
    m_RegistrationPending = m_QueryPending = m_Registered = false;
    // -1 stands for no row assigned yet, which makes SendHostUpdate ask for a new one.
    m_RowID = -1;
    // In seconds; a value below 1 turns the periodic update in PumpNetwork off.
    m_UpdateInterval = 10;
}

// Gives null when the context has no manager of this type, so callers test the result or rely on
// an earlier check.
NetworkManager* MasterServerInterface::Manager() const
{
    return dynamic_cast<NetworkManager*>(GetManagerFromContext(kNetworkManager));
}

// A set m_SendToScripts replaces the broadcast. With kOnMasterServerEvent the parameter is 0 for
// an empty game type, 1 for an empty name, 2 for no running server, 3 for a row id received and 4
// for a host list.
void MasterServerInterface::SendToScripts(const MessageIdentifier& message, int32_t parameter)
{
    if (m_SendToScripts)
        m_SendToScripts(message, parameter);
    else
        SendIntMessageToEveryone(message, &parameter);
}

void MasterServerInterface::Log(LogVerb verb, const char* format, va_list arguments) const
{
    // Without a manager only the errors are posted.
    const NetworkManager* manager = Manager();
    // Formatted exactly once, since an argument list can't be walked again after use. The result
    // is then passed on through "%s", so percent signs in it are not taken as a format.
    const EngineString text = VFormatString(format, arguments);
    if (manager)
        (manager->*verb)("%s", text.c_str());
    else if (verb == &NetworkManager::NetworkErrorLog)
        ErrorString(text.c_str());
}

// A variable argument list has to be started and ended in the same function, so each of the three
// wrappers does that itself and leaves the rest to Log.
void MasterServerInterface::InfoLog(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    Log(&NetworkManager::InfoLog, format, arguments);
    va_end(arguments);
}

void MasterServerInterface::FullLog(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    Log(&NetworkManager::FullLog, format, arguments);
    va_end(arguments);
}

void MasterServerInterface::NetworkErrorLog(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    Log(&NetworkManager::NetworkErrorLog, format, arguments);
    va_end(arguments);
}

void MasterServerInterface::SetInterfaceAddressSourceForTests(InterfaceAddressSource source)
{
    // Null puts the real interface lookup back.
    g_InterfaceAddresses = source ? source : &HostInterfaceAddresses;
}

size_t MasterServerInterface::GetInternalIPv4Addresses(char (*addresses)[kAddressSize], size_t capacity)
{
    // UpdateHostRecord compares and sends whole slots, including the bytes behind the text.
    // Without the clearing, leftover bytes would look like a changed address.
    std::memset(addresses, 0, capacity * kAddressSize);
    const size_t count = g_InterfaceAddresses(addresses, capacity);
    // A replaced source may report more than it was given room for; the caller multiplies this
    // count into a byte length, so it must stay within the array.
    return count < capacity ? count : capacity;
}

// 0 doubles as "no running server", and RegisterHost refuses on it.
uint16_t MasterServerInterface::GetServerPort() const
{
    NetworkManager* manager = Manager();
    return manager != nullptr && manager->GetPeer().IsActive() ? manager->GetPeer().GetInternalID().port : 0;
}

void MasterServerInterface::PumpNetwork()
{
    if (m_Peer == nullptr)
        return;
    const int64_t now = WallSeconds();
    // Comes before the check of m_Peer because host updates use the manager's peer and must go out
    // even when the query peer is stopped. With an interval of 10 and the last update at 100, the
    // next is due at 111.
    if (m_UpdateInterval >= 1 && m_Registered && now - m_LastUpdateTime > m_UpdateInterval && m_GameName.size() >= 2 &&
        !m_RegistrationPending)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    if (!m_Registered && !m_RegistrationPending && now - m_LastQueryTime > kQueryPeerIdle)
        m_Peer->Shutdown(50, 0, RakNet::LOW_PRIORITY);
    while (RakNet::Packet* packet = m_Peer->Receive())
    {
        ProcessPacket(*packet);
        // A packet belongs to the peer that received it and must be given back to that peer after
        // handling.
        m_Peer->DeallocatePacket(packet);
    }
}

// True means rows can be sent right now. Otherwise, given a manager, it begins connecting and
// marks the registration as pending, so callers just return and wait for ProcessPacket.
bool MasterServerInterface::EnsureServerPeerConnected()
{
    ResolveServiceAddress(m_MasterServerAddress, m_MasterServerHostName.c_str(),
                          "Cannot resolve master server address, you must be connected to the internet before using "
                          "it or set the address to something accessible to you.");
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return false;
    RakNet::RakPeerInterface& peer = manager->GetPeer();
    // The peer reports an external address only for a system it is connected to, so this serves as
    // the connection test.
    if (peer.IsActive() && !(peer.GetExternalID(m_MasterServerAddress) == RakNet::UNASSIGNED_SYSTEM_ADDRESS))
        return true;
    // Without the port, which Connect takes as a separate argument.
    const std::string host = RakNet::SystemAddressToString(m_MasterServerAddress, false);
    if (!peer.Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendToScripts(kOnFailedToConnectToMasterServer, -5);
    }
    InfoLog("Attempting to connect to master server at %s:%d", host.c_str(), m_MasterServerAddress.port);
    // Holds back RegisterHost and the periodic update until ProcessPacket clears it; on an
    // accepted connection ProcessPacket then calls RegisterHost again.
    m_RegistrationPending = true;
    return false;
}

void MasterServerInterface::RegisterHost(const char* gameType, const char* gameName, const char* comment)
{
    // Dropped without a message to scripts, whether a connection is still being made or the last
    // send was less than 2 seconds ago.
    if (m_RegistrationPending || WallSeconds() - m_LastUpdateTime < kRegistrationSpacing)
        return;
    if (gameType == nullptr || gameType[0] == 0)
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendToScripts(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName == nullptr || gameName[0] == 0)
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendToScripts(kOnMasterServerEvent, 1);
        return;
    }
    // Also covers a missing manager, for which the port is 0; this is why Manager() can be
    // dereferenced below.
    if (GetServerPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendToScripts(kOnMasterServerEvent, 2);
        return;
    }
    // Stored before the connection check, because ProcessPacket repeats the registration from
    // these fields.
    m_GameType = EngineString(gameType);
    m_GameName = EngineString(gameName);
    m_Comment = EngineString(comment ? comment : "");
    NetworkManager& manager = *Manager();
    m_RegistrationClient->Attach(&manager.GetPeer());
    if (!EnsureServerPeerConnected())
        return;
    // The result is ignored on purpose of the call: a registration is sent even if the record is
    // unchanged.
    UpdateHostRecord();
    m_LastUpdateTime = WallSeconds();
    // Sent without a row id, so the directory assigns one and returns it in message 200.
    SendUpdateRow(false);
    FullLog("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, "
            "\"%s\"",
            manager.m_NatPunchthroughAttached ? "" : "non-", m_GameName.c_str(), m_HostRecord[2].cell.NumericAsInt(),
            m_HostRecord[3].cell.NumericAsInt(),
            m_HostRecord[4].cell.numeric != 0.0 ? "password protected" : "not password protected", m_Comment.c_str());
    m_Registered = true;
}

// Without a row id, 0 is passed and the flag marks it as unused. The cast is needed because
// m_RowID is signed to make room for -1.
void MasterServerInterface::SendUpdateRow(bool withRowID)
{
    m_RegistrationClient->UpdateRow(m_Version, m_GameType.c_str(), nullptr, 1, withRowID,
                                    withRowID ? static_cast<uint32_t>(m_RowID) : 0, m_HostRecord.data(),
                                    m_HostRecord.size(), m_MasterServerAddress, false);
}

void MasterServerInterface::SendHostUpdate()
{
    // The order matters: UpdateHostRecord overwrites the record it compares with, so running it
    // without a connection would make an unsent change look already sent.
    if (!EnsureServerPeerConnected() || !UpdateHostRecord())
        return;
    // An unchanged record returns before this, so the time stays old, PumpNetwork compares again
    // on its next round and a later change goes out without waiting another interval.
    m_LastUpdateTime = WallSeconds();
    if (m_RowID != -1)
    {
        SendUpdateRow(true);
        InfoLog("Sent host update to master server with identifier %d", m_RowID);
    }
    else
    {
        SendUpdateRow(false);
        InfoLog("Sent new host update to master server");
    }
    m_Registered = true;
}

// Gathers the current values, compares them with the record sent last and stores them only if
// something differs. The result tells SendHostUpdate whether there is anything to send.
bool MasterServerInterface::UpdateHostRecord()
{
    char addresses[kMaxAddresses][kAddressSize];
    const size_t count = GetInternalIPv4Addresses(addresses, kMaxAddresses);
    if (count == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    NetworkManager* manager = Manager();
    char password[256];
    // Passed in as the buffer size and returned as the password length. Without a manager it stays
    // 256, so the test for protection below asks for the manager too.
    int passwordLength = sizeof(password);
    if (manager)
        manager->GetPeer().GetIncomingPassword(password, &passwordLength);
    const double nat = manager && manager->m_NatPunchthroughAttached ? 1.0 : 0.0;
    // One more than the listed players: 3 give 4, and an empty list gives 1, the same as without a
    // manager.
    const double players = manager ? static_cast<double>(manager->GetPlayers().size() + 1) : 1.0;
    const double limit = manager ? static_cast<double>(manager->m_HostRegistrationCount + 1) : 1.0;
    const double passwordProtected = manager && passwordLength > 0 ? 1.0 : 0.0;
    const double port = GetServerPort();
    // Whole fixed-size slots are sent, not just the text, and ReadHostList steps through them by
    // the same size.
    const size_t addressBytes = count * kAddressSize;
    const auto& cells = m_HostRecord;
    // Exact comparison of doubles works here, as they hold whole numbers computed the same way
    // each time.
    const bool unchanged = cells[0].cell.type == DatabaseCell::kNumeric && cells[0].cell.numeric == nat &&
                           cells[1].cell.Text() == m_GameName.c_str() && !cells[5].cell.bytes.empty() &&
                           cells[5].cell.bytes.size() == addressBytes &&
                           std::memcmp(cells[5].cell.bytes.data(), addresses, addressBytes) == 0 &&
                           cells[2].cell.numeric == players && cells[3].cell.numeric == limit &&
                           cells[4].cell.numeric == passwordProtected && cells[6].cell.numeric == port &&
                           cells[7].cell.Text() == m_Comment.c_str();
    if (unchanged)
        return false;
    m_HostRecord[0].cell.Set(nat);
    m_HostRecord[1].cell.SetText(m_GameName.c_str());
    m_HostRecord[2].cell.Set(players);
    m_HostRecord[3].cell.Set(limit);
    m_HostRecord[4].cell.Set(passwordProtected);
    // Stored as raw bytes because the slots contain zero padding, at which a text would end.
    m_HostRecord[5].cell.SetBytes(addresses, addressBytes);
    m_HostRecord[6].cell.Set(port);
    m_HostRecord[7].cell.SetText(m_Comment.c_str());
    return true;
}

void MasterServerInterface::QueryHostList(const char* gameType)
{
    // Set even when the call is then dropped as pending, so repeated calls keep the peer from
    // being stopped as idle.
    m_LastQueryTime = WallSeconds();
    if (m_QueryPending)
        return;
    if (gameType == nullptr || gameType[0] == 0)
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = EngineString(gameType);
    ResolveServiceAddress(m_MasterServerAddress, m_MasterServerHostName.c_str(),
                          "Cannot resolve master server address, you must be connected to the internet before using "
                          "it or set the address to something accessible to you.");
    if (m_Peer == nullptr)
        return;
    // Already connected: the query goes out at once and the reply arrives later as a packet.
    if (m_Peer->IsActive() && !(m_Peer->GetExternalID(m_MasterServerAddress) == RakNet::UNASSIGNED_SYSTEM_ADDRESS))
    {
        m_QueryClient.QueryTable(m_Version, m_GameType.c_str(), nullptr, m_MasterServerAddress, false);
        return;
    }
    // One connection is enough, since this peer talks only to the master server.
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0))
        SendToScripts(kOnFailedToConnectToMasterServer, -2);
    m_QueryClient.Attach(m_Peer);
    const std::string host = RakNet::SystemAddressToString(m_MasterServerAddress, false);
    if (!m_Peer->Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0))
    {
        // A peer that has room or isn't running is reported to scripts as -3; one that is full
        // only gets the logged error.
        if (m_Peer->NumberOfConnections() < m_Peer->GetMaximumIncomingConnections() || !m_Peer->IsActive())
        {
            ErrorString("Internal error while attempting to connect to master server.");
            SendToScripts(kOnFailedToConnectToMasterServer, -3);
        }
        else
            ErrorString("Internal error while connecting to master server. Too many connected peers.");
    }
    // Makes ProcessPacket repeat the query with m_GameType once the connection is accepted.
    m_QueryPending = true;
}

// The row is removed before the fields are cleared, because the removal names it by m_GameType and
// m_RowID. The local state is reset even if there is no connection to send over.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = Manager())
    {
        RakNet::RakPeerInterface& peer = manager->GetPeer();
        if (peer.IsActive() && !(peer.GetExternalID(m_MasterServerAddress) == RakNet::UNASSIGNED_SYSTEM_ADDRESS))
            m_RegistrationClient->RemoveRow(m_GameType.c_str(), nullptr, static_cast<uint32_t>(m_RowID),
                                            m_MasterServerAddress, false);
        if (manager->GetPeerType() == NetworkManager::kServer)
            m_RegistrationClient->Detach();
    }
    m_RowID = -1;
    m_GameType = m_GameName = m_Comment = EngineString();
    m_Registered = false;
}

// The duration is in milliseconds. The next QueryHostList starts the peer and attaches the client
// again.
void MasterServerInterface::ShutdownQueryPeer(uint32_t blockDuration)
{
    if (m_Peer)
        m_Peer->Shutdown(blockDuration, 0, RakNet::LOW_PRIORITY);
    m_QueryClient.Detach();
}

void MasterServerInterface::ProcessPacket(RakNet::Packet& packet)
{
    // The message id is the first byte, so an empty packet has nothing to switch on.
    if (packet.length == 0)
        return;
    using namespace RakNet;
    const EngineString sender(SystemAddressToString(packet.systemAddress, true).c_str());
    BitStream stream(packet.data, packet.length);
    // Skips the id byte, so each case reads from the start of its own content.
    stream.IgnoreBits(8);
    NetworkManager* manager = Manager();
    const bool server = manager != nullptr && manager->GetPeerType() == NetworkManager::kServer;
    switch (packet.data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        InfoLog("Connected to master server at %s", sender.c_str());
        if (m_RegistrationPending)
        {
            // Cleared first, or RegisterHost would return at once.
            m_RegistrationPending = false;
            // Copies, because RegisterHost assigns to these members while still reading its
            // arguments; pointers into the members could go stale.
            const EngineString type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type.c_str(), name.c_str(), comment.c_str());
        }
        if (m_QueryPending)
        {
            // Same order as above: QueryHostList does nothing while the flag is set.
            m_QueryPending = false;
            const EngineString type = m_GameType;
            QueryHostList(type.c_str());
        }
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString(FormatString("Failed to connect to master server at %s", sender.c_str()).c_str());
        SendToScripts(kOnFailedToConnectToMasterServer, ID_CONNECTION_ATTEMPT_FAILED);
        m_RegistrationPending = m_Registered = false;
        return;
    case ID_ALREADY_CONNECTED:
        NetworkErrorLog("Already connected to the master server, the server probably hasn't cleaned up because of an "
                        "abrupt disconnection.");
        SendToScripts(kOnFailedToConnectToMasterServer, ID_ALREADY_CONNECTED);
        m_QueryPending = false;
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        InfoLog("Disconnected from master server");
        SendToScripts(kOnDisconnectedFromMasterServer, ID_DISCONNECTION_NOTIFICATION);
        m_QueryPending = false;
        return;
    case ID_CONNECTION_LOST:
        if (server)
        {
            InfoLog("Lost connection to master server, reconnecting and resending host info");
            m_RegistrationPending = m_Registered = false;
            // With the connection gone, this gets no further than EnsureServerPeerConnected, which
            // connects anew and sets the pending flag; the accepted packet then leads to a full
            // RegisterHost.
            SendHostUpdate();
            return;
        }
        ErrorString("Connection with master server lost");
        SendToScripts(kOnDisconnectedFromMasterServer, ID_CONNECTION_LOST);
        m_QueryPending = false;
        return;
    case ID_CONNECTION_BANNED:
        ErrorString("Temporarily banned from the master server");
        SendToScripts(kOnFailedToConnectToMasterServer, ID_CONNECTION_BANNED);
        return;
    case ID_DATABASE_QUERY_REPLY:
        InfoLog("Incoming host list query response from master server.");
        ReadHostList(stream);
        SendToScripts(kOnMasterServerEvent, 4);
        return;
    case ID_DATABASE_UNKNOWN_TABLE: ErrorString("Unkown game type"); return;
    case ID_DATABASE_INCORRECT_PASSWORD: ErrorString("Incorrect master server password"); return;
    case 200:
    {
        uint32_t rowID = 0;
        // An id cut short leaves the switch and is logged as an unknown message.
        if (!stream.Read(rowID))
            break;
        InfoLog("Received identifier %u from master server", rowID);
        SendToScripts(kOnMasterServerEvent, 3);
        // From now on SendHostUpdate changes this row instead of asking for a new one.
        m_RowID = static_cast<int32_t>(rowID);
        return;
    }
    case 201: HandleRedirect(stream); return;
    case 202: HandleText(stream); return;
    default: break;
    }
    NetworkErrorLog("Unknown message from master server (%s) %d", sender.c_str(), packet.data[0]);
}

// Replaces the whole list. Data that can't be read leaves it empty, while a single bad row is
// skipped and the others are kept.
void MasterServerInterface::ReadHostList(BitStream& stream)
{
    RakNet::DatabaseTable table;
    m_HostList.clear();
    if (!table.Read(stream))
    {
        ErrorString("Received malformed data in the host list from the master server\n");
        return;
    }
    for (const RakNet::DatabaseRow& row : table.rows)
    {
        const auto& cells = row.cells;
        const auto column = [&](size_t index) -> const DatabaseCell& { return cells[index]; };
        // The size test must come first, since the lookups after it are unchecked. A row also
        // needs a game name (5), addresses (9), a nonzero port (10) and a GUID (12).
        if (cells.size() <= kReplyGuidColumn || column(5).bytes.empty() || column(9).bytes.empty() ||
            column(10).numeric == 0.0 || column(kReplyGuidColumn).bytes.empty())
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = column(kReplyFirstHostColumn).NumericAsInt();
        // Not part of the row: it is the type stored locally at the time the reply is read.
        host.gameType = m_GameType;
        host.gameName = CellText(column(5));
        host.connectedPlayers = column(6).NumericAsInt();
        host.playerLimit = column(7).NumericAsInt();
        const std::vector<uint8_t>& addresses = column(9).bytes;
        // Only whole slots can be split. With any other size the host is still listed, but without
        // addresses.
        if (addresses.size() % kAddressSize != 0)
            ErrorString(FormatString("Malformed data inside IP information packet. Size was %f",
                                     static_cast<double>(addresses.size()))
                            .c_str());
        else
            for (size_t offset = 0; offset < addresses.size() && addresses[offset] != 0; offset += kAddressSize)
            {
                const char* text = reinterpret_cast<const char*>(&addresses[offset]);
                // The length is limited to the slot, so a text that fills it without a closing
                // zero doesn't run into the next one.
                host.ip.emplace_back(EngineString(text, strnlen(text, kAddressSize)));
            }
        host.port = column(10).NumericAsInt();
        host.passwordProtected = column(8).numeric != 0.0;
        host.comment = CellText(column(11));
        host.guid = CellText(column(kReplyGuidColumn));
        m_HostList.push_back(std::move(host));
    }
}

// Moves to another master server and facilitator. Both addresses are read before anything changes,
// so a malformed message leaves the current setup in place.
void MasterServerInterface::HandleRedirect(BitStream& stream)
{
    SystemAddress masterServer, facilitator;
    if (!stream.Read(masterServer) || !stream.Read(facilitator))
    {
        NetworkErrorLog("Malformed redirect from the master server");
        return;
    }
    NetworkManager* manager = Manager();
    if (manager)
    {
        manager->SetFacilitatorAddress(facilitator);
        manager->m_OldMasterServerAddress = m_MasterServerAddress;
    }
    // Kept because the member is overwritten next, while the old connection can only be closed by
    // its address.
    const SystemAddress previous = m_MasterServerAddress;
    m_MasterServerAddress = masterServer;
    m_RegistrationPending = m_Registered = false;
    const std::string masterText = RakNet::SystemAddressToString(masterServer, true);
    const std::string facilitatorText = RakNet::SystemAddressToString(facilitator, true);
    if (manager && manager->GetPeerType() == NetworkManager::kServer)
    {
        manager->GetPeer().CloseConnection(previous, true, 0, RakNet::LOW_PRIORITY);
        InfoLog("Redirecting master server host updates to %s", masterText.c_str());
        InfoLog("Changing facilitator location to %s", facilitatorText.c_str());
        // Not connected to the new address yet, so this starts the connection, and the record
        // follows when it is accepted.
        SendHostUpdate();
        return;
    }
    InfoLog("Redirecting master server host list queries to %s", masterText.c_str());
    InfoLog("Changing facilitator location to %s", facilitatorText.c_str());
    // Stopping the peer drops the old connection, so the query below starts it afresh and connects
    // to the new address.
    ShutdownQueryPeer(200);
    // A copy, since QueryHostList assigns to m_GameType while its argument is in use.
    const EngineString type = m_GameType;
    QueryHostList(type.c_str());
}

// The content is a signed 32-bit length followed by that many bytes. A missing, zero or negative
// length is ignored without a log entry.
void MasterServerInterface::HandleText(BitStream& stream)
{
    int32_t length = 0;
    if (!stream.Read(length) || length <= 0)
        return;
    // A length from the wire: never read past the packet.
    if (static_cast<size_t>(length) > stream.GetNumberOfUnreadBits() / 8)
    {
        // For example, a length of 20 with 12 bytes left ends here, before any memory is reserved
        // for the text.
        NetworkErrorLog("Malformed message from master server: a text of %d bytes in %d", length,
                        static_cast<int>(stream.GetNumberOfUnreadBits() / 8));
        return;
    }
    std::string text(static_cast<size_t>(length), '\0');
    stream.ReadBytes(text.data(), text.size());
    // The text is passed as an argument, not as the format, so percent signs in it stay as they
    // are; it ends at its first zero byte.
    LogString(FormatString("Message from master server: %s", text.c_str()).c_str());
}
