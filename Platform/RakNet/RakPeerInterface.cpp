#include "Platform/RakNet/RakPeerInterface.h"

#include "Platform/RakNet/HandshakeFrame.h"
#include "Platform/RakNet/StringCompressor.h"

#include <enet/enet.h>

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
// ENet channels: the ordered streams of the reliable kinds, those of unreliable sequenced
// messages, one stream for reliable unordered and unreliable messages, and our handshake.
constexpr uint8_t kReliableStreamBase = 0;
constexpr uint8_t kSequencedStreamBase = NUMBER_OF_ORDERED_STREAMS;
constexpr uint8_t kUnorderedChannel = 2 * NUMBER_OF_ORDERED_STREAMS;
constexpr uint8_t kControlChannel = kUnorderedChannel + 1;
constexpr size_t kChannelCount = kControlChannel + 1;

// The data of ENet's disconnect command: a notified close, or a refusal after its frame.
constexpr uint32_t kNotifiedClose = 0x564E0001u;
constexpr uint32_t kRefusedClose = 0x564E0002u;

constexpr uint32_t kDefaultTimeout = 10000;
constexpr uint32_t kHelloTimeout = 10000;
constexpr uint32_t kOccasionalPingInterval = 5000;
// ENet resends and notices losses only while serviced.
constexpr int kServiceInterval = 10;
// Slots beyond the connection limit, so that a full server can still answer with its refusal.
constexpr size_t kRefusalSlots = 8;
constexpr uint32_t kMaxRPCNameLength = 256;

// Unconnected pings travel outside ENet's protocol, told apart by this mark after the id byte.
constexpr uint8_t kUnconnectedPing = 1;
constexpr std::array<uint8_t, 16> kOfflineMark = {0x00, 0xFF, 0x56, 0x4F, 0x52, 0x55, 0x4E, 0xFE,
                                                  0x00, 0xFD, 0x6F, 0x66, 0x66, 0x6C, 0x6E, 0xFC};
constexpr size_t kPingDatagramSize = 1 + kOfflineMark.size() + 8 + 1;
constexpr size_t kPongDatagramSize = 1 + kOfflineMark.size() + 8;

std::once_flag g_EnetInitialized;

SystemAddress FromEnet(const ENetAddress& address) { return SystemAddress{address.host, address.port}; }

ENetAddress ToEnet(const SystemAddress& address)
{
    ENetAddress result{};
    result.host = address.binaryAddress;
    result.port = address.port;
    return result;
}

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

void WriteBigEndian64(uint8_t* out, uint64_t value)
{
    for (int i = 7; i >= 0; --i, value >>= 8)
        out[i] = static_cast<uint8_t>(value);
}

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

struct RakPeerInterface::Impl
{
    struct Connection
    {
        enum class State
        {
            // Outgoing: the transport is connecting, then our hello waits for its answer.
            kConnecting,
            kAwaitingAnswer,
            // Incoming: connected transport, no hello yet.
            kAwaitingHello,
            kConnected,
            // Refused either way; the transport closes without a further notice.
            kRefused,
        };

        ENetPeer* peer = nullptr;
        SystemAddress address;
        RakNetGUID guid;
        SystemAddress externalAddress;
        State state = State::kConnecting;
        bool incoming = false;
        Time deadline = 0;
        std::string password;
        std::vector<uint8_t> serverKey;
        uint32_t timeout = 0;
        int lastPing = -1;
        int64_t pingSum = 0;
        int64_t pingCount = 0;
    };
    using ConnectionPtr = std::shared_ptr<Connection>;

    struct Command
    {
        enum class Kind
        {
            kConnect,
            kSend,
            kClose,
            kPing,
            kUnconnectedPing,
            kTimeout,
            kShutdown,
        };
        Kind kind = Kind::kSend;
        ConnectionPtr connection;
        ENetPacket* packet = nullptr;
        SystemAddress target;
        bool broadcast = false;
        uint8_t channel = 0;
        uint32_t value = 0;
    };

    Impl()
    {
        std::random_device device;
        m_Guid.g = (static_cast<uint64_t>(device()) << 32) | device();
        m_Guid.systemIndex = 0;
    }

    // Caller side, under m_Lock.
    void Post(Command command)
    {
        const bool wasEmpty = m_Commands.empty();
        m_Commands.push_back(std::move(command));
        if (wasEmpty)
        {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(m_WakeFd, &one, sizeof(one));
        }
    }

    ConnectionPtr FindConnection(SystemAddress address) const
    {
        for (const ConnectionPtr& connection : m_Connections)
            if (connection->address == address)
                return connection;
        return nullptr;
    }

    ConnectionPtr FindConnected(SystemAddress address) const
    {
        ConnectionPtr connection = FindConnection(address);
        return connection && connection->state == Connection::State::kConnected ? connection : nullptr;
    }

    size_t CountConnected(bool incomingOnly) const
    {
        return static_cast<size_t>(std::count_if(m_Connections.begin(), m_Connections.end(),
                                                 [incomingOnly](const ConnectionPtr& c) {
                                                     return c->state == Connection::State::kConnected &&
                                                            (!incomingOnly || c->incoming);
                                                 }));
    }

    bool HasRoomForIncoming() const
    {
        return CountConnected(true) < m_MaxIncoming && CountConnected(false) < m_MaxConnections;
    }

    void RemoveConnection(const ConnectionPtr& connection)
    {
        if (connection->peer)
            connection->peer->data = nullptr;
        std::erase(m_Connections, connection);
    }

    void Deliver(const uint8_t* data, size_t size, SystemAddress from, RakNetGUID guid)
    {
        auto* packet = new Packet;
        packet->systemAddress = from;
        packet->guid = guid;
        packet->length = static_cast<uint32_t>(size);
        packet->bitSize = static_cast<uint32_t>(size * 8);
        packet->data = new uint8_t[size];
        std::memcpy(packet->data, data, size);
        // A waiter woken by the first packet takes the rest without waiting.
        const bool wasEmpty = m_Incoming.empty();
        m_Incoming.push_back(packet);
        if (wasEmpty)
            m_PacketArrived.notify_all();
    }

    void DeliverId(uint8_t id, const Connection& connection) { Deliver(&id, 1, connection.address, connection.guid); }

    // Network thread, under m_Lock from here on.
    void SendFrame(ENetPeer* peer, const HandshakeFrame& frame)
    {
        const std::vector<uint8_t> bytes = frame.Encode();
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peer, kControlChannel, packet) != 0)
            enet_packet_destroy(packet);
    }

    void ApplyTimeout(Connection& connection)
    {
        const uint32_t timeout = connection.timeout ? connection.timeout : m_DefaultTimeout;
        enet_peer_timeout(connection.peer, 0, timeout, timeout);
    }

    void RunCommand(Command& command)
    {
        switch (command.kind)
        {
        case Command::Kind::kConnect:
        {
            Connection& connection = *command.connection;
            if (FindConnection(connection.address) != command.connection)
                break; // closed before it started
            const ENetAddress address = ToEnet(connection.address);
            connection.peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
            if (connection.peer == nullptr)
            {
                DeliverId(ID_CONNECTION_ATTEMPT_FAILED, connection);
                RemoveConnection(command.connection);
                break;
            }
            connection.peer->data = &connection;
            // Our deadline ends the attempt; ENet must not give up before it.
            enet_peer_timeout(connection.peer, 0, command.value + 1000, command.value + 1000);
            break;
        }
        case Command::Kind::kSend:
            if (command.broadcast)
            {
                for (const ConnectionPtr& connection : m_Connections)
                    if (connection->state == Connection::State::kConnected && !(connection->address == command.target))
                        enet_peer_send(connection->peer, command.channel, command.packet);
            }
            else if (ConnectionPtr connection = FindConnected(command.target))
                enet_peer_send(connection->peer, command.channel, command.packet);
            if (command.packet->referenceCount == 0)
                enet_packet_destroy(command.packet);
            break;
        case Command::Kind::kClose:
            if (ENetPeer* peer = command.connection->peer)
            {
                peer->data = nullptr;
                if (command.broadcast && command.connection->state == Connection::State::kConnected)
                    enet_peer_disconnect_later(peer, kNotifiedClose);
                else
                    enet_peer_reset(peer);
            }
            break;
        case Command::Kind::kPing:
            if (ConnectionPtr connection = FindConnected(command.target))
                SendPing(*connection, GetTime());
            break;
        case Command::Kind::kUnconnectedPing:
        {
            std::array<uint8_t, kPingDatagramSize> datagram{};
            datagram[0] = kUnconnectedPing;
            std::memcpy(&datagram[1], kOfflineMark.data(), kOfflineMark.size());
            WriteBigEndian64(&datagram[1 + kOfflineMark.size()], GetTime());
            datagram[kPingDatagramSize - 1] = command.broadcast ? 1 : 0;
            SendDatagram(ToEnet(command.target), datagram.data(), datagram.size());
            break;
        }
        case Command::Kind::kTimeout:
            for (const ConnectionPtr& connection : m_Connections)
                if ((command.target == UNASSIGNED_SYSTEM_ADDRESS || connection->address == command.target) &&
                    connection->state == Connection::State::kConnected)
                {
                    connection->timeout = command.value;
                    ApplyTimeout(*connection);
                }
            break;
        case Command::Kind::kShutdown:
            m_ShuttingDown = true;
            m_ShutdownDeadline = GetTime() + command.value;
            // What was sent before the shutdown goes out before the connections are dropped.
            enet_host_flush(m_Host);
            for (const ConnectionPtr& connection : m_Connections)
            {
                if (connection->peer == nullptr)
                    continue;
                connection->peer->data = nullptr;
                if (command.value > 0 && connection->state == Connection::State::kConnected)
                    enet_peer_disconnect_later(connection->peer, kNotifiedClose);
                else
                    enet_peer_reset(connection->peer);
            }
            m_Connections.clear();
            break;
        }
    }

    void SendDatagram(const ENetAddress& address, const uint8_t* data, size_t size)
    {
        ENetBuffer buffer{};
        buffer.data = const_cast<uint8_t*>(data);
        buffer.dataLength = size;
        enet_socket_send(m_Host->socket, &address, &buffer, 1);
    }

    void SendPing(Connection& connection, Time now)
    {
        HandshakeFrame ping;
        ping.type = HandshakeFrame::kPing;
        ping.guid = m_Guid.g;
        ping.time = now;
        SendFrame(connection.peer, ping);
    }

    // Unconnected pings and their pongs; everything else is ENet's.
    int Intercept(ENetHost* host)
    {
        const uint8_t* data = host->receivedData;
        const size_t size = host->receivedDataLength;
        const bool marked =
            size > kOfflineMark.size() && std::memcmp(data + 1, kOfflineMark.data(), kOfflineMark.size()) == 0;
        if (!marked)
            return 0;
        if (size == kPingDatagramSize && data[0] == kUnconnectedPing)
        {
            const bool onlyWhenAccepting = data[kPingDatagramSize - 1] != 0;
            if (!onlyWhenAccepting || HasRoomForIncoming())
            {
                std::array<uint8_t, kPongDatagramSize> pong{};
                std::memcpy(pong.data(), data, kPongDatagramSize);
                pong[0] = ID_PONG;
                SendDatagram(host->receivedAddress, pong.data(), pong.size());
            }
            return 1;
        }
        if (size == kPongDatagramSize && data[0] == ID_PONG)
        {
            uint8_t packet[9];
            packet[0] = ID_PONG;
            std::memcpy(packet + 1, data + 1 + kOfflineMark.size(), 8);
            const SystemAddress from = FromEnet(host->receivedAddress);
            const ConnectionPtr connection = FindConnected(from);
            Deliver(packet, sizeof(packet), from, connection ? connection->guid : UNASSIGNED_RAKNET_GUID);
            return 1;
        }
        return 0;
    }

    static thread_local Impl* t_Servicing;

    static int ENET_CALLBACK InterceptCallback(ENetHost* host, ENetEvent*)
    {
        return t_Servicing ? t_Servicing->Intercept(host) : 0;
    }

    void Refuse(Connection& connection, uint8_t reason)
    {
        HandshakeFrame refusal;
        refusal.type = HandshakeFrame::kRefuse;
        refusal.guid = m_Guid.g;
        refusal.reason = reason;
        SendFrame(connection.peer, refusal);
        connection.state = Connection::State::kRefused;
        enet_peer_disconnect_later(connection.peer, kRefusedClose);
    }

    uint8_t CheckHello(const Connection& connection, const HandshakeFrame& hello) const
    {
        if (std::find(m_Bans.begin(), m_Bans.end(), connection.address.binaryAddress) != m_Bans.end())
            return ID_CONNECTION_BANNED;
        for (const ConnectionPtr& other : m_Connections)
            if (other.get() != &connection && other->address == connection.address &&
                other->state == Connection::State::kConnected)
                return ID_ALREADY_CONNECTED;
        if (!HasRoomForIncoming())
            return ID_NO_FREE_INCOMING_CONNECTIONS;
        if (hello.password != m_Password)
            return ID_INVALID_PASSWORD;
        if (!hello.publicKey.empty() && (!m_Secure || hello.publicKey != m_SecurityKey))
            return ID_RSA_PUBLIC_KEY_MISMATCH;
        return 0;
    }

    void HandleControl(const ConnectionPtr& connection, const ENetPacket& packet)
    {
        HandshakeFrame frame;
        switch (HandshakeFrame::Decode(packet.data, packet.dataLength, frame))
        {
        case HandshakeFrame::DecodeResult::kMalformed: return;
        case HandshakeFrame::DecodeResult::kModified: DeliverId(ID_MODIFIED_PACKET, *connection); return;
        case HandshakeFrame::DecodeResult::kOk: break;
        }
        using State = Connection::State;
        switch (frame.type)
        {
        case HandshakeFrame::kHello:
            if (connection->state != State::kAwaitingHello)
                return;
            connection->guid = RakNetGUID{frame.guid, 0};
            if (const uint8_t reason = CheckHello(*connection, frame))
            {
                Refuse(*connection, reason);
                return;
            }
            {
                HandshakeFrame accept;
                accept.type = HandshakeFrame::kAccept;
                accept.guid = m_Guid.g;
                accept.address = connection->address;
                SendFrame(connection->peer, accept);
            }
            connection->state = State::kConnected;
            ApplyTimeout(*connection);
            DeliverId(ID_NEW_INCOMING_CONNECTION, *connection);
            return;
        case HandshakeFrame::kAccept:
            if (connection->state != State::kAwaitingAnswer)
                return;
            connection->guid = RakNetGUID{frame.guid, 0};
            connection->externalAddress = frame.address;
            connection->state = State::kConnected;
            ApplyTimeout(*connection);
            DeliverId(ID_CONNECTION_REQUEST_ACCEPTED, *connection);
            return;
        case HandshakeFrame::kRefuse:
        {
            if (connection->state != State::kAwaitingAnswer)
                return;
            connection->guid = RakNetGUID{frame.guid, 0};
            const uint8_t known[] = {ID_ALREADY_CONNECTED, ID_NO_FREE_INCOMING_CONNECTIONS, ID_RSA_PUBLIC_KEY_MISMATCH,
                                     ID_CONNECTION_BANNED, ID_INVALID_PASSWORD};
            const bool isKnown = std::find(std::begin(known), std::end(known), frame.reason) != std::end(known);
            DeliverId(isKnown ? frame.reason : static_cast<uint8_t>(ID_CONNECTION_ATTEMPT_FAILED), *connection);
            connection->state = State::kRefused;
            enet_peer_disconnect_later(connection->peer, kRefusedClose);
            return;
        }
        case HandshakeFrame::kPing:
            if (connection->state == State::kConnected)
            {
                frame.type = HandshakeFrame::kPong;
                frame.guid = m_Guid.g;
                SendFrame(connection->peer, frame);
            }
            return;
        case HandshakeFrame::kPong:
        {
            const Time now = GetTime();
            if (connection->state != State::kConnected || frame.time > now)
                return;
            connection->lastPing = static_cast<int>(std::min<Time>(now - frame.time, 0x7FFFFFFF));
            connection->pingSum += connection->lastPing;
            ++connection->pingCount;
            return;
        }
        }
    }

    void HandleEvent(const ENetEvent& event)
    {
        auto* raw = static_cast<Connection*>(event.peer->data);
        ConnectionPtr connection;
        if (raw)
            for (const ConnectionPtr& candidate : m_Connections)
                if (candidate.get() == raw)
                    connection = candidate;
        using State = Connection::State;
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            if (connection == nullptr)
            {
                if (m_ShuttingDown)
                {
                    enet_peer_reset(event.peer);
                    return;
                }
                connection = std::make_shared<Connection>();
                connection->peer = event.peer;
                connection->address = FromEnet(event.peer->address);
                connection->incoming = true;
                connection->state = State::kAwaitingHello;
                connection->deadline = GetTime() + kHelloTimeout;
                event.peer->data = connection.get();
                m_Connections.push_back(connection);
                enet_peer_timeout(event.peer, 0, m_DefaultTimeout, m_DefaultTimeout);
            }
            else if (connection->state == State::kConnecting)
            {
                HandshakeFrame hello;
                hello.type = HandshakeFrame::kHello;
                hello.guid = m_Guid.g;
                hello.password = connection->password;
                hello.publicKey = connection->serverKey;
                SendFrame(event.peer, hello);
                connection->state = State::kAwaitingAnswer;
            }
            return;
        case ENET_EVENT_TYPE_RECEIVE:
            if (connection && event.channelID == kControlChannel)
                HandleControl(connection, *event.packet);
            else if (connection && connection->state == State::kConnected && event.packet->dataLength > 0)
                Deliver(event.packet->data, event.packet->dataLength, connection->address, connection->guid);
            enet_packet_destroy(event.packet);
            return;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (connection == nullptr)
                return;
            if (connection->state == State::kConnected)
                DeliverId(event.data == kNotifiedClose ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST,
                          *connection);
            else if (!connection->incoming && connection->state != State::kRefused)
                DeliverId(ID_CONNECTION_ATTEMPT_FAILED, *connection);
            RemoveConnection(connection);
            return;
        case ENET_EVENT_TYPE_NONE: return;
        }
    }

    void RunTimers(Time now)
    {
        using State = Connection::State;
        const std::vector<ConnectionPtr> connections = m_Connections;
        for (const ConnectionPtr& connection : connections)
        {
            const bool waiting = connection->state == State::kConnecting ||
                                 connection->state == State::kAwaitingAnswer ||
                                 connection->state == State::kAwaitingHello;
            if (!waiting || now < connection->deadline || connection->peer == nullptr)
                continue;
            enet_peer_reset(connection->peer);
            if (!connection->incoming)
                DeliverId(ID_CONNECTION_ATTEMPT_FAILED, *connection);
            RemoveConnection(connection);
        }
        if (m_OccasionalPing && now >= m_NextOccasionalPing)
        {
            for (const ConnectionPtr& connection : m_Connections)
                if (connection->state == State::kConnected)
                    SendPing(*connection, now);
            m_NextOccasionalPing = now + kOccasionalPingInterval;
        }
    }

    bool HasOpenTransport() const
    {
        for (size_t i = 0; i < m_Host->peerCount; ++i)
            if (m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
                return true;
        return false;
    }

    void ServiceLoop()
    {
        t_Servicing = this;
        for (;;)
        {
            pollfd fds[2] = {{m_Host->socket, POLLIN, 0}, {m_WakeFd, POLLIN, 0}};
            poll(fds, 2, kServiceInterval);
            if (fds[1].revents & POLLIN)
            {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t bytes = read(m_WakeFd, &count, sizeof(count));
            }
            std::lock_guard<std::mutex> lock(m_Lock);
            std::vector<Command> commands;
            commands.swap(m_Commands);
            for (Command& command : commands)
                RunCommand(command);
            ENetEvent event;
            while (enet_host_service(m_Host, &event, 0) > 0)
                HandleEvent(event);
            const Time now = GetTime();
            if (!m_ShuttingDown)
                RunTimers(now);
            enet_host_flush(m_Host);
            if (m_ShuttingDown && (!HasOpenTransport() || now >= m_ShutdownDeadline))
                break;
        }
        for (size_t i = 0; i < m_Host->peerCount; ++i)
            enet_peer_reset(&m_Host->peers[i]);
        t_Servicing = nullptr;
    }

    mutable std::mutex m_Lock;
    std::condition_variable m_PacketArrived;
    ENetHost* m_Host = nullptr;
    std::thread m_Thread;
    int m_WakeFd = -1;
    bool m_Active = false;
    bool m_ShuttingDown = false;
    Time m_ShutdownDeadline = 0;
    uint16_t m_MaxConnections = 0;
    uint16_t m_MaxIncoming = 0;
    std::string m_Password;
    bool m_Secure = false;
    std::vector<uint8_t> m_SecurityKey;
    std::vector<uint32_t> m_Bans;
    uint32_t m_DefaultTimeout = kDefaultTimeout;
    bool m_OccasionalPing = false;
    Time m_NextOccasionalPing = 0;
    RakNetGUID m_Guid;
    SystemAddress m_Bound;
    std::vector<ConnectionPtr> m_Connections;
    std::deque<Packet*> m_Incoming;
    std::vector<Command> m_Commands;
    std::map<std::string, RPCFunction, std::less<>> m_RPCs;
};

thread_local RakPeerInterface::Impl* RakPeerInterface::Impl::t_Servicing = nullptr;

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
