/*
 * Carries framed messages between the player and tool peers over loopback TCP. Listen opens the
 * socket; after that each Poll accepts, reads and removes peers, and Deliver cuts the received
 * bytes into messages for the handlers. Send writes its frame at once, outside that cycle. Send
 * and DisconnectAll do no more to a peer than set its closed flag: the socket is closed and the
 * peer erased in the last stage of Poll, or in Close, so a handler may call either while Poll
 * walks the list. No lock guards this state.
 */
#include "Runtime/Misc/PlayerConnectionTransport.h"

#include "Runtime/Utilities/HexString.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Id and length make 20 bytes, so a frame's data starts at offset 20.
constexpr size_t kHeaderSize = 16 + 4;
// How long a send waits for a peer that does not read.
constexpr int kSendTimeoutMilliseconds = 2000;

bool SetNonBlocking(int socket)
{
    // The flags are read first so that adding O_NONBLOCK keeps those already set.
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Writes all bytes, waiting while the peer's window is full; false when the peer is gone or stalls.
bool SendAll(int socket, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        // send may take a part of the bytes, so the loop moves on by what was sent. Without
        // MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE, which ends the
        // process by default.
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent > 0)
        {
            data += sent;
            size -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // The timeout covers one wait, not the whole message: a peer that reads slowly but
            // steadily gets a fresh 2 seconds each time its window fills.
            pollfd writable{socket, POLLOUT, 0};
            if (poll(&writable, 1, kSendTimeoutMilliseconds) > 0 && (writable.revents & POLLOUT) != 0)
                continue;
        }
        return false;
    }
    return true;
}
} // namespace

PlayerConnectionTransport& PlayerConnectionTransport::Shared()
{
    static PlayerConnectionTransport transport;
    return transport;
}

bool PlayerConnectionTransport::ParseMessageId(const std::string& text, PlayerConnectionMessageId& id)
{
    // The length check also keeps the index 2 * i + 1 below inside the text.
    if (text.size() != 32)
        return false;
    for (size_t i = 0; i < 16; ++i)
    {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // "AB" gives 10 * 16 + 11 = 171. After a bad digit the bytes before it are already
        // written, so id is meaningful only when the result is true.
        id[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

bool PlayerConnectionTransport::Listen(uint16_t port, std::string& error)
{
    // Listening again first drops the old listener and its peers, without disconnected events.
    Close();
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return error = std::strerror(errno), false;
    const int yes = 1;
    // Lets the port be bound again while old connections on it linger in TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The listener must not block, because Poll accepts until accept4 fails. getsockname replaces
    // a requested port 0 by the one the system chose.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 4) != 0 ||
        !SetNonBlocking(listener) || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        // Read before close, which may change errno.
        error = std::strerror(errno);
        close(listener);
        return false;
    }
    m_Listener = listener;
    m_Port = ntohs(address.sin_port);
    return true;
}

void PlayerConnectionTransport::Send(const PlayerConnectionMessageId& id, const uint8_t* data, size_t size,
                                     int32_t playerId)
{
    // An oversized message is dropped without a report, and no peer is closed for it.
    if (size > kMaxMessageSize)
        return;
    std::vector<uint8_t> frame(kHeaderSize + size);
    std::memcpy(frame.data(), id.data(), 16);
    const auto length = static_cast<uint32_t>(size);
    // Lowest byte first whatever the host's order: 300 is sent as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        frame[16 + i] = static_cast<uint8_t>(length >> (8 * i));
    if (size > 0)
        std::memcpy(frame.data() + kHeaderSize, data, size);
    for (Peer& peer : m_Peers)
        if (!peer.closed && (playerId == 0 || peer.playerId == playerId) &&
            !SendAll(peer.socket, frame.data(), frame.size()))
            peer.closed = true;
}

bool PlayerConnectionTransport::Deliver(Peer& peer, const PlayerConnectionEvents& events)
{
    // Counts the consumed bytes, which are erased once at the end. With 30 bytes received and a
    // first length of 5, one message is delivered, start becomes 25 and the last 5 bytes wait for
    // more.
    size_t start = 0;
    // closed is tested again for each message, since a handler may have disconnected this peer.
    while (!peer.closed && peer.received.size() - start >= kHeaderSize)
    {
        const uint8_t* header = peer.received.data() + start;
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= static_cast<uint32_t>(header[16 + i]) << (8 * i);
        // Checked before waiting for the data, so the header alone is enough to refuse the frame.
        if (length > kMaxMessageSize)
            return false;
        if (peer.received.size() - start - kHeaderSize < length)
            break;
        PlayerConnectionMessageId id;
        std::memcpy(id.data(), header, 16);
        std::vector<uint8_t> data(header + kHeaderSize, header + kHeaderSize + length);
        start += kHeaderSize + length;
        if (m_Registered.count(id) != 0 && events.message)
            events.message(id, data, peer.playerId);
    }
    peer.received.erase(peer.received.begin(), peer.received.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

bool PlayerConnectionTransport::IsConnected() const
{
    for (const Peer& peer : m_Peers)
        if (!peer.closed)
            return true;
    return false;
}

void PlayerConnectionTransport::Poll(const PlayerConnectionEvents& events)
{
    // A nested poll could erase the peer whose message is being delivered.
    if (m_Listener < 0 || m_Polling)
        return;
    m_Polling = true;
    for (;;)
    {
        const int socket = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0)
            break;
        const int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        // The counter is not reset by Close, so a number is not given out again after a new
        // Listen.
        m_Peers.push_back(Peer{socket, m_NextPlayerId++, {}, false});
        if (events.connected)
            events.connected(m_Peers.back().playerId);
    }
    // Handlers may send or disconnect: peers are only marked while they run.
    for (size_t i = 0; i < m_Peers.size(); ++i)
    {
        uint8_t buffer[64 * 1024];
        while (!m_Peers[i].closed)
        {
            const ssize_t received = recv(m_Peers[i].socket, buffer, sizeof(buffer), 0);
            if (received > 0)
            {
                m_Peers[i].received.insert(m_Peers[i].received.end(), buffer, buffer + received);
                if (!Deliver(m_Peers[i], events))
                    m_Peers[i].closed = true;
                continue;
            }
            if (received < 0 && errno == EINTR)
                continue;
            // Zero is the peer's orderly end. EAGAIN means that nothing more has arrived, and the
            // peer stays.
            if (received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                m_Peers[i].closed = true;
            break;
        }
    }
    for (size_t i = 0; i < m_Peers.size();)
    {
        if (!m_Peers[i].closed)
        {
            ++i;
            continue;
        }
        // The number is copied before the erase destroys the peer. The erase moves the next peer
        // to index i, so i stays.
        const int32_t playerId = m_Peers[i].playerId;
        close(m_Peers[i].socket);
        m_Peers.erase(m_Peers.begin() + static_cast<std::ptrdiff_t>(i));
        if (events.disconnected)
            events.disconnected(playerId);
    }
    m_Polling = false;
}

void PlayerConnectionTransport::DisconnectAll()
{
    for (Peer& peer : m_Peers)
        peer.closed = true;
}

void PlayerConnectionTransport::Close()
{
    for (Peer& peer : m_Peers)
        close(peer.socket);
    m_Peers.clear();
    if (m_Listener >= 0)
        close(m_Listener);
    // With -1 here a second Close, such as the destructor's, does not close the descriptor again.
    // Registered ids are kept.
    m_Listener = -1;
    m_Port = 0;
}
