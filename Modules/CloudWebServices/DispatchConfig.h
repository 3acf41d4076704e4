#pragma once
// How the dispatcher sends a service's events; filled by the connect client before dispatching.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <utility>
#include <vector>

struct DispatchConfig
{
    // The document kind of groups without a key.
    int32_t defaultKind = 1;
    // 0: no limit.
    uint32_t maxEventsPerPost = 1;
    // Seconds; older groups are dropped unsent.
    uint32_t archiveExpiry = 2592000;
    // 0: no limit.
    uint32_t maxContinuousRequests = 20;
    // Seconds.
    uint32_t continuousRequestPause = 60;
    EngineString headerName{"header", kMemCloudService};
    EngineString commonName{"common", kMemCloudService};
    EngineString eventsName{"events", kMemCloudService};
    // Endpoints of kinds 1 and 2.
    EngineString eventsUrl{kMemCloudService};
    EngineString secondEventsUrl{kMemCloudService};
    // Seconds.
    std::vector<int32_t> retryDelays;
    // How the dispatcher's own error event is written in kind-2 bodies (kind 1 is always flat).
    uint32_t protocolVersion = 1;
    EngineString eventNamePrefix{"analytics", kMemCloudService};
    // Set on every post besides the batch's own headers.
    std::vector<std::pair<EngineString, EngineString>> requestHeaders;
};
