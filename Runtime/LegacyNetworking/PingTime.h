#pragma once
// One echo-time measurement to an address: a 64-byte ICMP echo request and the wait (1 second at
// most) for any answer. Run executes on a job-system worker while the main thread may read the
// record: time, done and the IP text are read and written under the record's lock, and the
// reference count changes atomically. The record is created with one reference; Run releases one
// when it ends. On hosts that refuse ICMP datagram sockets Run logs "Cannot open socket".
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

// The Internet checksum over the bytes as 16-bit words as they lie in memory; an odd last byte is
// added alone, carries folded twice, the sum complemented.
uint16_t ComputeIcmpChecksum(const void* bytes, size_t length);

class PingTime
{
  public:
    // How Run reaches the address: the ICMP datagram socket, or a stand-in a test selects.
    struct Transport
    {
        // A socket of the address family, or -1.
        int (*open)(int family);
        // The port the socket connects to (0 for ICMP).
        uint16_t port;
    };
    // Null selects the ICMP socket again.
    static void SetTransportForTests(const Transport* transport);

    explicit PingTime(const char* ip);

    void Run();
    EngineString GetIP() const;
    // -1 until measured, or after a receive that failed or timed out.
    int32_t GetTime() const;
    bool IsDone() const;
    void Retain() { m_References.fetch_add(1); }
    // The last reference destroys the record.
    void Release();

  private:
    ~PingTime() = default;
    void SetResult(int32_t time, bool done);

    mutable std::mutex m_Lock;
    int32_t m_Time = -1;
    bool m_Done = false;
    EngineString m_IP;
    std::atomic<int32_t> m_References{1};
};
