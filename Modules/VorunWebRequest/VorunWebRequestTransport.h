#pragma once
// The interface a request hands each transmission to. A transport lives as long as its request
// and serves every transmission of it. A synchronous transport has finished when Start returns;
// an asynchronous one reports the end through the request's OnTransportDone, exactly once per
// transmission, from any thread.
#include "Modules/VorunWebRequest/VorunWebRequestError.h"
#include "Modules/VorunWebRequest/VorunWebRequestMethod.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class CertificateHandler;
class DownloadHandler;
class HeaderHelper;
class StatusHelper;
class UploadHandler;
class VorunWebRequestProto;

struct WebRequestSendDescription
{
    EngineString url;
    uint64_t timeoutMilliseconds = 0;
    VorunWebRequestMethod method = kWebRequestGet;
    EngineString customMethod;
    bool chunkedTransfer = false;
    const HeaderHelper* requestHeaders = nullptr;
    // Null when the body does not go with this transmission.
    UploadHandler* uploadHandler = nullptr;
    DownloadHandler* downloadHandler = nullptr;
    StatusHelper* response = nullptr;
    CertificateHandler* certificateHandler = nullptr;
    VorunWebRequestProto* request = nullptr;
};

class VorunWebRequestTransport
{
  public:
    virtual ~VorunWebRequestTransport() = default;

    // Records 17 and ends the transmission.
    virtual void Abort() = 0;
    virtual void Cleanup() = 0;
    virtual void Close() = 0;
    virtual VorunWebRequestError GetError() const = 0;
    virtual VorunWebRequestError Start(const WebRequestSendDescription& description) = 0;
    virtual VorunWebRequestError GetResult() const = 0;
    virtual int64_t GetStatusCode() const = 0;
    virtual bool IsSynchronous() const = 0;
};
