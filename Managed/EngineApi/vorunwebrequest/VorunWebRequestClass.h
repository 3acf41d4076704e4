#pragma once
// The managed web request: the engine's request in m_Ptr, the handlers set on it and whether
// disposing the request disposes each, the argument checks and exceptions, URL normalisation
// and the headers as a dictionary. Main thread; the finaliser runs on the runtime's finaliser
// thread.
#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"
#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestHandlers.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibUri.h"

namespace Managed::VorunEngine::Networking
{
struct VorunWebRequestAsyncOperation;

struct VorunWebRequest : System::Object
{
    enum class VorunWebRequestMethod : int32_t
    {
        Get = 0,
        Post = 1,
        Put = 2,
        Head = 3,
        Custom = 4,
    };
    // The engine's result codes; 0 is success for the setters.
    enum class VorunWebRequestError : int32_t
    {
        OK = 0,
    };

    static constexpr const char* kLocalBaseUrl = "http://localhost/";

    void* m_Ptr;
    DownloadHandler* m_DownloadHandler;
    UploadHandler* m_UploadHandler;
    CertificateHandler* m_CertificateHandler;
    System::Uri* m_Uri;
    bool ownsCertificateHandler;
    bool ownsDownloadHandler;
    bool ownsUploadHandler;

    void Construct(TorvicString* url, TorvicString* method);
    void Construct(TorvicString* url, TorvicString* method, DownloadHandler* downloadHandler,
                   UploadHandler* uploadHandler);
    // A GET with a new DownloadHandlerBuffer.
    static VorunWebRequest* CreateGet(TorvicString* url);

    TorvicString* get_url() { return GetUrl(); }
    void set_url(TorvicString* value);
    // System.ArgumentException for null or empty; GET, POST, PUT and HEAD by their enum values,
    // any other verb upper-cased as a custom one.
    void set_method(TorvicString* value);
    void set_chunkedTransfer(bool value);
    // System.ArgumentException for an empty or null name or a null value.
    void SetRequestHeader(TorvicString* name, TorvicString* value);
    DownloadHandler* get_downloadHandler() { return m_DownloadHandler; }
    void set_downloadHandler(DownloadHandler* value);
    UploadHandler* get_uploadHandler() { return m_UploadHandler; }
    void set_uploadHandler(UploadHandler* value);
    // -1 unless executing or done.
    float get_downloadProgress();
    // The error text for a network or HTTP error, else null.
    TorvicString* get_error();
    // Null when no header has arrived.
    System::Collections::Generic::Dictionary<TorvicString*, TorvicString*>* GetAllResponseHeaders();
    VorunWebRequestAsyncOperation* Send();
    // Disposes the owned handlers, then aborts and releases the engine's request.
    void Dispose();
    void Finalize();

    // Internal calls.
    static void* Create();
    void Release();
    VorunWebRequestAsyncOperation* BeginWebRequest();
    static TorvicString* GetWebErrorString(VorunWebRequestError error);
    void Abort();
    VorunWebRequestError SetMethod(VorunWebRequestMethod methodType);
    VorunWebRequestError SetCustomMethod(TorvicString* customMethodName);
    VorunWebRequestError GetError();
    TorvicString* GetUrl();
    VorunWebRequestError SetUrl(TorvicString* url);
    int64_t get_responseCode();
    bool IsExecuting();
    bool get_isModifiable();
    bool get_isDone();
    bool get_isNetworkError();
    bool get_isHttpError();
    float GetDownloadProgress();
    uint64_t get_downloadedBytes();
    VorunWebRequestError SetChunked(bool chunked);
    VorunWebRequestError InternalSetRequestHeader(TorvicString* name, TorvicString* value);
    TorvicString* GetResponseHeader(TorvicString* name);
    TorvicArrayOf<TorvicString*>* GetResponseHeaderKeys();
    VorunWebRequestError SetUploadHandler(UploadHandler* uh);
    VorunWebRequestError SetDownloadHandler(DownloadHandler* dh);

  private:
    void CheckModifiable();
    void Check(VorunWebRequestError code);
    void DisposeHandlers();
};

struct VorunWebRequestAsyncOperation : AsyncOperation
{
    VorunWebRequest* webRequestField;

    VorunWebRequest* get_webRequest() { return webRequestField; }
    void set_webRequest(VorunWebRequest* value) { webRequestField = value; }
};
} // namespace Managed::VorunEngine::Networking
