#pragma once
// Test support: while it lives, every platform web request of the process is served
// synchronously by the scripted transport over the given log. Nothing leaves the process.
#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"

class ScopedScriptedCloudTransport
{
  public:
    explicit ScopedScriptedCloudTransport(WebRequestTest::TransportLog& log)
    {
        Log() = &log;
        GetVorunWebRequestManager().Initialize();
        VorunWebRequest::SetPlatformTransportFactory(&Make);
    }
    ~ScopedScriptedCloudTransport()
    {
        VorunWebRequest::SetPlatformTransportFactory(nullptr);
        GetVorunWebRequestManager().Shutdown();
        Log() = nullptr;
    }
    ScopedScriptedCloudTransport(const ScopedScriptedCloudTransport&) = delete;
    ScopedScriptedCloudTransport& operator=(const ScopedScriptedCloudTransport&) = delete;

  private:
    static WebRequestTest::TransportLog*& Log()
    {
        static WebRequestTest::TransportLog* s_Log = nullptr;
        return s_Log;
    }
    static VorunWebRequestTransport* Make()
    {
        return VORUN_NEW(WebRequestTest::ScriptedTransport, kMemWebRequest)(*Log(), true);
    }
};
