/*
 * Reads an object whose stored layout may differ from the current class, by looking up each
 * requested field by name in the stored type tree. Begin sets the object's range and precomputes
 * facts about each stored node; BeginTransfer then finds a field, works out its position by
 * skipping the stored fields before it, and pushes a record that EndTransfer pops. Positions are
 * absolute in the reader and come from the stored tree, not from how far a field was read. Counts
 * are checked against the bytes left in the object before elements are visited.
 */
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Either flag means that padding follows or lies inside the node, so its bytes can't be taken as
// one plain block.
constexpr uint32_t kAlignmentFlags = kTransferMetaAlignAfter | kTransferMetaContainsAlignedData;

bool NamesEqual(const char* stored, const char* requested) { return CommonStringTable::Equals(stored, requested); }

int64_t AlignedAfter(const TypeTreeNode& node, int64_t position)
{
    // Rounds the absolute position up to a multiple of 4: 9 becomes 12, and 12 stays 12.
    return (node.m_MetaFlag & kTransferMetaAlignAfter) != 0 ? (position + 3) & ~static_cast<int64_t>(3) : position;
}
} // namespace

TypeTreeCheckedRead::TypeTreeCheckedRead()
    : m_Label(kMemTempAlloc), m_PositionStack(MemLabelId(kMemTempAlloc)), m_ArrayStack(MemLabelId(kMemTempAlloc)),
      m_NodeFacts(MemLabelId(kMemTempAlloc)), m_OpenNodes(MemLabelId(kMemTempAlloc)),
      m_SkipEnds(MemLabelId(kMemTempAlloc))
{
    // Deeper nesting may move the records, so m_Current and m_CurrentArray are set again after
    // each push and pop.
    m_PositionStack.reserve(64);
    m_ArrayStack.reserve(64);
}

TypeTreeCheckedRead& TypeTreeCheckedRead::Begin(const TypeTree& storedTree, int64_t basePosition, int64_t byteSize,
                                                uint32_t options, MemLabelId label)
{
    // Only an iterator is kept, so the stored tree must outlive the read.
    m_StoredRoot = storedTree.Root();
    m_BasePosition = basePosition;
    m_ByteSize = byteSize;
    m_Options = options;
    m_Label = label;
    m_PositionStack.clear();
    m_ArrayStack.clear();
    m_Current = nullptr;
    m_CurrentArray = nullptr;
    m_Ended = false;
    m_Failed = false;
    if (!m_SkipEnds.empty())
        m_SkipEnds.clear();
    // The facts are indexed by node, so they must be rebuilt for this tree before any field is
    // looked up or skipped.
    LearnStoredTree(storedTree);
    return *this;
}

// One pass from the last node back: a node's descendants are the open nodes deeper than it, and
// its children the open nodes one level deeper when the node right after it is one.
void TypeTreeCheckedRead::LearnStoredTree(const TypeTree& tree)
{
    const uint32_t count = static_cast<uint32_t>(tree.GetNodeCount());
    m_NodeFacts.resize_uninitialized(count);
    m_OpenNodes.clear();
    // For levels 0, 1, 2, 1 the open list is [3], then [3, 2]; node 1 pops 2 and sees 3 on top, so
    // its subtree ends at 3. The root pops both and ends at 4.
    for (uint32_t i = count; i-- > 0;)
    {
        const TypeTreeNode& node = tree.Node(i);
        const int level = node.m_Level;
        // Same test as Children(): if the level jumps by more than one, the node counts as having
        // no children and their sizes are left out.
        const bool hasChildren = i + 1 < count && tree.Node(i + 1).m_Level == level + 1;
        bool holdsArray = node.IsArray();
        size_t childrenSize = 0;
        while (!m_OpenNodes.empty() && tree.Node(m_OpenNodes.back()).m_Level > level)
        {
            const uint32_t below = m_OpenNodes.back();
            m_OpenNodes.pop_back();
            holdsArray = holdsArray || m_NodeFacts[below].holdsArray;
            if (hasChildren && tree.Node(below).m_Level == level + 1)
                childrenSize += m_NodeFacts[below].minimumSize;
        }
        StoredNodeFacts& facts = m_NodeFacts[i];
        // The nodes still open are at the same level or higher up, so the nearest one is the first
        // node behind this subtree.
        facts.subtreeEnd = m_OpenNodes.empty() ? count : m_OpenNodes.back();
        facts.holdsArray = holdsArray;
        // Fixed means that the bytes of the node are exactly m_ByteSize. Padding after the node
        // itself is not covered; callers test that flag separately.
        facts.fixedSize =
            node.m_ByteSize >= 0 && (node.m_MetaFlag & kTransferMetaContainsAlignedData) == 0 && !holdsArray;
        // An array may be empty, so only its 4-byte count is certain. Other variable nodes sum
        // their children without padding, which keeps the value a lower bound.
        if (node.IsArray())
            facts.minimumSize = 4;
        else if (facts.fixedSize)
            facts.minimumSize = static_cast<size_t>(node.m_ByteSize);
        else
            facts.minimumSize = childrenSize;
        m_OpenNodes.push_back(i);
    }
}

void TypeTreeCheckedRead::ReadAt(int64_t position, void* destination, size_t size)
{
    m_Reader.SetAbsolutePosition(static_cast<size_t>(position));
    m_Reader.ReadBytes(destination, size);
}

int32_t TypeTreeCheckedRead::ReadInt32At(int64_t position)
{
    int32_t value = 0;
    ReadAt(position, &value, sizeof(value));
    return SwapsEndian() ? SwapBytes(value) : value;
}

uint64_t TypeTreeCheckedRead::BytesLeftAt(int64_t position) const
{
    const int64_t end = m_BasePosition + m_ByteSize;
    // A position outside the object has no bytes left, which also avoids a negative difference
    // turning into a huge unsigned one.
    return position >= m_BasePosition && position < end ? static_cast<uint64_t>(end - position) : 0;
}

bool TypeTreeCheckedRead::BytesRemain(int64_t count, size_t minElementSize, int64_t position)
{
    if (CountFitsInBytes(count, minElementSize, BytesLeftAt(position)))
        return true;
    // The reader logs the corruption once and yields zeros from then on.
    m_Failed = true;
    // A negative count is turned into an enormous request, since the product would have no
    // meaning.
    const uint64_t needed = count < 0 ? UINT64_MAX / 2 : static_cast<uint64_t>(count) * minElementSize;
    m_Reader.CheckReadBounds(static_cast<size_t>(position), static_cast<size_t>(needed));
    return false;
}

bool TypeTreeCheckedRead::FixedWithoutAlignment(const TypeTreeIterator& it) const
{
    // Only such elements can be addressed by multiplication, because padding would make the
    // distance between them depend on the position.
    return (it.GetNode().m_MetaFlag & kTransferMetaAlignAfter) == 0 && Facts(it).fixedSize;
}

TypeTreeIterator TypeTreeCheckedRead::NextStored(const TypeTreeIterator& it) const
{
    const TypeTree& tree = *it.GetTree();
    // Gives the sibling without walking the subtree: the node at its end is either at the same
    // level, and so the sibling, or belongs to an ancestor.
    const uint32_t end = Facts(it).subtreeEnd;
    if (end < tree.GetNodeCount() && tree.Node(end).m_Level == it.GetNode().m_Level)
        return TypeTreeIterator(&tree, end);
    return TypeTreeIterator();
}

int64_t TypeTreeCheckedRead::SkipStoredField(const TypeTreeIterator& it, int64_t position)
{
    const TypeTreeNode& node = it.GetNode();
    if (Facts(it).fixedSize)
        return AlignedAfter(node, position + node.m_ByteSize);
    // A skip that stayed in bounds read the same bytes as any later skip from the same place.
    if (m_Reader.IsOutOfBounds())
        return SkipVariableField(it, position);
    // The position is part of the key because the same node ends elsewhere when other array counts
    // are stored there.
    const SkipStart start{it.GetIndex(), position};
    const auto known = m_SkipEnds.find(start);
    if (known != m_SkipEnds.end())
        return known->value;
    const int64_t end = SkipVariableField(it, position);
    // Ends worked out from reads beyond the data are not remembered.
    if (!m_Reader.IsOutOfBounds())
        m_SkipEnds.insert(start, end);
    return end;
}

// Walks the stored data of a node without a fixed size. It calls SkipStoredField for children and
// elements, so fixed parts are stepped over at once and only array counts are read.
int64_t TypeTreeCheckedRead::SkipVariableField(const TypeTreeIterator& it, int64_t position)
{
    const TypeTreeNode& node = it.GetNode();
    if (!node.IsArray())
    {
        for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = NextStored(child))
            position = SkipStoredField(child, position);
        return AlignedAfter(node, position);
    }
    const int32_t count = ReadInt32At(position);
    position += 4;
    // An array node's first child is its size and the second its element.
    const TypeTreeIterator element = it.Children().IsNull() ? TypeTreeIterator() : NextStored(it.Children());
    if (!element.IsNull())
    {
        const TypeTreeNode& elementNode = element.GetNode();
        const bool fixed = FixedWithoutAlignment(element);
        const size_t minimumSize = Facts(element).minimumSize;
        // A corrupt count moves the position past the object rather than looping. Elements of no
        // bytes never loop (see below), so any number of them may be stored.
        if (!BytesRemain(count, minimumSize, position))
            return m_BasePosition + m_ByteSize;
        if (fixed)
            position += static_cast<int64_t>(count) * elementNode.m_ByteSize;
        else if (minimumSize == 0)
        {
            // Elements of no bytes: only the first can move the position (by its alignment).
            // Skipping each would multiply counts of nested arrays.
            if (count > 0)
                position = SkipStoredField(element, position);
        }
        else
            for (int32_t i = 0; i < count; ++i)
                position = SkipStoredField(element, position);
    }
    return AlignedAfter(node, position);
}

void TypeTreeCheckedRead::PushRecord(const TypeTreeIterator& node, const char* requestedType, int64_t position)
{
    PositionRecord& record = m_PositionStack.emplace_back();
    record.node = node;
    record.requestedType = requestedType;
    record.position = position;
    // Children start where their parent starts; for an array the first child is the count.
    record.scanIterator = node.Children();
    record.scanPosition = position;
    m_Current = &record;
}

// Any result but kFieldAbsent pushes a record that the caller must end, even kFieldOtherType. On
// kFieldAbsent nothing is pushed and the parent's scan stays where it was.
int32_t TypeTreeCheckedRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter,
                                           bool acceptAnyType)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_Ended = false;
    const RenamedNameSet* givenFormerNames = m_NextFieldFormerNames;
    // Former names given by the caller apply to this one lookup, so they are cleared before any
    // return.
    m_NextFieldFormerNames = nullptr;

    if (m_PositionStack.empty())
    {
        if (m_StoredRoot.IsNull() || m_StoredRoot.GetTree()->GetNodeCount() == 0)
            return kFieldAbsent;
        // A different root name is only reported; reading goes on.
        if (!NamesEqual(m_StoredRoot.GetName(), name))
            PostLogMessage("name != m_OldBaseType.Name()", kLogModeAssert);
        PushRecord(m_StoredRoot, typeName, m_BasePosition);
        return kFieldSameType;
    }

    // Refers into the position stack, so it must not be used after PushRecord, which may move the
    // records.
    PositionRecord& parent = *m_Current;
    TypeTreeIterator match;
    int64_t matchPosition = 0;
    // In stored order the field is usually the next one.
    int64_t position = parent.scanPosition;
    // Starts at the last match, not behind it: the next array element matches the same node again,
    // and any other name first skips the previous field.
    for (TypeTreeIterator it = parent.scanIterator; !it.IsNull(); it = NextStored(it))
    {
        if (NamesEqual(it.GetName(), name))
        {
            match = it;
            matchPosition = position;
            break;
        }
        position = SkipStoredField(it, position);
    }
    if (match.IsNull())
    {
        const RenamedNameSet* formerNames =
            RenamedFieldTable::Find(RenamedFieldTable::Get(), parent.requestedType, name);
        // The second pass starts over at the first child, which finds fields requested out of
        // stored order. Only here are former names accepted.
        position = parent.position;
        for (TypeTreeIterator it = parent.node.Children(); !it.IsNull(); it = NextStored(it))
        {
            if (NamesEqual(it.GetName(), name) || RenamedNameSet::Contains(formerNames, it.GetName()) ||
                RenamedNameSet::Contains(givenFormerNames, it.GetName()))
            {
                match = it;
                matchPosition = position;
                break;
            }
            position = SkipStoredField(it, position);
        }
        if (match.IsNull())
            return kFieldAbsent;
    }
    parent.scanIterator = match;
    // For an array this stays the first element's position, from which element k is derived below.
    parent.scanPosition = matchPosition;

    int64_t fieldPosition = matchPosition;
    if (parent.node.GetNode().IsArray() && match != parent.node.Children() && m_CurrentArray != nullptr)
    {
        // matchPosition is the first element's; find element k.
        ArrayRecord& array = *m_CurrentArray;
        const int32_t k = array.elementCounter;
        const TypeTreeNode& element = match.GetNode();
        if (FixedWithoutAlignment(match))
        {
            // With the first element at 104 and 12 bytes each, element 3 is at 104 + 36 = 140.
            fieldPosition = matchPosition + static_cast<int64_t>(k) * element.m_ByteSize;
        }
        else
        {
            int32_t index = 0;
            int64_t at = matchPosition;
            // Reading in order costs one skip per element: for k = 5 with element 4 cached, only
            // element 4 is skipped. A cached index beyond k can't be used, so the search restarts
            // at the first element.
            if (array.cachedIndex <= k)
            {
                index = array.cachedIndex;
                at = array.cachedPosition;
            }
            for (; index < k; ++index)
                at = SkipStoredField(match, at);
            array.cachedIndex = k;
            array.cachedPosition = at;
            fieldPosition = at;
        }
        ++array.elementCounter;
    }

    PushRecord(match, typeName, fieldPosition);
    const TypeTreeNode& stored = match.GetNode();
    if (acceptAnyType || NamesEqual(match.GetType(), typeName))
    {
        // The direct result promises a known size and no padding inside or after the field.
        if (stored.m_ByteSize < 0 || (stored.m_MetaFlag & kAlignmentFlags) != 0)
            return kFieldSameType;
        return kFieldSameTypeDirect;
    }
    if (converter != nullptr)
        *converter = ConversionTable::Find(match.GetType(), typeName);
    return kFieldOtherType;
}

// The parent's scan position is not moved. The next lookup skips this field by its stored layout,
// so a field read only in part does no harm to those after it.
void TypeTreeCheckedRead::EndTransfer()
{
    m_PositionStack.pop_back();
    m_Current = m_PositionStack.empty() ? nullptr : &m_PositionStack.back();
    m_Ended = true;
}

// True leaves a position record and an array record open for EndArrayTransfer; false leaves
// nothing open. The size keeps the caller's value when the count has no node or no converter.
bool TypeTreeCheckedRead::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size)
{
    if (BeginTransfer(name, typeName, nullptr, true) == kFieldAbsent)
        return false;
    const TypeTreeIterator sizeNode = m_Current->node.Children();
    if (!sizeNode.IsNull())
    {
        if (NamesEqual(sizeNode.GetType(), CommonStringTable::Name("int")))
        {
            size = ReadInt32At(m_Current->position);
        }
        else if (ConversionFunction converter =
                     ConversionTable::Find(sizeNode.GetType(), CommonStringTable::Name("int")))
        {
            // A converter reads from the current record, so the count gets one of its own for the
            // call. It lies at the array's position, as the count comes first.
            PushRecord(sizeNode, CommonStringTable::Name("int"), m_Current->position);
            converter(&size, *this);
            EndTransfer();
        }
    }
    m_ArrayStack.push_back(ArrayRecord());
    m_CurrentArray = &m_ArrayStack.back();
    return true;
}

void TypeTreeCheckedRead::EndArrayTransfer()
{
    m_ArrayStack.pop_back();
    m_CurrentArray = m_ArrayStack.empty() ? nullptr : &m_ArrayStack.back();
    EndTransfer();
}

bool TypeTreeCheckedRead::StoredCountFits(int32_t& count, int32_t maxEmptyElements)
{
    const TypeTreeIterator sizeNode = m_Current->node.Children();
    const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : NextStored(sizeNode);
    const size_t minSize = element.IsNull() ? 0 : Facts(element).minimumSize;
    // Only their number bounds the work of elements without bytes.
    const int64_t checked = minSize == 0 && count > maxEmptyElements ? -1 : count;
    if (BytesRemain(checked, minSize, FirstElementPosition()))
        return true;
    count = 0;
    return false;
}

// True must be matched by an end call; false leaves nothing open and the caller's value untouched.
bool TypeTreeCheckedRead::BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address)
{
    const int32_t match = BeginTransfer(name, typeName, nullptr);
    if (match == kFieldAbsent)
        return false;
    if (match == kFieldOtherType)
    {
        // A structure stored under another type has no converter: the field keeps its value.
        EndTransfer();
        return false;
    }
    return true;
}

bool TypeTreeCheckedRead::BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags,
                                     size_t minElementSize)
{
    if (!BeginField(name, typeName, metaFlags, nullptr))
        return false;
    // Starts from the caller's count, which thus survives when the stored one can't be read.
    int32_t stored = count;
    if (!BeginArrayTransfer(CommonStringTable::Name("Array"), CommonStringTable::Name("Array"), stored))
    {
        EndTransfer();
        return false;
    }
    // The fewest bytes the stored element takes is a tighter bound than the requested type's.
    const TypeTreeIterator sizeNode = m_Current->node.Children();
    const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : NextStored(sizeNode);
    size_t minSize = minElementSize;
    // The larger bound wins: if the request needs 1 byte per element but the stored element 12, a
    // count of 10 must find 120 bytes.
    if (!element.IsNull() && Facts(element).minimumSize > minSize)
        minSize = Facts(element).minimumSize;
    if (!BytesRemain(stored, minSize, FirstElementPosition()))
    {
        // Both levels are closed again, in reverse order, and count is left unchanged.
        EndArrayTransfer();
        EndTransfer();
        return false;
    }
    count = stored;
    return true;
}

void TypeTreeCheckedRead::EndArray()
{
    EndArrayTransfer();
    EndTransfer();
}

void TypeTreeCheckedRead::TransferTypelessSize(const char* name, int32_t& size, uint32_t metaFlags)
{
    int32_t stored = 0;
    if (!BeginArrayTransfer(name, CommonStringTable::Name("TypelessData"), stored))
    {
        size = 0;
        return;
    }
    const int64_t first = FirstElementPosition();
    // A count that doesn't fit becomes 0, so no bytes are read for it.
    size = BytesRemain(stored, 1, first) ? stored : 0;
    EndArrayTransfer();
    // The bytes follow at the reader's cursor.
    m_Reader.SetAbsolutePosition(static_cast<size_t>(first));
}

// Reads at the cursor left by TransferTypelessSize, so no other read may come between the two
// calls. The bytes are copied as stored, without swapping.
void TypeTreeCheckedRead::TransferTypelessBytes(int32_t size, void* data)
{
    if (size > 0 && data != nullptr)
        m_Reader.ReadBytes(data, static_cast<size_t>(size));
}

void TypeTreeCheckedRead::TransferStreamingInfo(const char* name, StreamingInfo& info)
{
    // The stored type name is not compared, and an absent field leaves info as it was.
    if (BeginTransfer(name, StreamingInfo::GetTypeString(), nullptr, true) == kFieldAbsent)
        return;
    info.Transfer(*this);
    EndTransfer();
}
