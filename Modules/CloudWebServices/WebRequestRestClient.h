#pragma once
// The REST client over the engine's web requests. Main thread, except that the dispatcher
// prepares and posts from its scheduler thread while no request of this client runs.
#include "Modules/CloudWebServices/IRestClient.h"
#include "Modules/VorunWebRequest/HeaderHelper.h"
#include "Modules/VorunWebRequest/VorunWebRequestMethod.h"

class VorunWebRequest;
class WebRequestDownloadHandler;
class WebRequestUploadHandler;

class WebRequestRestClient : public IRestClient
{
  public:
    WebRequestRestClient() = default;
    ~WebRequestRestClient() override;
    WebRequestRestClient(const WebRequestRestClient&) = delete;
    WebRequestRestClient& operator=(const WebRequestRestClient&) = delete;

    void SetUrl(const char* url) override { m_Url = url; }
    void SetUploadData(const void* bytes, size_t size) override;
    void Reset() override;
    bool Get() override { return MakeRequest(kWebRequestGet); }
    bool Post() override { return MakeRequest(kWebRequestPost); }
    bool IsDone() const override;
    void Abort() override;
    int64_t GetResponseCode() override;
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const char* name, const char* value) override;
    const EngineString* GetRequestHeader(const char* name) const override;
    bool GetResponseHeader(const char* name, EngineString& value) override;

    const HeaderHelper& RequestHeaders() const { return m_RequestHeaders; }
    // Filled once, when the request is done, with the last response's headers.
    const HeaderHelper& ResponseHeaders();

  private:
    bool MakeRequest(VorunWebRequestMethod method);
    bool Send();

    EngineString m_Url{kMemCloudService};
    const void* m_UploadBytes = nullptr;
    size_t m_UploadSize = 0;
    RestDownloader* m_Downloader = nullptr;
    VorunWebRequest* m_Request = nullptr;
    WebRequestUploadHandler* m_UploadHandler = nullptr;
    WebRequestDownloadHandler* m_DownloadHandler = nullptr;
    int64_t m_ResponseCode = 0;
    HeaderHelper m_RequestHeaders;
    HeaderHelper m_ResponseHeaders;
    bool m_ResponseHeadersFilled = false;
    EngineString m_ContentType{kMemCloudService};
};
