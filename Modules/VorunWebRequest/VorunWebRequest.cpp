/*
 * Chooses how a request is transmitted, from its URL at the time CreateTransport runs. The
 * installed factory is one process-wide atomic pointer, so a change affects requests that have not
 * yet made their transport. The stub at the end of the choice keeps the request's step sequence
 * free of null transports.
 */
#include "Modules/VorunWebRequest/VorunWebRequest.h"

#include "Modules/VorunWebRequest/LocalFileUrl.h"
#include "Modules/VorunWebRequest/TransportVFS.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>

namespace
{
std::atomic<VorunWebRequest::TransportFactory> g_PlatformTransportFactory{nullptr};

class TransportUnavailable : public VorunWebRequestTransport
{
  public:
    void Abort() override { m_Aborted.store(true); }
    void Cleanup() override {}
    void Close() override {}
    // PrepareStep records this value, so an abort that precedes the start ends the request with 17
    // and SendStep returns before calling Start.
    VorunWebRequestError GetError() const override { return m_Aborted.load() ? kWebErrorAborted : kWebErrorNone; }
    VorunWebRequestError Start(const WebRequestSendDescription&) override
    {
        return m_Aborted.load() ? kWebErrorAborted : kWebErrorCannotConnectToHost;
    }
    VorunWebRequestError GetResult() const override { return kWebErrorNone; }
    int64_t GetStatusCode() const override { return 0; }
    bool IsSynchronous() const override { return true; }

  private:
    std::atomic<bool> m_Aborted{false};
};
} // namespace

VorunWebRequest* VorunWebRequest::Create() { return VORUN_NEW(VorunWebRequest, kMemWebRequest)(); }

void VorunWebRequest::SetPlatformTransportFactory(TransportFactory factory)
{
    g_PlatformTransportFactory.store(factory);
}

VorunWebRequestTransport* VorunWebRequest::CreateTransport()
{
    if (IsLocalFileUrl(GetUrl().c_str()))
        return VORUN_NEW(TransportVFS, kMemWebRequest)();
    // Loaded once into a local: a second load for the call could return null if the factory were
    // removed in between.
    if (const TransportFactory factory = g_PlatformTransportFactory.load())
        return factory();
    return VORUN_NEW(TransportUnavailable, kMemWebRequest)();
}
