#pragma once
// An HTTP/1.1 response read as it arrives: the status line, the header fields, then the body,
// sized by "Content-Length", in "chunked" transfer coding, or up to the end of the connection.
// Interim responses (1xx) are skipped. A response to HEAD, and a 204 or 304, has no body.
// Malformed or oversized input fails the parser with a reason; nothing it receives is trusted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct HttpResponseHead
{
    int32_t statusCode = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
    // The body length the response announces; -1 when it gives none (chunked, up to the close).
    int64_t contentLength = -1;

    // The first value of a header field, the name compared ignoring case; null when absent.
    const std::string* Find(const std::string& name) const;
};

class HttpResponseParser
{
  public:
    class Receiver
    {
      public:
        virtual ~Receiver() = default;
        virtual void OnHead(const HttpResponseHead& head) = 0;
        virtual void OnBody(const uint8_t* bytes, size_t count) = 0;
    };

    static constexpr size_t kMaxLine = 8192;
    static constexpr size_t kMaxHeaderBytes = 65536;
    static constexpr size_t kMaxHeaderCount = 128;

    explicit HttpResponseParser(bool responseToHead = false) : m_ResponseToHead(responseToHead) {}

    // Consumes the bytes, reporting the head once and each piece of body as it is complete.
    // False once the response is malformed (see Error). Bytes after a complete response are
    // ignored.
    bool Feed(const uint8_t* bytes, size_t count, Receiver& receiver);
    // The connection has closed: true when that completes the response (a body up to the close,
    // or a response already complete); false, with a reason, when it ends the response early.
    bool FinishAtClose();
    bool IsComplete() const { return m_State == State::Done; }
    bool HasFailed() const { return m_State == State::Failed; }
    const std::string& Error() const { return m_Error; }

  private:
    enum class State
    {
        StatusLine,
        Headers,
        SizedBody,
        BodyToClose,
        ChunkSize,
        ChunkData,
        ChunkDataEnd,
        Trailers,
        Done,
        Failed
    };

    bool Fail(const char* reason);
    bool TakeLine(const uint8_t*& bytes, const uint8_t* end, std::string& line, bool& complete);
    bool ParseStatusLine(const std::string& line);
    bool ParseHeaderLine(const std::string& line);
    bool StartBody(Receiver& receiver);
    bool ParseChunkSize(const std::string& line);

    bool m_ResponseToHead;
    State m_State = State::StatusLine;
    std::string m_Line;
    size_t m_HeaderBytes = 0;
    HttpResponseHead m_Head;
    uint64_t m_Remaining = 0;
    bool m_Chunked = false;
    std::string m_Error;
};
