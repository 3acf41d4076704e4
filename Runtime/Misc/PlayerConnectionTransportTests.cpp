// The player connection's transport with loopback peers of the test: connection, framing in both
// directions, registration and the peers that go or send what no frame allows.
#include "Runtime/Misc/PlayerConnectionTransport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Uses EXPECT because an ASSERT needs a function that returns void.
PlayerConnectionMessageId IdOf(const char* text)
{
    PlayerConnectionMessageId id{};
    EXPECT_TRUE(PlayerConnectionTransport::ParseMessageId(text, id)) << text;
    return id;
}

// The length is separate from the data so that a test can announce more bytes than it sends.
Bytes Frame(const PlayerConnectionMessageId& id, const Bytes& data, uint32_t length)
{
    Bytes frame(id.begin(), id.end());
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<uint8_t>(length >> (8 * i)));
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}
Bytes Frame(const PlayerConnectionMessageId& id, const Bytes& data)
{
    return Frame(id, data, static_cast<uint32_t>(data.size()));
}

// A blocking loopback client.
struct Peer
{
    int socket = -1;
    explicit Peer(uint16_t port)
    {
        // The member hides the system call of the same name, hence the leading colons.
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // This succeeds before the transport has polled: the system completes the connection and
        // keeps it in the listener's queue.
        EXPECT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    ~Peer() { Close(); }
    void Close()
    {
        if (socket >= 0)
            close(socket);
        // Keeps the destructor from closing the descriptor again after a test has called Close.
        socket = -1;
    }
    void Send(const Bytes& bytes) { ASSERT_EQ(send(socket, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    // Loops because TCP may hand over a frame in pieces. The result is shorter than count when the
    // stream ends or fails, and the tests read an empty result as a closed connection.
    Bytes Receive(size_t count)
    {
        Bytes bytes(count);
        size_t done = 0;
        while (done < count)
        {
            const ssize_t got = recv(socket, bytes.data() + done, count - done, 0);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
        return bytes;
    }
};

class PlayerConnectionTransportTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string error;
        // Port 0 avoids clashes with ports in use; the tests ask GetPort for the real one.
        ASSERT_TRUE(m_Transport.Listen(0, error)) << error;
        // Each handler appends one line, so the log shows the events in the order they were
        // reported.
        m_Events.connected = [this](int32_t id) { m_Log.push_back("connected " + std::to_string(id)); };
        m_Events.disconnected = [this](int32_t id) { m_Log.push_back("disconnected " + std::to_string(id)); };
        m_Events.message = [this](const PlayerConnectionMessageId& id, const Bytes& data, int32_t player)
        {
            // The first id byte tells the two test ids apart: data "ab" under m_Registered from
            // peer 1 logs "message 1 from 1 of ab".
            m_Log.push_back("message " + std::to_string(id[0]) + " from " + std::to_string(player) + " of " +
                            std::string(data.begin(), data.end()));
        };
    }
    // Polls until the log holds `count` lines; loopback delivery needs no more than a few polls.
    void PollUntil(size_t count)
    {
        // The limit turns an event that does not come into a failed assertion instead of a hang.
        for (int i = 0; i < 100000 && m_Log.size() < count; ++i)
            m_Transport.Poll(m_Events);
        ASSERT_EQ(m_Log.size(), count);
    }

    PlayerConnectionTransport m_Transport;
    PlayerConnectionEvents m_Events;
    std::vector<std::string> m_Log;
    const PlayerConnectionMessageId m_Registered = IdOf("01000000000000000000000000000000");
    const PlayerConnectionMessageId m_Other = IdOf("02000000000000000000000000000000");
};

TEST_F(PlayerConnectionTransportTest, WholeFramesOfRegisteredIdsArriveInOrderFromEachPeer)
{
    EXPECT_FALSE(m_Transport.IsConnected());
    m_Transport.Register(m_Registered);
    // Connections are accepted in the order they were made, so first becomes peer 1 and second
    // becomes peer 2.
    Peer first(m_Transport.GetPort());
    Peer second(m_Transport.GetPort());
    PollUntil(2);
    EXPECT_TRUE(m_Transport.IsConnected());

    Bytes stream = Frame(m_Registered, {'a', 'b'});
    const Bytes dropped = Frame(m_Other, {'x'});
    stream.insert(stream.end(), dropped.begin(), dropped.end());
    const Bytes split = Frame(m_Registered, {'c', 'd', 'e'});
    // The stream holds a whole frame of 22 bytes, a dropped one of 21 and the first 10 bytes of a
    // third. Those 10 are less than a header, so they must wait in the peer's buffer.
    stream.insert(stream.end(), split.begin(), split.begin() + 10);
    first.Send(stream);
    PollUntil(3);
    first.Send(Bytes(split.begin() + 10, split.end()));
    // A frame without data is still a message; its log line ends after "of ".
    second.Send(Frame(m_Registered, {}));
    PollUntil(5);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"connected 1", "connected 2", "message 1 from 1 of ab",
                                               "message 1 from 1 of cde", "message 1 from 2 of "}));

    m_Transport.Unregister(m_Registered);
    // Were this message delivered, the log would gain a line besides the disconnection and the
    // checks below would fail.
    first.Send(Frame(m_Registered, {'z'}));
    first.Close();
    PollUntil(6);
    EXPECT_EQ(m_Log.back(), "disconnected 1") << "unregistered ids are dropped";
}

TEST_F(PlayerConnectionTransportTest, SendsReachTheAddressedPeersFramed)
{
    Peer first(m_Transport.GetPort());
    Peer second(m_Transport.GetPort());
    PollUntil(2);
    // Neither id is registered here: registration filters what arrives, not what is sent.
    m_Transport.Send(m_Other, reinterpret_cast<const uint8_t*>("hello"), 5, 2);
    m_Transport.Send(m_Registered, reinterpret_cast<const uint8_t*>("all"), 3, 0);
    const Bytes hello = Frame(m_Other, {'h', 'e', 'l', 'l', 'o'});
    const Bytes all = Frame(m_Registered, {'a', 'l', 'l'});
    // The first bytes that this peer reads are those of "all", which shows that "hello" went to
    // peer 2 alone.
    EXPECT_EQ(first.Receive(all.size()), all);
    Bytes both = hello;
    both.insert(both.end(), all.begin(), all.end());
    EXPECT_EQ(second.Receive(both.size()), both);
}

TEST_F(PlayerConnectionTransportTest, APeerIsClosedWhenItGoesIsDisconnectedOrSendsAnOversizedFrame)
{
    m_Transport.Register(m_Registered);
    Peer oversized(m_Transport.GetPort());
    Peer kept(m_Transport.GetPort());
    PollUntil(2);
    // Announces 67108865 bytes and sends none of them: the header by itself must close the peer.
    oversized.Send(Frame(m_Registered, {}, PlayerConnectionTransport::kMaxMessageSize + 1));
    PollUntil(3);
    EXPECT_EQ(m_Log.back(), "disconnected 1");
    EXPECT_TRUE(oversized.Receive(1).empty()) << "the peer sees the end of the stream";

    m_Transport.DisconnectAll();
    // The marked peer stops counting at once, although its event waits for the next poll.
    EXPECT_FALSE(m_Transport.IsConnected());
    PollUntil(4);
    EXPECT_EQ(m_Log.back(), "disconnected 2");
    EXPECT_TRUE(kept.Receive(1).empty());

    // A handler that disconnects everyone while a message is delivered.
    Peer third(m_Transport.GetPort());
    // The peer is already marked when the nested Poll runs. The nested call must return at once,
    // or it would erase the peer while its message is being delivered.
    m_Events.message = [this](const PlayerConnectionMessageId&, const Bytes&, int32_t)
    {
        m_Log.push_back("message");
        m_Transport.DisconnectAll();
        m_Transport.Poll(m_Events);
    };
    third.Send(Frame(m_Registered, {'1'}));
    // Not logged, even if it arrives together with the first: delivery stops once the handler has
    // marked the peer.
    third.Send(Frame(m_Registered, {'2'}));
    PollUntil(7);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"connected 1", "connected 2", "disconnected 1", "disconnected 2",
                                               "connected 3", "message", "disconnected 3"}));
}

TEST_F(PlayerConnectionTransportTest, MessageIdsAreTheirThirtyTwoHexDigits)
{
    PlayerConnectionMessageId id{};
    EXPECT_TRUE(PlayerConnectionTransport::ParseMessageId("00112233445566778899AABBCCDDEEFF", id));
    EXPECT_EQ(id[0], 0x00);
    // Byte 10 comes from characters 20 and 21 of the text.
    EXPECT_EQ(id[10], 0xAA);
    EXPECT_EQ(id[15], 0xFF);
    // An empty text, 31 digits, the form with dashes, and 32 characters of which the last is no
    // hex digit.
    for (const char* bad : {"", "0011223344556677889900112233445", "00112233-4455-6677-8899-aabbccddeeff",
                            "0011223344556677889900112233445g"})
        EXPECT_FALSE(PlayerConnectionTransport::ParseMessageId(bad, id)) << bad;
}

TEST(PlayerConnectionTransport, ATakenPortIsRefusedWithItsReason)
{
    PlayerConnectionTransport first;
    PlayerConnectionTransport second;
    std::string error;
    ASSERT_TRUE(first.Listen(0, error));
    // SO_REUSEADDR does not let a second socket take a port that another is listening on.
    EXPECT_FALSE(second.Listen(first.GetPort(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(second.IsListening());
}
} // namespace
