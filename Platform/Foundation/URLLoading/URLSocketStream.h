#pragma once
// One TCP connection of the URL loading system, plain or over TLS (mbed TLS, verified against the
// host's CA bundle "/etc/ssl/certs/ca-certificates.crt"), with a time-out on every wait and a
// cancel descriptor: once that descriptor is readable every call fails with NSURLErrorCancelled.
// Failures are URL error codes. One thread at a time.
#include "Platform/Foundation/URLLoading/SecTrust.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class URLSocketStream
{
  public:
    // A negative time-out waits without limit.
    URLSocketStream(int cancelDescriptor, std::chrono::milliseconds timeout);
    ~URLSocketStream();
    URLSocketStream(const URLSocketStream&) = delete;
    URLSocketStream& operator=(const URLSocketStream&) = delete;

    // 0, or the error code.
    int32_t Connect(const std::string& host, int32_t port);
    // The handshake; `trust` receives the server's chain and its verification. 0, or the error code.
    int32_t StartTls(const std::string& host, SecTrust& trust);
    int32_t WriteAll(const uint8_t* bytes, size_t count);
    // Bytes read, 0 at the end of the connection, or a negative error code.
    int64_t Read(uint8_t* bytes, size_t count);

  private:
    struct Tls;
    // 0 when ready, else the error code.
    int32_t WaitFor(short events);
    int64_t RawRead(uint8_t* bytes, size_t count);
    int64_t RawWrite(const uint8_t* bytes, size_t count);
    static int TlsSend(void* context, const unsigned char* bytes, size_t count);
    static int TlsReceive(void* context, unsigned char* bytes, size_t count);

    int m_Socket = -1;
    int m_CancelDescriptor;
    std::chrono::milliseconds m_Timeout;
    std::unique_ptr<Tls> m_Tls;
    int32_t m_LastError = 0;
};
