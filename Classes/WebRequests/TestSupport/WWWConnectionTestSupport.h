#pragma once
// Test-only: what the web-connection bridge's tests share. A transport record that writes down
// every callback (from the bridge's worker threads, under its own lock), and the loopback server's
// answers of those tests.
#include "Modules/VorunWebRequest/Transport/WebConnectionEvents.h"
#include "Platform/Foundation/URLLoading/TestSupport/LoopbackHttpServer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class VorunWWWConnectionDelegate;

// Writes down every callback, serves an upload body in the pieces asked for and answers
// certificate checks as set.
class RecordingTransport : public WebConnectionEvents
{
  public:
    std::vector<uint8_t> upload;
    bool acceptCertificate = true;
    std::function<void()> onData;

    void ReportStatus(int64_t status) override;
    void ReportResponseHeader(const char* name, const char* value) override;
    void ReportResponseStarted(uint32_t expectedLength) override;
    void ReportReceivedData(const void* bytes, uint32_t count, uint32_t expectedLength) override;
    void ReportNetworkError(int64_t code) override;
    void ReportFinished() override;
    void ReportSentBytes(uint64_t total) override;
    bool ValidateCertificate(const uint8_t* der, size_t count) override;
    const void* GetUploadData(size_t* count) override;
    void ConsumeUploadData(size_t count) override;

    // Each waits at most a minute, a bound only against a hang; false when it ran out.
    bool WaitForFinish();
    bool WaitForEvent(const std::string& event);

    std::vector<std::string> events;
    std::map<std::string, std::string> headers;
    std::string body;
    uint32_t dataExpectedLength = 0;
    std::vector<uint8_t> certificate;
    std::vector<size_t> asked;
    std::vector<size_t> consumed;

  private:
    void Add(std::string event);
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Finished = false;
    size_t m_UploadOffset = 0;
};

std::vector<uint8_t> Bytes(const std::string& text);
// A 200 with the body and its length.
LoopbackResponse Ok(const std::string& body);
// The server of the bridge's tests: "/moved" redirects to "/target?b=2"; "/private" wants the user
// "user" with the password "secret" ("Basic dXNlcjpzZWNyZXQ="); "/chunked" answers "hello"
// without a length; others answer "body of N" for a request body of N bytes.
LoopbackResponse AnswerBridgeTestRequest(const LoopbackRequest& request);

// A loopback server with those answers and a recording transport.
struct BridgeTestFixture
{
    explicit BridgeTestFixture(bool tls) : server(tls, AnswerBridgeTestRequest) {}
    // Creates and sends a request of the fixture's transport.
    VorunWWWConnectionDelegate* Run(const std::string& method, const std::string& url, const void* body,
                                    uint64_t length, bool certificate = false);
    // The server's URL with the user information before the host, then the path.
    std::string Url(const std::string& userInfo, const std::string& path) const;

    LoopbackHttpServer server;
    RecordingTransport transport;
};
