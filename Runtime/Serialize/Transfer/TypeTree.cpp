/*
 * Keeps a type layout as a flat depth-first list of nodes, where the level of each node gives the
 * shape and names are offsets into a string buffer or the common string table. A tree is grown
 * with AddChild or filled by Read, which picks one of two stored forms from the file version.
 * Since new nodes go to the end of the list, a node's whole subtree has to be added before its
 * next sibling. The iterators find parents and children from levels and order alone. After Read
 * returns false the tree may be partly filled and is not for use.
 */
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
constexpr uint32_t kMaxNestedChildCount = 5000;
// Bounds the recursion of ReadNestedNode: the root is depth 0, so the deepest node accepted is at
// 49. This also keeps the level well inside its byte.
constexpr int32_t kMaxNestedDepth = 50;

// On too few bytes it returns false and leaves both cursor and out unchanged. The value is copied
// out because the stored data may not be aligned.
bool ReadInt32(const uint8_t*& cursor, const uint8_t* end, bool swap, int32_t& out)
{
    uint32_t v;
    if (end - cursor < static_cast<ptrdiff_t>(sizeof(v)))
        return false;
    std::memcpy(&v, cursor, sizeof(v));
    cursor += sizeof(v);
    out = static_cast<int32_t>(swap ? SwapBytes(v) : v);
    return true;
}

// Text up to a NUL before the end; the NUL is consumed.
bool ReadCString(const uint8_t*& cursor, const uint8_t* end, const char*& out)
{
    const void* nul = std::memchr(cursor, 0, static_cast<size_t>(end - cursor));
    if (nul == nullptr)
        return false;
    out = reinterpret_cast<const char*>(cursor);
    cursor = static_cast<const uint8_t*>(nul) + 1;
    return true;
}

TypeTreeNode NewNode(uint8_t level)
{
    TypeTreeNode node;
    node.m_Level = level;
    return node;
}
} // namespace

// A new tree already has its root at level 0, so AddChild has a parent to start from.
TypeTree::TypeTree(MemLabelId label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label), m_Label(label)
{
    m_Nodes.push_back(NewNode(0));
}

TypeTree::TypeTree(const TypeTree& other)
    : m_Nodes(other.m_Nodes), m_StringBuffer(other.m_StringBuffer), m_ByteOffsets(other.m_ByteOffsets),
      m_Label(other.m_Label)
{
}

// The array contents are replaced; m_Label keeps this tree's own value.
TypeTree& TypeTree::operator=(const TypeTree& other)
{
    m_Nodes = other.m_Nodes;
    m_StringBuffer = other.m_StringBuffer;
    m_ByteOffsets = other.m_ByteOffsets;
    return *this;
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_Nodes.push_back(NewNode(0));
}

// Only the level links the node to its parent, so the parent must be the last node added or one of
// that node's ancestors. The new level is worked out before the list grows.
TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    m_Nodes.push_back(NewNode(static_cast<uint8_t>(m_Nodes[parent.GetIndex()].m_Level + 1)));
    return TypeTreeIterator(this, static_cast<uint32_t>(m_Nodes.size() - 1));
}

// Returns an offset with kCommonOffsetBit set when the common table has the text, otherwise an
// offset into this tree's buffer. Equal texts share one entry, found by a search from the start of
// the buffer, so the cost grows with the text already stored.
uint32_t TypeTree::GetOrAddString(const char* text)
{
    const int32_t common = CommonStringTable::FindOffset(text);
    if (common >= 0)
        return static_cast<uint32_t>(common) | CommonStringTable::kCommonOffsetBit;
    const size_t length = std::strlen(text);
    size_t offset = 0;
    while (offset < m_StringBuffer.size())
    {
        const char* existing = m_StringBuffer.data() + offset;
        const size_t existingLength = std::strlen(existing);
        if (existingLength == length && std::memcmp(existing, text, length) == 0)
            return static_cast<uint32_t>(offset);
        // Entries lie back to back, each ending in a NUL, so the next one starts one byte past
        // this text.
        offset += existingLength + 1;
    }
    offset = m_StringBuffer.size();
    // The text may not point into the buffer (names come from transfer code or the common table).
    m_StringBuffer.resize_uninitialized(offset + length + 1);
    std::memcpy(m_StringBuffer.data() + offset, text, length + 1);
    return static_cast<uint32_t>(offset);
}

// The list grows only as far as needed, and the nodes skipped over get -1, meaning no offset.
void TypeTree::SetByteOffset(const TypeTreeIterator& it, int32_t offset)
{
    if (m_ByteOffsets.size() <= it.GetIndex())
        m_ByteOffsets.resize_initialized(it.GetIndex() + 1, -1);
    m_ByteOffsets[it.GetIndex()] = offset;
}

// The nested form fills in a fresh root and moves the cursor as it goes, even when it fails later.
// The flat form moves the cursor only on success.
bool TypeTree::Read(const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion, bool swap)
{
    if (UsesFlatForm(fileVersion))
        return ReadBlob(cursor, end, swap);
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_Nodes.push_back(NewNode(0));
    return ReadNodeRecursive(cursor, end, fileVersion, swap);
}

// Reads two counts, then all nodes, then all strings. A node count of 0 is accepted and leaves a
// tree without even a root, which Equals allows for.
bool TypeTree::ReadBlob(const uint8_t*& cursor, const uint8_t* end, bool swap)
{
    int32_t nodeCount = 0;
    int32_t stringSize = 0;
    const uint8_t* p = cursor;
    if (!ReadInt32(p, end, swap, nodeCount) || !ReadInt32(p, end, swap, stringSize))
        return false;
    if (nodeCount < 0 || stringSize < 0)
        return false;
    // Done in 64 bits so that the largest 32-bit counts cannot wrap and pass the length check.
    const int64_t needed = static_cast<int64_t>(sizeof(TypeTreeNode)) * nodeCount + stringSize;
    if (end - p < needed)
        return false;

    const uint8_t* strings = p + sizeof(TypeTreeNode) * static_cast<size_t>(nodeCount);
    // Every local offset must start a NUL-terminated text inside the buffer.
    const void* lastNul = nullptr;
    // The last NUL decides which offsets are valid, since a text starting at or before it must end
    // inside the buffer. For the four bytes "ab", NUL, "c" the limit is 2: offsets 0 to 2 pass and
    // 3 is refused.
    for (int64_t i = stringSize - 1; i >= 0 && lastNul == nullptr; --i)
        lastNul = strings[i] == 0 ? strings + i : nullptr;
    const uint32_t localLimit =
        lastNul != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(lastNul) - strings) : 0;
    const auto validOffset = [&](uint32_t offset)
    {
        if ((offset & CommonStringTable::kCommonOffsetBit) != 0)
            return CommonStringTable::NameAtOffset(offset & ~CommonStringTable::kCommonOffsetBit) != nullptr;
        return lastNul != nullptr && offset <= localLimit;
    };

    m_Nodes.resize_uninitialized(static_cast<size_t>(nodeCount));
    if (nodeCount > 0)
        std::memcpy(m_Nodes.data(), p, sizeof(TypeTreeNode) * static_cast<size_t>(nodeCount));
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        TypeTreeNode& node = m_Nodes[i];
        // Must come before the checks below, which read the string offsets in native byte order.
        if (swap)
            node = SwapStoredNode(node);
        // One root at level 0; every other node is at most one level below its predecessor.
        const bool levelValid =
            i == 0 ? node.m_Level == 0 : node.m_Level >= 1 && node.m_Level <= m_Nodes[i - 1].m_Level + 1;
        if (!levelValid || !validOffset(node.m_TypeStrOffset) || !validOffset(node.m_NameStrOffset))
            return false;
    }
    m_StringBuffer.resize_uninitialized(static_cast<size_t>(stringSize));
    if (stringSize > 0)
        std::memcpy(m_StringBuffer.data(), strings, static_cast<size_t>(stringSize));
    // Byte offsets describe fields of an object in memory, so a tree read from stored data has
    // none.
    m_ByteOffsets.clear();
    cursor = strings + stringSize;
    return true;
}

namespace
{
// The NULs of type and field name, then the int32 fields: byte size, type flags, version and child
// count, and the skipped word, index and meta flags of the versions that store them.
size_t MinimumNestedNodeSize(int32_t fileVersion)
{
    // Without index and meta flags a node takes at least 2 + 16 = 18 bytes, with them 2 + 24 = 26,
    // and the skipped word adds 4 more.
    const size_t words = 4 + (fileVersion == SerializedFileVersion::kNestedNodeSkippedWord ? 1 : 0) +
                         (fileVersion != SerializedFileVersion::kNestedNodeWithoutIndex ? 2 : 0);
    return 2 + sizeof(int32_t) * words;
}

// Fills the node at it, then adds and reads its children one after another, which gives the
// depth-first order the list needs. The optional words sit between the fixed ones, so the order of
// the reads is the stored format.
bool ReadNestedNode(TypeTree& tree, const TypeTreeIterator& it, const uint8_t*& cursor, const uint8_t* end,
                    int32_t fileVersion, bool swap, int32_t depth)
{
    if (depth >= kMaxNestedDepth)
    {
        ErrorString("Fatal error while reading file. Header is invalid!");
        return false;
    }
    const char* typeName = nullptr;
    const char* fieldName = nullptr;
    if (!ReadCString(cursor, end, typeName) || !ReadCString(cursor, end, fieldName))
        return false;
    tree.SetTypeName(it, TypeTree::NormalizeOldTypeName(typeName));
    tree.SetFieldName(it, fieldName);

    // index stays -1 and metaFlags 0 for the version that does not store them.
    int32_t byteSize = 0, skipped = 0, index = -1, typeFlags = 0, version = 1, metaFlags = 0, childCount = 0;
    if (!ReadInt32(cursor, end, swap, byteSize))
        return false;
    if (fileVersion == SerializedFileVersion::kNestedNodeSkippedWord && !ReadInt32(cursor, end, swap, skipped))
        return false;
    if (fileVersion != SerializedFileVersion::kNestedNodeWithoutIndex && !ReadInt32(cursor, end, swap, index))
        return false;
    if (!ReadInt32(cursor, end, swap, typeFlags) || !ReadInt32(cursor, end, swap, version))
        return false;
    if (fileVersion != SerializedFileVersion::kNestedNodeWithoutIndex && !ReadInt32(cursor, end, swap, metaFlags))
        return false;
    if (!ReadInt32(cursor, end, swap, childCount))
        return false;

    // This reference must not be used once children are added, because AddChild can move the node
    // list.
    TypeTreeNode& node = tree.Node(it);
    node.m_ByteSize = byteSize;
    node.m_Index = index;
    node.m_TypeFlags = static_cast<uint8_t>(typeFlags);
    node.m_Version = static_cast<uint16_t>(version);
    node.m_MetaFlag = static_cast<uint32_t>(metaFlags);

    // The cast turns a negative count into a very large one, so this one test refuses both.
    if (static_cast<uint32_t>(childCount) > kMaxNestedChildCount)
    {
        ErrorString("Fatal error while reading file. Header is invalid!");
        return false;
    }
    // Each child needs at least its names and integers: a count the bytes cannot hold fails
    // before any node is added.
    if (static_cast<uint64_t>(childCount) * MinimumNestedNodeSize(fileVersion) > static_cast<uint64_t>(end - cursor))
        return false;
    for (int32_t i = 0; i < childCount; ++i)
    {
        const TypeTreeIterator child = tree.AddChild(it);
        if (!ReadNestedNode(tree, child, cursor, end, fileVersion, swap, depth + 1))
            return false;
    }
    return true;
}
} // namespace

bool TypeTree::ReadNodeRecursive(const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion, bool swap)
{
    return ReadNestedNode(*this, Root(), cursor, end, fileVersion, swap, 0);
}

// Replaces two older spellings with the names in the common table. Any other name comes back as
// the same pointer, so it lives only as long as the caller's text.
const char* TypeTree::NormalizeOldTypeName(const char* name)
{
    if (std::strcmp(name, "SInt32") == 0)
        return CommonStringTable::Name("int");
    if (std::strcmp(name, "UInt32") == 0)
        return CommonStringTable::Name("unsigned int");
    return name;
}

// Iteration over the flat depth-first list.

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const uint8_t level = GetNode().m_Level;
    // The nearest earlier node one level up is the parent, because a parent comes directly before
    // its subtree. The root has nothing before it and gets a null iterator.
    for (uint32_t i = m_Index; i-- > 0;)
    {
        if (m_Tree->Node(i).m_Level + 1 == level)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

// Returns the node itself, not a null iterator, when there are no children. It walks through all
// the siblings, so the cost grows with their number.
TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = Children();
    if (child.IsNull())
        return *this;
    for (TypeTreeIterator next = child.Next(); !next.IsNull(); next = next.Next())
        child = next;
    return child;
}

bool TypeTreeIterator::Equals(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    // The root of a tree read with no nodes names nothing.
    const bool aValid = !a.IsNull() && a.GetIndex() < a.GetTree()->GetNodeCount();
    const bool bValid = !b.IsNull() && b.GetIndex() < b.GetTree()->GetNodeCount();
    // Two iterators that name no node are equal; one that does and one that doesn't are not.
    if (!aValid || !bValid)
        return aValid == bValid;
    const TypeTreeNode& x = a.GetNode();
    const TypeTreeNode& y = b.GetNode();
    // Of the meta flags only 0x4000 counts, since it changes where the following data starts.
    // Index, type flags and the other meta flags may differ.
    if (x.m_ByteSize != y.m_ByteSize || x.m_Version != y.m_Version || ((x.m_MetaFlag ^ y.m_MetaFlag) & 0x4000u) != 0 ||
        !CommonStringTable::Equals(a.GetName(), b.GetName()) || !CommonStringTable::Equals(a.GetType(), b.GetType()))
        return false;
    TypeTreeIterator childA = a.Children();
    TypeTreeIterator childB = b.Children();
    while (!childA.IsNull() && !childB.IsNull())
    {
        if (!Equals(childA, childB))
            return false;
        childA = childA.Next();
        childB = childB.Next();
    }
    // Both lists have to end together: if one has two children and the other three, the first two
    // may match and the result is still false.
    return childA.IsNull() && childB.IsNull();
}
