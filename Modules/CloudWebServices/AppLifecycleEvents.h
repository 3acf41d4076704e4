#pragma once
// The application's lifecycle events: start, stop, install, update and the running report.
#include "Modules/CloudWebServices/CloudServiceEvent.h"

#include <cstdint>
#include <ctime>

class AppStartEvent : public CloudServiceEventWithParam
{
  public:
    AppStartEvent();
    void WriteFields(JsonDocumentWrite& writer) override;
};

class AppStopEvent : public CloudServiceEvent
{
  public:
    AppStopEvent();
    void WriteFields(JsonDocumentWrite& writer) override;
};

class AppInstallEvent : public CloudServiceEvent
{
  public:
    AppInstallEvent();
    void WriteFields(JsonDocumentWrite& writer) override;

    // Either is left out of the JSON when empty.
    EngineString vorunVersion{kMemCloudService};
    EngineString appVersion{kMemCloudService};

  protected:
    explicit AppInstallEvent(const char* name);
};

class AppUpdateEvent : public AppInstallEvent
{
  public:
    AppUpdateEvent();
};

class AppRunningEvent : public CloudServiceEvent
{
  public:
    AppRunningEvent();
    void WriteFields(JsonDocumentWrite& writer) override;

    // Seconds; the last three are left out of the JSON when 0.
    uint32_t duration = 0;
    uint32_t focusDuration = 0;
    uint32_t playDuration = 0;
    uint32_t userDuration = 0;
};

// (UTC - local) in milliseconds at the given time: negative east of UTC.
int32_t LocalTimeOffsetMilliseconds(std::time_t now);
