#pragma once
// The write kind that builds a JSON document: each field becomes a member of the node of the
// field around it (an element when that node is an array); the root is an object. One writer
// builds one document on one thread.
#include "Modules/JSONSerialize/JsonValueConversion.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class JsonDocumentWrite : public TransferBase<JsonDocumentWrite>
{
  public:
    explicit JsonDocumentWrite(uint32_t transferFlags);
    JsonDocumentWrite(const JsonDocumentWrite&) = delete;
    JsonDocumentWrite& operator=(const JsonDocumentWrite&) = delete;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapping() { return false; }
    static constexpr bool kFillsEveryBasicElement = false;
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetOptions() const { return m_TransferFlags; }

    // Versions above the default 1 are written as a "serializedVersion" member of the current node.
    void SetVersion(int32_t version);
    void WriteSerializedVersion(int32_t version);
    bool StoredVersionIsCurrent() const { return true; }
    bool StoredVersionEquals(int32_t version) const { return m_Version == version; }
    bool StoredVersionAtMost(int32_t version) const { return m_Version <= version; }
    void Align() {}

    // "m_FileID" and "m_PathID": with kTransferOptionFileData the converted file-local reference,
    // otherwise the instance id and 0.
    bool TransferObjectReference(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0);
    // An object whose one member "instanceID" is the id itself (the references of styles).
    bool TransferInstanceIDObject(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0);

    // Appends to an array parent, adds a member with a copied name to an object parent and
    // drops the node (logging "Unexpected node type.") for any other parent.
    void AddChildNode(JsonValue& parent, const char* name, JsonValue& node);
    void SetStringValue(const char* text, size_t length);
    // The node being filled and the document's allocator, for callers that attach ready-made values.
    JsonValue& CurrentNode() { return Current(); }
    JsonAllocator& GetAllocator() { return m_Document.GetAllocator(); }
    // Bit 0 of `pretty` selects indented output (4 spaces), otherwise compact.
    void OutputToString(EngineString& out, int32_t pretty) const;

    // TransferBase primitives.
    template <typename T> bool TransferBasic(const char* name, T& value, uint32_t metaFlags)
    {
        if (IsSkipped(metaFlags))
            return true;
        JsonValue node = WriteJsonValue(value, metaFlags | TopMetaFlags(), m_Document.GetAllocator());
        AddChildNode(Current(), name, node);
        return true;
    }
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address);
    void EndField();
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t minElementSize);
    void EndArray();
    template <typename T> bool TransferBasicElements(const char*, T* elements, int32_t count)
    {
        if (m_Fields.back().isString)
        {
            if constexpr (sizeof(T) == 1)
                SetStringValue(reinterpret_cast<const char*>(elements), static_cast<size_t>(count));
            return true;
        }
        const uint32_t metaFlags = TopMetaFlags();
        for (int32_t i = 0; i < count; ++i)
            Current().PushBack(WriteJsonValue(elements[i], metaFlags, m_Document.GetAllocator()),
                               m_Document.GetAllocator());
        return true;
    }

  private:
    struct OpenField
    {
        JsonValue node;
        const char* name;
        uint32_t metaFlags;
        bool isString;
    };
    bool IsSkipped(uint32_t metaFlags) const;
    uint32_t TopMetaFlags() const { return m_Fields.empty() ? 0 : m_Fields.back().metaFlags; }
    JsonValue& Current() { return m_Fields.empty() ? m_Document : m_Fields.back().node; }
    void Open(rapidjson::Type type, const char* name, uint32_t metaFlags, bool isString);
    void Close();

    JsonDocument m_Document;
    uint32_t m_TransferFlags;
    int32_t m_Version = 1;
    // The fields being written, innermost last.
    std::vector<OpenField> m_Fields;
};
