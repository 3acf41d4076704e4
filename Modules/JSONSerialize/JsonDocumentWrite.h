#pragma once
// The write kind that builds a JSON document: each field becomes a member of the node of the
// field around it (an element when that node is an array); the root is an object. One writer
// builds one document on one thread.
//
// The nodes of the open fields are built on the document's own value stack, as its parser builds
// them: a member name and each finished value are pushed there, and closing a field moves its
// children into one array of their exact size. A tree thus costs one allocation per object or
// array and stays contiguous for printing.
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
    // drops the node (logging "Unexpected node type.") for any other parent. The node is moved
    // (it is null afterwards).
    void AddChildNode(JsonValue& parent, const char* name, JsonValue& node);
    // The current node, begun as an object or array without children yet, or a string field,
    // becomes a copied string.
    void SetStringValue(const char* text, size_t length);
    // Stands for the node being filled (an empty node of its kind): attaching to it through
    // AddChildNode adds to that node. Valid until the next field begins or ends.
    JsonValue& CurrentNode() { return m_Fields.back().standIn; }
    // The document's allocator, for callers that attach ready-made values.
    JsonAllocator& GetAllocator() { return m_Document.GetAllocator(); }
    // Bit 0 of `pretty` selects indented output (4 spaces), otherwise compact. Prints the root
    // with every field closed so far; called with a field still open it prints the root as the
    // last print left it.
    void OutputToString(EngineString& out, int32_t pretty);

    // TransferBase primitives.
    template <typename T> bool TransferBasic(const char* name, T& value, uint32_t metaFlags)
    {
        if (IsSkipped(metaFlags))
            return true;
        const JsonValue node = WriteJsonValue(value, metaFlags | TopMetaFlags(), GetAllocator());
        if (BeginChild(name))
            Push(node);
        return true;
    }
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address);
    void EndField();
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t minElementSize);
    void EndArray();
    template <typename T> bool TransferBasicElements(const char*, T* elements, int32_t count)
    {
        if (m_Fields.back().kind == NodeKind::kString)
        {
            if constexpr (sizeof(T) == 1)
                SetStringValue(reinterpret_cast<const char*>(elements), static_cast<size_t>(count));
            return true;
        }
        const uint32_t metaFlags = TopMetaFlags();
        if (BeginElements(count))
        {
            for (int32_t i = 0; i < count; ++i)
                Push(WriteJsonValue(elements[i], metaFlags, GetAllocator()));
            return true;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const JsonValue node = WriteJsonValue(elements[i], metaFlags, GetAllocator());
            if (BeginChild(nullptr))
                Push(node);
        }
        return true;
    }

  private:
    enum class NodeKind : uint8_t
    {
        kObject,
        kArray,
        kString,
        // Under a parent that takes no children: built nowhere.
        kDropped,
    };
    struct OpenField
    {
        JsonValue standIn;
        uint32_t metaFlags;
        NodeKind kind;
        // The object or array start is on the stack (pushed with the first child).
        bool started;
        rapidjson::SizeType childCount;
        // A string field's text, copied into the document's memory; null for the empty string.
        const char* text;
        rapidjson::SizeType textLength;
    };
    bool IsSkipped(uint32_t metaFlags) const;
    uint32_t TopMetaFlags() const { return m_Fields.back().metaFlags; }
    // Pushes a finished value onto the document's stack. A number built just before is pushed
    // straight, its kind known where it was built; other kinds replay through Accept.
    void Push(const JsonValue& node)
    {
        if (node.IsDouble())
            m_Document.Double(node.GetDouble());
        else if (node.IsInt())
            m_Document.Int(node.GetInt());
        else if (node.IsUint())
            m_Document.Uint(node.GetUint());
        else
            node.Accept(m_Document);
    }
    // Makes room for a child of the current node: pushes its start and the child's member name.
    // False, and logged, when the current node takes no children; false without log under a
    // dropped node.
    bool BeginChild(const char* name);
    // Makes room for `count` elements at once when the current node is an array; false, with
    // nothing done, otherwise.
    bool BeginElements(int32_t count);
    void Open(NodeKind kind, const char* name, uint32_t metaFlags);
    void Close();
    // Puts the printed root back on the stack, for fields written after a print.
    void ReopenRoot();

    JsonDocument m_Document;
    uint32_t m_TransferFlags;
    int32_t m_Version = 1;
    // The root is the document itself while `m_RootOnStack` is false.
    bool m_RootOnStack = false;
    // Nodes attached so far: sizes the print buffer.
    size_t m_NodeCount = 0;
    // The root first, then the fields being written, innermost last.
    std::vector<OpenField> m_Fields;
};
