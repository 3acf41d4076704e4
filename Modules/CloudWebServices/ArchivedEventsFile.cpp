#include "Modules/CloudWebServices/ArchivedEventsFile.h"

#include "Runtime/Files/FileAccessor.h"

#include <cstdio>
#include <cstring>

namespace
{
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The "(%u)" conversion: blanks, an optional sign, at least one digit; wraps like strtoul.
bool ParseFlagNumber(const char* begin, const char* end, uint32_t& value)
{
    const char* p = begin;
    while (p < end && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    if (p == end || *p < '0' || *p > '9')
        return false;
    uint32_t number = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        number = number * 10u + uint32_t(*p - '0');
    value = negative ? 0u - number : number;
    return true;
}
} // namespace

void ParseArchivedEventLine(const char* line, size_t length, uint32_t& flags, const char*& text, size_t& textLength)
{
    flags = 0;
    text = line;
    textLength = length;
    if (length == 0 || line[0] != '(')
        return;
    const char* close = static_cast<const char*>(std::memchr(line, ')', length));
    uint32_t value = 0;
    if (close == nullptr || !ParseFlagNumber(line + 1, close, value))
        return;
    flags = value;
    text = close + 1;
    textLength = length - size_t(text - line);
}

void ArchivedEventLineSplitter::EmitLine(const char* line, size_t length)
{
    uint32_t flags = 0;
    const char* text = nullptr;
    size_t textLength = 0;
    ParseArchivedEventLine(line, length, flags, text, textLength);
    m_Out.push_back(EventRecord::Create(text, textLength, flags, 0));
}

void ArchivedEventLineSplitter::Feed(const char* bytes, size_t length)
{
    const char* const end = bytes + length;
    const char* start = bytes;
    while (start < end)
    {
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', size_t(end - start)));
        if (feed == nullptr)
        {
            m_Carry.append(start, size_t(end - start));
            return;
        }
        if (m_Carry.empty())
        {
            EmitLine(start, size_t(feed - start));
        }
        else
        {
            m_Carry.append(start, size_t(feed - start));
            EmitLine(m_Carry.c_str(), m_Carry.size());
            m_Carry.clear();
        }
        start = feed + 1;
    }
}

bool ReadArchivedEvents(const char* path, char* buffer, size_t bufferSize, EventRecordList& out)
{
    FileAccessor file;
    if (!file.OpenPath(path, kFilePermissionRead))
        return false;
    ArchivedEventLineSplitter splitter(out);
    // A read answers false at the end of the file as well, so the size tells the end.
    const uint64_t size = file.Size();
    uint64_t total = 0;
    bool ok = true;
    while (total < size)
    {
        uint64_t read = 0;
        if (!file.Read(bufferSize, buffer, read) || read == 0)
        {
            ok = false;
            break;
        }
        total += read;
        splitter.Feed(buffer, size_t(read));
    }
    splitter.Finish();
    file.Close();
    return ok;
}

EngineString FormatArchivedEvents(const EventRecordList& events)
{
    EngineString contents(kMemCloudService);
    size_t total = 0;
    for (const EventRecord* record : events)
        total += record->text.size() + 13;
    contents.reserve(total);
    for (const EventRecord* record : events)
    {
        if (record->flags != 0)
        {
            char prefix[16];
            const int length = std::snprintf(prefix, sizeof(prefix), "(%u)", record->flags);
            contents.append(prefix, size_t(length));
        }
        contents.append(record->text);
        contents += '\n';
    }
    return contents;
}
