// The bodies of RakPeerInterface::Impl: posting commands and finding connections (either side,
// under the lock), and the service thread, which runs the posted commands on the ENet host,
// answers and checks the handshake, delivers what arrives and keeps the timers.
#include "Platform/RakNet/RakPeerInterfaceImpl.h"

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
// ENet's intercept callback gets no pointer of ours, so the service thread leaves its Impl here
// for the callback to find. Being per thread, it keeps several peers in one process apart.
thread_local RakPeerInterface::Impl* RakPeerInterface::Impl::t_Servicing = nullptr;

RakPeerInterface::Impl::Impl()
{
    // The device gives 32 bits a call, so two draws fill the 64-bit guid.
    std::random_device device;
    m_Guid.g = (static_cast<uint64_t>(device()) << 32) | device();
    m_Guid.systemIndex = 0;
}

// Queues a command for ServiceLoop and wakes it. Only the first command in an empty queue signals,
// because the loop swaps out the whole queue under the same lock. Should the write fail, the
// command waits at most for the next poll timeout, 10 ms.
void RakPeerInterface::Impl::Post(Command command)
{
    const bool wasEmpty = m_Commands.empty();
    m_Commands.push_back(std::move(command));
    if (wasEmpty)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_WakeFd, &one, sizeof(one));
    }
}

// Matches in any state, a handshake or a refusal included, and returns the oldest entry when two
// share an address. The returned pointer keeps the connection alive even if it is removed
// afterwards.
RakPeerInterface::Impl::ConnectionPtr RakPeerInterface::Impl::FindConnection(SystemAddress address) const
{
    for (const ConnectionPtr& connection : m_Connections)
        if (connection->address == address)
            return connection;
    return nullptr;
}

RakPeerInterface::Impl::ConnectionPtr RakPeerInterface::Impl::FindConnected(SystemAddress address) const
{
    ConnectionPtr connection = FindConnection(address);
    return connection && connection->state == Connection::State::kConnected ? connection : nullptr;
}

// Handshakes in progress hold no slot. HandleControl checks for room and sets kConnected in one
// call under the lock, so two hellos cannot both take the last slot.
size_t RakPeerInterface::Impl::CountConnected(bool incomingOnly) const
{
    return static_cast<size_t>(std::count_if(m_Connections.begin(), m_Connections.end(),
                                             [incomingOnly](const ConnectionPtr& c) {
                                                 return c->state == Connection::State::kConnected &&
                                                        (!incomingOnly || c->incoming);
                                             }));
}

bool RakPeerInterface::Impl::HasRoomForIncoming() const
{
    // Outgoing connections count against the total only. With both limits at 4, three incoming and
    // one outgoing leave no room: 3 < 4 holds, but 4 < 4 does not.
    return CountConnected(true) < m_MaxIncoming && CountConnected(false) < m_MaxConnections;
}

void RakPeerInterface::Impl::RemoveConnection(const ConnectionPtr& connection)
{
    // ENet reuses its peer slots, so the raw pointer must go before the connection does. The
    // argument must not be an element of m_Connections itself, since the erase shifts elements
    // while still comparing with it; HandleEvent and RunTimers pass their own copies.
    if (connection->peer)
        connection->peer->data = nullptr;
    std::erase(m_Connections, connection);
}

// Copies the bytes into a new packet, so the caller keeps its buffer. The packet and its data are
// two separate allocations, held by m_Incoming until the packet is taken.
void RakPeerInterface::Impl::Deliver(const uint8_t* data, size_t size, SystemAddress from, RakNetGUID guid)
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

// Queues a frame on the handshake channel; it leaves at the next service or flush. ENet owns the
// packet once the send succeeds. After a failed send it is still ours and has to be destroyed
// here.
void RakPeerInterface::Impl::SendFrame(ENetPeer* peer, const HandshakeFrame& frame)
{
    const std::vector<uint8_t> bytes = frame.Encode();
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, kControlChannel, packet) != 0)
        enet_packet_destroy(packet);
}

void RakPeerInterface::Impl::ApplyTimeout(Connection& connection)
{
    // 0 means the connection has no timeout of its own. With equal minimum and maximum, ENet drops
    // the peer once reliable data has gone unacknowledged that long, whatever its retry limit
    // says.
    const uint32_t timeout = connection.timeout ? connection.timeout : m_DefaultTimeout;
    enet_peer_timeout(connection.peer, 0, timeout, timeout);
}

void RakPeerInterface::Impl::RunCommand(Command& command)
{
    switch (command.kind)
    {
    case Command::Kind::kConnect:
    {
        Connection& connection = *command.connection;
        // Compares the pointer and not just the address: after a close, a newer attempt to the
        // same address may already stand in the list.
        if (FindConnection(connection.address) != command.connection)
            break; // closed before it started
        const ENetAddress address = ToEnet(connection.address);
        // Returns null when no peer slot is free. The attempt then ends with the same id as one
        // that timed out.
        connection.peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
        if (connection.peer == nullptr)
        {
            DeliverId(ID_CONNECTION_ATTEMPT_FAILED, connection);
            RemoveConnection(command.connection);
            break;
        }
        // HandleEvent finds the connection through this raw pointer. It owns nothing;
        // m_Connections keeps the object alive.
        connection.peer->data = &connection;
        // Our deadline ends the attempt; ENet must not give up before it.
        enet_peer_timeout(connection.peer, 0, command.value + 1000, command.value + 1000);
        break;
    }
    case Command::Kind::kSend:
        // In a broadcast the target is the one system left out. All recipients share a single ENet
        // packet.
        if (command.broadcast)
        {
            for (const ConnectionPtr& connection : m_Connections)
                if (connection->state == Connection::State::kConnected && !(connection->address == command.target))
                    enet_peer_send(connection->peer, command.channel, command.packet);
        }
        else if (ConnectionPtr connection = FindConnected(command.target))
            enet_peer_send(connection->peer, command.channel, command.packet);
        // Each queued send holds a reference. At zero nobody took the packet, because no target
        // was connected or the sends failed, so it is freed here; otherwise ENet frees it after
        // the last send.
        if (command.packet->referenceCount == 0)
            enet_packet_destroy(command.packet);
        break;
    case Command::Kind::kClose:
        // A connection whose attempt never started has no peer and nothing to close.
        if (ENetPeer* peer = command.connection->peer)
        {
            // Cleared first, so that the disconnect event ENet raises later finds no connection
            // and delivers nothing.
            peer->data = nullptr;
            // Here the broadcast flag asks for a notice. The later disconnect lets queued data go
            // out first; a reset sends nothing to wait for, and the other side learns of it by its
            // timeout.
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
        // 26 bytes: the id at 0, the mark at 1 to 16, the time at 17 to 24 and, at 25, the flag
        // asking for an answer only while there is room.
        std::array<uint8_t, kPingDatagramSize> datagram{};
        datagram[0] = kUnconnectedPing;
        std::memcpy(&datagram[1], kOfflineMark.data(), kOfflineMark.size());
        WriteBigEndian64(&datagram[1 + kOfflineMark.size()], GetTime());
        datagram[kPingDatagramSize - 1] = command.broadcast ? 1 : 0;
        SendDatagram(ToEnet(command.target), datagram.data(), datagram.size());
        break;
    }
    case Command::Kind::kTimeout:
        // The unassigned address selects every connected system. Others are passed over, as they
        // may have no peer yet and still run on their handshake's limits.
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
        // With a value of 0 each peer is reset below, so the loop can end in this same round.
        m_ShutdownDeadline = GetTime() + command.value;
        // What was sent before the shutdown goes out before the connections are dropped.
        enet_host_flush(m_Host);
        for (const ConnectionPtr& connection : m_Connections)
        {
            if (connection->peer == nullptr)
                continue;
            // The caller is leaving, so the closing events to come must not turn into packets.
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

// Writes straight to the host's socket, past ENet's protocol: nothing is resent and a failed send
// goes unnoticed. The cast is needed because ENetBuffer has no const form; sending only reads the
// bytes.
void RakPeerInterface::Impl::SendDatagram(const ENetAddress& address, const uint8_t* data, size_t size)
{
    ENetBuffer buffer{};
    buffer.data = const_cast<uint8_t*>(data);
    buffer.dataLength = size;
    enet_socket_send(m_Host->socket, &address, &buffer, 1);
}

// The ping carries our own clock and the pong brings it back unchanged, so the round trip is
// measured without comparing two clocks.
void RakPeerInterface::Impl::SendPing(Connection& connection, Time now)
{
    HandshakeFrame ping;
    ping.type = HandshakeFrame::kPing;
    ping.guid = m_Guid.g;
    ping.time = now;
    SendFrame(connection.peer, ping);
}

// Sees each datagram before ENet does. Returning 1 means it was dealt with here, and 0 hands it to
// ENet, as with a marked datagram of any other size or id.
int RakPeerInterface::Impl::Intercept(ENetHost* host)
{
    const uint8_t* data = host->receivedData;
    const size_t size = host->receivedDataLength;
    // More than 16 bytes guarantees that the id and the whole mark, bytes 1 to 16, can be read.
    const bool marked =
        size > kOfflineMark.size() && std::memcmp(data + 1, kOfflineMark.data(), kOfflineMark.size()) == 0;
    if (!marked)
        return 0;
    if (size == kPingDatagramSize && data[0] == kUnconnectedPing)
    {
        const bool onlyWhenAccepting = data[kPingDatagramSize - 1] != 0;
        if (!onlyWhenAccepting || HasRoomForIncoming())
        {
            // The pong is the ping's first 25 bytes with another id, so the pinger's time returns
            // untouched and only the flag is cut off.
            std::array<uint8_t, kPongDatagramSize> pong{};
            std::memcpy(pong.data(), data, kPongDatagramSize);
            pong[0] = ID_PONG;
            SendDatagram(host->receivedAddress, pong.data(), pong.size());
        }
        return 1;
    }
    if (size == kPongDatagramSize && data[0] == ID_PONG)
    {
        // The caller gets the id and the 8 time bytes from offset 17, still big-endian; the mark
        // is left out.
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

// Runs inside enet_host_service, so on the service thread with m_Lock held, which is why Intercept
// may read the connections and deliver.
int ENET_CALLBACK RakPeerInterface::Impl::InterceptCallback(ENetHost* host, ENetEvent*)
{
    return t_Servicing ? t_Servicing->Intercept(host) : 0;
}

// The frame is queued before the disconnect, which waits for it. In kRefused a further hello is
// ignored and RunTimers leaves the connection alone.
void RakPeerInterface::Impl::Refuse(Connection& connection, uint8_t reason)
{
    HandshakeFrame refusal;
    refusal.type = HandshakeFrame::kRefuse;
    refusal.guid = m_Guid.g;
    refusal.reason = reason;
    SendFrame(connection.peer, refusal);
    connection.state = Connection::State::kRefused;
    enet_peer_disconnect_later(connection.peer, kRefusedClose);
}

// Returns 0 to accept, otherwise the id to refuse with. The order decides which reason is told: a
// banned client with a wrong password hears only of the ban.
uint8_t RakPeerInterface::Impl::CheckHello(const Connection& connection, const HandshakeFrame& hello) const
{
    // Bans hold an address without a port, so they cover every port of that host.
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
    // Only a key that was sent is compared; a client without one is accepted by a secure server
    // too.
    if (!hello.publicKey.empty() && (!m_Secure || hello.publicKey != m_SecurityKey))
        return ID_RSA_PUBLIC_KEY_MISMATCH;
    return 0;
}

// Each frame counts only in the state that expects it, so a repeated hello or a late answer
// changes nothing. A modified frame is reported but leaves the state as it was; a modified hello
// thus leaves the connection to its deadline.
void RakPeerInterface::Impl::HandleControl(const ConnectionPtr& connection, const ENetPacket& packet)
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
            // Tells the client the address we see it at, which it keeps as its external address.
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
        // Only the known refusal ids are passed on, so the other side's byte cannot show up as
        // some unrelated message.
        const bool isKnown = std::find(std::begin(known), std::end(known), frame.reason) != std::end(known);
        DeliverId(isKnown ? frame.reason : static_cast<uint8_t>(ID_CONNECTION_ATTEMPT_FAILED), *connection);
        // Set before the transport closes, or the disconnect event would report a second failure.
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
        // A time ahead of our clock gives no usable round trip.
        if (connection->state != State::kConnected || frame.time > now)
            return;
        // A ping sent at 1000 and answered at 1042 gives 42. The cap keeps a huge difference
        // within an int.
        connection->lastPing = static_cast<int>(std::min<Time>(now - frame.time, 0x7FFFFFFF));
        connection->pingSum += connection->lastPing;
        ++connection->pingCount;
        return;
    }
    }
}

// Looks the raw pointer up in the list to get an owning one, which keeps the connection alive
// through its own removal. A peer whose data was cleared yields null.
void RakPeerInterface::Impl::HandleEvent(const ENetEvent& event)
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
            // The shutdown waits for the transports to close, so a new one is dropped at once.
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
            // A transport that opens but never says hello is dropped by RunTimers at this time.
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
        // Application data counts only once the handshake is done; anything earlier is dropped.
        if (connection && event.channelID == kControlChannel)
            HandleControl(connection, *event.packet);
        else if (connection && connection->state == State::kConnected && event.packet->dataLength > 0)
            Deliver(event.packet->data, event.packet->dataLength, connection->address, connection->guid);
        // A received packet belongs to us on every path; Deliver has taken its copy.
        enet_packet_destroy(event.packet);
        return;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (connection == nullptr)
            return;
        // Failed incoming handshakes stay silent because the caller never heard of them, and a
        // refused attempt has already been reported.
        if (connection->state == State::kConnected)
            DeliverId(event.data == kNotifiedClose ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST, *connection);
        else if (!connection->incoming && connection->state != State::kRefused)
            DeliverId(ID_CONNECTION_ATTEMPT_FAILED, *connection);
        RemoveConnection(connection);
        return;
    case ENET_EVENT_TYPE_NONE: return;
    }
}

void RakPeerInterface::Impl::RunTimers(Time now)
{
    using State = Connection::State;
    // A copy, because RemoveConnection changes the list during the loop.
    const std::vector<ConnectionPtr> connections = m_Connections;
    for (const ConnectionPtr& connection : connections)
    {
        const bool waiting = connection->state == State::kConnecting || connection->state == State::kAwaitingAnswer ||
                             connection->state == State::kAwaitingHello;
        if (!waiting || now < connection->deadline || connection->peer == nullptr)
            continue;
        // A reset raises no event, so the failure has to be delivered here.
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
        // Counted from now, so a delayed round does not bring a burst of missed pings.
        m_NextOccasionalPing = now + kOccasionalPingInterval;
    }
}

// Asks ENet's slots, since the shutdown has already emptied m_Connections while notified peers are
// still closing.
bool RakPeerInterface::Impl::HasOpenTransport() const
{
    for (size_t i = 0; i < m_Host->peerCount; ++i)
        if (m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
            return true;
    return false;
}

// Each round runs commands, then network events, then timers, and flushes last so that all their
// output leaves together. The lock is free during the poll, which is when callers can post.
void RakPeerInterface::Impl::ServiceLoop()
{
    t_Servicing = this;
    for (;;)
    {
        pollfd fds[2] = {{m_Host->socket, POLLIN, 0}, {m_WakeFd, POLLIN, 0}};
        poll(fds, 2, kServiceInterval);
        if (fds[1].revents & POLLIN)
        {
            uint64_t count = 0;
            // Resets the counter; left set, it would make each poll return at once.
            [[maybe_unused]] const ssize_t bytes = read(m_WakeFd, &count, sizeof(count));
        }
        std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<Command> commands;
        commands.swap(m_Commands);
        for (Command& command : commands)
            RunCommand(command);
        ENetEvent event;
        // A zero timeout never waits, so the lock is not held across idle time.
        while (enet_host_service(m_Host, &event, 0) > 0)
            HandleEvent(event);
        const Time now = GetTime();
        if (!m_ShuttingDown)
            RunTimers(now);
        enet_host_flush(m_Host);
        if (m_ShuttingDown && (!HasOpenTransport() || now >= m_ShutdownDeadline))
            break;
    }
    // Drops the peers still open when the deadline passed.
    for (size_t i = 0; i < m_Host->peerCount; ++i)
        enet_peer_reset(&m_Host->peers[i]);
    t_Servicing = nullptr;
}
} // namespace RakNet
