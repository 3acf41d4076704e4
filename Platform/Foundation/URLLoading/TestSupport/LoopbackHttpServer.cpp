/*
 * Accepts loopback connections on one thread and takes each through the same path: an optional TLS
 * handshake, parsing of one request, recording it, calling the handler and writing the answer.
 * Channel hides whether the bytes are plain or encrypted, and RequestReader buffers what it reads
 * so that lines and counted bodies can be cut from one stream. The recorded requests are shared
 * with the callers' threads and guarded by a mutex. An eventfd wakes the thread for shutdown, and
 * the destructor joins it before it closes the descriptors.
 */
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"

#include "Platform/Foundation/URLLoading/NSURLComponents.h"

#include <mbedtls/bignum.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

const std::string* LoopbackRequest::Find(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (EqualsIgnoringCase(key, name))
            return &value;
    return nullptr;
}

// The TLS identity shared by the server's connections. The config keeps pointers to the random
// generator, the certificate and the key, so they must live as long as it does.
struct LoopbackHttpServer::Tls
{
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context random;
    mbedtls_pk_context key;
    mbedtls_x509_crt certificate;
    mbedtls_ssl_config config;
    std::vector<uint8_t> der;

    Tls()
    {
        // Each context is initialised before the first step that can fail, so later code never
        // meets an uninitialised one.
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&random);
        mbedtls_pk_init(&key);
        mbedtls_x509_crt_init(&certificate);
        mbedtls_ssl_config_init(&config);
        static const char kPersonalization[] = "LoopbackHttpServer";
        // The chain stops at the first failure. The generator must be seeded first, since making
        // the key draws from it, and the key must exist before the certificate that it signs.
        bool ok =
            mbedtls_ctr_drbg_seed(&random, mbedtls_entropy_func, &entropy,
                                  reinterpret_cast<const unsigned char*>(kPersonalization),
                                  sizeof(kPersonalization)) == 0 &&
            mbedtls_pk_setup(&key, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)) == 0 &&
            mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key), mbedtls_ctr_drbg_random, &random) == 0;
        ok = ok && MakeCertificate();
        ok = ok && mbedtls_ssl_config_defaults(&config, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                               MBEDTLS_SSL_PRESET_DEFAULT) == 0;
        if (!ok)
            throw std::runtime_error("LoopbackHttpServer: TLS set-up failed");
        mbedtls_ssl_conf_rng(&config, mbedtls_ctr_drbg_random, &random);
        if (mbedtls_ssl_conf_own_cert(&config, &certificate, &key) != 0)
            throw std::runtime_error("LoopbackHttpServer: TLS certificate refused");
    }
    // Frees in reverse order of dependence: the config that points to the others goes first, the
    // entropy source that feeds the generator last.
    ~Tls()
    {
        mbedtls_ssl_config_free(&config);
        mbedtls_x509_crt_free(&certificate);
        mbedtls_pk_free(&key);
        mbedtls_ctr_drbg_free(&random);
        mbedtls_entropy_free(&entropy);
    }

    // Writes a certificate for `key`, keeps its DER bytes in `der` for CertificateDer, and parses
    // them back into `certificate`, the form the TLS config needs.
    bool MakeCertificate()
    {
        mbedtls_x509write_cert writer;
        mbedtls_x509write_crt_init(&writer);
        mbedtls_mpi serial;
        mbedtls_mpi_init(&serial);
        mbedtls_mpi_lset(&serial, 1);
        mbedtls_x509write_crt_set_version(&writer, MBEDTLS_X509_CRT_VERSION_3);
        mbedtls_x509write_crt_set_md_alg(&writer, MBEDTLS_MD_SHA256);
        // Subject key and issuer key are the same, as are the two names below, which makes the
        // certificate self-signed.
        mbedtls_x509write_crt_set_subject_key(&writer, &key);
        mbedtls_x509write_crt_set_issuer_key(&writer, &key);
        bool ok = mbedtls_x509write_crt_set_subject_name(&writer, "CN=127.0.0.1,O=Loopback") == 0 &&
                  mbedtls_x509write_crt_set_issuer_name(&writer, "CN=127.0.0.1,O=Loopback") == 0 &&
                  mbedtls_x509write_crt_set_serial(&writer, &serial) == 0 &&
                  mbedtls_x509write_crt_set_validity(&writer, "20200101000000", "20991231235959") == 0;
        unsigned char buffer[4096];
        // The result is the length of the DER, or negative on failure; -1 stands for a failed
        // earlier step, so one test below covers both. A length of 400 would fill bytes 3696 to
        // 4095 of the buffer.
        int length =
            ok ? mbedtls_x509write_crt_der(&writer, buffer, sizeof(buffer), mbedtls_ctr_drbg_random, &random) : -1;
        mbedtls_mpi_free(&serial);
        mbedtls_x509write_crt_free(&writer);
        if (length <= 0)
            return false;
        // The DER is written at the end of the buffer.
        der.assign(buffer + sizeof(buffer) - length, buffer + sizeof(buffer));
        return mbedtls_x509_crt_parse_der(&certificate, der.data(), der.size()) == 0;
    }
};

namespace
{
// One accepted connection's byte channel, plain or TLS.
class Channel
{
  public:
    // A null config means a plain channel. The channel borrows the socket and does not close it.
    Channel(int socket, mbedtls_ssl_config* config) : m_Socket(socket)
    {
        if (config == nullptr)
            return;
        m_Ssl = std::make_unique<mbedtls_ssl_context>();
        mbedtls_ssl_init(m_Ssl.get());
        mbedtls_ssl_setup(m_Ssl.get(), config);
        // The TLS context keeps the address of m_Socket for its callbacks, so the channel must
        // stay where it was built.
        mbedtls_ssl_set_bio(m_Ssl.get(), &m_Socket, Send, Receive, nullptr);
    }
    ~Channel()
    {
        if (m_Ssl)
        {
            // The closing notice is still sent through the socket, so the channel has to be
            // destroyed before the descriptor is closed. Serve closes it after ServeConnection has
            // returned.
            mbedtls_ssl_close_notify(m_Ssl.get());
            mbedtls_ssl_free(m_Ssl.get());
        }
    }
    bool Handshake()
    {
        if (!m_Ssl)
            return true;
        int result = 0;
        while ((result = mbedtls_ssl_handshake(m_Ssl.get())) != 0)
            if (result != MBEDTLS_ERR_SSL_WANT_READ && result != MBEDTLS_ERR_SSL_WANT_WRITE)
                return false;
        return true;
    }
    // Gives the bytes read, 0 at the end of the stream or a negative value on failure, the same
    // for both kinds of channel.
    ptrdiff_t Read(uint8_t* bytes, size_t count)
    {
        if (!m_Ssl)
            return recv(m_Socket, bytes, count, 0);
        for (;;)
        {
            const int n = mbedtls_ssl_read(m_Ssl.get(), bytes, count);
            if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE)
                continue;
            return n < 0 ? -1 : n;
        }
    }
    bool WriteAll(const uint8_t* bytes, size_t count)
    {
        while (count > 0)
        {
            ptrdiff_t n = 0;
            if (m_Ssl)
            {
                n = mbedtls_ssl_write(m_Ssl.get(), bytes, count);
                // The retry passes the same pointer and count, as mbed TLS requires after a
                // want-read or want-write result.
                if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE)
                    continue;
            }
            else
                n = send(m_Socket, bytes, count, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            // A write may take just part of the bytes, so the loop moves on by what was taken.
            bytes += n;
            count -= static_cast<size_t>(n);
        }
        return true;
    }

  private:
    // Both callbacks get the address of the channel's m_Socket as their context. Any negative
    // value tells mbed TLS that the transfer failed.
    static int Send(void* context, const unsigned char* bytes, size_t count)
    {
        const ssize_t n = send(*static_cast<int*>(context), bytes, count, MSG_NOSIGNAL);
        return n < 0 ? -1 : static_cast<int>(n);
    }
    static int Receive(void* context, unsigned char* bytes, size_t count)
    {
        const ssize_t n = recv(*static_cast<int*>(context), bytes, count, 0);
        return n < 0 ? -1 : static_cast<int>(n);
    }

    int m_Socket;
    std::unique_ptr<mbedtls_ssl_context> m_Ssl;
};

// Reads a request from the channel, keeping unread bytes in `pending`.
class RequestReader
{
  public:
    explicit RequestReader(Channel& channel) : m_Channel(channel) {}

    // Cuts one line off the front of m_Pending, without its CRLF, reading more until one is
    // complete. If a single read brings "Host: a\r\n\r\nabc", the first call gives "Host: a", the
    // second an empty line, and "abc" stays for Bytes.
    bool Line(std::string& line)
    {
        for (;;)
        {
            const size_t end = m_Pending.find("\r\n");
            if (end != std::string::npos)
            {
                line = m_Pending.substr(0, end);
                m_Pending.erase(0, end + 2);
                return true;
            }
            if (!Fill())
                return false;
        }
    }
    // Appends to `out` and does not replace it, which lets ReadRequest join the chunks of a body.
    // Nothing is taken from m_Pending until all `count` bytes have arrived.
    bool Bytes(size_t count, std::vector<uint8_t>& out)
    {
        while (m_Pending.size() < count)
            if (!Fill())
                return false;
        out.insert(out.end(), m_Pending.begin(), m_Pending.begin() + static_cast<ptrdiff_t>(count));
        m_Pending.erase(0, count);
        return true;
    }

  private:
    bool Fill()
    {
        uint8_t buffer[16384];
        const ptrdiff_t n = m_Channel.Read(buffer, sizeof(buffer));
        // The end of the stream counts as a failure too, since it is met only while a line or body
        // is still incomplete.
        if (n <= 0)
            return false;
        m_Pending.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        return true;
    }

    Channel& m_Channel;
    std::string m_Pending;
};

// Fills the request from its request line, header fields and body. False means that the stream
// ended early or a line had no expected separator; the request may then be partly filled.
bool ReadRequest(RequestReader& reader, LoopbackRequest& request)
{
    std::string line;
    if (!reader.Line(line))
        return false;
    const size_t space = line.find(' ');
    const size_t second = line.find(' ', space + 1);
    // Both positions are checked before they are used. In "GET /a HTTP/1.1" the spaces are at 3
    // and 6, so the target is the 2 characters from position 4, "/a".
    if (space == std::string::npos || second == std::string::npos)
        return false;
    request.method = line.substr(0, space);
    request.target = line.substr(space + 1, second - space - 1);
    for (;;)
    {
        if (!reader.Line(line))
            return false;
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return false;
        // Skips the spaces after the colon: for "Host: a" the colon is at 4 and the value starts
        // at 6.
        size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ')
            ++value;
        request.headers.emplace_back(line.substr(0, colon), line.substr(value));
    }
    const std::string* encoding = request.Find("Transfer-Encoding");
    if (encoding != nullptr && EqualsIgnoringCase(*encoding, "chunked"))
    {
        request.chunked = true;
        for (;;)
        {
            if (!reader.Line(line))
                return false;
            // The size is hexadecimal, so "1a" means 26 bytes. Parsing stops at the first
            // character that is no hex digit, which leaves out an extension after ";".
            const size_t size = std::stoul(line, nullptr, 16);
            // The zero chunk ends the body and is not recorded in chunkSizes; one more line, the
            // empty one, is read after it.
            if (size == 0)
                return reader.Line(line);
            request.chunkSizes.push_back(size);
            // The data of a chunk is followed by its own CRLF, which has to be consumed before the
            // next size line.
            if (!reader.Bytes(size, request.body) || !reader.Line(line))
                return false;
        }
    }
    if (const std::string* length = request.Find("Content-Length"))
        return reader.Bytes(std::stoul(*length), request.body);
    // With neither header the request has no body; waiting for one would block until the client
    // closed.
    return true;
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer(bool tls, Handler handler) : m_UseTls(tls), m_Handler(std::move(handler))
{
    if (tls)
        m_Tls = std::make_unique<Tls>();
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at 0, so the system picks a free one; getsockname then writes it back into
    // `address`, in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_Listener, 16) != 0 || getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    m_Port = ntohs(address.sin_port);
    m_StopDescriptor = eventfd(0, EFD_CLOEXEC);
    // Started last, since Serve uses the listener, the stop descriptor and the TLS state from its
    // first moments.
    m_Thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    const uint64_t one = 1;
    // The write makes the eventfd readable, which ends the endless poll in Serve. Nothing reads it
    // back, so the signal is not lost while a connection is being served.
    const ssize_t written = write(m_StopDescriptor, &one, sizeof(one));
    (void)written;
    // Waits for a connection in progress to finish. The descriptors are closed afterwards because
    // the thread still polls them until then.
    m_Thread.join();
    close(m_Listener);
    close(m_StopDescriptor);
}

std::string LoopbackHttpServer::BaseUrl() const
{
    return std::string(m_UseTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port);
}

const std::vector<uint8_t>& LoopbackHttpServer::CertificateDer() const
{
    // A plain server has no certificate, and the reference returned needs an object that outlives
    // the call.
    static const std::vector<uint8_t> s_None;
    return m_Tls ? m_Tls->der : s_None;
}

// Returns a copy made under the lock, as the server's thread may append, and so move the elements,
// at any time.
std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

// Head(200, "OK", {"Content-Length: 2"}) gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n". No
// field is added on its own, so a length must be passed in by the caller.
std::string LoopbackHttpServer::Head(int status, const std::string& reason, const std::vector<std::string>& fields)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const std::string& field : fields)
        head += field + "\r\n";
    return head + "\r\n";
}

void LoopbackHttpServer::Serve()
{
    for (;;)
    {
        pollfd fds[2] = {{m_Listener, POLLIN, 0}, {m_StopDescriptor, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        // Checked before the listener, so a stop takes precedence over a connection that is
        // already waiting.
        if ((fds[1].revents & POLLIN) != 0)
            return;
        const int connection = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const int one = 1;
        // Sends small writes at once, without waiting to join them with later ones.
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        ServeConnection(connection);
        close(connection);
    }
}

void LoopbackHttpServer::ServeConnection(int socket)
{
    Channel channel(socket, m_Tls ? &m_Tls->config : nullptr);
    if (!channel.Handshake())
        return;
    RequestReader reader(channel);
    LoopbackRequest request;
    if (!ReadRequest(reader, request))
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Recorded before the handler runs, so a client that has seen the answer also finds its
        // request in Requests. The lock is released before the call, which lets the handler call
        // Requests itself.
        m_Requests.push_back(request);
    }
    const LoopbackResponse response = m_Handler(request);
    if (!channel.WriteAll(reinterpret_cast<const uint8_t*>(response.head.data()), response.head.size()) ||
        !channel.WriteAll(response.body.data(), response.body.size()))
        return;
    // The block's length is a multiple of 256, so the count runs on unbroken across writes: the
    // byte at offset i of the generated part is i mod 256. For 300000 bytes the writes are 262144
    // and then 37856.
    std::vector<uint8_t> pattern(256 * 1024);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<uint8_t>(i);
    for (uint64_t left = response.generatedBodyBytes; left > 0;)
    {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(left, pattern.size()));
        if (!channel.WriteAll(pattern.data(), count))
            return;
        left -= count;
    }
}
