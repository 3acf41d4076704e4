#pragma once
// A test server on 127.0.0.1: HTTP/1.1, plain or over TLS with a certificate it makes itself
// (mbed TLS, an EC P-256 key, self-signed, common name "127.0.0.1"). Each connection carries one
// request; the server records it (method, target, header fields, body and, for a chunked body,
// the size of each chunk) and writes the handler's answer, then closes the connection.
// Connections are served one at a time on the server's own thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct LoopbackRequest
{
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<uint8_t> body;
    bool chunked = false;
    std::vector<size_t> chunkSizes;

    const std::string* Find(const std::string& name) const;
};

struct LoopbackResponse
{
    // The status line and header fields, each ended by CRLF, and the empty line.
    std::string head;
    std::vector<uint8_t> body;
    // Bytes of a counting pattern written after `body`, in large writes.
    uint64_t generatedBodyBytes = 0;
};

class LoopbackHttpServer
{
  public:
    using Handler = std::function<LoopbackResponse(const LoopbackRequest& request)>;

    LoopbackHttpServer(bool tls, Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t Port() const { return m_Port; }
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    std::string BaseUrl() const;
    // The server's certificate, DER.
    const std::vector<uint8_t>& CertificateDer() const;
    std::vector<LoopbackRequest> Requests() const;

    // A response head with the status, its reason and the fields given ("Name: value" each).
    static std::string Head(int status, const std::string& reason, const std::vector<std::string>& fields);

  private:
    struct Tls;
    void Serve();
    void ServeConnection(int socket);

    bool m_UseTls;
    Handler m_Handler;
    std::unique_ptr<Tls> m_Tls;
    int m_Listener = -1;
    int m_StopDescriptor = -1;
    uint16_t m_Port = 0;
    mutable std::mutex m_Mutex;
    std::vector<LoopbackRequest> m_Requests;
    std::thread m_Thread;
};
