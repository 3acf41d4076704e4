#pragma once
// The simple download class of "VorunEngine.VorunWebRequestWWWModule.dll": a facade over a
// managed web request that the constructor sends at once. A coroutine that yields it waits
// while the request runs (it is an enumerator whose MoveNext answers keepWaiting). The getters
// of bytes and text wait for a local file's read; for any other URL they log an error and
// answer empty until the request is done. Main thread.
#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestClass.h"

namespace Managed::VorunEngine
{
struct Texture2D;

struct WWW : System::Object
{
    using Headers = System::Collections::Generic::Dictionary<TorvicString*, TorvicString*>;

    Networking::VorunWebRequest* _uwr;
    Headers* m_ResponseHeaders;

    void Construct(TorvicString* url);
    // POST when postData is set, else GET; the body's content type is
    // "application/x-www-form-urlencoded". A null dictionary raises
    // System.NullReferenceException; a rejected header's exception propagates.
    void Construct(TorvicString* url, TorvicArrayOf<uint8_t>* postData, Headers* headers);

    static TorvicString* EscapeURL(TorvicString* s);
    static TorvicString* EscapeURL(TorvicString* s, System::Text::Encoding* e);
    static TorvicString* UnEscapeURL(TorvicString* s);
    static TorvicString* UnEscapeURL(TorvicString* s, System::Text::Encoding* e);

    bool get_isDone();
    bool get_keepWaiting() { return !get_isDone(); }
    // 0 until the download has progress (never below 0).
    float get_progress();
    uint64_t get_downloadedBytes();
    TorvicString* get_url();
    // An empty array unless the request has finished without a network error.
    TorvicArrayOf<uint8_t>* get_bytes();
    TorvicString* get_text();
    // A 2 x 2 texture holding the downloaded image (PNG or JPEG), left as it is when the bytes are
    // no image; null after a network error or without a download handler; an untouched 2 x 2
    // texture while a remote download runs.
    Texture2D* get_texture() { return GetTexture(false); }
    // The same, the texture's pixels dropped after the upload when markNonReadable is set.
    Texture2D* GetTexture(bool markNonReadable);
    // Null until done and for statuses below 400; the request's text for a network error; else
    // "<status> <reason>".
    TorvicString* get_error();
    // Empty until done; then the response's headers with "STATUS" = "HTTP/1.1 <status> <reason>",
    // made once.
    Headers* get_responseHeaders();
    void Dispose();

    bool MoveNext() { return get_keepWaiting(); }
    System::Object* get_Current() { return nullptr; }
    void Reset() {}

    // The reason phrase of the statuses 200-206, 300-307, 400-417 and 500-505; "" otherwise.
    static TorvicString* GetStatusText(int64_t status);

  private:
    bool WaitForLocalCompletion();
};
} // namespace Managed::VorunEngine
