/*
 * Records a class layout while the class's own transfer code runs: a begun field becomes a tree
 * node and no field data moves. m_Current is the innermost open node, so begin and end calls must
 * pair like brackets, and nodes are appended in visiting order, which gives the depth-first list.
 * Byte sizes and the contains-aligned flag travel up as nodes end, while the other meta flags
 * travel down as children begin.
 */
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

TypeTreeBuilder::TypeTreeBuilder(TypeTree& tree, uint32_t options, const void* object, size_t objectSize)
    : m_Tree(tree), m_Options(options), m_ObjectStart(static_cast<const char*>(object)), m_ObjectSize(objectSize)
{
}

// Must be set before the instance's fields are visited, and has an effect only if the constructor
// got an object, because BeginTransfer tests m_ObjectStart first.
void TypeTreeBuilder::SetManagedInstanceRange(const void* instance, size_t size)
{
    m_ManagedStart = static_cast<const char*>(instance);
    m_ManagedSize = size;
}

void TypeTreeBuilder::BeginTransfer(const char* name, const char* typeName, const void* address, uint32_t metaFlags)
{
    if (m_Current.IsNull())
    {
        m_Current = m_Tree.Root();
        m_Tree.Node(m_Current).m_MetaFlag = metaFlags;
    }
    else
    {
        // Alignment belongs to the node that asked for it: a child inheriting it would be padded
        // on its own (every character of a string).
        const uint32_t inherited = m_Tree.Node(m_Current).m_MetaFlag &
                                   ~static_cast<uint32_t>(kTransferMetaContainsAlignedData | kTransferMetaAlignAfter);
        m_Current = m_Tree.AddChild(m_Current);
        m_Tree.Node(m_Current).m_MetaFlag = inherited | metaFlags;
    }
    m_Tree.SetTypeName(m_Current, typeName);
    m_Tree.SetFieldName(m_Current, name);
    // Taken only after AddChild, which appends to the node array and may move it.
    TypeTreeNode& node = m_Tree.Node(m_Current);
    // Starts the sum that EndTransfer adds the children to; a leaf replaces it through
    // SetByteSize.
    node.m_ByteSize = 0;
    if ((node.m_MetaFlag & kTransferMetaIgnoreInIndex) != 0 && (m_Options & kTransferOptionIndexSkipsIgnored) != 0)
        node.m_Index = -1;
    else
        node.m_Index = m_FieldIndex++;

    if (address != nullptr && m_ObjectStart != nullptr)
    {
        const char* field = static_cast<const char*>(address);
        // A field outside both ranges, such as an element on the heap, gets no offset. A field 16
        // bytes into the managed instance is recorded as 0x80000010.
        if (field >= m_ObjectStart && field < m_ObjectStart + m_ObjectSize)
            m_Tree.SetByteOffset(m_Current, static_cast<int32_t>(field - m_ObjectStart));
        else if (m_ManagedStart != nullptr && field >= m_ManagedStart && field < m_ManagedStart + m_ManagedSize)
            m_Tree.SetByteOffset(m_Current,
                                 static_cast<int32_t>(static_cast<uint32_t>(field - m_ManagedStart) | 0x80000000u));
    }
}

void TypeTreeBuilder::EndTransfer()
{
    const TypeTreeIterator ended = m_Current;
    m_Current = ended.Parent();
    if (m_Current.IsNull())
        return;
    const TypeTreeNode& child = m_Tree.Node(ended);
    TypeTreeNode& parent = m_Tree.Node(m_Current);
    // Variable size is sticky: children of 4 and 8 bytes give 12, but one child of -1 makes the
    // parent, and so its ancestors, -1. Padding is not part of the sum.
    parent.m_ByteSize = child.m_ByteSize == -1 || parent.m_ByteSize == -1 ? -1 : parent.m_ByteSize + child.m_ByteSize;
    if ((child.m_MetaFlag & kTransferMetaContainsAlignedData) != 0)
        parent.m_MetaFlag |= kTransferMetaContainsAlignedData;
}

void TypeTreeBuilder::BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress,
                                         uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.Node(m_Current).m_TypeFlags = TypeTreeNode::kTypeFlagIsArray;
    BeginTransfer(CommonStringTable::Name("size"), CommonStringTable::Name("int"), sizeAddress, 0);
    SetByteSize(4);
    EndTransfer();
}

void TypeTreeBuilder::EndArrayTransfer()
{
    // Replaces the sum of the size child and one sample element, and must come before EndTransfer
    // so that the parent becomes variable too.
    SetByteSize(-1);
    EndTransfer();
}

void TypeTreeBuilder::Align()
{
    const TypeTreeIterator child = m_Current.Children();
    if (child.IsNull())
        return;
    // The last child carries the padding request, while the current node only notes that padding
    // lies inside it; EndTransfer hands that note on to the ancestors.
    m_Tree.Node(m_Current.LastChild()).m_MetaFlag |= kTransferMetaAlignAfter;
    m_Tree.Node(m_Current).m_MetaFlag |= kTransferMetaContainsAlignedData;
}

bool TypeTreeBuilder::BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags,
                                 size_t minElementSize)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    BeginArrayTransfer(CommonStringTable::Name("Array"), CommonStringTable::Name("Array"), nullptr, 0);
    // One visit of a default element is enough to describe the element type.
    count = 1;
    return true;
}

void TypeTreeBuilder::EndArray()
{
    EndArrayTransfer();
    // The Array node has ended, so it is the last child that gets the align-after flag: 5 one-byte
    // elements take 4 + 5 bytes, then 3 of padding.
    Align();
    EndTransfer();
}

// Needs an open enclosing node, since Align works on that node after the array has ended. The
// caller's meta flags go to the data child, not to the array.
void TypeTreeBuilder::TransferTypelessSize(const char* name, int32_t& size, uint32_t metaFlags)
{
    BeginArrayTransfer(name, CommonStringTable::Name("TypelessData"), &size, 0);
    BeginTransfer(CommonStringTable::Name("data"), CommonStringTable::Name("UInt8"), nullptr, metaFlags);
    SetByteSize(1);
    EndTransfer();
    m_TypelessPending = true;
    EndArrayTransfer();
    Align();
}

void TypeTreeBuilder::TransferStreamingInfo(const char* name, StreamingInfo& info)
{
    BeginTransfer(name, StreamingInfo::GetTypeString(), &info, 0);
    info.Transfer(*this);
    EndTransfer();
}

bool TypeTreeBuilder::TransferObjectReference(const char* name, const char* typeName, InstanceID& id,
                                              uint32_t metaFlags)
{
    BeginTransfer(name, typeName, &id, metaFlags);
    TransferObjectReferenceFields();
    EndTransfer();
    return true;
}

// The children add up to 4 + 8 = 12 bytes for the reference node. They pass no address, so only
// the reference itself can get an offset.
void TypeTreeBuilder::TransferObjectReferenceFields()
{
    BeginTransfer("m_FileID", CommonStringTable::Name("int"), nullptr, kTransferMetaObjectReferenceField);
    SetByteSize(sizeof(int32_t));
    EndTransfer();
    BeginTransfer("m_PathID", CommonStringTable::Name("SInt64"), nullptr, kTransferMetaObjectReferenceField);
    SetByteSize(sizeof(int64_t));
    EndTransfer();
}
