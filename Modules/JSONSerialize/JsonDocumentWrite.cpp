/*
 * Turns a sequence of field calls into a rapidjson document and prints it. Values go in as
 * parse-style events onto the document's internal stack, while m_Fields tracks the open fields,
 * with the root at the bottom. BeginChild is the gate a new child passes: it starts the parent if
 * needed, counts the child and adds its name. Close ends a field with that count, which must match
 * the values pushed. OutputToString closes the root, and the next child reopens it.
 */
#include "Modules/JSONSerialize/JsonDocumentWrite.h"

#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/NumberConversion.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr size_t kReservedFields = 64;
// Compact text takes about this many bytes a node (a number with its separator, a short member
// name); the print buffer starts at that size, so that a large document grows it once at most.
constexpr size_t kPrintedBytesPerNode = 12;
// Applies to small documents: 21 nodes would ask for 252 bytes and get 256, 22 nodes get 264.
constexpr size_t kMinimumPrintBuffer = 256;

// The installed pretty writer cannot take the NaN-and-infinity write flag, so it prints those
// numbers itself, as the compact writer does.
using JsonPrettyWriter =
    rapidjson::PrettyWriter<JsonStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator>;
using JsonCompactWriter = rapidjson::Writer<JsonStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator,
                                            rapidjson::kWriteNanAndInfFlag>;

// Double hides the base method and does not override it. This works because Accept is a template
// that calls the type it is given, so the object must be passed as PrettyWriter and not as its
// base. The base method would fail on NaN and infinity and stop the print.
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
    // The root entry is marked as started because StartObject follows at once. It does not pass
    // through Open or Close and stays in m_Fields.
    m_Fields.push_back({JsonValue(rapidjson::kObjectType), 0, NodeKind::kObject, true, 0, nullptr, 0});
    m_Document.StartObject();
    m_RootOnStack = true;
}

bool JsonDocumentWrite::IsSkipped(uint32_t metaFlags) const
{
    return (metaFlags & kJsonMetaSkippable) != 0 && (m_TransferFlags & kJsonSkipHiddenFields) != 0;
}

void JsonDocumentWrite::SetVersion(int32_t version)
{
    m_Version = version;
    // Version 1 is implied by its absence, so it is stored but not written.
    if (version > 1)
        WriteSerializedVersion(version);
}

void JsonDocumentWrite::WriteSerializedVersion(int32_t version)
{
    // Only an object can hold the version as a member; other kinds are skipped without a message.
    if (m_Fields.back().kind != NodeKind::kObject)
        return;
    const EngineString text = IntToString(version);
    if (BeginChild("serializedVersion"))
        m_Document.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), true);
}

// Makes a printed document writable again. Events can be added just to the stack, so the finished
// value is swapped out and its members are replayed as events. This walks the whole tree, so
// alternating prints and writes costs that much each time.
void JsonDocumentWrite::ReopenRoot()
{
    JsonValue printed(rapidjson::kObjectType);
    printed.Swap(m_Document);
    m_Document.SetObject();
    m_Document.StartObject();
    const JsonValue& members = printed;
    for (auto member = members.MemberBegin(); member != members.MemberEnd(); ++member)
    {
        m_Document.Key(member->name.GetString(), member->name.GetStringLength(), true);
        member->value.Accept(m_Document);
    }
    m_Fields.front().started = true;
    // The root's closing event takes this many members off the stack, so the replayed ones must be
    // counted. m_NodeCount already includes them.
    m_Fields.front().childCount = members.MemberCount();
    m_RootOnStack = true;
}

// After true the caller must push exactly one value; after false it must push none, or names and
// values no longer pair up.
bool JsonDocumentWrite::BeginChild(const char* name)
{
    if (!m_RootOnStack)
        ReopenRoot();
    OpenField& parent = m_Fields.back();
    if (parent.kind == NodeKind::kDropped)
        return false;
    if (parent.kind == NodeKind::kString)
    {
        ErrorString("Unexpected node type.");
        return false;
    }
    // The start is delayed until the first child, so that SetStringValue can still turn an empty
    // field into a string.
    if (!parent.started)
    {
        if (parent.kind == NodeKind::kObject)
            m_Document.StartObject();
        else
            m_Document.StartArray();
        parent.started = true;
    }
    ++parent.childCount;
    ++m_NodeCount;
    if (parent.kind == NodeKind::kObject)
    {
        const char* key = name != nullptr ? name : "";
        m_Document.Key(key, static_cast<rapidjson::SizeType>(std::strlen(key)), true);
    }
    return true;
}

// Opens count array elements in one step, and the caller must then push exactly that many values.
// For 100, BeginChild counts one and the remaining 99 are added here. A count of zero or less
// returns false and leaves the array as it was.
bool JsonDocumentWrite::BeginElements(int32_t count)
{
    if (count <= 0 || m_Fields.back().kind != NodeKind::kArray || !BeginChild(nullptr))
        return false;
    const auto rest = static_cast<rapidjson::SizeType>(count - 1);
    m_Fields.back().childCount += rest;
    m_NodeCount += rest;
    return true;
}

void JsonDocumentWrite::AddChildNode(JsonValue& parent, const char* name, JsonValue& node)
{
    // The open field is recognised by address. Its children live on the document's stack, so the
    // node is replayed there; another parent is a real value and takes the node over directly.
    if (&parent == &CurrentNode())
    {
        if (BeginChild(name))
            node.Accept(m_Document);
        node.SetNull();
    }
    else if (parent.IsArray())
        parent.PushBack(node, GetAllocator());
    else if (parent.IsObject())
    {
        JsonValue copiedName(name != nullptr ? name : "", GetAllocator());
        parent.AddMember(copiedName, node, GetAllocator());
    }
    else
        ErrorString("Unexpected node type.");
}

void JsonDocumentWrite::SetStringValue(const char* text, size_t length)
{
    OpenField& field = m_Fields.back();
    // A field that already has children stays as it is. Nothing is pushed here: the text waits in
    // the field until Close, so a later call replaces it.
    if (field.started || field.kind == NodeKind::kDropped)
        return;
    field.kind = NodeKind::kString;
    field.standIn.SetString("", 0);
    field.textLength = static_cast<rapidjson::SizeType>(length);
    field.text = nullptr;
    if (length == 0)
        return;
    char* copy = static_cast<char*>(GetAllocator().Malloc(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    field.text = copy;
}

void JsonDocumentWrite::Open(NodeKind kind, const char* name, uint32_t metaFlags)
{
    // Must run before the push, while the parent is still the last entry. A refused field is
    // pushed as dropped, which keeps begin and end calls balanced and silences its children.
    const bool attached = BeginChild(name);
    m_Fields.push_back({JsonValue(kind == NodeKind::kArray    ? rapidjson::kArrayType
                                  : kind == NodeKind::kString ? rapidjson::kStringType
                                                              : rapidjson::kObjectType),
                        metaFlags | TopMetaFlags(), attached ? kind : NodeKind::kDropped, false, 0, nullptr, 0});
}

void JsonDocumentWrite::Close()
{
    OpenField& field = m_Fields.back();
    switch (field.kind)
    {
    case NodeKind::kObject:
        // A field without children was not started yet; starting it here gives {} or, below, [].
        if (!field.started)
            m_Document.StartObject();
        m_Document.EndObject(field.childCount);
        break;
    case NodeKind::kArray:
        if (!field.started)
            m_Document.StartArray();
        m_Document.EndArray(field.childCount);
        break;
    case NodeKind::kString:
        // The copy belongs to the document already: the node refers to it.
        m_Document.String(field.text != nullptr ? field.text : "", field.textLength, false);
        break;
    case NodeKind::kDropped: break;
    }
    m_Fields.pop_back();
}

// Returns false for a skipped field without opening anything, so EndField must then not be called.
bool JsonDocumentWrite::BeginField(const char* name, const char*, uint32_t metaFlags, const void*)
{
    if (IsSkipped(metaFlags))
        return false;
    Open(NodeKind::kObject, name, metaFlags);
    return true;
}

void JsonDocumentWrite::EndField() { Close(); }

bool JsonDocumentWrite::BeginArray(const char* name, const char* typeName, int32_t&, uint32_t metaFlags, size_t)
{
    if (IsSkipped(metaFlags))
        return false;
    Open(std::strcmp(typeName, "string") == 0 ? NodeKind::kString : NodeKind::kArray, name, metaFlags);
    return true;
}

void JsonDocumentWrite::EndArray() { Close(); }

bool JsonDocumentWrite::TransferObjectReference(const char* name, const char* typeName, InstanceID& id,
                                                uint32_t metaFlags)
{
    if (!BeginField(name, typeName, metaFlags, &id))
        return true;
    LocalSerializedObjectIdentifier stored{id, 0};
    // With file data the ID is translated to a file index and path; kInstanceIDNone gives the
    // default identifier.
    if ((m_TransferFlags & kTransferOptionFileData) != 0)
        stored = id != kInstanceIDNone ? InstanceIDToFileIDAndPathID(id) : LocalSerializedObjectIdentifier{};
    Transfer("m_FileID", stored.localSerializedFileIndex, kTransferMetaObjectReferenceField);
    Transfer("m_PathID", stored.localIdentifierInFile, kTransferMetaObjectReferenceField);
    EndField();
    return true;
}

void JsonDocumentWrite::OutputToString(EngineString& out, int32_t pretty)
{
    // The root can be closed only when no nested field is open. A second print without writes in
    // between skips this and prints the same tree.
    if (m_RootOnStack && m_Fields.size() == 1)
    {
        const rapidjson::SizeType count = m_Fields.front().childCount;
        auto closeRoot = [count](JsonDocument& document) { return document.EndObject(count); };
        // Populate runs the closing event and moves the finished root from the stack into the
        // document.
        m_Document.Populate(closeRoot);
        m_Fields.front().childCount = 0;
        m_RootOnStack = false;
    }
    JsonStringBuffer buffer(nullptr, std::max(kMinimumPrintBuffer, m_NodeCount * kPrintedBytesPerNode));
    // Only the lowest bit counts, so 2 prints compact text.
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

// Writes the ID as it is under "instanceID", whatever the file data option says.
bool JsonDocumentWrite::TransferInstanceIDObject(const char* name, const char* typeName, InstanceID& id,
                                                 uint32_t metaFlags)
{
    if (!BeginField(name, typeName, metaFlags, &id))
        return true;
    Transfer("instanceID", id);
    EndField();
    return true;
}
