/*
 * Carries a web request over a connection made by the installed bridge. Start records the
 * request's handlers, creates a connection with this object as its event receiver, prepares the
 * upload body and sends. From then on the bridge's events fill the response record and pass data
 * to the download handler. A redirect, the finish and an abort meet in Complete, where an atomic
 * exchange of the pending flag lets one caller win. The abort flag and the connection mutex
 * together settle the race between Start and an abort on another thread.
 */
#include "Modules/VorunWebRequest/Platform/TransportiPhone.h"

#include "Modules/VorunWebRequest/CertificateHandler.h"
#include "Modules/VorunWebRequest/DownloadHandler.h"
#include "Modules/VorunWebRequest/HeaderHelper.h"
#include "Modules/VorunWebRequest/ResponseHelper.h"
#include "Modules/VorunWebRequest/Transport/WebConnectionBridge.h"
#include "Modules/VorunWebRequest/UploadHandler.h"
#include "Modules/VorunWebRequest/VorunWebRequestProto.h"
#include "Platform/System/PlatformTickClock.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <limits>

namespace
{
// For a custom method the returned pointer belongs to the description, so it is valid only as long
// as that string is unchanged.
const char* MethodText(const WebRequestSendDescription& description)
{
    switch (description.method)
    {
    case kWebRequestGet: return "GET";
    case kWebRequestPost: return "POST";
    case kWebRequestPut: return "PUT";
    case kWebRequestHead: return "HEAD";
    case kWebRequestCustom: return description.customMethod.c_str();
    default: return "unknown";
    }
}

// Converts to whole seconds, rounding down: 1500 gives 1, while 999 gives 0 and so becomes 60. The
// maximum value passes through undivided. TimedOut keeps the exact fraction, so the two limits can
// differ for one request.
uint64_t BridgeTimeoutSeconds(uint64_t milliseconds)
{
    if (milliseconds == std::numeric_limits<uint64_t>::max())
        return std::numeric_limits<uint64_t>::max();
    const uint64_t seconds = milliseconds / 1000;
    // A stalled server must not hold a request for ever.
    return seconds != 0 ? seconds : TransportiPhone::kDefaultTimeoutSeconds;
}
} // namespace

VorunWebRequestError MapPlatformError(int64_t systemErrorCode)
{
    switch (systemErrorCode)
    {
    case -999: return kWebErrorAborted;
    case -1001:
    case -72007: return kWebErrorTimeout;
    case -1003: return kWebErrorCannotResolveHost;
    case -1004: return kWebErrorCannotConnectToHost;
    case -1007: return kWebErrorTooManyRedirects;
    case -1009: return kWebErrorNoInternetConnection;
    case -1010: return kWebErrorInvalidRedirect;
    case -1015:
    case -1016: return kWebErrorUnrecognizedContentEncoding;
    case -1102: return kWebErrorReadError;
    case -1200: return kWebErrorSslCannotConnect;
    // -1200 is a failed secure connection, kept apart from the certificate errors -1201 to -1206;
    // -1207 already falls to the default.
    case -1201:
    case -1202:
    case -1203:
    case -1204:
    case -1205:
    case -1206: return kWebErrorSslCertificateError;
    case -3003: return kWebErrorWriteError;
    case 122: return kWebErrorLoginFailed;
    case 300: return kWebErrorSslNotSupported;
    case 303: return kWebErrorHeaderNameContainsInvalidCharacters;
    case 305: return kWebErrorMalformattedUrl;
    case 306: return kWebErrorCannotResolveProxy;
    default: return kWebErrorUnknown;
    }
}

VorunWebRequestTransport* TransportiPhone::Create() { return VORUN_NEW(TransportiPhone, kMemWebRequest)(); }

// The destructor body runs while the members still exist, so a callback that destroy waits for can
// still use them.
TransportiPhone::~TransportiPhone() { DestroyConnection(); }

void TransportiPhone::DestroyConnection()
{
    VorunWWWConnectionDelegate* connection = nullptr;
    {
        // Taking the pointer and clearing it in one locked step means that only one caller gets to
        // destroy a connection, and that a later cancel finds null.
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        connection = m_Connection;
        m_Connection = nullptr;
    }
    // Waits for the connection's callbacks; outside the lock, which an abort from one may take.
    if (connection != nullptr)
        m_Bridge->destroy(connection);
}

void TransportiPhone::Cleanup() { DestroyConnection(); }

void TransportiPhone::Close()
{
    // The lock is held across the cancel so that DestroyConnection cannot take and destroy the
    // connection meanwhile. The pointer stays set, and the pending flag is not touched here.
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    if (m_Connection != nullptr)
        m_Bridge->cancel(m_Connection);
}

VorunWebRequestError TransportiPhone::GetResult() const
{
    // A status of 400 or more takes precedence over whatever error is stored, so a 404 gives the
    // HTTP error even if a different code was stored later.
    return GetStatusCode() >= 400 ? kWebErrorGenericHttpError : GetError();
}

// Before the first Start there is no response record, and the status reads as 0.
int64_t TransportiPhone::GetStatusCode() const { return m_Response != nullptr ? m_Response->GetStatusCode() : 0; }

VorunWebRequestError TransportiPhone::Start(const WebRequestSendDescription& description)
{
    if (m_Aborted.load(std::memory_order_acquire))
        return kWebErrorAborted;
    // The bridge stays in a local until the connection is published, because DestroyConnection
    // below must hand the former connection to the bridge that made it.
    const WebConnectionBridge* bridge = GetWebConnectionBridge();
    if (bridge == nullptr)
        return kWebErrorNotImplemented;
    m_Request = description.request;
    const char* method = MethodText(description);
    m_StartTicks = Platform::ReadTickClock();
    m_TimeoutSeconds = static_cast<double>(description.timeoutMilliseconds) / 1000.0;

    std::map<std::string, std::string> headers;
    // emplace keeps the first value when exactly the same name occurs again.
    for (const WebRequestHeader& header : description.requestHeaders->GetEntries())
        headers.emplace(header.name.c_str(), header.value.c_str());

    m_UploadHandler = description.uploadHandler;
    m_DownloadHandler.store(description.downloadHandler, std::memory_order_release);
    m_Response = description.response;
    m_CertificateHandler = description.certificateHandler;
    // Set before the new connection exists, so that an abort arriving at any later point finds a
    // transmission to complete.
    m_CompletionPending.store(true, std::memory_order_release);

    DestroyConnection();
    VorunWWWConnectionDelegate* connection =
        bridge->create(static_cast<WebConnectionEvents*>(this), method, &headers, description.url.c_str());

    uint64_t bodyLength = 0;
    uint8_t* body = nullptr;
    if (m_UploadHandler != nullptr)
    {
        bodyLength = m_UploadHandler->GetRemainingSize();
        // A body that is not chunked is read into one buffer before sending. A chunked one stays
        // in the upload handler and is handed out through GetUploadData and ConsumeUploadData.
        if (!description.chunkedTransfer && bodyLength != 0)
        {
            body = static_cast<uint8_t*>(VORUN_MALLOC(kMemTempAlloc, static_cast<size_t>(bodyLength)));
            uint64_t read = 0;
            while (read < bodyLength)
            {
                const uint64_t count = m_UploadHandler->ReadData(body + read, 1, bodyLength - read);
                // The failure is reported by the return value, so the pending flag is cleared to
                // keep a later abort from completing the request as well. The connection was not
                // published yet and is destroyed directly.
                if (count == UploadHandler::kNoData)
                {
                    VORUN_FREE(kMemTempAlloc, body);
                    bridge->destroy(connection);
                    m_CompletionPending.store(false, std::memory_order_release);
                    return kWebErrorAborted;
                }
                // A read of zero ends the body early; the length sent is then what was really
                // read, not the size first announced.
                if (count == 0)
                    break;
                read += count;
            }
            bodyLength = read;
        }
    }
    bool aborted = false;
    {
        // Checking the flag and publishing the connection under one lock leaves no gap: either
        // Start sees the abort here, or the abort, which sets its flag before locking, sees the
        // connection and cancels it.
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        // An abort since the check above found no connection to cancel: this one is not sent.
        aborted = m_Aborted.load(std::memory_order_acquire);
        if (!aborted)
        {
            m_Connection = connection;
            m_Bridge = bridge;
        }
    }
    if (aborted)
    {
        if (body != nullptr)
            VORUN_FREE(kMemTempAlloc, body);
        bridge->destroy(connection);
        // Unless the abort completed the transmission already.
        return m_CompletionPending.exchange(false, std::memory_order_acq_rel) ? kWebErrorAborted : kWebErrorNone;
    }
    bridge->send(connection, body, bodyLength, BridgeTimeoutSeconds(description.timeoutMilliseconds),
                 m_CertificateHandler != nullptr);
    // The buffer goes as soon as send returns, so nothing may read the body through this pointer
    // afterwards.
    if (body != nullptr)
        VORUN_FREE(kMemTempAlloc, body);
    return kWebErrorNone;
}

void TransportiPhone::AbortTransport(VorunWebRequestError code)
{
    m_Error.store(code, std::memory_order_release);
    // The flag is raised before the lock is taken, which the check in Start relies on. Later calls
    // end here and neither cancel nor complete again.
    if (m_Aborted.exchange(true, std::memory_order_acq_rel))
        return;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        if (m_Connection != nullptr)
            m_Bridge->cancel(m_Connection);
    }
    // Called after the lock is released: the mutex is not recursive, so a completion that led to
    // Cleanup or Close on this thread would otherwise deadlock.
    Complete(code);
}

void TransportiPhone::Complete(int64_t code)
{
    if (m_CompletionPending.exchange(false, std::memory_order_acq_rel))
        m_Request->OnTransportDone(code);
}

// Looked at only when data arrives or bytes are sent, so a silent connection depends on the
// time-out given to the bridge. A limit of 0 turns this check off. With 1500 milliseconds the
// limit is 1.5, and an elapsed time of exactly 1.5 seconds already aborts.
bool TransportiPhone::TimedOut()
{
    if (!(m_TimeoutSeconds > 0.0))
        return false;
    const double elapsed =
        static_cast<double>(Platform::TicksToNanoseconds(Platform::ReadTickClock() - m_StartTicks)) * 1e-9;
    if (elapsed < m_TimeoutSeconds)
        return false;
    AbortTransport(kWebErrorTimeout);
    return true;
}

void TransportiPhone::ReportStatus(int64_t status)
{
    m_Response->SetStatusCode(status);
    if (status >= 400)
        m_Error.store(kWebErrorGenericHttpError, std::memory_order_release);
}

void TransportiPhone::ReportResponseHeader(const char* name, const char* value)
{
    m_Response->GetHeaders().SetHeader(name, value, false);
}

// Reads the status and Content-Type from the response record, so both must have been reported
// before this event. A missing type is passed on as an empty string, and an expected length of 0
// is not announced.
void TransportiPhone::ReportResponseStarted(uint32_t expectedLength)
{
    const int64_t status = m_Response->GetStatusCode();
    const bool redirect = status >= 300 && status <= 399;
    if (DownloadHandler* download = m_DownloadHandler.load(std::memory_order_acquire))
    {
        const EngineString* type = m_Response->GetHeaders().FindHeader("Content-Type");
        download->OnResponseStarted(type != nullptr ? type->c_str() : "");
        if (!redirect && expectedLength != 0)
            download->ReceiveContentLength(expectedLength);
    }
    // The request follows redirects itself.
    if (redirect)
        Complete(GetError());
}

void TransportiPhone::ReportReceivedData(const void* bytes, uint32_t count, uint32_t expectedLength)
{
    // The body of a redirect is dropped, so it never mixes with the content of the final response.
    if (m_Aborted.load(std::memory_order_acquire) || TimedOut() || m_Response->IsRedirectStatus())
        return;
    if (DownloadHandler* download = m_DownloadHandler.load(std::memory_order_acquire))
    {
        download->ReceiveContentLength(expectedLength);
        download->ReceiveData(bytes, count);
    }
}

void TransportiPhone::ReportNetworkError(int64_t systemErrorCode)
{
    // Only records the error; the request learns of it when ReportFinished completes with the
    // stored code.
    m_Error.store(MapPlatformError(systemErrorCode), std::memory_order_release);
}

void TransportiPhone::ReportFinished()
{
    // The handler is detached before the request is told, so data events that come after this
    // point have nowhere to write.
    m_DownloadHandler.store(nullptr, std::memory_order_release);
    Complete(GetError());
}

void TransportiPhone::ReportSentBytes(uint64_t totalBytesWritten)
{
    if (TimedOut())
        return;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->OnBytesSent(totalBytesWritten);
}

bool TransportiPhone::ValidateCertificate(const uint8_t* der, size_t count)
{
    return ValidateServerCertificate(m_CertificateHandler, der, count);
}

// On entry the count is the length asked of the handler, on return the length it gave. Fetching
// does not advance the body here; ConsumeUploadData reports separately how much was used.
const void* TransportiPhone::GetUploadData(size_t* count)
{
    if (m_UploadHandler == nullptr)
    {
        *count = 0;
        return nullptr;
    }
    uint64_t length = *count;
    const void* chunk = m_UploadHandler->GetNextChunk(length);
    *count = static_cast<size_t>(length);
    return chunk;
}

void TransportiPhone::ConsumeUploadData(size_t count)
{
    if (m_UploadHandler != nullptr)
        m_UploadHandler->ConsumeData(count);
}
