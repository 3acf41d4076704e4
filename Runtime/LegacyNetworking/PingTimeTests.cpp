#include "Runtime/LegacyNetworking/PingTime.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::atomic<int> g_Opened{0};

int OpenUdpSocket(int family)
{
    ++g_Opened;
    return socket(family, SOCK_DGRAM, IPPROTO_UDP);
}

// A UDP socket on 127.0.0.1 standing in for the echo service; a test answers through it.
class PingTimeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The count is a global shared by the tests, so it restarts here. m_Echo is opened
        // directly and does not add to it.
        g_Opened = 0;
        m_Echo = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(m_Echo, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        // Port 0 in the zeroed address lets the kernel pick a free port; reading the address back
        // tells the transport which one.
        socklen_t length = sizeof(address);
        getsockname(m_Echo, reinterpret_cast<sockaddr*>(&address), &length);
        m_Transport = PingTime::Transport{&OpenUdpSocket, ntohs(address.sin_port)};
        PingTime::SetTransportForTests(&m_Transport);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        PingTime::SetTransportForTests(nullptr);
        close(m_Echo);
    }

    // Runs the ping on a thread of its own, as a job would, with the test holding a reference.
    void RunPing(PingTime& ping, bool answer, std::vector<uint8_t>* request = nullptr)
    {
        ping.Retain();
        std::thread job([&ping] { ping.Run(); });
        if (answer)
        {
            uint8_t bytes[128];
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            // Blocks until the request arrives. One sent before this call waits in the socket's
            // queue, because SetUp has already bound it.
            const ssize_t size = recvfrom(m_Echo, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&from), &length);
            ASSERT_GT(size, 0);
            if (request)
                request->assign(bytes, bytes + size);
            sendto(m_Echo, bytes, size_t(size), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
        job.join();
    }

    int m_Echo = -1;
    PingTime::Transport m_Transport{};
};

TEST_F(PingTimeTest, AnAnsweredEchoGivesItsTimeAndTheRequestIsTheIcmpEcho)
{
    auto* ping = new PingTime("127.0.0.1");
    std::vector<uint8_t> request;
    RunPing(*ping, true, &request);
    EXPECT_TRUE(ping->IsDone());
    EXPECT_GE(ping->GetTime(), 0);
    EXPECT_LT(ping->GetTime(), 1000);
    ASSERT_EQ(request.size(), 64u);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    // Bytes 4 to 7 are the identifier and sequence number of an ICMP echo; bytes 2 and 3, the
    // checksum, are covered by the sum below.
    for (size_t i = 4; i < 8; ++i)
        EXPECT_EQ(request[i], 0) << i;
    for (size_t i = 8; i < 63; ++i)
        EXPECT_EQ(request[i], 'X') << i;
    EXPECT_EQ(request[63], 0);
    // The checksum field makes the whole request sum to zero.
    EXPECT_EQ(ComputeIcmpChecksum(request.data(), request.size()), 0);
    ping->Release();
}

TEST_F(PingTimeTest, NoAnswerWithinASecondGivesMinusOneAndDone)
{
    auto* ping = new PingTime("127.0.0.1");
    RunPing(*ping, false);
    EXPECT_TRUE(ping->IsDone());
    EXPECT_EQ(ping->GetTime(), -1);
    ping->Release();
}

TEST_F(PingTimeTest, BadAddressesAreRefusedBeforeAnySocketOpens)
{
    struct Case
    {
        const char* ip;
        const char* line;
    };
    const Case cases[] = {
        {"", "No IP present in PingTime structure."},
        {"not an address at all", "Incorrectly formatted IP address."},
        {"::ffff:127.0.0.1", "Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        auto* ping = new PingTime(c.ip);
        RunPing(*ping, false);
        EXPECT_TRUE(log.Contains(c.line)) << c.ip;
        // Unlike a timeout, a refused address leaves the ping not done, although the time is -1 in
        // both cases.
        EXPECT_FALSE(ping->IsDone()) << c.ip;
        EXPECT_EQ(ping->GetTime(), -1);
        ping->Release();
    }
    EXPECT_EQ(g_Opened, 0);
}

TEST_F(PingTimeTest, TheIcmpSocketIsUsedUnlessATestSelectsAStandIn)
{
    PingTime::SetTransportForTests(nullptr);
    LogCapture log;
    auto* ping = new PingTime("127.0.0.1");
    RunPing(*ping, false);
    // Hosts whose ping group range admits no group refuse the socket; others get an answer.
    EXPECT_TRUE(log.Contains("Cannot open socket") || ping->IsDone());
    EXPECT_EQ(g_Opened, 0);
    ping->Release();
}

TEST(ComputeIcmpChecksum, SumsWordsAsTheyLieAndAddsAnOddLastByteAlone)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint16_t checksum;
    };
    // The expected value is built from memory, so it follows the host's byte order: little-endian
    // reads 0x12, 0x34 as 0x3412, whose complement is 0xCBED. In the carry case such a host gets
    // 0xFFFF + 0x0002 = 0x10001, which folds to 0x0002 and inverts to 0xFFFD.
    uint16_t word = 0;
    const uint8_t pair[2] = {0x12, 0x34};
    std::memcpy(&word, pair, 2);
    const Case cases[] = {
        {{}, 0xFFFF},
        {{0x12, 0x34}, static_cast<uint16_t>(~word)},
        {{0x01}, 0xFFFE},
        // Two words summing past 16 bits: the carry folds back in.
        {{0xFF, 0xFF, 0x02, 0x00}, static_cast<uint16_t>(~uint16_t(0x0002))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeIcmpChecksum(c.bytes.data(), c.bytes.size()), c.checksum) << c.bytes.size();
}
} // namespace
