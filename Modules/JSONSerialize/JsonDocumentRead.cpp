/*
 * Parses JSON text into a rapidjson tree and hands out its values as transfer code asks for fields
 * by name. A cursor, m_Current, marks the node that fields are looked up in. Entering a field or
 * array pushes the old cursor, type name and meta flags, and the matching end call restores them,
 * so a Begin call that returned true needs its End call. Arrays also keep a counter of the next
 * element, which lets field lookups step through them in order.
 */
#include "Modules/JSONSerialize/JsonDocumentRead.h"

#include "Modules/JSONSerialize/JsonExactNumbers.h"
#include "Modules/JSONSerialize/JsonParseErrorText.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/NumberConversion.h"

#include <cstring>

namespace
{
// Iterative parsing keeps the stack flat, so any nesting depth gives a tree or a parse error.
// Numbers come as text and are converted exactly (JsonExactNumbers).
constexpr unsigned kJsonParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseNumbersAsStringsFlag;
constexpr int32_t kJsonUtilityOptionWord = 6;
constexpr size_t kReservedStackEntries = 64;

bool IsStringTypeName(const char* typeName) { return std::strcmp(typeName, "string") == 0; }
} // namespace

// A parse error does not stop construction, so the caller has to ask HasParseError before reading.
// m_Current points at the reader's own m_Document, which is why the object cannot be copied.
JsonDocumentRead::JsonDocumentRead(char* text, uint32_t transferFlags, int32_t optionWord, bool inSitu)
    : m_TransferFlags(transferFlags), m_OptionWord(optionWord), m_Current(&m_Document)
{
    JsonReader reader;
    auto generator = [&](JsonDocument& document)
    {
        JsonExactNumbers<JsonDocument> handler(document);
        if (inSitu)
        {
            rapidjson::InsituStringStream stream(text);
            m_ParseResult = reader.Parse<kJsonParseFlags | rapidjson::kParseInsituFlag>(stream, handler);
        }
        else
        {
            rapidjson::StringStream stream(text);
            m_ParseResult = reader.Parse<kJsonParseFlags>(stream, handler);
        }
        // Populate takes over the parsed root only when this is true; after a failed parse the
        // document stays null.
        return !m_ParseResult.IsError();
    };
    m_Document.Populate(generator);
    m_Meta.reserve(kReservedStackEntries);
    m_Parents.reserve(kReservedStackEntries);
    m_ElementCounters.reserve(kReservedStackEntries);
    // Bottom entries: Enter and TransferBasic read m_Meta.back() before any field is entered, and
    // FindField needs a counter when the root is an array. m_Parents needs none, since Leave only
    // pops what Enter pushed.
    m_Meta.push_back({-1, 0});
    m_ElementCounters.push_back(0);
}

const JsonValue* JsonDocumentRead::FindMember(const JsonValue& node, const char* name)
{
    // rapidjson's own lookup asserts on a value that is not an object. A member holding JSON null
    // is still found, and gives a pointer to that null value.
    if (!node.IsObject() || name == nullptr)
        return nullptr;
    const JsonValue::ConstMemberIterator member = node.FindMember(name);
    return member != node.MemberEnd() ? &member->value : nullptr;
}

int32_t JsonDocumentRead::GetSerializedVersion() const
{
    const JsonValue* version = FindMember(*m_Current, "serializedVersion");
    if (version == nullptr)
        return 1;
    int32_t value = 0;
    ReadJsonValue(*version, value, 0);
    return value;
}

const JsonValue* JsonDocumentRead::FindField(const char* name, uint32_t metaFlags)
{
    // Tested before the array branch, so a skipped field does not use up an element.
    if ((metaFlags & kJsonMetaSkippable) != 0 && (m_TransferFlags & kJsonSkipHiddenFields) != 0)
        return nullptr;
    // Inside an array the name is ignored. With two elements, successive calls give index 0, then
    // 1, then null with the counter resting at 2.
    if (m_Current->IsArray())
    {
        int32_t& index = m_ElementCounters.back();
        if (index < 0 || static_cast<rapidjson::SizeType>(index) >= m_Current->Size())
            return nullptr;
        return &(*m_Current)[static_cast<rapidjson::SizeType>(index++)];
    }
    const JsonValue* member = FindMember(*m_Current, name);
    return member != nullptr || !m_Current->IsObject() ? member : FindFormerMember(name);
}

const JsonValue* JsonDocumentRead::FindFormerMember(const char* name) const
{
    // The type name is that of the entered object holding the field. It is "" at the root, so root
    // fields have no former names.
    if (name == nullptr || m_CurrentTypeName == nullptr || *m_CurrentTypeName == '\0')
        return nullptr;
    const RenamedFieldTable* const tables[] = {m_RenamedFields, &RenamedFieldTable::Get()};
    for (const RenamedFieldTable* table : tables)
    {
        const RenamedNameSet* formerNames =
            table != nullptr ? RenamedFieldTable::Find(*table, m_CurrentTypeName, name) : nullptr;
        if (formerNames == nullptr)
            continue;
        // The first former name present in the object wins. If none is present, the loop goes on
        // to the global table.
        for (const char* formerName : formerNames->GetNames())
            if (const JsonValue* member = FindMember(*m_Current, formerName))
                return member;
    }
    return nullptr;
}

void JsonDocumentRead::ReportUnexpectedNode() { ErrorString("Unexpected node type."); }

void JsonDocumentRead::Enter(const JsonValue* node, const char* typeName, uint32_t metaFlags)
{
    // Flags accumulate downwards: a field with 0x1 inside one with 0x4 is read with 0x5.
    m_Meta.push_back({-1, metaFlags | m_Meta.back().metaFlags});
    m_Parents.push_back({m_Current, m_CurrentTypeName});
    m_Current = node;
    m_CurrentTypeName = typeName;
}

void JsonDocumentRead::Leave()
{
    m_Current = m_Parents.back().node;
    m_CurrentTypeName = m_Parents.back().typeName;
    m_Parents.pop_back();
    m_Meta.pop_back();
    // Set last, because a missing nested field may have left it false although this node was read.
    m_DidRead = true;
}

// On false nothing was entered, so EndField must not follow. The node's kind is not checked here;
// inside a number or null, lookups simply find nothing.
bool JsonDocumentRead::BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void*)
{
    m_DidRead = false;
    const JsonValue* node = FindField(name, metaFlags);
    if (node == nullptr)
        return false;
    Enter(node, typeName, metaFlags);
    return true;
}

void JsonDocumentRead::EndField() { Leave(); }

bool JsonDocumentRead::BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t)
{
    m_DidRead = false;
    const JsonValue* node = FindField(name, metaFlags);
    if (node == nullptr)
        return false;
    if (IsStringTypeName(typeName))
    {
        if (node->IsString())
        {
            m_PendingText = node->GetString();
            count = static_cast<int32_t>(node->GetStringLength());
        }
        else
        {
            // Kept in a member because m_PendingText points into it until EndArray.
            m_PendingTextStorage = JsonNodeToString(*node);
            m_PendingText = m_PendingTextStorage.c_str();
            count = static_cast<int32_t>(m_PendingTextStorage.size());
        }
        // No element counter is pushed for a string; EndArray recognises this case by
        // m_PendingText being set.
        Enter(node, typeName, metaFlags);
        return true;
    }
    // Null empties the container; another kind keeps it, the node still counting as read.
    if (!node->IsArray() && !node->IsNull())
    {
        ReportUnexpectedNode();
        m_DidRead = true;
        return false;
    }
    count = node->IsArray() ? static_cast<int32_t>(node->Size()) : 0;
    Enter(node, typeName, metaFlags);
    // Nested arrays count separately: in [[1,2],[3]] the outer counter already stands at 1 while
    // the first inner array is open, so [3] comes next after EndArray.
    m_ElementCounters.push_back(0);
    return true;
}

void JsonDocumentRead::EndArray()
{
    if (m_PendingText != nullptr)
        m_PendingText = nullptr;
    else
        m_ElementCounters.pop_back();
    Leave();
}

bool JsonDocumentRead::TransferObjectReference(const char* name, const char* typeName, InstanceID& id,
                                               uint32_t metaFlags)
{
    if (!BeginField(name, typeName, metaFlags, &id))
        return false;
    int32_t fileID = 0;
    int64_t pathID = 0;
    Transfer("m_FileID", fileID, kTransferMetaObjectReferenceField);
    Transfer("m_PathID", pathID, kTransferMetaObjectReferenceField);
    EndField();
    // Without the file-data option m_PathID is read but has no effect: m_FileID 42 with m_PathID 7
    // gives 42. A missing member counts as 0.
    id = (m_TransferFlags & kTransferOptionFileData) != 0 ? FileIDAndPathIDToInstanceID({fileID, pathID}) : fileID;
    return true;
}

bool JsonDocumentRead::TransferInstanceIDObject(const char* name, const char* typeName, InstanceID& id,
                                                uint32_t metaFlags)
{
    if (!BeginField(name, typeName, metaFlags, &id))
        return false;
    // The result is not checked, so the method returns true even when the object has no
    // "instanceID".
    Transfer("instanceID", id);
    EndField();
    return true;
}

std::unique_ptr<JsonDocumentRead> ParseJsonForRead(char* text, EngineString& error, uint32_t transferFlags)
{
    auto reader =
        std::make_unique<JsonDocumentRead>(text, transferFlags | kJsonReadFlags, kJsonUtilityOptionWord, true);
    // Checked before the root's type, as a failed parse leaves a null root that would otherwise be
    // reported as not being an object.
    if (reader->HasParseError())
    {
        error = "JSON parse error: ";
        error += JsonParseErrorText(reader->GetParseErrorCode());
        return nullptr;
    }
    if (!reader->GetDocument().IsObject())
    {
        error = "JSON must represent an object type.";
        return nullptr;
    }
    return reader;
}
