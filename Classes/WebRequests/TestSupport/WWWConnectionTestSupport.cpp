/*
 * Records what a web connection reports and supplies the loopback server's canned replies. The
 * callbacks store their data under one mutex and wake waiting threads, so a test can start a
 * request with Run, block until it finishes or a named event arrives, and then compare the record.
 */
#include "Classes/WebRequests/TestSupport/WWWConnectionTestSupport.h"

#include "Classes/WebRequests/WWWConnection.h"

#include <algorithm>
#include <chrono>

void RecordingTransport::ReportStatus(int64_t status) { Add("status " + std::to_string(status)); }

void RecordingTransport::ReportResponseHeader(const char* name, const char* value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    headers[name] = value;
}

void RecordingTransport::ReportResponseStarted(uint32_t expectedLength)
{
    Add("response " + std::to_string(expectedLength));
}

void RecordingTransport::ReportReceivedData(const void* bytes, uint32_t count, uint32_t expectedLength)
{
    // Called before the lock is taken, so the hook can block or use this recorder without a
    // deadlock.
    if (onData)
        onData();
    std::lock_guard<std::mutex> lock(m_Mutex);
    body.append(static_cast<const char*>(bytes), count);
    dataExpectedLength = expectedLength;
}

void RecordingTransport::ReportNetworkError(int64_t code) { Add("error " + std::to_string(code)); }

void RecordingTransport::ReportFinished()
{
    // Add takes the same non-recursive mutex, so it has to run before the lock below.
    Add("finished");
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Finished = true;
    m_Changed.notify_all();
}

void RecordingTransport::ReportSentBytes(uint64_t total) { Add("sent " + std::to_string(total)); }

bool RecordingTransport::ValidateCertificate(const uint8_t* der, size_t count)
{
    Add("certificate");
    std::lock_guard<std::mutex> lock(m_Mutex);
    certificate.assign(der, der + count);
    return acceptCertificate;
}

const void* RecordingTransport::GetUploadData(size_t* count)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Notes the size asked for before it is overwritten with the size available. With 10 bytes, 4
    // of them consumed, asking for 8 yields 6; at the end it yields 0.
    asked.push_back(*count);
    *count = std::min(*count, upload.size() - m_UploadOffset);
    return upload.data() + m_UploadOffset;
}

void RecordingTransport::ConsumeUploadData(size_t count)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    consumed.push_back(count);
    // Only this call moves the offset, so bytes that were offered but not consumed are offered
    // again.
    m_UploadOffset += count;
}

bool RecordingTransport::WaitForFinish()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Returns at once if the request has already finished, and false after 60 seconds without a
    // finish.
    return m_Changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_Finished; });
}

bool RecordingTransport::WaitForEvent(const std::string& event)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, std::chrono::seconds(60),
                              [&] { return std::find(events.begin(), events.end(), event) != events.end(); });
}

void RecordingTransport::Add(std::string event)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    events.push_back(std::move(event));
    m_Changed.notify_all();
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

LoopbackResponse Ok(const std::string& body)
{
    return {LoopbackHttpServer::Head(200, "OK", {"Content-Length: " + std::to_string(body.size())}), Bytes(body), 0};
}

LoopbackResponse AnswerBridgeTestRequest(const LoopbackRequest& request)
{
    // Matches a prefix, so a query may follow the path; the chunked target below must match in
    // full.
    if (request.target.rfind("/moved", 0) == 0)
        return {LoopbackHttpServer::Head(302, "Found", {"Location: /target?b=2", "Content-Length: 4"}), Bytes("gone"),
                0};
    if (request.target.rfind("/private", 0) == 0)
    {
        const std::string* authorization = request.Find("Authorization");
        // A missing or different header gets the 401 challenge, and a retry with the expected one
        // is welcomed.
        if (authorization == nullptr || *authorization != "Basic dXNlcjpzZWNyZXQ=")
            return {LoopbackHttpServer::Head(401, "Unauthorized",
                                             {"WWW-Authenticate: Basic realm=\"vorun\"", "Content-Length: 0"}),
                    {},
                    0};
        return Ok("welcome");
    }
    // One chunk of 5 bytes, then the zero-length chunk that ends the body.
    if (request.target == "/chunked")
        return {LoopbackHttpServer::Head(200, "OK", {"Transfer-Encoding: chunked"}), Bytes("5\r\nhello\r\n0\r\n\r\n"),
                0};
    // Echoes the size received, so a 3-byte upload is answered with "body of 3".
    return Ok("body of " + std::to_string(request.body.size()));
}

VorunWWWConnectionDelegate* BridgeTestFixture::Run(const std::string& method, const std::string& url, const void* body,
                                                   uint64_t length, bool certificate)
{
    VorunWWWConnectionDelegate* connection = VorunCreateWebRequest(&transport, method.c_str(), nullptr, url.c_str());
    VorunSendWebRequest(connection, body, length, 30, certificate);
    return connection;
}

std::string BridgeTestFixture::Url(const std::string& userInfo, const std::string& path) const
{
    std::string base = server.BaseUrl();
    // Inserts the user info right behind the two slashes, so it has to bring its own "@"; an empty
    // one changes nothing.
    return base.insert(base.find("//") + 2, userInfo) + path;
}
