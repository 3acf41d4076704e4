#pragma once
// The "e" file of a group folder: one line per event, "(%u)%s\n" for an event with flags, the
// bare text and a line feed otherwise. Read back in chunks of the caller's buffer; a line longer
// than the buffer is carried across chunks whole, and a last line without a line feed is dropped.
#include "Modules/CloudWebServices/EventRecord.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>
#include <deque>

using EventRecordList = std::deque<EventRecord*>;

// Splits the bytes fed to it into lines and turns each complete line into a new record (one
// reference, owned by the list).
class ArchivedEventLineSplitter
{
  public:
    explicit ArchivedEventLineSplitter(EventRecordList& out) : m_Out(out) {}
    void Feed(const char* bytes, size_t length);
    // Bytes of an unfinished last line are dropped.
    void Finish() { m_Carry.clear(); }

  private:
    void EmitLine(const char* line, size_t length);

    EventRecordList& m_Out;
    EngineString m_Carry{kMemCloudService};
};

// A line that starts with "(", holds a ")" and has a decimal number after the "(" gives flags
// and the text after the ")"; any other line is all text with flags 0.
void ParseArchivedEventLine(const char* line, size_t length, uint32_t& flags, const char*& text, size_t& textLength);

// Appends the events of the file; false when it cannot be opened or read.
bool ReadArchivedEvents(const char* path, char* buffer, size_t bufferSize, EventRecordList& out);

// The file's whole contents for the events in order.
EngineString FormatArchivedEvents(const EventRecordList& events);
