#include "Platform/RakNet/RakPeerInterface.h"

#include "Platform/RakNet/RakPeerInterfaceImpl.h"
#include "Platform/RakNet/StringCompressor.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace RakNet
{
namespace
{
std::once_flag g_EnetInitialized;

bool Resolve(const char* host, uint16_t port, ENetAddress& address)
{
    if (host == nullptr || host[0] == 0)
        return false;
    address.port = port;
    if (enet_address_set_host_ip(&address, host) == 0)
        return true;
    return enet_address_set_host(&address, host) == 0;
}

std::string RPCError(const char* what, const std::string& name) { return "RPC '" + name + "' " + what; }

bool ValidSendParameters(PacketPriority priority, PacketReliability reliability, char orderingChannel)
{
    return priority >= IMMEDIATE_PRIORITY && priority < NUMBER_OF_PRIORITIES && reliability >= UNRELIABLE &&
           reliability < NUMBER_OF_RELIABILITIES && orderingChannel >= 0 &&
           static_cast<uint8_t>(orderingChannel) < NUMBER_OF_ORDERED_STREAMS;
}
} // namespace

std::string RakNetGUID::ToString() const { return std::to_string(g); }

std::string SystemAddressToString(SystemAddress address, bool writePort)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr binary{};
    binary.s_addr = address.binaryAddress;
    inet_ntop(AF_INET, &binary, text, sizeof(text));
    return writePort ? std::string(text) + ":" + std::to_string(address.port) : std::string(text);
}

bool SystemAddressFromString(const char* text, uint16_t port, SystemAddress& address)
{
    in_addr binary{};
    if (text == nullptr || inet_pton(AF_INET, text, &binary) != 1)
        return false;
    address = SystemAddress{binary.s_addr, port};
    return true;
}

RakPeerInterface* RakPeerInterface::GetInstance() { return new RakPeerInterface; }

void RakPeerInterface::DestroyInstance(RakPeerInterface* peer) { delete peer; }

RakPeerInterface::RakPeerInterface() : m_Impl(std::make_unique<Impl>())
{
    std::call_once(g_EnetInitialized, [] { enet_initialize(); });
}

RakPeerInterface::~RakPeerInterface()
{
    Shutdown(0);
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    for (Packet* packet : m_Impl->m_Incoming)
    {
        delete[] packet->data;
        delete packet;
    }
}

bool RakPeerInterface::Startup(uint16_t maxConnections, uint16_t port, const char* hostAddress)
{
    Impl& impl = *m_Impl;
    std::lock_guard<std::mutex> lock(impl.m_Lock);
    if (impl.m_Active || maxConnections == 0)
        return false;
    ENetAddress address{};
    if (!Resolve(hostAddress, port, address))
        return false;
    impl.m_Host = enet_host_create(&address, maxConnections + kRefusalSlots, kChannelCount, 0, 0);
    if (impl.m_Host == nullptr)
        return false;
    impl.m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl.m_WakeFd < 0)
    {
        enet_host_destroy(impl.m_Host);
        impl.m_Host = nullptr;
        return false;
    }
    // ENet seeds its connection ids from the host's address and the second; a host made again
    // at a freed one's address would repeat them, and the remote side would take the new attempt
    // for the old connection.
    impl.m_Host->randomSeed = std::random_device()();
    impl.m_Host->intercept = &Impl::InterceptCallback;
    impl.m_Bound = FromEnet(impl.m_Host->address);
    impl.m_MaxConnections = maxConnections;
    impl.m_Active = true;
    impl.m_ShuttingDown = false;
    impl.m_NextOccasionalPing = GetTime() + kOccasionalPingInterval;
    impl.m_Thread = std::thread([&impl] { impl.ServiceLoop(); });
    return true;
}

bool RakPeerInterface::IsActive() const
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    return m_Impl->m_Active;
}

void RakPeerInterface::Shutdown(uint32_t blockDuration, uint8_t, PacketPriority)
{
    Impl& impl = *m_Impl;
    {
        std::lock_guard<std::mutex> lock(impl.m_Lock);
        if (!impl.m_Active)
            return;
        impl.m_Active = false;
        Impl::Command command;
        command.kind = Impl::Command::Kind::kShutdown;
        command.value = blockDuration;
        impl.Post(std::move(command));
    }
    impl.m_Thread.join();
    std::lock_guard<std::mutex> lock(impl.m_Lock);
    for (Impl::Command& command : impl.m_Commands)
        if (command.packet && command.packet->referenceCount == 0)
            enet_packet_destroy(command.packet);
    impl.m_Commands.clear();
    impl.m_Connections.clear();
    enet_host_destroy(impl.m_Host);
    impl.m_Host = nullptr;
    close(impl.m_WakeFd);
    impl.m_WakeFd = -1;
    impl.m_Bound = UNASSIGNED_SYSTEM_ADDRESS;
    for (Packet* packet : impl.m_Incoming)
    {
        delete[] packet->data;
        delete packet;
    }
    impl.m_Incoming.clear();
}

void RakPeerInterface::SetMaximumIncomingConnections(uint16_t count)
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    m_Impl->m_MaxIncoming = count;
}

uint16_t RakPeerInterface::GetMaximumIncomingConnections() const
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    return m_Impl->m_MaxIncoming;
}

uint16_t RakPeerInterface::NumberOfConnections() const
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    return static_cast<uint16_t>(m_Impl->CountConnected(false));
}

bool RakPeerInterface::SetIncomingPassword(const char* data, int length)
{
    if (length < 0 || static_cast<size_t>(length) > HandshakeFrame::kMaxPasswordLength || (length > 0 && !data))
        return false;
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    m_Impl->m_Password.assign(data ? data : "", static_cast<size_t>(length));
    return true;
}

void RakPeerInterface::GetIncomingPassword(char* data, int* length) const
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    const size_t size = std::min(m_Impl->m_Password.size(), static_cast<size_t>(std::max(*length, 0)));
    std::memcpy(data, m_Impl->m_Password.data(), size);
    *length = static_cast<int>(m_Impl->m_Password.size());
}

void RakPeerInterface::InitializeSecurity(const PublicKey& key)
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    m_Impl->m_Secure = true;
    m_Impl->m_SecurityKey = key.bytes;
}

void RakPeerInterface::DisableSecurity()
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    m_Impl->m_Secure = false;
    m_Impl->m_SecurityKey.clear();
}

void RakPeerInterface::AddToBanList(const char* ip)
{
    SystemAddress address;
    if (!SystemAddressFromString(ip, 0, address))
        return;
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    if (std::find(m_Impl->m_Bans.begin(), m_Impl->m_Bans.end(), address.binaryAddress) == m_Impl->m_Bans.end())
        m_Impl->m_Bans.push_back(address.binaryAddress);
}

void RakPeerInterface::RemoveFromBanList(const char* ip)
{
    SystemAddress address;
    if (!SystemAddressFromString(ip, 0, address))
        return;
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    std::erase(m_Impl->m_Bans, address.binaryAddress);
}

void RakPeerInterface::ClearBanList()
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    m_Impl->m_Bans.clear();
}

bool RakPeerInterface::IsBanned(const char* ip) const
{
    SystemAddress address;
    if (!SystemAddressFromString(ip, 0, address))
        return false;
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    return std::find(m_Impl->m_Bans.begin(), m_Impl->m_Bans.end(), address.binaryAddress) != m_Impl->m_Bans.end();
}

bool RakPeerInterface::Connect(const char* host, uint16_t port, const char* passwordData, int passwordDataLength,
                               const PublicKey* serverKey, unsigned, unsigned sendConnectionAttemptCount,
                               unsigned timeBetweenSendConnectionAttemptsMS, uint32_t timeoutTime)
{
    if (passwordDataLength < 0 || static_cast<size_t>(passwordDataLength) > HandshakeFrame::kMaxPasswordLength ||
        (passwordDataLength > 0 && !passwordData) || port == 0 ||
        (serverKey && serverKey->bytes.size() > HandshakeFrame::kMaxPublicKeyLength))
        return false;
    ENetAddress address{};
    if (!Resolve(host, port, address))
        return false;
    Impl& impl = *m_Impl;
    std::lock_guard<std::mutex> lock(impl.m_Lock);
    const SystemAddress target = FromEnet(address);
    if (!impl.m_Active || impl.FindConnection(target) || target == impl.m_Bound)
        return false;
    auto connection = std::make_shared<Impl::Connection>();
    connection->address = target;
    connection->password.assign(passwordData ? passwordData : "", static_cast<size_t>(passwordDataLength));
    if (serverKey)
        connection->serverKey = serverKey->bytes;
    connection->timeout = timeoutTime;
    const uint32_t attemptTime =
        std::max(1u, sendConnectionAttemptCount) * std::max(1u, timeBetweenSendConnectionAttemptsMS);
    connection->deadline = GetTime() + attemptTime;
    impl.m_Connections.push_back(connection);
    Impl::Command command;
    command.kind = Impl::Command::Kind::kConnect;
    command.connection = connection;
    command.value = attemptTime;
    impl.Post(std::move(command));
    return true;
}

void RakPeerInterface::CloseConnection(SystemAddress target, bool sendDisconnectionNotification, uint8_t,
                                       PacketPriority)
{
    Impl& impl = *m_Impl;
    std::lock_guard<std::mutex> lock(impl.m_Lock);
    Impl::ConnectionPtr connection = impl.FindConnection(target);
    if (!impl.m_Active || connection == nullptr)
        return;
    std::erase(impl.m_Connections, connection);
    Impl::Command command;
    command.kind = Impl::Command::Kind::kClose;
    command.connection = std::move(connection);
    command.broadcast = sendDisconnectionNotification;
    impl.Post(std::move(command));
}

void RakPeerInterface::SetTimeoutTime(uint32_t milliseconds, SystemAddress target)
{
    Impl& impl = *m_Impl;
    std::lock_guard<std::mutex> lock(impl.m_Lock);
    if (target == UNASSIGNED_SYSTEM_ADDRESS)
        impl.m_DefaultTimeout = milliseconds ? milliseconds : kDefaultTimeout;
    if (!impl.m_Active)
        return;
    Impl::Command command;
    command.kind = Impl::Command::Kind::kTimeout;
    command.target = target;
    command.value = milliseconds;
    impl.Post(std::move(command));
}

bool RakPeerInterface::Send(const char* data, int length, PacketPriority priority, PacketReliability reliability,
                            char orderingChannel, SystemAddress target, bool broadcast)
{
    if (data == nullptr || length <= 0 || !ValidSendParameters(priority, reliability, orderingChannel))
        return false;
    Impl& impl = *m_Impl;
    std::lock_guard<std::mutex> lock(impl.m_Lock);
    if (!impl.m_Active || (!broadcast && impl.FindConnected(target) == nullptr))
        return false;
    const auto stream = static_cast<uint8_t>(orderingChannel);
    Impl::Command command;
    command.kind = Impl::Command::Kind::kSend;
    command.target = target;
    command.broadcast = broadcast;
    enet_uint32 flags = 0;
    switch (reliability)
    {
    case UNRELIABLE:
        flags = ENET_PACKET_FLAG_UNSEQUENCED;
        command.channel = kUnorderedChannel;
        break;
    case UNRELIABLE_SEQUENCED: command.channel = kSequencedStreamBase + stream; break;
    case RELIABLE:
        flags = ENET_PACKET_FLAG_RELIABLE;
        command.channel = kUnorderedChannel;
        break;
    case RELIABLE_ORDERED:
    case RELIABLE_SEQUENCED:
        // In-order delivery never hands out an older message after a newer one.
        flags = ENET_PACKET_FLAG_RELIABLE;
        command.channel = kReliableStreamBase + stream;
        break;
    case NUMBER_OF_RELIABILITIES: return false;
    }
    command.packet = enet_packet_create(data, static_cast<size_t>(length), flags);
    if (command.packet == nullptr)
        return false;
    impl.Post(std::move(command));
    return true;
}

bool RakPeerInterface::Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
                            char orderingChannel, SystemAddress target, bool broadcast)
{
    if (stream == nullptr || stream->GetNumberOfBytesUsed() > 0x7FFFFFFF)
        return false;
    return Send(reinterpret_cast<const char*>(stream->GetData()), static_cast<int>(stream->GetNumberOfBytesUsed()),
                priority, reliability, orderingChannel, target, broadcast);
}

Packet* RakPeerInterface::Receive()
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    if (m_Impl->m_Incoming.empty())
        return nullptr;
    Packet* packet = m_Impl->m_Incoming.front();
    m_Impl->m_Incoming.pop_front();
    return packet;
}

bool RakPeerInterface::WaitForPacket(uint32_t milliseconds) const
{
    std::unique_lock<std::mutex> lock(m_Impl->m_Lock);
    return m_Impl->m_PacketArrived.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                            [this] { return !m_Impl->m_Incoming.empty(); });
}

void RakPeerInterface::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

void RakPeerInterface::RegisterAsRemoteProcedureCall(const char* uniqueID, RPCFunction function)
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    m_Impl->m_RPCs[uniqueID] = std::move(function);
}

void RakPeerInterface::UnregisterAsRemoteProcedureCall(const char* uniqueID)
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    m_Impl->m_RPCs.erase(uniqueID);
}

bool RakPeerInterface::RPC(const char* uniqueID, const BitStream* parameters, PacketPriority priority,
                           PacketReliability reliability, char orderingChannel, SystemAddress target, bool broadcast,
                           const Time* includedTimestamp, const SystemAddress* relayDestination)
{
    if (uniqueID == nullptr)
        return false;
    BitStream message;
    if (relayDestination)
    {
        message.Write(static_cast<uint8_t>(ID_RELAY_TO_ADDRESS));
        message.Write(*relayDestination);
    }
    if (includedTimestamp)
    {
        message.Write(static_cast<uint8_t>(ID_TIMESTAMP));
        message.Write(static_cast<uint64_t>(*includedTimestamp));
    }
    message.Write(static_cast<uint8_t>(ID_RPC));
    if (!StringCompressor::Instance().EncodeString(uniqueID, kMaxRPCNameLength, message))
        return false;
    const size_t bits = parameters ? parameters->GetNumberOfUnreadBits() : 0;
    if (bits > 0xFFFFFFFFu)
        return false;
    message.Write(static_cast<uint32_t>(bits));
    if (parameters)
        message.Write(*parameters);
    return Send(&message, priority, reliability, orderingChannel, target, broadcast);
}

std::string RakPeerInterface::HandleRPCPacket(const uint8_t* data, size_t length, SystemAddress sender)
{
    BitStream stream(data, length);
    uint8_t id = 0;
    Time timestamp = 0;
    if (!stream.Read(id) || (id == ID_TIMESTAMP && (!stream.Read(timestamp) || !stream.Read(id))))
        return "RPC packet cut short";
    if (id != ID_RPC)
        return "Message " + std::to_string(id) + " is not an RPC";
    std::string name;
    uint32_t bits = 0;
    if (!StringCompressor::Instance().DecodeString(name, kMaxRPCNameLength, stream) || !stream.Read(bits))
        return "RPC packet cut short";
    if (bits > stream.GetNumberOfUnreadBits())
        return RPCError(("declares " + std::to_string(bits) + " bits beyond the packet").c_str(), name);
    std::vector<uint8_t> input((bits + 7) / 8, 0);
    const uint32_t wholeBytes = bits / 8;
    stream.ReadBytes(input.data(), wholeBytes);
    if (const uint32_t rest = bits % 8)
    {
        uint64_t last = 0;
        stream.ReadBits(last, rest);
        input[wholeBytes] = static_cast<uint8_t>(last << (8 - rest));
    }
    RPCFunction function;
    {
        std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
        const auto found = m_Impl->m_RPCs.find(name);
        if (found == m_Impl->m_RPCs.end())
            return RPCError("is not registered", name);
        function = found->second;
    }
    RPCParameters parameters;
    parameters.input = input.data();
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = name.c_str();
    parameters.recipient = this;
    function(&parameters);
    return {};
}

void RakPeerInterface::SetOccasionalPing(bool doPing)
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    m_Impl->m_OccasionalPing = doPing;
}

void RakPeerInterface::Ping(SystemAddress target)
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    if (!m_Impl->m_Active)
        return;
    Impl::Command command;
    command.kind = Impl::Command::Kind::kPing;
    command.target = target;
    m_Impl->Post(std::move(command));
}

bool RakPeerInterface::Ping(const char* host, uint16_t remotePort, bool onlyReplyOnAcceptingConnections)
{
    ENetAddress address{};
    if (!Resolve(host, remotePort, address))
        return false;
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    if (!m_Impl->m_Active)
        return false;
    Impl::Command command;
    command.kind = Impl::Command::Kind::kUnconnectedPing;
    command.target = FromEnet(address);
    command.broadcast = onlyReplyOnAcceptingConnections;
    m_Impl->Post(std::move(command));
    return true;
}

int RakPeerInterface::GetLastPing(SystemAddress target) const
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    const Impl::ConnectionPtr connection = m_Impl->FindConnected(target);
    return connection ? connection->lastPing : -1;
}

int RakPeerInterface::GetAveragePing(SystemAddress target) const
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    const Impl::ConnectionPtr connection = m_Impl->FindConnected(target);
    if (!connection || connection->pingCount == 0)
        return -1;
    return static_cast<int>(connection->pingSum / connection->pingCount);
}

RakNetGUID RakPeerInterface::GetMyGUID() const { return m_Impl->m_Guid; }

RakNetGUID RakPeerInterface::GetGuidFromSystemAddress(SystemAddress address) const
{
    if (address == UNASSIGNED_SYSTEM_ADDRESS)
        return m_Impl->m_Guid;
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    const Impl::ConnectionPtr connection = m_Impl->FindConnected(address);
    return connection ? connection->guid : UNASSIGNED_RAKNET_GUID;
}

SystemAddress RakPeerInterface::GetInternalID() const
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    return m_Impl->m_Bound;
}

SystemAddress RakPeerInterface::GetExternalID(SystemAddress target) const
{
    std::lock_guard<std::mutex> lock(m_Impl->m_Lock);
    const Impl::ConnectionPtr connection = m_Impl->FindConnected(target);
    if (!connection)
        return UNASSIGNED_SYSTEM_ADDRESS;
    return connection->incoming ? m_Impl->m_Bound : connection->externalAddress;
}
} // namespace RakNet
