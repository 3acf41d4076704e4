#pragma once
// The reachability verifier's panels, drawn with the immediate-mode GUI's automatic layout: a
// demonstration panel with its own response check, an interactive test panel (check method, forced
// re-verification, a test download once verified), a behaviour that waits for a verified
// connection, and a caption with a link button. The engine drives them through Start and OnGUI on
// the main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Managed/PluginScripts/ReachabilityVerifier.h"

#include <cstdint>

namespace Managed
{
struct ReachabilityDemoPanel : VorunEngine::MonoBehaviour
{
    ReachabilityVerifier* verifier;
    TorvicString* logText;
    VorunEngine::Vector2 scrollPosition;

    void Start();
    void OnGUI();
    // The message and a separator go to the log text, the message to the engine log (as an error
    // when `error`) with the panel as context.
    void Log(TorvicString* message, bool error);
    void OnStatusChanged(ReachabilityVerifier::Status value);
    bool CheckResponse(VorunEngine::WWW* request, TorvicString* expected);
};

struct ReachabilityTestPanel : VorunEngine::MonoBehaviour
{
    ReachabilityVerifier* verifier;
    TorvicString* logText;
    // Set while the verifier's method is PlatformDefault: the next frame logs what replaced it.
    bool methodNotePending;
    TorvicString* testUrl;
    VorunEngine::WWW* testRequest;
    TorvicArrayOf<TorvicString*>* methodNames;
    int32_t selectedMethod;
    VorunEngine::Vector2 scrollPosition;

    void Construct();
    void Start();
    void OnGUI();
    void Log(TorvicString* message);
    void OnStatusChanged(ReachabilityVerifier::Status value);
};

struct ReachabilityWaitDemo : VorunEngine::MonoBehaviour
{
    // 0 wait a frame, 1 wait until verified, 2 log, -1 finished.
    struct WaitRoutine : System::Object
    {
        int32_t state;
        System::Object* current;
        ReachabilityWaitDemo* owner;

        bool MoveNext();
        System::Object* get_Current() { return current; }
        void Reset();
        void Dispose() { state = -1; }
    };

    ReachabilityVerifier* verifier;

    void Start();
    void OnStatusChanged(ReachabilityVerifier::Status value);
    bool IsVerified();
    void Reverify();
};

struct LinkBox : VorunEngine::MonoBehaviour
{
    void OnGUI();
};
} // namespace Managed
