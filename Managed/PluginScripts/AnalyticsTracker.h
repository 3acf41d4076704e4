#pragma once
// The analytics tracker's process-wide side: the one hit builder and the delivery of the payloads
// it makes. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed
{
struct AnalyticsTracker : VorunEngine::MonoBehaviour
{
    TorvicString* campaignSource;
    TorvicString* campaignName;
    TorvicString* campaignContent;

    static inline HitBuilder* builder = nullptr;

    static void InitializeStatics() { builder = nullptr; }

    // Null until a builder is made.
    static HitBuilder* get_Builder() { return builder; }
    static void SendPayload(TorvicString* payload);
    // Posts the UTF-8 bytes of the text through the builder's request and does not wait.
    static VorunEngine::WWW* PostNow(TorvicString* text);
};
} // namespace Managed
