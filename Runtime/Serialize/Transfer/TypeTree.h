#pragma once
// The field layout of one class as it was serialized: a flat depth-first list of nodes (a
// subtree is a contiguous run), the tree's own string buffer, the common string table and the
// byte offsets of the fields inside the live object.
//
// Built by one thread (TypeTreeBuilder) or read from a serialized file's metadata; read-only
// afterwards, so iterators over a finished tree may be used from any thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/SerializedFileFormat.h"
#include "Runtime/Utilities/ByteSwap.h"
#include "Runtime/Utilities/CommonStringTable.h"

#include <cstddef>
#include <cstdint>

// Also the stored record of the flat form.
struct TypeTreeNode
{
    uint16_t m_Version = 1;
    // 0 for the root, parent level + 1 for children.
    uint8_t m_Level = 0;
    // kTypeFlagIsArray.
    uint8_t m_TypeFlags = 0;
    // String offsets: bit 31 set selects the common string table.
    uint32_t m_TypeStrOffset = 0;
    uint32_t m_NameStrOffset = 0;
    // -1 when variable.
    int32_t m_ByteSize = -1;
    // Index of the field in visiting order, -1 when not counted.
    int32_t m_Index = -1;
    uint32_t m_MetaFlag = 0;

    static constexpr uint8_t kTypeFlagIsArray = 1;
    bool IsArray() const { return (m_TypeFlags & kTypeFlagIsArray) != 0; }
};
// The flat form copies stored records into the nodes as they are.
static_assert(sizeof(TypeTreeNode) == 24, "stored as 24-byte records");
static_assert(offsetof(TypeTreeNode, m_Version) == 0);
static_assert(offsetof(TypeTreeNode, m_Level) == 2);
static_assert(offsetof(TypeTreeNode, m_TypeFlags) == 3);
static_assert(offsetof(TypeTreeNode, m_TypeStrOffset) == 4);
static_assert(offsetof(TypeTreeNode, m_NameStrOffset) == 8);
static_assert(offsetof(TypeTreeNode, m_ByteSize) == 12);
static_assert(offsetof(TypeTreeNode, m_Index) == 16);
static_assert(offsetof(TypeTreeNode, m_MetaFlag) == 20);

// A stored node of big-endian data: every multi-byte field swapped.
inline TypeTreeNode SwapStoredNode(TypeTreeNode node)
{
    node.m_Version = SwapBytes(node.m_Version);
    node.m_TypeStrOffset = SwapBytes(node.m_TypeStrOffset);
    node.m_NameStrOffset = SwapBytes(node.m_NameStrOffset);
    node.m_ByteSize = SwapBytes(node.m_ByteSize);
    node.m_Index = SwapBytes(node.m_Index);
    node.m_MetaFlag = SwapBytes(node.m_MetaFlag);
    return node;
}

class TypeTree;

// {tree, node index}; an empty iterator has no tree.
class TypeTreeIterator
{
  public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, uint32_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    explicit operator bool() const { return m_Tree != nullptr; }
    bool operator==(const TypeTreeIterator& other) const = default;

    const TypeTree* GetTree() const { return m_Tree; }
    uint32_t GetIndex() const { return m_Index; }
    inline const TypeTreeNode& GetNode() const;
    // Field and type name texts; names from the common table are the table's own pointers.
    inline const char* GetName() const;
    inline const char* GetType() const;
    // The field's byte offset in the live object, -1 when unknown.
    inline int32_t GetByteOffset() const;

    // The first child, or empty.
    inline TypeTreeIterator Children() const;
    // The next sibling, or empty.
    inline TypeTreeIterator Next() const;
    TypeTreeIterator Parent() const;
    // The last child; the node itself when it has none.
    TypeTreeIterator LastChild() const;

    // Same byte sizes, versions, names, type names and align-after bit, children pairwise.
    static bool Equals(const TypeTreeIterator& a, const TypeTreeIterator& b);

  private:
    const TypeTree* m_Tree = nullptr;
    uint32_t m_Index = 0;
};

class TypeTree
{
  public:
    // One root node: version 1, level 0, byte size -1, index -1, empty names.
    explicit TypeTree(MemLabelId label = MemLabelId(kMemTypeTree));
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    // Back to the one-node tree; keeps the label.
    void Reset();

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    // Appended at the end: callers add children in depth-first order.
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);

    void SetTypeName(const TypeTreeIterator& it, const char* text) { Node(it).m_TypeStrOffset = GetOrAddString(text); }
    void SetFieldName(const TypeTreeIterator& it, const char* text) { Node(it).m_NameStrOffset = GetOrAddString(text); }
    // The common-table offset with bit 31, else an equal string already in the buffer, else
    // the text appended.
    uint32_t GetOrAddString(const char* text);
    // Grows the offset table with -1 up to the node.
    void SetByteOffset(const TypeTreeIterator& it, int32_t offset);

    TypeTreeNode& Node(const TypeTreeIterator& it) { return m_Nodes[it.GetIndex()]; }
    const TypeTreeNode& Node(uint32_t index) const { return m_Nodes[index]; }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    // The text at a string offset; "" for an offset that names nothing (read trees are
    // validated, so that happens only for hand-made nodes).
    const char* GetString(uint32_t offset) const
    {
        if ((offset & CommonStringTable::kCommonOffsetBit) != 0)
        {
            const char* name = CommonStringTable::NameAtOffset(offset & ~CommonStringTable::kCommonOffsetBit);
            return name != nullptr ? name : "";
        }
        return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : "";
    }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    // Reads the stored form of the given file format version, advancing the cursor: the flat
    // form or the nested form (UsesFlatForm). Swap: big-endian data. False leaves the tree in an
    // unspecified but valid state.
    bool Read(const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion, bool swap);
    bool ReadBlob(const uint8_t*& cursor, const uint8_t* end, bool swap);
    bool ReadNodeRecursive(const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion, bool swap);
    static bool UsesFlatForm(int32_t fileVersion)
    {
        return fileVersion == SerializedFileVersion::kFlatTreesOnce || fileVersion >= SerializedFileVersion::kFlatTrees;
    }
    // "SInt32" was stored as "int" and "UInt32" as "unsigned int" by old files.
    static const char* NormalizeOldTypeName(const char* name);

  private:
    dynamic_array<TypeTreeNode, 4> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
    MemLabelId m_Label;
};

inline const TypeTreeNode& TypeTreeIterator::GetNode() const { return m_Tree->Node(m_Index); }
inline const char* TypeTreeIterator::GetName() const { return m_Tree->GetString(GetNode().m_NameStrOffset); }
inline const char* TypeTreeIterator::GetType() const { return m_Tree->GetString(GetNode().m_TypeStrOffset); }
// Navigation is inline: the checked read walks siblings for every field it looks up.
inline TypeTreeIterator TypeTreeIterator::Children() const
{
    const uint32_t next = m_Index + 1;
    if (next < m_Tree->GetNodeCount() && m_Tree->Node(next).m_Level == GetNode().m_Level + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}
inline TypeTreeIterator TypeTreeIterator::Next() const
{
    const TypeTreeNode* nodes = m_Tree->GetNodes().data();
    const uint32_t count = static_cast<uint32_t>(m_Tree->GetNodeCount());
    const uint8_t level = nodes[m_Index].m_Level;
    for (uint32_t i = m_Index + 1; i < count; ++i)
    {
        if (nodes[i].m_Level == level)
            return TypeTreeIterator(m_Tree, i);
        if (nodes[i].m_Level < level)
            break;
    }
    return TypeTreeIterator();
}
inline int32_t TypeTreeIterator::GetByteOffset() const
{
    const dynamic_array<int32_t>& offsets = m_Tree->GetByteOffsets();
    return m_Index < offsets.size() ? offsets[m_Index] : -1;
}
