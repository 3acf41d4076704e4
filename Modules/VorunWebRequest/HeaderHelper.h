#pragma once
// A list of HTTP headers in insertion order, names compared case-insensitively (ASCII), under
// label WebRequest. The request keeps its request headers in one, each response record its
// response headers. SetRequestHeader applies the rules a script's header must pass;
// SetHeader stores without them (the transports and the request's own headers).
#include "Modules/VorunWebRequest/VorunWebRequestError.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/EngineString.h"

#include <type_traits>

struct WebRequestHeader
{
    using is_trivially_relocatable = std::true_type;

    EngineString name;
    EngineString value;
};

// True when the text is a non-empty HTTP token: bytes '!'..'~' other than the separators.
bool IsHttpToken(const char* text, size_t length);

class HeaderHelper
{
  public:
    HeaderHelper();

    // Appends a new entry when the name is absent; otherwise a true `replace` overwrites the
    // value and a false one appends "," and the value.
    void SetHeader(const char* name, const char* value, bool replace);
    // The first entry's value under the name, or null.
    const EngineString* FindHeader(const char* name) const;
    // Validates a script's header and stores it replacing any of the same name; the error
    // leaves the list unchanged.
    VorunWebRequestError SetRequestHeader(const char* name, const char* value);

    const dynamic_array<WebRequestHeader>& GetEntries() const { return m_Entries; }
    size_t size() const { return m_Entries.size(); }

  private:
    WebRequestHeader* Find(const char* name);

    dynamic_array<WebRequestHeader> m_Entries;
};
