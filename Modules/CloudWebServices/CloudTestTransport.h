#pragma once
// Test support: while it lives, every platform web request of the process is served by the
// scripted transport over the given log, synchronously unless asked otherwise. Nothing leaves
// the process.
#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"

class ScopedScriptedCloudTransport
{
  public:
    explicit ScopedScriptedCloudTransport(WebRequestTest::TransportLog& log, bool synchronous = true)
    {
        Log() = &log;
        Synchronous() = synchronous;
        GetVorunWebRequestManager().Initialize();
        VorunWebRequest::SetPlatformTransportFactory(&Make);
    }
    ~ScopedScriptedCloudTransport()
    {
        VorunWebRequest::SetPlatformTransportFactory(nullptr);
        GetVorunWebRequestManager().Shutdown();
        Log() = nullptr;
        Last() = nullptr;
    }
    // The transport made last; an asynchronous one ends its transmission when told to (Finish).
    WebRequestTest::ScriptedTransport* LastTransport() const { return Last(); }
    ScopedScriptedCloudTransport(const ScopedScriptedCloudTransport&) = delete;
    ScopedScriptedCloudTransport& operator=(const ScopedScriptedCloudTransport&) = delete;

  private:
    static WebRequestTest::TransportLog*& Log()
    {
        static WebRequestTest::TransportLog* s_Log = nullptr;
        return s_Log;
    }
    static bool& Synchronous()
    {
        static bool s_Synchronous = true;
        return s_Synchronous;
    }
    static WebRequestTest::ScriptedTransport*& Last()
    {
        static WebRequestTest::ScriptedTransport* s_Last = nullptr;
        return s_Last;
    }
    static VorunWebRequestTransport* Make()
    {
        Last() = VORUN_NEW(WebRequestTest::ScriptedTransport, kMemWebRequest)(*Log(), Synchronous());
        return Last();
    }
};
