#include "Runtime/LegacyNetworking/PingTime.h"

#include "Platform/Foundation/Assertions/NSLog.h"
#include "Platform/RakNet/GetTime.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
constexpr size_t kEchoSize = 64;

std::atomic<const PingTime::Transport*> g_Transport{nullptr};

int OpenIcmpSocket(int family)
{
    const int protocol = family == AF_INET6 ? int{IPPROTO_ICMPV6} : int{IPPROTO_ICMP};
    return socket(family, SOCK_DGRAM, protocol);
}

bool IsIPv4Mapped(const addrinfo& result)
{
    if (result.ai_family != AF_INET6)
        return false;
    const auto* address = reinterpret_cast<const sockaddr_in6*>(result.ai_addr);
    return IN6_IS_ADDR_V4MAPPED(&address->sin6_addr);
}
} // namespace

uint16_t ComputeIcmpChecksum(const void* bytes, size_t length)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    uint32_t sum = 0;
    for (; length > 1; data += 2, length -= 2)
    {
        uint16_t word = 0;
        std::memcpy(&word, data, 2);
        sum += word;
    }
    if (length == 1)
        sum += *data;
    sum = (sum >> 16) + (sum & 0xFFFFu);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

void PingTime::SetTransportForTests(const Transport* transport) { g_Transport.store(transport); }

PingTime::PingTime(const char* ip) : m_IP(ip ? ip : "") {}

EngineString PingTime::GetIP() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_IP;
}

int32_t PingTime::GetTime() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Time;
}

bool PingTime::IsDone() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Done;
}

void PingTime::Release()
{
    if (m_References.fetch_sub(1) == 1)
        delete this;
}

void PingTime::SetResult(int32_t time, bool done)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Time = time;
    m_Done = done;
}

void PingTime::Run()
{
    SetResult(-1, false);
    const EngineString ip = GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        Release();
        return;
    }
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_family = AF_UNSPEC;
    addrinfo* results = nullptr;
    if (getaddrinfo(ip.c_str(), nullptr, &hints, &results) != 0 || results == nullptr)
    {
        ErrorString("Incorrectly formatted IP address.");
        Release();
        return;
    }
    addrinfo& target = *results;
    if (IsIPv4Mapped(target))
    {
        ErrorString("Ping address is IPv4 mapped to IPv6, but we do not handle mapped addresses.");
        Release();
        freeaddrinfo(results);
        return;
    }
    const Transport* transport = g_Transport.load();
    const int descriptor = transport ? transport->open(target.ai_family) : OpenIcmpSocket(target.ai_family);
    if (descriptor < 0)
    {
        ErrorString("Cannot open socket");
        Release();
        freeaddrinfo(results);
        return;
    }
    const int bufferSize = 61440;
    const timeval timeout{1, 0};
    setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    if (setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        ErrorString("Ping: Error setting socket options");
        close(descriptor);
        Release();
        freeaddrinfo(results);
        return;
    }
    const uint16_t port = htons(transport ? transport->port : 0);
    if (target.ai_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(target.ai_addr)->sin_port = port;
    else
        reinterpret_cast<sockaddr_in6*>(target.ai_addr)->sin6_port = port;
    if (connect(descriptor, target.ai_addr, target.ai_addrlen) != 0)
    {
        NSLog("Ping: Error during connect");
        SetResult(-1, true);
        close(descriptor);
        Release();
        freeaddrinfo(results);
        return;
    }
    uint8_t request[kEchoSize] = {};
    std::memset(request + 8, 'X', 55);
    if (target.ai_family == AF_INET)
    {
        request[0] = 8;
        const uint16_t checksum = ComputeIcmpChecksum(request, sizeof(request));
        std::memcpy(request + 2, &checksum, 2);
    }
    else
        request[0] = 128;
    freeaddrinfo(results);

    const RakNet::Time start = RakNet::GetTime();
    if (send(descriptor, request, sizeof(request), 0) < static_cast<ssize_t>(sizeof(request)))
    {
        NSLog("Ping: Error sending ICMP packet");
        close(descriptor);
        Release();
        return;
    }
    uint8_t answer[kEchoSize];
    const ssize_t received = recv(descriptor, answer, sizeof(answer), 0);
    int32_t time = -1;
    if (received < 0)
        NSLog("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
    {
        PrintToConsole("Ping: Nothing to receive");
        close(descriptor);
        Release();
        return;
    }
    else
        time = static_cast<int32_t>(RakNet::GetTime() - start);
    if (close(descriptor) != 0)
        NSLog("Ping: Error closing socket");
    SetResult(time, true);
    Release();
}
