#pragma once
// The events of one web connection, as the shell's web-connection bridge reports them: the bridge
// passes the receiver back as its opaque user data to the callbacks below, each of which hands
// its event on. The platform transport (TransportiPhone, above the bridge and the request core)
// is the engine's receiver; keeping only this interface down here lets the bridge link it
// without the engine. The callbacks run on the bridge's worker threads.
#include <cstddef>
#include <cstdint>

class WebConnectionEvents
{
  public:
    virtual ~WebConnectionEvents() = default;

    virtual void ReportStatus(int64_t status) = 0;
    virtual void ReportResponseHeader(const char* name, const char* value) = 0;
    virtual void ReportResponseStarted(uint32_t expectedLength) = 0;
    virtual void ReportReceivedData(const void* bytes, uint32_t count, uint32_t expectedLength) = 0;
    virtual void ReportNetworkError(int64_t systemErrorCode) = 0;
    virtual void ReportFinished() = 0;
    virtual void ReportSentBytes(uint64_t totalBytesWritten) = 0;
    // True to accept the server's leaf certificate (DER).
    virtual bool ValidateCertificate(const uint8_t* der, size_t count) = 0;
    // At most `count` bytes on entry; the bytes available on return.
    virtual const void* GetUploadData(size_t* count) = 0;
    virtual void ConsumeUploadData(size_t count) = 0;
};

// The callbacks of the shell's web connections; `udata` is the connection's WebConnectionEvents.
void VorunReportWebRequestStatus(void* udata, int64_t status);
void VorunReportWebRequestResponseHeader(void* udata, const char* name, const char* value);
void VorunReportWebRequestReceivedResponse(void* udata, uint32_t expectedLength);
void VorunReportWebRequestReceivedData(void* udata, const void* bytes, uint32_t count, uint32_t expectedLength);
void VorunReportWebRequestNetworkError(void* udata, int64_t systemErrorCode);
void VorunReportWebRequestFinishedLoadingData(void* udata);
void VorunReportWebRequestSentBytes(void* udata, uint64_t totalBytesWritten);
bool VorunReportWebRequestValidateCertificate(void* udata, const uint8_t* der, size_t count);
const void* VorunWebRequestGetUploadData(void* udata, size_t* count);
void VorunWebRequestConsumeUploadData(void* udata, size_t count);
