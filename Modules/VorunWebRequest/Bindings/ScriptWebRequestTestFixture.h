#pragma once
// The fixture of the tests that drive web requests through the managed classes: the runtime with
// every internal call, the module running, file URLs in a temporary folder, and every other URL
// served by the scripted test transport of RemoteLog() (synchronous unless a test says not).
#include "Modules/VorunWebRequest/Bindings/VorunWebRequestModule.h"
#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace WebRequestTest
{
inline TorvicString* ManagedString(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
inline std::string TextOf(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "<null>"; }
inline std::string BytesOf(TorvicArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        return "<null>";
    return std::string(reinterpret_cast<const char*>(reinterpret_cast<TorvicArray*>(bytes)->elements),
                       reinterpret_cast<TorvicArray*>(bytes)->length);
}

class ScriptWebRequestTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
    }
    void SetUp() override
    {
        InitializeVorunWebRequestModule();
        ::VorunWebRequest::SetPlatformTransportFactory(&NewRemoteTransport);
        RemoteLog() = TransportLog();
        RemoteSynchronous() = true;
    }
    void TearDown() override
    {
        ::VorunWebRequest::SetPlatformTransportFactory(nullptr);
        CleanupVorunWebRequestModule();
    }

    static TransportLog& RemoteLog()
    {
        static TransportLog s_Log;
        return s_Log;
    }
    static bool& RemoteSynchronous()
    {
        static bool s_Synchronous = true;
        return s_Synchronous;
    }
    // The transport of the last remote request.
    static ScriptedTransport*& LastRemoteTransport()
    {
        static ScriptedTransport* s_Transport = nullptr;
        return s_Transport;
    }
    std::string FileUrl(const char* name, const std::string& contents)
    {
        const std::string path = m_Directory.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << contents;
        return "file://" + path;
    }

    ScopedTemporaryDirectory m_Directory;

  private:
    static VorunWebRequestTransport* NewRemoteTransport()
    {
        LastRemoteTransport() = VORUN_NEW(ScriptedTransport, kMemWebRequest)(RemoteLog(), RemoteSynchronous());
        return LastRemoteTransport();
    }
};
} // namespace WebRequestTest
