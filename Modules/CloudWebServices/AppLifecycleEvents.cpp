#include "Modules/CloudWebServices/AppLifecycleEvents.h"

#include "Modules/CloudWebServices/EventRecord.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"

namespace
{
void WriteIfNotEmpty(JsonDocumentWrite& writer, const char* name, EngineString& value)
{
    if (!value.empty())
        writer.Transfer(name, value);
}

void WriteIfNotZero(JsonDocumentWrite& writer, const char* name, uint32_t& value)
{
    if (value != 0)
        writer.Transfer(name, value);
}
} // namespace

AppStartEvent::AppStartEvent() : CloudServiceEventWithParam("appStart", kEventSendNow) {}

void AppStartEvent::WriteFields(JsonDocumentWrite& writer)
{
    WriteParameters(writer);
    WriteTimeStamp(writer);
}

AppStopEvent::AppStopEvent() : CloudServiceEvent("appStop", kEventSendNow) {}

void AppStopEvent::WriteFields(JsonDocumentWrite& writer) { WriteTimeStamp(writer); }

AppInstallEvent::AppInstallEvent() : AppInstallEvent("appInstall") {}

AppInstallEvent::AppInstallEvent(const char* name) : CloudServiceEvent(name, kEventSendNow) {}

void AppInstallEvent::WriteFields(JsonDocumentWrite& writer)
{
    WriteTimeStamp(writer);
    WriteIfNotEmpty(writer, "vorun_ver", vorunVersion);
    WriteIfNotEmpty(writer, "app_ver", appVersion);
}

AppUpdateEvent::AppUpdateEvent() : AppInstallEvent("appUpdate") {}

AppRunningEvent::AppRunningEvent() : CloudServiceEvent("appRunning", 0) {}

void AppRunningEvent::WriteFields(JsonDocumentWrite& writer)
{
    WriteTimeStamp(writer);
    writer.Transfer("duration", duration);
    WriteIfNotZero(writer, "focus_duration", focusDuration);
    WriteIfNotZero(writer, "play_duration", playDuration);
    WriteIfNotZero(writer, "user_duration", userDuration);
    int32_t offset = LocalTimeOffsetMilliseconds(std::time(nullptr));
    writer.Transfer("local_time_offset", offset);
}

int32_t LocalTimeOffsetMilliseconds(std::time_t now)
{
    std::tm utc{};
    std::tm local{};
    gmtime_r(&now, &utc);
    localtime_r(&now, &local);
    return static_cast<int32_t>((std::mktime(&utc) - std::mktime(&local)) * 1000);
}
