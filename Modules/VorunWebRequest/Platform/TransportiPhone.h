#pragma once
// The transport of every URL that is not a local file: one web connection of the shell's bridge
// (the installed WebConnectionBridge; without one a transmission fails with 37) per transmission,
// whose events (on the bridge's worker threads) feed the request's response record and handlers.
// Start runs on the request's worker; Abort on any thread. A transmission completes exactly once:
// the first of a redirect's response start, the finish and an abort completes the request.
#include "Modules/VorunWebRequest/Transport/WebConnectionEvents.h"
#include "Modules/VorunWebRequest/VorunWebRequestTransport.h"

#include <atomic>
#include <mutex>

class VorunWWWConnectionDelegate;
struct WebConnectionBridge;

class TransportiPhone : public VorunWebRequestTransport, private WebConnectionEvents
{
  public:
    // What the bridge gets for a time-out of under a second: the URL loading's own default.
    static constexpr uint64_t kDefaultTimeoutSeconds = 60;

    // The request's factory for its platform transport; allocated under label WebRequest.
    static VorunWebRequestTransport* Create();

    ~TransportiPhone() override;

    void Abort() override { AbortTransport(kWebErrorAborted); }
    void Cleanup() override;
    void Close() override;
    VorunWebRequestError GetError() const override { return m_Error.load(std::memory_order_acquire); }
    VorunWebRequestError Start(const WebRequestSendDescription& description) override;
    VorunWebRequestError GetResult() const override;
    int64_t GetStatusCode() const override;
    bool IsSynchronous() const override { return false; }

    // Stores the code, cancels the connection and completes a pending transmission with it;
    // only the first call after a Start acts.
    void AbortTransport(VorunWebRequestError code);

  private:
    void ReportStatus(int64_t status) override;
    void ReportResponseHeader(const char* name, const char* value) override;
    void ReportResponseStarted(uint32_t expectedLength) override;
    void ReportReceivedData(const void* bytes, uint32_t count, uint32_t expectedLength) override;
    void ReportNetworkError(int64_t systemErrorCode) override;
    void ReportFinished() override;
    void ReportSentBytes(uint64_t totalBytesWritten) override;
    bool ValidateCertificate(const uint8_t* der, size_t count) override;
    const void* GetUploadData(size_t* count) override;
    void ConsumeUploadData(size_t count) override;

    // True when the time-out has passed; then the transmission is aborted with 14.
    bool TimedOut();
    // Completes the transmission with the code unless something completed it already.
    void Complete(int64_t code);
    void DestroyConnection();

    VorunWebRequestProto* m_Request = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    std::atomic<DownloadHandler*> m_DownloadHandler{nullptr};
    StatusHelper* m_Response = nullptr;
    CertificateHandler* m_CertificateHandler = nullptr;
    // Guards the connection against an abort from another thread while Start replaces it.
    std::mutex m_ConnectionMutex;
    VorunWWWConnectionDelegate* m_Connection = nullptr;
    // The bridge the connection was made by.
    const WebConnectionBridge* m_Bridge = nullptr;
    std::atomic<bool> m_Aborted{false};
    std::atomic<bool> m_CompletionPending{false};
    std::atomic<VorunWebRequestError> m_Error{kWebErrorNone};
    uint64_t m_StartTicks = 0;
    double m_TimeoutSeconds = 0.0;
};

// The result code of a platform network error code; 2 for a code the platform does not name.
VorunWebRequestError MapPlatformError(int64_t systemErrorCode);
