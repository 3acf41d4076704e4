/*
 * Offers a download as a single object on top of VorunWebRequest. Both constructors build the
 * request, keep it in _uwr and send it; the instance getters then read from that request, so a
 * constructor has to run first. The getters of bytes, text and texture pass through
 * WaitForLocalCompletion, which blocks for file URLs and turns down other unfinished requests. The
 * error text and the "STATUS" header share StatusLine, which pairs the code with a phrase from the
 * tables. The response headers are the one result cached here.
 */
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/vorunwebrequest/WWWTranscoder.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <atomic>
#include <iterator>
#include <string>
#include <thread>

namespace Managed::VorunEngine
{
namespace
{
constexpr char kWWWAssembly[] = "VorunEngine.VorunWebRequestWWWModule.dll";
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
constexpr const char* kStatusKey = "STATUS";

TorvicString* NewString(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }

template <class T> T* NewObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}

// Each phrase table is indexed by the status minus the table's first code, so an entry's position
// carries its meaning and a gap needs a placeholder.
constexpr const char* kSuccessPhrases[] = {
    "OK", "Created", "Accepted", "Non-Authoritative Information", "No Content", "Reset Content", "Partial Content"};
// The empty entry holds the place of 306. Without it 307, at index 7, would fall outside the
// table.
constexpr const char* kRedirectPhrases[] = {"Multiple Choices", "Moved Permanently", "Found", "See Other",
                                            "Not Modified",     "Use Proxy",         "",      "Temporary Redirect"};
constexpr const char* kClientErrorPhrases[] = {"Bad Request",
                                               "Unauthorized",
                                               "Payment Required",
                                               "Forbidden",
                                               "Not Found",
                                               "Method Not Allowed",
                                               "Not Acceptable",
                                               "Proxy Authentication Required",
                                               "Request Timeout",
                                               "Conflict",
                                               "Gone",
                                               "Length Required",
                                               "Precondition Failed",
                                               "Request Entity Too Large",
                                               "Request-URI Too Long",
                                               "Unsupported Media Type",
                                               "Requested Range Not Satisfiable",
                                               "Expectation Failed"};
constexpr const char* kServerErrorPhrases[] = {"Internal Server Error", "Not Implemented",
                                               "Bad Gateway",           "Service Unavailable",
                                               "Gateway Timeout",       "HTTP Version Not Supported"};

// N comes from the array, so the accepted range follows the table's length. With first = 400 and
// 18 entries, 404 gives index 4, "Not Found", and 418 gives null.
template <size_t N> const char* PhraseIn(const char* const (&phrases)[N], int64_t first, int64_t status)
{
    return status >= first && status < first + static_cast<int64_t>(N) ? phrases[status - first] : nullptr;
}

// The space is written even when there is no phrase: 404 gives "404 Not Found", 599 gives "599 ".
std::string StatusLine(int64_t status)
{
    return std::to_string(status) + " " + TorvicStringToUtf8(WWW::GetStatusText(status));
}

bool IsFileUrl(const std::string& url)
{
    static constexpr char kPrefix[] = "file://";
    // sizeof counts the terminator, 8 bytes for 7 characters, hence the - 1 here and the i + 1 in
    // the loop.
    if (url.size() < sizeof(kPrefix) - 1)
        return false;
    for (size_t i = 0; i + 1 < sizeof(kPrefix); ++i)
    {
        const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] + ('a' - 'A')) : url[i];
        if (c != kPrefix[i])
            return false;
    }
    return true;
}
} // namespace

void WWW::Construct(TorvicString* url)
{
    _uwr = Networking::VorunWebRequest::CreateGet(url);
    _uwr->Send();
}

// Handlers and headers are set before Send, which comes last so that the request leaves complete.
// An exception on the way, from the upload handler or a rejected header, leaves _uwr set but the
// request unsent.
void WWW::Construct(TorvicString* url, TorvicArrayOf<uint8_t>* postData, Headers* headers)
{
    auto* request = NewObject<Networking::VorunWebRequest>();
    // The verb depends on the pointer alone: an empty array selects POST and then makes the upload
    // handler's Construct raise System.ArgumentException.
    request->Construct(url, NewString(postData != nullptr ? "POST" : "GET"));
    _uwr = request;
    request->set_chunkedTransfer(false);
    auto* upload = NewObject<Networking::UploadHandlerRaw>();
    upload->Construct(postData);
    upload->set_contentType(NewString(kFormContentType));
    request->set_uploadHandler(upload);
    auto* download = NewObject<Networking::DownloadHandlerBuffer>();
    download->Construct();
    request->set_downloadHandler(download);
    if (headers == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    headers->ForEachEntry([request](TorvicString* name, TorvicString* value)
                          { request->SetRequestHeader(name, value); });
    request->Send();
}

// The escape sequences stand for UTF-8 bytes whichever encoding is given; it only reads the
// finished bytes back. A null encoding gives null.
TorvicString* WWW::EscapeURL(TorvicString* s) { return EscapeURL(s, System::Text::Encoding::get_UTF8()); }
TorvicString* WWW::EscapeURL(TorvicString* s, System::Text::Encoding* e) { return WWWTranscoder::UrlEscape(s, e); }
TorvicString* WWW::UnEscapeURL(TorvicString* s) { return UnEscapeURL(s, System::Text::Encoding::get_UTF8()); }
TorvicString* WWW::UnEscapeURL(TorvicString* s, System::Text::Encoding* e) { return WWWTranscoder::UrlUnescape(s, e); }

bool WWW::get_isDone() { return _uwr->get_isDone(); }

float WWW::get_progress()
{
    const float progress = _uwr->get_downloadProgress();
    // Negative values and NaN both fail the comparison and come out as 0.
    return progress > 0.0f ? progress : 0.0f;
}

uint64_t WWW::get_downloadedBytes() { return _uwr->get_downloadedBytes(); }

TorvicString* WWW::get_url() { return _uwr->get_url(); }

// True means that the request is done, not that it succeeded; the callers test for a network error
// themselves. For a file URL the calling thread spins here until the read has ended.
bool WWW::WaitForLocalCompletion()
{
    if (_uwr->get_isDone())
        return true;
    if (!IsFileUrl(TorvicStringToUtf8(_uwr->get_url())))
    {
        Debug::LogError(reinterpret_cast<System::Object*>(
            NewString("You are trying to load data from a www stream which has not completed the download yet.\n"
                      "You need to yield the download or wait until isDone returns true.")));
        return false;
    }
    // The file is read on a background worker.
    while (!_uwr->get_isDone())
        std::this_thread::yield();
    return true;
}

TorvicArrayOf<uint8_t>* WWW::get_bytes()
{
    // Completion is settled first, as the error flag and the handler's data are meant to be read
    // from a finished request. An HTTP error such as 404 does not count as a network error, so its
    // body is still returned.
    if (!WaitForLocalCompletion() || _uwr->get_isNetworkError() || _uwr->get_downloadHandler() == nullptr)
        return System::Collections::Generic::TorvicNewArrayOf<uint8_t>(0);
    return _uwr->get_downloadHandler()->get_data();
}

TorvicString* WWW::get_text()
{
    if (!WaitForLocalCompletion() || _uwr->get_isNetworkError() || _uwr->get_downloadHandler() == nullptr)
        return NewString("");
    return _uwr->get_downloadHandler()->get_text();
}

Texture2D* WWW::GetTexture(bool markNonReadable)
{
    const bool completed = WaitForLocalCompletion();
    if (completed && (_uwr->get_isNetworkError() || _uwr->get_downloadHandler() == nullptr))
        return nullptr;
    // An unfinished remote download gets this texture too, so null always means a finished request
    // that has nothing to decode.
    auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
    texture->Construct(2, 2);
    if (!completed)
        return texture;
    // The texture stays as it is when the bytes are no image.
    ImageConversion::LoadImage(texture, _uwr->get_downloadHandler()->get_data(), markNonReadable);
    return texture;
}

TorvicString* WWW::get_error()
{
    if (!_uwr->get_isDone())
        return nullptr;
    if (_uwr->get_isNetworkError())
        return _uwr->get_error();
    // Reached only without a network error. Any status below 400 counts as success, 0 included.
    const int64_t status = _uwr->get_responseCode();
    if (status < 400)
        return nullptr;
    return NewString(StatusLine(status));
}

WWW::Headers* WWW::get_responseHeaders()
{
    // This empty dictionary is not cached; storing it would hide the real headers once the request
    // is done.
    if (!get_isDone())
        return Headers::New();
    if (m_ResponseHeaders != nullptr)
        return m_ResponseHeaders;
    Headers* headers = _uwr->GetAllResponseHeaders();
    // "HTTP/1.1" is a fixed text and does not reflect the protocol version the server used. A 200
    // gives "HTTP/1.1 200 OK".
    if (headers != nullptr)
        headers->set_Item(NewString(kStatusKey), NewString("HTTP/1.1 " + StatusLine(_uwr->get_responseCode())));
    else
        headers = Headers::New();
    // Later calls return this same dictionary, so an entry that a caller adds or changes stays
    // visible to the next one. When the request had no headers, the empty dictionary without
    // "STATUS" is kept as well.
    m_ResponseHeaders = headers;
    return headers;
}

void WWW::Dispose() { _uwr->Dispose(); }

TorvicString* WWW::GetStatusText(int64_t status)
{
    // The tables cover separate ranges, so at most one of them answers. 306 finds its placeholder,
    // which is not null, and ends the search with ""; a status in no table, such as 299, gets ""
    // at the end.
    const char* phrase = PhraseIn(kSuccessPhrases, 200, status);
    if (phrase == nullptr)
        phrase = PhraseIn(kRedirectPhrases, 300, status);
    if (phrase == nullptr)
        phrase = PhraseIn(kClientErrorPhrases, 400, status);
    if (phrase == nullptr)
        phrase = PhraseIn(kServerErrorPhrases, 500, status);
    return NewString(phrase != nullptr ? phrase : "");
}

TORVIC_CLASS(kWWWAssembly, WWW, System::Object, "VorunEngine", "WWW", kTorvicTypePublic | kTorvicTypeSealed)
{
    Implements<System::IDisposable>();
    Implements<System::Collections::IEnumerator>();
    Field("_uwr", &WWW::_uwr, kTorvicFieldPrivate);
    Field("m_ResponseHeaders", &WWW::m_ResponseHeaders, kTorvicFieldPrivate);
    // The casts pick one overload by its signature; the bare name would be ambiguous as a template
    // argument.
    Constructor<static_cast<void (WWW::*)(TorvicString*)>(&WWW::Construct)>();
    Constructor<static_cast<void (WWW::*)(TorvicString*, TorvicArrayOf<uint8_t>*, WWW::Headers*)>(&WWW::Construct)>();
    Method<static_cast<TorvicString* (*)(TorvicString*)>(&WWW::EscapeURL)>("EscapeURL");
    Method<static_cast<TorvicString* (*)(TorvicString*, System::Text::Encoding*)>(&WWW::EscapeURL)>("EscapeURL");
    Method<static_cast<TorvicString* (*)(TorvicString*)>(&WWW::UnEscapeURL)>("UnEscapeURL");
    Method<static_cast<TorvicString* (*)(TorvicString*, System::Text::Encoding*)>(&WWW::UnEscapeURL)>("UnEscapeURL");
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Method<&WWW::get_isDone>("get_isDone", kAccessor);
    Method<&WWW::get_keepWaiting>("get_keepWaiting", kAccessor);
    Method<&WWW::get_progress>("get_progress", kAccessor);
    Method<&WWW::get_downloadedBytes>("get_downloadedBytes", kAccessor);
    Method<&WWW::get_url>("get_url", kAccessor);
    Method<&WWW::get_bytes>("get_bytes", kAccessor);
    Method<&WWW::get_text>("get_text", kAccessor);
    Method<&WWW::get_texture>("get_texture", kAccessor);
    Method<&WWW::GetTexture>("GetTexture");
    Method<&WWW::get_error>("get_error", kAccessor);
    Method<&WWW::get_responseHeaders>("get_responseHeaders", kAccessor);
    // The methods registered as virtual are those of the two interfaces declared above. A
    // coroutine that yields the object polls it through MoveNext, which stays true while the
    // request runs.
    Virtual<&WWW::Dispose>("Dispose");
    Virtual<&WWW::MoveNext>("MoveNext");
    Virtual<&WWW::get_Current>("get_Current", kAccessor);
    Virtual<&WWW::Reset>("Reset");
    Method<&WWW::GetStatusText>("GetStatusText", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
