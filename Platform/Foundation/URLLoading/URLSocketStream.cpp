/*
 * Carries a client connection's bytes over a non-blocking socket, plain or through mbed TLS.
 * Connect comes first, then StartTls if wanted, then WriteAll and Read, which choose the path by
 * whether m_Tls exists. Both paths end in RawRead and RawWrite, which wait in WaitFor when the
 * socket would block; there the time-out and the cancel descriptor take effect. Failures are
 * negative URL error codes, and m_LastError carries them past mbed TLS, whose callbacks can return
 * only its own codes.
 */
#include "Platform/Foundation/URLLoading/URLSocketStream.h"

#include "Platform/Foundation/URLLoading/NSURLError.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr const char* kCaBundlePath = "/etc/ssl/certs/ca-certificates.crt";

// Loads the authorities once per process, with call_once guarding against streams that start TLS
// on several threads. The configs keep a pointer to the chain, so it is never freed.
mbedtls_x509_crt* SystemCertificateAuthorities()
{
    static mbedtls_x509_crt s_Chain;
    static std::once_flag s_Once;
    std::call_once(s_Once,
                   []
                   {
                       mbedtls_x509_crt_init(&s_Chain);
                       // Certificates of the bundle that do not parse are skipped; the rest still count.
                       mbedtls_x509_crt_parse_file(&s_Chain, kCaBundlePath);
                   });
    return &s_Chain;
}

int32_t ErrnoToURLError(int error)
{
    switch (error)
    {
    case ECONNRESET:
    case EPIPE: return NSURLErrorNetworkConnectionLost;
    case ETIMEDOUT: return NSURLErrorTimedOut;
    default: return NSURLErrorCannotConnectToHost;
    }
}

// Runs one socket call until it moves bytes or fails; a would-block waits for readiness first.
template <typename SocketCall, typename WaitForReady> int64_t RetryWhileBlocked(SocketCall call, WaitForReady wait)
{
    // Gives a byte count of 0 or more, or a negative error code. A count of 0 passes through,
    // since for recv it marks the end of the stream.
    for (;;)
    {
        const ssize_t n = call();
        if (n >= 0)
            return n;
        // A signal interrupted the call before any byte moved, so it is repeated without waiting.
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return ErrnoToURLError(errno);
        // A wait that returns 0 leads to another try; a time-out or cancellation ends the loop
        // with its code.
        if (const int32_t error = wait())
            return error;
    }
}
} // namespace

struct URLSocketStream::Tls
{
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context random;
    mbedtls_ssl_config config;
    mbedtls_ssl_context ssl;

    Tls()
    {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&random);
        mbedtls_ssl_config_init(&config);
        mbedtls_ssl_init(&ssl);
    }
    ~Tls()
    {
        // The TLS context points to the config, and the config to the random generator, so they
        // are freed in that order.
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&config);
        mbedtls_ctr_drbg_free(&random);
        mbedtls_entropy_free(&entropy);
    }
};

URLSocketStream::URLSocketStream(int cancelDescriptor, std::chrono::milliseconds timeout)
    : m_CancelDescriptor(cancelDescriptor), m_Timeout(timeout)
{
}

URLSocketStream::~URLSocketStream()
{
    // The closing notice is sent through TlsSend and m_Socket, so the socket is closed last.
    if (m_Tls)
        mbedtls_ssl_close_notify(&m_Tls->ssl);
    m_Tls.reset();
    if (m_Socket >= 0)
        close(m_Socket);
}

// Returns 0 when the socket is ready or has an error pending, which the caller's next socket call
// then reports. The time-out covers this one wait, so a long transfer may take longer in total as
// long as no single wait does.
int32_t URLSocketStream::WaitFor(short events)
{
    pollfd fds[2] = {{m_Socket, events, 0}, {m_CancelDescriptor, POLLIN, 0}};
    // poll takes an int and reads -1 as no limit. A limit of 60000 ms passes unchanged; a negative
    // one, or one above INT_MAX, becomes -1.
    const int timeout = m_Timeout.count() < 0 || m_Timeout.count() > INT_MAX ? -1 : static_cast<int>(m_Timeout.count());
    for (;;)
    {
        // Without a cancel descriptor only the first entry is polled.
        const int ready = poll(fds, m_CancelDescriptor >= 0 ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return NSURLErrorUnknown;
        if (ready == 0)
            return NSURLErrorTimedOut;
        // Cancellation is tested first and wins when the socket is ready too. The descriptor is
        // not read here, so it stays readable for later waits.
        if (m_CancelDescriptor >= 0 && (fds[1].revents & POLLIN) != 0)
            return NSURLErrorCancelled;
        return 0;
    }
}

int32_t URLSocketStream::Connect(const std::string& host, int32_t port)
{
    std::string name = host;
    // A URL writes an IPv6 host in brackets, which getaddrinfo does not accept: "[::1]" becomes
    // "::1".
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (name.empty() || getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &addresses) != 0)
        return NSURLErrorCannotFindHost;
    int32_t error = NSURLErrorCannotConnectToHost;
    // Tries the addresses in the resolver's order until one connects. `error` keeps the latest
    // failure, to be returned if none does.
    for (addrinfo* a = addresses; a != nullptr; a = a->ai_next)
    {
        m_Socket = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (m_Socket < 0)
            continue;
        if (connect(m_Socket, a->ai_addr, a->ai_addrlen) == 0)
        {
            error = 0;
            break;
        }
        // A non-blocking connect normally ends here, still under way. The socket becomes writable
        // when the attempt is over, whether it succeeded or not, so SO_ERROR has to tell which.
        if (errno == EINPROGRESS)
        {
            error = WaitFor(POLLOUT);
            int socketError = 0;
            socklen_t length = sizeof(socketError);
            if (error == 0 && getsockopt(m_Socket, SOL_SOCKET, SO_ERROR, &socketError, &length) == 0 &&
                socketError == 0)
                break;
            if (error == 0)
                error = NSURLErrorCannotConnectToHost;
        }
        // Closed and reset to -1 before the next address, because m_Socket >= 0 is the sign of
        // success after the loop.
        close(m_Socket);
        m_Socket = -1;
        // A cancellation or time-out ends the whole attempt; a refused connection goes on to the
        // next address.
        if (error == NSURLErrorCancelled || error == NSURLErrorTimedOut)
            break;
    }
    freeaddrinfo(addresses);
    if (m_Socket >= 0)
    {
        const int one = 1;
        // Sends small writes, such as a short request, without delay.
        setsockopt(m_Socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    return m_Socket >= 0 ? 0 : error;
}

int64_t URLSocketStream::RawRead(uint8_t* bytes, size_t count)
{
    return RetryWhileBlocked([&] { return recv(m_Socket, bytes, count, 0); }, [&] { return WaitFor(POLLIN); });
}

int64_t URLSocketStream::RawWrite(const uint8_t* bytes, size_t count)
{
    return RetryWhileBlocked([&] { return send(m_Socket, bytes, count, MSG_NOSIGNAL); },
                             [&] { return WaitFor(POLLOUT); });
}

int URLSocketStream::TlsSend(void* context, const unsigned char* bytes, size_t count)
{
    auto* self = static_cast<URLSocketStream*>(context);
    // The callback's result is an int, so the count is capped to fit. mbed TLS accepts a short
    // send and calls again for the rest.
    const int64_t n = self->RawWrite(bytes, count > INT_MAX ? INT_MAX : count);
    if (n >= 0)
        return static_cast<int>(n);
    // Keeps the precise cause. On a cancellation RawWrite gives -999, mbed TLS sees only a failed
    // send, and StartTls or WriteAll then returns the -999 stored here.
    self->m_LastError = static_cast<int32_t>(n);
    return MBEDTLS_ERR_NET_SEND_FAILED;
}

int URLSocketStream::TlsReceive(void* context, unsigned char* bytes, size_t count)
{
    auto* self = static_cast<URLSocketStream*>(context);
    const int64_t n = self->RawRead(bytes, count > INT_MAX ? INT_MAX : count);
    if (n >= 0)
        return static_cast<int>(n);
    self->m_LastError = static_cast<int32_t>(n);
    return MBEDTLS_ERR_NET_RECV_FAILED;
}

// Needs a connected socket. A return of 0 means that the handshake finished, not that the chain
// verified: the caller has to evaluate `trust`, which is filled only on success.
int32_t URLSocketStream::StartTls(const std::string& host, SecTrust& trust)
{
    m_Tls = std::make_unique<Tls>();
    static const char kPersonalization[] = "URLSocketStream";
    if (mbedtls_ctr_drbg_seed(&m_Tls->random, mbedtls_entropy_func, &m_Tls->entropy,
                              reinterpret_cast<const unsigned char*>(kPersonalization),
                              sizeof(kPersonalization)) != 0 ||
        mbedtls_ssl_config_defaults(&m_Tls->config, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                    MBEDTLS_SSL_PRESET_DEFAULT) != 0)
        return NSURLErrorSecureConnectionFailed;
    // The chain is checked here and its verification handed to the trust evaluation.
    mbedtls_ssl_conf_authmode(&m_Tls->config, MBEDTLS_SSL_VERIFY_OPTIONAL);
    mbedtls_ssl_conf_ca_chain(&m_Tls->config, SystemCertificateAuthorities(), nullptr);
    mbedtls_ssl_conf_rng(&m_Tls->config, mbedtls_ctr_drbg_random, &m_Tls->random);
    if (mbedtls_ssl_setup(&m_Tls->ssl, &m_Tls->config) != 0)
        return NSURLErrorSecureConnectionFailed;
    std::string name = host;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    // The name is sent to the server as its server name indication and is also the one the
    // certificate is checked against. Without it a mismatch would not show in the flags.
    mbedtls_ssl_set_hostname(&m_Tls->ssl, name.c_str());
    mbedtls_ssl_set_bio(&m_Tls->ssl, this, TlsSend, TlsReceive, nullptr);
    // Cleared before mbed TLS runs, so that an earlier failure is not taken for the cause of this
    // one.
    m_LastError = 0;
    for (;;)
    {
        const int result = mbedtls_ssl_handshake(&m_Tls->ssl);
        if (result == 0)
            break;
        if (result == MBEDTLS_ERR_SSL_WANT_READ || result == MBEDTLS_ERR_SSL_WANT_WRITE)
            continue;
        return m_LastError != 0 ? m_LastError : NSURLErrorSecureConnectionFailed;
    }
    trust = SecTrust();
    trust.verificationFlags = mbedtls_ssl_get_verify_result(&m_Tls->ssl);
    // Copies the DER bytes in the order the server sent them, since the peer chain belongs to the
    // TLS context.
    for (const mbedtls_x509_crt* c = mbedtls_ssl_get_peer_cert(&m_Tls->ssl); c != nullptr && c->raw.p != nullptr;
         c = c->next)
        trust.certificates.emplace_back(c->raw.p, c->raw.p + c->raw.len);
    return 0;
}

int32_t URLSocketStream::WriteAll(const uint8_t* bytes, size_t count)
{
    while (count > 0)
    {
        int64_t n = 0;
        if (m_Tls)
        {
            m_LastError = 0;
            // May take fewer bytes than asked, as one call writes at most one TLS record; the loop
            // sends the rest.
            const int result = mbedtls_ssl_write(&m_Tls->ssl, bytes, count);
            if (result == MBEDTLS_ERR_SSL_WANT_READ || result == MBEDTLS_ERR_SSL_WANT_WRITE)
                continue;
            n = result >= 0 ? result : (m_LastError != 0 ? m_LastError : NSURLErrorNetworkConnectionLost);
        }
        else
            n = RawWrite(bytes, count);
        // Some bytes may have gone out before the failure, and the caller is not told how many.
        if (n < 0)
            return static_cast<int32_t>(n);
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

// Returns as soon as some bytes are there, which may be fewer than `count`; 0 means the end of the
// stream and a negative value is an error code.
int64_t URLSocketStream::Read(uint8_t* bytes, size_t count)
{
    if (!m_Tls)
        return RawRead(bytes, count);
    for (;;)
    {
        m_LastError = 0;
        const int result = mbedtls_ssl_read(&m_Tls->ssl, bytes, count);
        if (result >= 0)
            return result;
        if (result == MBEDTLS_ERR_SSL_WANT_READ || result == MBEDTLS_ERR_SSL_WANT_WRITE)
            continue;
        // Gives the same 0 that recv gives at the end of a plain connection, so callers need one
        // test for both.
        if (result == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || result == MBEDTLS_ERR_SSL_CONN_EOF)
            return 0;
        return m_LastError != 0 ? m_LastError : NSURLErrorNetworkConnectionLost;
    }
}
