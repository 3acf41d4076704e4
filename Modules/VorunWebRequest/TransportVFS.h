#pragma once
// The transport of local file URLs: reads the file through the engine's file accessors into
// the download handler, synchronously on the request's worker. Status 200, or 404 when the
// file cannot be opened.
#include "Modules/VorunWebRequest/VorunWebRequestTransport.h"

#include <atomic>

class TransportVFS : public VorunWebRequestTransport
{
  public:
    static constexpr size_t kReadBlockSize = 32768;

    // Any thread: the read stops with 17 before its next block.
    void Abort() override { m_Aborted.store(true); }
    void Cleanup() override {}
    void Close() override {}
    VorunWebRequestError GetError() const override { return m_Aborted.load() ? kWebErrorAborted : kWebErrorNone; }
    VorunWebRequestError Start(const WebRequestSendDescription& description) override;
    VorunWebRequestError GetResult() const override { return kWebErrorNone; }
    int64_t GetStatusCode() const override { return m_StatusCode; }
    bool IsSynchronous() const override { return true; }

  private:
    std::atomic<bool> m_Aborted{false};
    int64_t m_StatusCode = 0;
};
