#pragma once
// The session header that every analytics event group carries: who sends (application, user,
// session, device) and from which build. Written by the connect client on the main thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct ConnectSessionHeader
{
    EngineString appId;
    EngineString userId;
    uint64_t sessionId = 0;
    EngineString platform;
    uint32_t platformId = 0;
    EngineString sdkVersion;
    // Written only when set.
    bool debugDevice = false;
    // Each written only when not empty.
    EngineString localProjectId;
    EngineString buildGuid;
    EngineString deviceId;

    // One line of compact JSON.
    EngineString ToJsonText() const;
};
