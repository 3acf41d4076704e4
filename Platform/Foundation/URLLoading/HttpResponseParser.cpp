#include "Platform/Foundation/URLLoading/HttpResponseParser.h"

#include "Platform/Foundation/URLLoading/NSURLComponents.h"

#include <algorithm>
#include <cctype>
#include <limits>

const std::string* HttpResponseHead::Find(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (EqualsIgnoringCase(key, name))
            return &value;
    return nullptr;
}

namespace
{
std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

bool ParseDecimal(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

bool ContainsToken(const std::string& list, const char* token)
{
    size_t start = 0;
    while (start <= list.size())
    {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        if (EqualsIgnoringCase(Trim(list.substr(start, comma - start)), token))
            return true;
        start = comma + 1;
    }
    return false;
}
} // namespace

bool HttpResponseParser::Fail(const char* reason)
{
    m_State = State::Failed;
    m_Error = reason;
    return false;
}

bool HttpResponseParser::TakeLine(const uint8_t*& bytes, const uint8_t* end, std::string& line, bool& complete)
{
    const uint8_t* newline = std::find(bytes, end, static_cast<uint8_t>('\n'));
    const size_t count = static_cast<size_t>(newline - bytes);
    if (m_Line.size() + count > kMaxLine)
        return Fail("header line too long");
    m_HeaderBytes += count + (newline != end ? 1 : 0);
    if ((m_State == State::StatusLine || m_State == State::Headers || m_State == State::Trailers) &&
        m_HeaderBytes > kMaxHeaderBytes)
        return Fail("header too large");
    m_Line.append(reinterpret_cast<const char*>(bytes), count);
    if (newline == end)
    {
        bytes = end;
        complete = false;
        return true;
    }
    bytes = newline + 1;
    if (!m_Line.empty() && m_Line.back() == '\r')
        m_Line.pop_back();
    line.swap(m_Line);
    m_Line.clear();
    complete = true;
    return true;
}

bool HttpResponseParser::ParseStatusLine(const std::string& line)
{
    // "HTTP/1.x SP 3DIGIT [SP reason]"
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || !std::isdigit(static_cast<unsigned char>(line[7])) ||
        line[8] != ' ')
        return Fail("malformed status line");
    for (size_t i = 9; i < 12; ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i])))
            return Fail("malformed status code");
    if (line.size() > 12 && line[12] != ' ')
        return Fail("malformed status line");
    m_Head = HttpResponseHead();
    m_Head.statusCode = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    if (m_Head.statusCode < 100)
        return Fail("malformed status code");
    m_Head.reason = line.size() > 13 ? line.substr(13) : std::string();
    m_State = State::Headers;
    return true;
}

bool HttpResponseParser::ParseHeaderLine(const std::string& line)
{
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos)
        return Fail("malformed header field");
    const std::string name = line.substr(0, colon);
    for (char c : name)
        if (c <= ' ' || c >= 0x7F || c == '(' || c == ')' || c == ',' || c == '/' || c == ';' || c == '=' || c == '"' ||
            c == '[' || c == ']' || c == '{' || c == '}' || c == '\\' || c == '<' || c == '>' || c == '?' || c == '@')
            return Fail("malformed header name");
    if (m_Head.headers.size() >= kMaxHeaderCount)
        return Fail("too many header fields");
    m_Head.headers.emplace_back(name, Trim(line.substr(colon + 1)));
    return true;
}

bool HttpResponseParser::StartBody(Receiver& receiver)
{
    const int32_t status = m_Head.statusCode;
    if (status < 200)
    {
        // An interim response; the real one follows.
        m_State = State::StatusLine;
        m_HeaderBytes = 0;
        return true;
    }
    const std::string* transferEncoding = m_Head.Find("Transfer-Encoding");
    const std::string* contentLength = m_Head.Find("Content-Length");
    m_Chunked = transferEncoding != nullptr && ContainsToken(*transferEncoding, "chunked");
    if (transferEncoding != nullptr && !m_Chunked)
        return Fail("unsupported transfer coding");
    if (contentLength != nullptr && !m_Chunked)
    {
        uint64_t length = 0;
        if (!ParseDecimal(*contentLength, length) ||
            length > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return Fail("malformed Content-Length");
        for (const auto& [key, value] : m_Head.headers)
            if (EqualsIgnoringCase(key, "Content-Length") && value != *contentLength)
                return Fail("conflicting Content-Length");
        m_Head.contentLength = static_cast<int64_t>(length);
    }
    receiver.OnHead(m_Head);
    if (m_ResponseToHead || status == 204 || status == 304)
        m_State = State::Done;
    else if (m_Chunked)
        m_State = State::ChunkSize;
    else if (m_Head.contentLength >= 0)
    {
        m_Remaining = static_cast<uint64_t>(m_Head.contentLength);
        m_State = m_Remaining == 0 ? State::Done : State::SizedBody;
    }
    else
        m_State = State::BodyToClose;
    return true;
}

bool HttpResponseParser::ParseChunkSize(const std::string& line)
{
    const size_t end = line.find_first_of(";");
    const std::string digits = Trim(line.substr(0, end));
    if (digits.empty() || digits.size() > 15)
        return Fail("malformed chunk size");
    uint64_t size = 0;
    for (char c : digits)
    {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return Fail("malformed chunk size");
        size = size * 16 + static_cast<uint64_t>(
                               std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    m_Remaining = size;
    m_HeaderBytes = 0;
    m_State = size == 0 ? State::Trailers : State::ChunkData;
    return true;
}

bool HttpResponseParser::Feed(const uint8_t* bytes, size_t count, Receiver& receiver)
{
    const uint8_t* end = bytes + count;
    while (bytes < end)
    {
        switch (m_State)
        {
        case State::Done: return true;
        case State::Failed: return false;
        case State::SizedBody:
        case State::ChunkData:
        {
            const size_t take =
                static_cast<size_t>(std::min<uint64_t>(m_Remaining, static_cast<uint64_t>(end - bytes)));
            receiver.OnBody(bytes, take);
            bytes += take;
            m_Remaining -= take;
            if (m_Remaining == 0)
                m_State = m_State == State::SizedBody ? State::Done : State::ChunkDataEnd;
            break;
        }
        case State::BodyToClose:
            receiver.OnBody(bytes, static_cast<size_t>(end - bytes));
            bytes = end;
            break;
        default:
        {
            std::string line;
            bool complete = false;
            if (!TakeLine(bytes, end, line, complete))
                return false;
            if (!complete)
                break;
            bool ok = true;
            if (m_State == State::StatusLine)
                ok = ParseStatusLine(line);
            else if (m_State == State::Headers)
                ok = line.empty() ? StartBody(receiver) : ParseHeaderLine(line);
            else if (m_State == State::ChunkSize)
                ok = ParseChunkSize(line);
            else if (m_State == State::ChunkDataEnd)
                ok = line.empty() ? (m_State = State::ChunkSize, true) : Fail("malformed chunk end");
            else if (m_State == State::Trailers && line.empty())
                m_State = State::Done;
            if (!ok)
                return false;
            break;
        }
        }
    }
    return m_State != State::Failed;
}

bool HttpResponseParser::FinishAtClose()
{
    if (m_State == State::BodyToClose)
        m_State = State::Done;
    if (m_State == State::Done)
        return true;
    if (m_State != State::Failed)
        Fail("connection closed before the response ended");
    return false;
}
