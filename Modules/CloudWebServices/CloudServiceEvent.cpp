/*
 * Turns an event into JSON text. ToJsonText writes the type first, then lets the derived class add
 * its fields through WriteFields, either at the top level or inside "msg". WriteTimeStamp and
 * WriteParameters are the helpers such an override can call, and the order of its calls is the
 * order of the fields.
 */
#include "Modules/CloudWebServices/CloudServiceEvent.h"

#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Runtime/Utilities/FormatString.h"

CloudServiceEvent::CloudServiceEvent(const char* name, int32_t flags) : m_Flags(flags) { m_Name = name; }

void CloudServiceEvent::WriteTimeStamp(JsonDocumentWrite& writer) { writer.Transfer("ts", m_TimeStamp); }

EngineString CloudServiceEvent::ToJsonText(uint32_t protocolVersion, const char* prefix)
{
    JsonDocumentWrite writer(0);
    if (protocolVersion == 0)
    {
        EngineString type = m_Name;
        writer.Transfer("type", type);
        WriteFields(writer);
    }
    else
    {
        EngineString type = prefix != nullptr && prefix[0] != '\0'
                                ? FormatString("%s.%s.v%u", prefix, m_Name.c_str(), protocolVersion)
                                : FormatString("%s.v%u", m_Name.c_str(), protocolVersion);
        writer.Transfer("type", type);
        if (writer.BeginField("msg", "object", 0, this))
        {
            WriteFields(writer);
            writer.EndField();
        }
    }
    EngineString text(kMemCloudService);
    writer.OutputToString(text, 0);
    return text;
}

void CloudServiceEventWithParam::WriteParameters(JsonDocumentWrite& writer)
{
    // A rapidjson document starts out null, so an event whose parameters were never filled adds
    // nothing here.
    if (m_Parameters.IsNull())
        return;
    if (!GetParameterName().empty())
    {
        // A deep copy in the writer's allocator leaves the event's own parameters as they were.
        JsonValue copy(m_Parameters, writer.GetAllocator());
        writer.AddChildNode(writer.CurrentNode(), GetParameterName().c_str(), copy);
        return;
    }
    // Without a parameter name only an object has keys to write under; an array or a plain value
    // is left out.
    if (!m_Parameters.IsObject())
        return;
    const rapidjson::Value& parameters = m_Parameters;
    for (auto member = parameters.MemberBegin(); member != parameters.MemberEnd(); ++member)
    {
        JsonValue value(member->value, writer.GetAllocator());
        writer.AddChildNode(writer.CurrentNode(), member->name.GetString(), value);
    }
}
