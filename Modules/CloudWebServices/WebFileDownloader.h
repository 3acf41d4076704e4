#pragma once
// Downloads one file of a service folder with its own REST client. The body goes to a temporary
// file beside the target, which replaces the target only after a complete 2xx response: an
// error page or a cut transfer never overwrites the file already there. Main thread.
#include "Modules/CloudWebServices/RestFileDownloader.h"
#include "Modules/CloudWebServices/WebRequestRestClient.h"

class WebFileDownloader final : public RestFileDownloader
{
  public:
    WebFileDownloader(const char* name, const char* url);
    ~WebFileDownloader() override;

    // False when the temporary file cannot be made.
    bool SetTargetFile(const char* path) override;
    void SetRequestHeader(const char* name, const char* value) { m_Client.SetRequestHeader(name, value); }
    void SetBody(const EngineString& body) { m_Body = body; }
    // A POST of the body, or a GET without one.
    void Start();
    // The content ends before its request has finished, and only a finished request gives the
    // response headers: done once both have.
    bool IsDone() const override;
    // After IsDone: moves the file into place or drops it, and takes the "ETag".
    void Finish();
    void Cancel();

    const EngineString& GetName() const { return m_Name; }
    const EngineString& GetEtag() const { return m_Etag; }
    bool IsChanged() const { return m_Changed; }
    int64_t GetResponseCode() { return m_Client.GetResponseCode(); }

  private:
    WebRequestRestClient m_Client;
    EngineString m_Name{kMemCloudService};
    EngineString m_Target{kMemCloudService};
    EngineString m_Body{kMemCloudService};
    EngineString m_Etag{kMemCloudService};
    bool m_Changed = false;
};
