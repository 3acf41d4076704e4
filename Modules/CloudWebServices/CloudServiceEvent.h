#pragma once
// An analytics event: its name, its flags (EventRecordFlags) and its time stamp, and the fields it
// writes into a JSON document. Made and written on the thread that queues it.
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <rapidjson/document.h>

#include <cstdint>

class JsonDocumentWrite;

class CloudServiceEvent : public NonCopyable
{
  public:
    CloudServiceEvent(const char* name, int32_t flags);
    virtual ~CloudServiceEvent() = default;
    virtual void WriteFields(JsonDocumentWrite& writer) = 0;

    const EngineString& GetName() const { return m_Name; }
    int32_t GetFlags() const { return m_Flags; }
    // Milliseconds since the Unix epoch; 0 until the event is queued.
    uint64_t GetTimeStamp() const { return m_TimeStamp; }
    void SetTimeStamp(uint64_t milliseconds) { m_TimeStamp = milliseconds; }
    const EngineString& GetParameterName() const { return m_ParameterName; }
    void SetParameterName(const char* name) { m_ParameterName = name; }

    // The one-line JSON text of the event. Version 0 writes "type" (the name) and the fields side
    // by side; any other version writes "type" "<prefix>.<name>.v<version>" ("<name>.v<version>"
    // without a prefix) and the fields inside "msg".
    EngineString ToJsonText(uint32_t protocolVersion, const char* prefix);

  protected:
    void WriteTimeStamp(JsonDocumentWrite& writer);

  private:
    EngineString m_Name{kMemCloudService};
    int32_t m_Flags;
    uint64_t m_TimeStamp = 0;
    EngineString m_ParameterName{kMemCloudService};
};

// An event that also carries a document of custom parameters (null when there are none).
class CloudServiceEventWithParam : public CloudServiceEvent
{
  public:
    using CloudServiceEvent::CloudServiceEvent;
    rapidjson::Document& GetParameters() { return m_Parameters; }

  protected:
    // Under the parameter name when the event has one, else the document's members side by side
    // with the event's own fields.
    void WriteParameters(JsonDocumentWrite& writer);

  private:
    rapidjson::Document m_Parameters;
};
