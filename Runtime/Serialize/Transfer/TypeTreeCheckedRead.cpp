#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
constexpr uint32_t kAlignmentFlags = kTransferMetaAlignAfter | kTransferMetaContainsAlignedData;

// True when the node or any node below it is an array.
bool HoldsArray(const TypeTreeIterator& it)
{
    const TypeTree& tree = *it.GetTree();
    const uint8_t level = it.GetNode().m_Level;
    for (uint32_t i = it.GetIndex(); i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.Node(i);
        if (i != it.GetIndex() && node.m_Level <= level)
            break;
        if (node.IsArray())
            return true;
    }
    return false;
}

// Whether the stored size may stand for the field's bytes. Stored trees may carry any negative
// size; all of them mean variable. A subtree holding an array is variable whatever it claims:
// trusting the claim would place elements over each other, and the overlapping counts would
// multiply the work with every level of nesting.
bool StoredSizeIsFixed(const TypeTreeIterator& it)
{
    const TypeTreeNode& node = it.GetNode();
    return node.m_ByteSize >= 0 && (node.m_MetaFlag & kTransferMetaContainsAlignedData) == 0 && !HoldsArray(it);
}

bool FixedWithoutAlignment(const TypeTreeIterator& it)
{
    return (it.GetNode().m_MetaFlag & kTransferMetaAlignAfter) == 0 && StoredSizeIsFixed(it);
}

bool NamesEqual(const char* stored, const char* requested) { return CommonStringTable::Equals(stored, requested); }

// The fewest bytes a stored field can occupy: an array at least its count.
size_t MinimumStoredSize(const TypeTreeIterator& it)
{
    const TypeTreeNode& node = it.GetNode();
    if (node.IsArray())
        return 4;
    if (StoredSizeIsFixed(it))
        return static_cast<size_t>(node.m_ByteSize);
    size_t size = 0;
    for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = child.Next())
        size += MinimumStoredSize(child);
    return size;
}
} // namespace

TypeTreeCheckedRead::TypeTreeCheckedRead()
    : m_Label(kMemTempAlloc), m_PositionStack(MemLabelId(kMemTempAlloc)), m_ArrayStack(MemLabelId(kMemTempAlloc))
{
    m_PositionStack.reserve(64);
    m_ArrayStack.reserve(64);
}

TypeTreeCheckedRead& TypeTreeCheckedRead::Begin(const TypeTree& storedTree, int64_t basePosition, int64_t byteSize,
                                                uint32_t options, MemLabelId label)
{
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
    return *this;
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
    return position >= m_BasePosition && position < end ? static_cast<uint64_t>(end - position) : 0;
}

bool TypeTreeCheckedRead::BytesRemain(int64_t count, size_t minElementSize, int64_t position)
{
    if (CountFitsInBytes(count, minElementSize, BytesLeftAt(position)))
        return true;
    // The reader logs the corruption once and yields zeros from then on.
    m_Failed = true;
    const uint64_t needed = count < 0 ? UINT64_MAX / 2 : static_cast<uint64_t>(count) * minElementSize;
    m_Reader.CheckReadBounds(static_cast<size_t>(position), static_cast<size_t>(needed));
    return false;
}

int64_t TypeTreeCheckedRead::SkipStoredField(const TypeTreeIterator& it, int64_t position)
{
    const TypeTreeNode& node = it.GetNode();
    if (!StoredSizeIsFixed(it))
    {
        if (node.IsArray())
        {
            const int32_t count = ReadInt32At(position);
            position += 4;
            const TypeTreeIterator element = it.Children().IsNull() ? TypeTreeIterator() : it.Children().Next();
            if (!element.IsNull())
            {
                const TypeTreeNode& elementNode = element.GetNode();
                const bool fixed = FixedWithoutAlignment(element);
                // A corrupt count moves the position past the object rather than looping. Elements
                // of no bytes never loop (see below), so any number of them may be stored.
                if (!BytesRemain(count, MinimumStoredSize(element), position))
                    return m_BasePosition + m_ByteSize;
                if (fixed)
                    position += static_cast<int64_t>(count) * elementNode.m_ByteSize;
                else if (MinimumStoredSize(element) == 0)
                {
                    // Elements of no bytes: only the first can move the position (by its
                    // alignment). Skipping each would multiply counts of nested arrays.
                    if (count > 0)
                        position = SkipStoredField(element, position);
                }
                else
                    for (int32_t i = 0; i < count; ++i)
                        position = SkipStoredField(element, position);
            }
        }
        else
        {
            for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = child.Next())
                position = SkipStoredField(child, position);
        }
    }
    else
    {
        position += node.m_ByteSize;
    }
    if ((node.m_MetaFlag & kTransferMetaAlignAfter) != 0)
        position = (position + 3) & ~static_cast<int64_t>(3);
    return position;
}

void TypeTreeCheckedRead::PushRecord(const TypeTreeIterator& node, const char* requestedType, int64_t position)
{
    PositionRecord& record = m_PositionStack.emplace_back();
    record.node = node;
    record.requestedType = requestedType;
    record.position = position;
    record.scanIterator = node.Children();
    record.scanPosition = position;
    m_Current = &record;
}

int32_t TypeTreeCheckedRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter,
                                           bool acceptAnyType)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_Ended = false;
    const RenamedNameSet* givenFormerNames = m_NextFieldFormerNames;
    m_NextFieldFormerNames = nullptr;

    if (m_PositionStack.empty())
    {
        if (m_StoredRoot.IsNull() || m_StoredRoot.GetTree()->GetNodeCount() == 0)
            return kFieldAbsent;
        if (!NamesEqual(m_StoredRoot.GetName(), name))
            PostLogMessage("name != m_OldBaseType.Name()", kLogModeAssert);
        PushRecord(m_StoredRoot, typeName, m_BasePosition);
        return kFieldSameType;
    }

    PositionRecord& parent = *m_Current;
    TypeTreeIterator match;
    int64_t matchPosition = 0;
    // In stored order the field is usually the next one.
    int64_t position = parent.scanPosition;
    for (TypeTreeIterator it = parent.scanIterator; !it.IsNull(); it = it.Next())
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
        position = parent.position;
        for (TypeTreeIterator it = parent.node.Children(); !it.IsNull(); it = it.Next())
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
            fieldPosition = matchPosition + static_cast<int64_t>(k) * element.m_ByteSize;
        }
        else
        {
            int32_t index = 0;
            int64_t at = matchPosition;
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
        if (stored.m_ByteSize < 0 || (stored.m_MetaFlag & kAlignmentFlags) != 0)
            return kFieldSameType;
        return kFieldSameTypeDirect;
    }
    if (converter != nullptr)
        *converter = ConversionTable::Find(match.GetType(), typeName);
    return kFieldOtherType;
}

void TypeTreeCheckedRead::EndTransfer()
{
    m_PositionStack.pop_back();
    m_Current = m_PositionStack.empty() ? nullptr : &m_PositionStack.back();
    m_Ended = true;
}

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
    const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
    const size_t minSize = element.IsNull() ? 0 : MinimumStoredSize(element);
    // Only their number bounds the work of elements without bytes.
    const int64_t checked = minSize == 0 && count > maxEmptyElements ? -1 : count;
    if (BytesRemain(checked, minSize, FirstElementPosition()))
        return true;
    count = 0;
    return false;
}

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
    int32_t stored = count;
    if (!BeginArrayTransfer(CommonStringTable::Name("Array"), CommonStringTable::Name("Array"), stored))
    {
        EndTransfer();
        return false;
    }
    // The stored element's own size is a tighter bound than the requested type's.
    const TypeTreeIterator sizeNode = m_Current->node.Children();
    const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
    size_t minSize = minElementSize;
    if (!element.IsNull() && FixedWithoutAlignment(element) &&
        static_cast<size_t>(element.GetNode().m_ByteSize) > minSize)
        minSize = static_cast<size_t>(element.GetNode().m_ByteSize);
    if (!BytesRemain(stored, minSize, FirstElementPosition()))
    {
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
    size = BytesRemain(stored, 1, first) ? stored : 0;
    EndArrayTransfer();
    // The bytes follow at the reader's cursor.
    m_Reader.SetAbsolutePosition(static_cast<size_t>(first));
}

void TypeTreeCheckedRead::TransferTypelessBytes(int32_t size, void* data)
{
    if (size > 0 && data != nullptr)
        m_Reader.ReadBytes(data, static_cast<size_t>(size));
}

void TypeTreeCheckedRead::TransferStreamingInfo(const char* name, StreamingInfo& info)
{
    if (BeginTransfer(name, StreamingInfo::GetTypeString(), nullptr, true) == kFieldAbsent)
        return;
    info.Transfer(*this);
    EndTransfer();
}
