// HTTP response bytes, in pieces of a size the first byte chooses, through the URL loading
// system's response parser and on into the web-connection bridge's response and data reports:
// status lines, header fields, sized, chunked and to-the-close bodies, and an early close. The
// bridge never reports more body bytes than arrived, a sized body never more than its length,
// and an estimated length only for a response that gives one outside 300-399.
#include "Classes/WebRequests/WWWConnection.h"
#include "Fuzz/FuzzCheck.h"
#include "Modules/VorunWebRequest/Transport/WebConnectionEvents.h"
#include "Platform/Foundation/URLLoading/HttpResponseParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
// Stands at the far end of the bridge and keeps totals and last values, which the test compares
// after the connection has finished or failed.
class CountingTransport : public WebConnectionEvents
{
  public:
    void ReportStatus(int64_t s) override
    {
        status = s;
        ++statuses;
    }
    void ReportResponseHeader(const char* name, const char* value) override
    {
        FUZZ_CHECK(name != nullptr && value != nullptr);
    }
    void ReportResponseStarted(uint32_t length) override { expected = length; }
    void ReportReceivedData(const void*, uint32_t count, uint32_t) override { received += count; }
    void ReportNetworkError(int64_t) override {}
    void ReportFinished() override { ++finished; }
    void ReportSentBytes(uint64_t) override {}
    bool ValidateCertificate(const uint8_t*, size_t) override { return false; }
    const void* GetUploadData(size_t* count) override
    {
        *count = 0;
        // A zero count with a null pointer says there is no request body to send.
        return nullptr;
    }
    void ConsumeUploadData(size_t) override {}

    int64_t status = 0;
    int statuses = 0;
    uint32_t expected = 0;
    uint64_t received = 0;
    int finished = 0;
};

// Passes what the parser finds on to the bridge as URL loading callbacks. It holds references, so
// the bridge and the connection must outlive it; the test declares both before it.
class BridgeReceiver : public HttpResponseParser::Receiver
{
  public:
    BridgeReceiver(VorunWWWConnectionDelegate& bridge, NSURLConnection& connection)
        : m_Bridge(bridge), m_Connection(connection)
    {
    }
    void OnHead(const HttpResponseHead& head) override
    {
        NSHTTPURLResponse response;
        response.url = m_Bridge.Url();
        response.statusCode = head.statusCode;
        response.httpVersion = "HTTP/1.1";
        for (const auto& [name, value] : head.headers)
            response.headers.Set(name, value);
        response.expectedContentLength = head.contentLength;
        contentLength = head.contentLength;
        m_Bridge.DidReceiveResponse(m_Connection, response);
    }
    void OnBody(const uint8_t* bytes, size_t count) override { m_Bridge.DidReceiveData(m_Connection, bytes, count); }

    // Stays at -1 if no head is ever parsed, so the checks on sized bodies are skipped.
    int64_t contentLength = -1;

  private:
    VorunWWWConnectionDelegate& m_Bridge;
    NSURLConnection& m_Connection;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Uses the size before the leading byte is taken off, so the step is at least 1 and the loop
    // moves on. With 10 bytes in all, a first byte of 0 feeds the other 9 in one piece, and a
    // first byte of 4 feeds 4, 4 and 1.
    const size_t step = data[0] == 0 ? size : data[0];
    // Odd values from 201 to 255 set this; such responses are exempt from the full-body check at
    // the end.
    const bool head = (data[0] & 1) != 0 && data[0] > 200;
    ++data;
    --size;

    CountingTransport transport;
    VorunWWWConnectionDelegate bridge;
    bridge.InitWithURL("https://fuzz.invalid/", &transport);
    NSURLConnection connection(NSMutableURLRequest{}, &bridge, false);
    BridgeReceiver receiver(bridge, connection);
    HttpResponseParser parser(head);
    bool ok = true;
    for (size_t offset = 0; offset < size && ok; offset += step)
        ok = parser.Feed(data + offset, std::min(step, size - offset), receiver);
    // After a refused piece the parser is not asked about the close; the connection fails
    // directly.
    const bool complete = ok && parser.FinishAtClose();
    if (complete)
        bridge.DidFinishLoading(connection);
    else
        bridge.DidFailWithError(connection, -1005);

    // Success and failure must each end in a single finish report.
    FUZZ_CHECK(transport.finished == 1);
    FUZZ_CHECK(transport.statuses <= 1);
    FUZZ_CHECK(transport.received <= size);
    if (receiver.contentLength >= 0)
        FUZZ_CHECK(transport.received <= static_cast<uint64_t>(receiver.contentLength));
    if (transport.statuses == 1)
    {
        FUZZ_CHECK(transport.status >= 100 && transport.status <= 999);
        if (transport.status >= 300 && transport.status <= 399)
            FUZZ_CHECK(transport.expected == 0);
        // Covers both an absent length (below 0) and a stated length of 0.
        if (receiver.contentLength < 1)
            FUZZ_CHECK(transport.expected == 0);
    }
    else
        FUZZ_CHECK(transport.received == 0);
    // 204 and 304 carry no body even when a length is given, so only other complete responses must
    // deliver every promised byte.
    if (complete && receiver.contentLength >= 0 && !head && transport.status != 204 && transport.status != 304)
        FUZZ_CHECK(transport.received == static_cast<uint64_t>(receiver.contentLength));
    return 0;
}
