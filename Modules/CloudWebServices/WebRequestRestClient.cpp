/*
 * Runs one web request at a time for a REST caller. Get and Post both go through MakeRequest,
 * which drops the previous request, builds a new one with its handlers and lets Send start it. The
 * URL, headers, body pointer and downloader stay set from one request to the next. The response
 * code and headers are copied out when first read, so a value already read survives Reset until
 * the next MakeRequest clears it.
 */
#include "Modules/CloudWebServices/WebRequestRestClient.h"

#include "Modules/CloudWebServices/WebRequestDownloadHandler.h"
#include "Modules/CloudWebServices/WebRequestUploadHandler.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"

#include <strings.h>

WebRequestRestClient::~WebRequestRestClient() { Reset(); }

void WebRequestRestClient::SetUploadData(const void* bytes, size_t size)
{
    m_UploadBytes = bytes;
    m_UploadSize = size;
}

void WebRequestRestClient::Reset()
{
    // The client holds its own reference to the request and to each handler. Clearing the pointers
    // lets Reset run again, as it does from Abort, MakeRequest and the destructor.
    if (m_Request != nullptr)
    {
        m_Request->Release();
        m_Request = nullptr;
    }
    if (m_UploadHandler != nullptr)
    {
        m_UploadHandler->Release();
        m_UploadHandler = nullptr;
    }
    if (m_DownloadHandler != nullptr)
    {
        // A request still running keeps the handler alive; detached, it tells nobody.
        m_DownloadHandler->Detach();
        m_DownloadHandler->Release();
        m_DownloadHandler = nullptr;
    }
}

bool WebRequestRestClient::IsDone() const
{
    if (m_Request == nullptr)
        return false;
    const VorunWebRequestState state = m_Request->GetState();
    return state == kWebRequestDone || state == kWebRequestNetworkError || state == kWebRequestHttpError;
}

void WebRequestRestClient::Abort()
{
    // The abort has to come first, since Reset gives up the pointer it needs.
    if (m_Request != nullptr && m_Request->IsExecuting())
        m_Request->Abort();
    Reset();
}

int64_t WebRequestRestClient::GetResponseCode()
{
    // Zero stands for not known yet, so the request is asked again on each call until it gives a
    // status; without a connection the result stays 0.
    if (m_Request != nullptr && m_ResponseCode == 0)
        m_ResponseCode = m_Request->GetResponseCode();
    return m_ResponseCode;
}

void WebRequestRestClient::SetRequestHeader(const char* name, const char* value)
{
    m_RequestHeaders.SetHeader(name, value, true);
    // The type is also kept apart because the upload handler takes it when created. Header names
    // ignore case, hence strcasecmp.
    if (strcasecmp(name, "Content-Type") == 0)
        m_ContentType = value;
}

const EngineString* WebRequestRestClient::GetRequestHeader(const char* name) const
{
    return m_RequestHeaders.FindHeader(name);
}

bool WebRequestRestClient::GetResponseHeader(const char* name, EngineString& value)
{
    const HeaderHelper& headers = ResponseHeaders();
    if (const EngineString* found = headers.FindHeader(name))
    {
        value = *found;
        return true;
    }
    // Second try with the name in ASCII capitals: "etag" is looked up as "ETAG".
    EngineString upper(name, kMemCloudService);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    if (const EngineString* found = headers.FindHeader(upper.c_str()))
    {
        value = *found;
        return true;
    }
    return false;
}

const HeaderHelper& WebRequestRestClient::ResponseHeaders()
{
    // Before the request is done this returns an empty set and leaves the flag unset, so a later
    // call can still fill it. After Reset IsDone is false, so headers not read by then stay empty.
    if (!m_ResponseHeadersFilled && IsDone())
    {
        m_ResponseHeadersFilled = true;
        EngineString value;
        for (const EngineString& key : m_Request->GetResponseHeaderKeys())
            if (m_Request->GetResponseHeader(key.c_str(), value))
                m_ResponseHeaders.SetHeader(key.c_str(), value.c_str(), true);
    }
    return m_ResponseHeaders;
}

bool WebRequestRestClient::MakeRequest(VorunWebRequestMethod method)
{
    // Detaches the old handler, so a late end of the previous request is not taken for the end of
    // this one.
    Reset();
    m_ResponseCode = 0;
    m_ResponseHeaders = HeaderHelper();
    m_ResponseHeadersFilled = false;
    m_Request = VorunWebRequest::Create();
    if (m_Request == nullptr)
        return false;
    if (m_Request->SetUrl(m_Url.c_str()) != kWebErrorNone || m_Request->SetMethod(method) != kWebErrorNone)
    {
        Reset();
        return false;
    }
    if (m_UploadBytes != nullptr)
    {
        // The handler copies the bytes here. The pointer is kept afterwards, so the caller's
        // buffer must be valid at every Get or Post that follows SetUploadData.
        m_UploadHandler = WebRequestUploadHandler::Create(m_UploadBytes, m_UploadSize, m_ContentType.c_str());
        m_Request->SetUploadHandler(m_UploadHandler);
    }
    if (m_Downloader != nullptr)
    {
        m_DownloadHandler = WebRequestDownloadHandler::Create(m_Downloader);
        m_Request->SetDownloadHandler(m_DownloadHandler);
    }
    return Send();
}

bool WebRequestRestClient::Send()
{
    if (m_Request == nullptr || !m_Request->IsModifiable())
        return false;
    for (const WebRequestHeader& header : m_RequestHeaders.GetEntries())
        m_Request->SetRequestHeader(header.name.c_str(), header.value.c_str());
    return m_Request->Begin() == kWebErrorNone;
}
