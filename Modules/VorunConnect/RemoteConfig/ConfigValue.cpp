#include "Modules/VorunConnect/RemoteConfig/ConfigValue.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr size_t kListEntriesRead = 20;

template <typename T> void ReadMember(const JsonValue& node, const char* name, T& value)
{
    if (const JsonValue* member = JsonDocumentRead::FindMember(node, name))
        ReadJsonValue(*member, value, 0);
}

// A record read over the defaults; a node other than an object gives the defaults. Read from the
// nodes themselves: inside an array the reader would take elements in turn, not by name.
NamedLimitEventConfig ReadLimitRecord(const JsonValue& node)
{
    NamedLimitEventConfig record;
    ReadMember(node, "enabled", record.enabled);
    ReadMember(node, "limits", record.limits);
    ReadMember(node, "max_event_per_hour", record.maxEventPerHour);
    ReadMember(node, "max_num_of_items", record.maxNumOfItems);
    ReadMember(node, "max_total_items_size", record.maxTotalItemsSize);
    return record;
}
} // namespace

void ReadNonZeroList(JsonDocumentRead& reader, const char* name, std::vector<int32_t>& list)
{
    std::vector<int32_t> read;
    if (!reader.Transfer(name, read))
        return;
    std::vector<int32_t> kept;
    for (size_t i = 0; i < read.size() && i < kListEntriesRead; ++i)
        if (read[i] != 0)
            kept.push_back(read[i]);
    if (!kept.empty())
        list = std::move(kept);
}

void SessionConfig::Transfer(JsonDocumentRead& reader)
{
    int32_t resumeTimeout = 0;
    if (reader.Transfer("resume_timeout_in_sec", resumeTimeout) && resumeTimeout != 0)
        resumeTimeoutInSec = resumeTimeout;
    ReadNonZeroList(reader, "dispatch_retry_in_sec", dispatchRetryInSec);
    reader.Transfer("grouping", grouping);
}

void EventsConfig::Transfer(JsonDocumentRead& reader)
{
    if (!reader.BeginField("limits", "map", 0, &limits))
    {
        limits.clear();
        return;
    }
    const JsonValue& node = reader.GetCurrentNode();
    if (node.IsNull())
        limits.clear();
    else if (node.IsObject())
    {
        limits.clear();
        for (auto member = node.MemberBegin(); member != node.MemberEnd(); ++member)
        {
            const EngineString name = JsonNodeToString(member->name);
            limits[name] = ReadLimitRecord(member->value);
        }
    }
    else if (node.IsArray())
    {
        limits.clear();
        for (rapidjson::SizeType i = 0; i < node.Size(); ++i)
        {
            if (!node[i].IsObject())
                continue;
            const JsonValue* first = JsonDocumentRead::FindMember(node[i], "first");
            if (first == nullptr)
                continue;
            const JsonValue* second = JsonDocumentRead::FindMember(node[i], "second");
            limits[JsonNodeToString(*first)] = second != nullptr ? ReadLimitRecord(*second) : NamedLimitEventConfig();
        }
    }
    else
        ErrorString("Unexpected node type.");
    reader.EndField();
}

void ConfigValue::Transfer(JsonDocumentRead& reader)
{
    reader.Transfer("enabled", enabled);
    reader.Transfer("events_end_point", eventsEndPoint);
    reader.Transfer("events_new_end_point", eventsNewEndPoint);
    reader.Transfer("protocol_version", protocolVersion);
    ReadNonZeroList(reader, "app_running_timeout_in_sec", appRunningTimeoutInSec);
    reader.Transfer("session", session);
    reader.Transfer("events", events);
}
