#pragma once
// The client's "connect" section of the remote configuration: whether the service is on, the
// event endpoints, the protocol version, the app-running intervals, the session and grouping
// limits and the per-event limits. Read from the document by name; absent members keep their
// values. Written on the scheduler thread, read on the main thread: the client guards it.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>
#include <vector>

class JsonDocumentRead;

// The non-zero values among the first 20 of the list member replace the list; a list without
// any leaves it unchanged.
void ReadNonZeroList(JsonDocumentRead& reader, const char* name, std::vector<int32_t>& list);

struct GroupingConfig
{
    uint32_t maxNumInQueue = 300;
    uint32_t maxNumInGroup = 30;
    uint32_t minWaitNumInGroup = 1;
    uint32_t maxTimeoutInSec = 300;
    uint32_t archivedSessionExpiryTimeInSec = 2592000;
    uint32_t maxContinuousRequest = 20;
    uint32_t maxContinuousRequestTimeoutInSec = 60;

    static const char* GetTypeString() { return "GroupingConfig"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("max_num_in_queue", maxNumInQueue);
        transfer.Transfer("max_num_in_group", maxNumInGroup);
        transfer.Transfer("min_wait_num_in_group", minWaitNumInGroup);
        transfer.Transfer("max_timeout_in_sec", maxTimeoutInSec);
        transfer.Transfer("archived_session_expiry_time_in_sec", archivedSessionExpiryTimeInSec);
        transfer.Transfer("max_continuous_request", maxContinuousRequest);
        transfer.Transfer("max_continuous_request_timeout_in_sec", maxContinuousRequestTimeoutInSec);
    }
};

struct SessionConfig
{
    // Stored only: the session service's 30-minute rule is fixed.
    int32_t resumeTimeoutInSec = 1800;
    std::vector<int32_t> dispatchRetryInSec{1, 2, 30, 60, 120, 300};
    GroupingConfig grouping;

    static const char* GetTypeString() { return "SessionConfig"; }
    void Transfer(JsonDocumentRead& reader);
};

struct NamedLimitEventConfig
{
    bool enabled = true;
    uint32_t limits = 100;
    uint32_t maxEventPerHour = 100;
    uint32_t maxNumOfItems = 10;
    uint32_t maxTotalItemsSize = 500;
};

struct EventsConfig
{
    // Stored; nothing reads it.
    std::map<EngineString, NamedLimitEventConfig> limits;

    static const char* GetTypeString() { return "EventsConfig"; }
    // "limits" as an object (name to record) or an array of {"first", "second"} pairs, each record
    // read over the defaults; null or absence empties the map; another node type is logged and
    // changes nothing.
    void Transfer(JsonDocumentRead& reader);
};

struct ConfigValue
{
    bool enabled = true;
    EngineString eventsEndPoint;
    EngineString eventsNewEndPoint;
    // Not in the document.
    EngineString configEndPoint;
    // -1 keeps the client's own.
    int32_t protocolVersion = -1;
    std::vector<int32_t> appRunningTimeoutInSec{60, 120, 120, 300, 600, 900};
    SessionConfig session;
    EventsConfig events;

    static const char* GetTypeString() { return "ConfigValue"; }
    void Transfer(JsonDocumentRead& reader);
};
