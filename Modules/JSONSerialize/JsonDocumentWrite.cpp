#include "Modules/JSONSerialize/JsonDocumentWrite.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/NumberConversion.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr size_t kReservedFields = 64;

// The installed pretty writer cannot take the NaN-and-infinity write flag, so it prints those
// numbers itself, as the compact writer does.
using JsonPrettyWriter =
    rapidjson::PrettyWriter<JsonStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator>;
using JsonCompactWriter = rapidjson::Writer<JsonStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator,
                                            rapidjson::kWriteNanAndInfFlag>;

class PrettyWriter : public JsonPrettyWriter
{
  public:
    explicit PrettyWriter(JsonStringBuffer& buffer) : JsonPrettyWriter(buffer) { SetIndent(' ', 4); }
    bool Double(double value)
    {
        if (std::isnan(value))
            return RawValue("NaN", 3, rapidjson::kNumberType);
        if (std::isinf(value))
            return value > 0 ? RawValue("Infinity", 8, rapidjson::kNumberType)
                             : RawValue("-Infinity", 9, rapidjson::kNumberType);
        return JsonPrettyWriter::Double(value);
    }
};

} // namespace

JsonDocumentWrite::JsonDocumentWrite(uint32_t transferFlags) : m_TransferFlags(transferFlags)
{
    m_Document.SetObject();
    m_Fields.reserve(kReservedFields);
}

bool JsonDocumentWrite::IsSkipped(uint32_t metaFlags) const
{
    return (metaFlags & kJsonMetaSkippable) != 0 && (m_TransferFlags & kJsonSkipHiddenFields) != 0;
}

void JsonDocumentWrite::SetVersion(int32_t version)
{
    m_Version = version;
    if (version > 1)
        WriteSerializedVersion(version);
}

void JsonDocumentWrite::WriteSerializedVersion(int32_t version)
{
    JsonValue& node = Current();
    if (!node.IsObject())
        return;
    const EngineString text = IntToString(version);
    JsonValue name("serializedVersion", m_Document.GetAllocator());
    JsonValue value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), m_Document.GetAllocator());
    node.AddMember(name, value, m_Document.GetAllocator());
}

void JsonDocumentWrite::AddChildNode(JsonValue& parent, const char* name, JsonValue& node)
{
    if (parent.IsArray())
        parent.PushBack(node, m_Document.GetAllocator());
    else if (parent.IsObject())
    {
        JsonValue copiedName(name != nullptr ? name : "", m_Document.GetAllocator());
        parent.AddMember(copiedName, node, m_Document.GetAllocator());
    }
    else
        ErrorString("Unexpected node type.");
}

void JsonDocumentWrite::SetStringValue(const char* text, size_t length)
{
    Current().SetString(text, static_cast<rapidjson::SizeType>(length), m_Document.GetAllocator());
}

void JsonDocumentWrite::Open(rapidjson::Type type, const char* name, uint32_t metaFlags, bool isString)
{
    m_Fields.push_back({JsonValue(type), name, metaFlags | TopMetaFlags(), isString});
}

void JsonDocumentWrite::Close()
{
    OpenField field = std::move(m_Fields.back());
    m_Fields.pop_back();
    AddChildNode(Current(), field.name, field.node);
}

bool JsonDocumentWrite::BeginField(const char* name, const char*, uint32_t metaFlags, const void*)
{
    if (IsSkipped(metaFlags))
        return false;
    Open(rapidjson::kObjectType, name, metaFlags, false);
    return true;
}

void JsonDocumentWrite::EndField() { Close(); }

bool JsonDocumentWrite::BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t)
{
    if (IsSkipped(metaFlags))
        return false;
    const bool isString = std::strcmp(typeName, "string") == 0;
    Open(isString ? rapidjson::kStringType : rapidjson::kArrayType, name, metaFlags, isString);
    if (isString)
        SetStringValue("", 0);
    else if (count > 0)
        Current().Reserve(static_cast<rapidjson::SizeType>(count), m_Document.GetAllocator());
    return true;
}

void JsonDocumentWrite::EndArray() { Close(); }

bool JsonDocumentWrite::TransferObjectReference(const char* name, const char* typeName, InstanceID& id,
                                                uint32_t metaFlags)
{
    if (!BeginField(name, typeName, metaFlags, &id))
        return true;
    LocalSerializedObjectIdentifier stored{id, 0};
    if ((m_TransferFlags & kTransferOptionFileData) != 0)
        stored = id != kInstanceIDNone ? InstanceIDToFileIDAndPathID(id) : LocalSerializedObjectIdentifier{};
    Transfer("m_FileID", stored.localSerializedFileIndex, kTransferMetaObjectReferenceField);
    Transfer("m_PathID", stored.localIdentifierInFile, kTransferMetaObjectReferenceField);
    EndField();
    return true;
}

void JsonDocumentWrite::OutputToString(EngineString& out, int32_t pretty) const
{
    JsonStringBuffer buffer;
    if ((pretty & 1) != 0)
    {
        PrettyWriter writer(buffer);
        m_Document.Accept(writer);
    }
    else
    {
        JsonCompactWriter writer(buffer);
        m_Document.Accept(writer);
    }
    out.assign(buffer.GetString(), buffer.GetSize());
}

bool JsonDocumentWrite::TransferInstanceIDObject(const char* name, const char* typeName, InstanceID& id,
                                                 uint32_t metaFlags)
{
    if (!BeginField(name, typeName, metaFlags, &id))
        return true;
    Transfer("instanceID", id);
    EndField();
    return true;
}
