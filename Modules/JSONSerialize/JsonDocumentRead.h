#pragma once
// The read kind over a parsed JSON document: each field takes its value from the member of the
// current object with the field's name (or the next element when the current node is an array).
// One reader serves one read on one thread.
#include "Modules/JSONSerialize/JsonTypeReads.h"
#include "Modules/JSONSerialize/JsonValueConversion.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

class RenamedFieldTable;

// Fields with this meta flag are skipped when the transfer flags hold kJsonSkipHiddenFields.
constexpr uint32_t kJsonMetaSkippable = 0x80000;
constexpr uint32_t kJsonSkipHiddenFields = 0x2;
// Added by ParseJsonForRead to the caller's transfer flags.
constexpr uint32_t kJsonReadFlags = 0x4000;

class JsonDocumentRead : public TransferBase<JsonDocumentRead>
{
  public:
    // The text is NUL-terminated. With `inSitu` it is parsed in place: strings are unescaped into
    // it and the document points into it, so the buffer must outlive the reader. Otherwise
    // strings are copied into the document and the text is not kept.
    JsonDocumentRead(char* text, uint32_t transferFlags, int32_t optionWord, bool inSitu);
    JsonDocumentRead(const JsonDocumentRead&) = delete;
    JsonDocumentRead& operator=(const JsonDocumentRead&) = delete;

    bool HasParseError() const { return m_ParseResult.IsError(); }
    rapidjson::ParseErrorCode GetParseErrorCode() const { return m_ParseResult.Code(); }
    size_t GetParseErrorOffset() const { return m_ParseResult.Offset(); }
    const JsonDocument& GetDocument() const { return m_Document; }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapping() { return false; }
    static constexpr bool kFillsEveryBasicElement = true;
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetOptions() const { return m_TransferFlags; }
    int32_t GetOptionWord() const { return m_OptionWord; }

    // Set when the last field's node was found and read.
    bool DidReadLastField() const { return m_DidRead; }
    const char* GetCurrentTypeName() const { return m_CurrentTypeName; }
    // Former field names looked up before the global table's; may be null.
    void SetRenamedFieldTable(const RenamedFieldTable* table) { m_RenamedFields = table; }

    void SetVersion(int32_t version) { m_DeclaredVersion = version; }
    int32_t GetDeclaredVersion() const { return m_DeclaredVersion; }
    // The current node's "serializedVersion" member, 1 when it has none.
    int32_t GetSerializedVersion() const;
    bool StoredVersionIsCurrent() const { return GetSerializedVersion() == m_DeclaredVersion; }
    bool StoredVersionEquals(int32_t version) const { return GetSerializedVersion() == version; }
    bool StoredVersionAtMost(int32_t version) const { return GetSerializedVersion() <= version; }
    void Align() {}

    static const JsonValue* FindMember(const JsonValue& node, const char* name);
    const JsonValue* FindRootMember(const char* name) const { return FindMember(m_Document, name); }
    // The object or array the next field is read from.
    const JsonValue& GetCurrentNode() const { return *m_Current; }
    void ReadString(EngineString& out) const { out = JsonNodeToString(*m_Current); }

    // An object of "m_FileID" and "m_PathID": with kTransferOptionFileData a file-local
    // reference that is converted, otherwise "m_FileID" is the instance id itself.
    bool TransferObjectReference(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0);
    // An object whose one member "instanceID" is the id itself (the references of styles).
    bool TransferInstanceIDObject(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0);

    // Types whose JSON form differs from their transfer code take their own read.
    template <typename T> bool Transfer(const char* name, T& value, uint32_t metaFlags = 0)
    {
        if constexpr (kHasJsonTypeRead<T>)
        {
            if (!BeginField(name, SerializeTraits<T>::GetTypeString(), metaFlags, &value))
                return false;
            ReadJsonType(*this, value);
            EndField();
            return true;
        }
        else
            return TransferBase<JsonDocumentRead>::Transfer(name, value, metaFlags);
    }

    // TransferBase primitives.
    template <typename T> bool TransferBasic(const char* name, T& value, uint32_t metaFlags)
    {
        m_DidRead = false;
        const JsonValue* node = FindField(name, metaFlags);
        if (node == nullptr)
            return false;
        ReadJsonValue(*node, value, metaFlags | m_Meta.back().metaFlags);
        m_DidRead = true;
        return true;
    }
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address);
    void EndField();
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t minElementSize);
    void EndArray();
    template <typename T> bool TransferBasicElements(const char*, T* elements, int32_t count)
    {
        if (m_PendingText != nullptr)
        {
            if constexpr (std::is_same_v<T, char>)
                std::memcpy(elements, m_PendingText, static_cast<size_t>(count));
            else if constexpr (sizeof(T) == 1)
                for (int32_t i = 0; i < count; ++i)
                    elements[i] = static_cast<T>(m_PendingText[i]);
            return true;
        }
        const uint32_t metaFlags = m_Meta.back().metaFlags;
        for (int32_t i = 0; i < count; ++i)
            ReadJsonValue((*m_Current)[static_cast<rapidjson::SizeType>(i)], elements[i], metaFlags);
        return true;
    }

    // An object gives one entry per member (a later member of the same name replaces an earlier
    // one); an array gives one per {"first": key, "second": value} element (the first of equal
    // keys stays); null empties the map. Values are read over T's default value.
    template <typename T> bool TransferMap(const char* name, std::map<EngineString, T>& map, uint32_t metaFlags = 0)
    {
        if (!BeginField(name, "map", metaFlags, &map))
            return false;
        const JsonValue& node = *m_Current;
        if (node.IsNull() || node.IsObject() || node.IsArray())
            map.clear();
        if (node.IsObject())
            for (auto member = node.MemberBegin(); member != node.MemberEnd(); ++member)
            {
                T value{};
                ReadNode(member->value, value);
                map[JsonNodeToString(member->name)] = std::move(value);
            }
        else if (node.IsArray())
            for (rapidjson::SizeType i = 0; i < node.Size(); ++i)
            {
                EngineString key;
                T value{};
                Enter(&node[i], "pair", 0);
                Transfer("first", key);
                Transfer("second", value);
                Leave();
                map.emplace(std::move(key), std::move(value));
            }
        else if (!node.IsNull())
            ReportUnexpectedNode();
        EndField();
        return true;
    }

  private:
    static void ReportUnexpectedNode();
    // Reads value from node itself, as the element or member value it is.
    template <typename T> void ReadNode(const JsonValue& node, T& value)
    {
        if constexpr (IsBasicTransferValue<T>::value)
            ReadJsonValue(node, value, m_Meta.back().metaFlags);
        else if constexpr (std::is_same_v<T, EngineString>)
            value = JsonNodeToString(node);
        else
        {
            Enter(&node, SerializeTraits<T>::GetTypeString(), 0);
            if constexpr (kHasJsonTypeRead<T>)
                ReadJsonType(*this, value);
            else
                SerializeTraits<T>::Transfer(value, *this);
            Leave();
        }
    }
    struct MetaEntry
    {
        int32_t cachedVersion;
        uint32_t metaFlags;
    };
    // The node of the named field (or the current array's next element), or null when the field
    // is absent or skipped.
    const JsonValue* FindField(const char* name, uint32_t metaFlags);
    // The member of the current object under a former name of (current type name, name).
    const JsonValue* FindFormerMember(const char* name) const;
    void Enter(const JsonValue* node, const char* typeName, uint32_t metaFlags);
    void Leave();

    JsonDocument m_Document;
    rapidjson::ParseResult m_ParseResult;
    uint32_t m_TransferFlags;
    int32_t m_OptionWord;
    int32_t m_DeclaredVersion = 1;
    const char* m_CurrentTypeName = "";
    bool m_DidRead = false;
    const JsonValue* m_Current;
    dynamic_array<MetaEntry> m_Meta;
    dynamic_array<int32_t> m_ElementCounters;
    struct ParentEntry
    {
        const JsonValue* node;
        const char* typeName;
    };
    dynamic_array<ParentEntry> m_Parents;
    const RenamedFieldTable* m_RenamedFields = nullptr;
    // The text of the string being read between BeginArray and EndArray: a string node's own
    // characters, or the storage holding another node's text form.
    EngineString m_PendingTextStorage;
    const char* m_PendingText = nullptr;
};

// Parses the text in place and checks that the root is an object. On failure gives null and
// sets `error` to the message to report.
std::unique_ptr<JsonDocumentRead> ParseJsonForRead(char* text, EngineString& error, uint32_t transferFlags);
