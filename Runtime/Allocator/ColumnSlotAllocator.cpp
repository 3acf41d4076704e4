#include "Runtime/Allocator/ColumnSlotAllocator.h"

#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kColumnAlignment = 16;
} // namespace

void FillWords(uint32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        words[i] = 0xFFFFFFFFu;
}

ColumnSlotAllocator::ColumnSlotAllocator()
    : m_Capacity(0), m_SlotCount(0), m_ReleasedSlots(kMemDynamicArray), m_BitColumns(kMemDynamicArray),
      m_DataColumns(kMemDynamicArray)
{
}

void ColumnSlotAllocator::SetBit(const BitColumn& column, int32_t index, bool value)
{
    uint32_t& word = (*column.bits)[index >> 5];
    const uint32_t mask = 1u << (index & 31);
    const bool wasSet = (word & mask) != 0;
    if (value == wasSet)
        return;
    if (value)
    {
        word |= mask;
        ++*column.setCount;
    }
    else
    {
        word &= ~mask;
        --*column.setCount;
    }
}

void ColumnSlotAllocator::FillElement(const DataColumn& column, int32_t index)
{
    if (column.elementSize == 0)
        return;
    char* element = static_cast<char*>(*column.data) + size_t(index) * size_t(column.elementSize);
    if (column.defaultElement != nullptr)
        std::memcpy(element, column.defaultElement, size_t(column.elementSize));
    else
        std::memset(element, 0, size_t(column.elementSize));
}

void ColumnSlotAllocator::ResizeBitColumn(const BitColumn& column, int32_t oldCapacity, int32_t newCapacity)
{
    const size_t oldWords = *column.bits != nullptr ? WordCount(oldCapacity) : 0;
    const size_t newWords = WordCount(newCapacity);
    *column.bits = static_cast<uint32_t*>(ReallocateWithLabel(
        *column.bits, newWords * sizeof(uint32_t), kColumnAlignment, kMemDefault, kAllocateOptionNone, "", __LINE__));
    // Bits of slots not yet taken read as clear, so the set-bit count stays exact.
    if (newWords > oldWords)
        std::memset(*column.bits + oldWords, 0, (newWords - oldWords) * sizeof(uint32_t));
}

void ColumnSlotAllocator::ResizeDataColumn(const DataColumn& column, int32_t newCapacity)
{
    *column.data = ReallocateWithLabel(*column.data, size_t(newCapacity) * size_t(column.elementSize), kColumnAlignment,
                                       kMemDefault, kAllocateOptionNone, "", __LINE__);
}

bool ColumnSlotAllocator::Grow()
{
    if (m_Capacity > INT32_MAX / 2)
    {
        AllocatorErrorString("ColumnSlotAllocator: too many slots");
        return false;
    }
    const int32_t newCapacity = m_Capacity == 0 ? 1 : 2 * m_Capacity;
    for (const BitColumn& column : m_BitColumns)
        ResizeBitColumn(column, m_Capacity, newCapacity);
    for (const DataColumn& column : m_DataColumns)
        ResizeDataColumn(column, newCapacity);
    m_Capacity = newCapacity;
    return true;
}

int32_t ColumnSlotAllocator::AllocateSlot()
{
    int32_t index;
    if (!m_ReleasedSlots.empty())
    {
        index = m_ReleasedSlots.back();
        m_ReleasedSlots.pop_back();
    }
    else
    {
        if (m_SlotCount == m_Capacity && !Grow())
            return -1;
        index = m_SlotCount++;
    }
    for (const BitColumn& column : m_BitColumns)
        SetBit(column, index, column.defaultBit);
    for (const DataColumn& column : m_DataColumns)
        FillElement(column, index);
    return index;
}

void ColumnSlotAllocator::ReleaseSlot(int32_t index)
{
    VORUN_ASSERT(std::find(m_ReleasedSlots.begin(), m_ReleasedSlots.end(), index) == m_ReleasedSlots.end(),
                 "a slot is released once");
    if (index < 0 || index >= m_SlotCount)
        return;
    for (const BitColumn& column : m_BitColumns)
        SetBit(column, index, false);
    for (const DataColumn& column : m_DataColumns)
        FillElement(column, index);
    m_ReleasedSlots.push_back(index);
}

void ColumnSlotAllocator::RegisterBitColumn(const BitColumn& column)
{
    // A column added after slots were taken starts with its default in every live slot.
    if (m_Capacity != 0)
    {
        ResizeBitColumn(column, 0, m_Capacity);
        for (int32_t i = 0; i < m_SlotCount; ++i)
            SetBit(column, i, column.defaultBit);
        for (int32_t released : m_ReleasedSlots)
            SetBit(column, released, false);
    }
    m_BitColumns.push_back(column);
}

void ColumnSlotAllocator::RegisterDataColumn(const DataColumn& column)
{
    if (m_Capacity != 0)
    {
        ResizeDataColumn(column, m_Capacity);
        for (int32_t i = 0; i < m_SlotCount; ++i)
            FillElement(column, i);
    }
    m_DataColumns.push_back(column);
}

void ColumnSlotAllocator::UnregisterBitColumn(uint32_t** bits)
{
    for (BitColumn& column : m_BitColumns)
    {
        if (column.bits == bits)
        {
            column = m_BitColumns.back();
            m_BitColumns.pop_back();
            return;
        }
    }
}

void ColumnSlotAllocator::UnregisterDataColumn(void** data)
{
    for (DataColumn& column : m_DataColumns)
    {
        if (column.data == data)
        {
            column = m_DataColumns.back();
            m_DataColumns.pop_back();
            return;
        }
    }
}

ColumnSlotBitColumn::ColumnSlotBitColumn(ColumnSlotAllocator& allocator, bool defaultBit)
    : m_Allocator(allocator), m_Bits(nullptr), m_SetCount(0)
{
    m_Allocator.RegisterBitColumn(ColumnSlotAllocator::BitColumn{&m_Bits, &m_SetCount, defaultBit});
}

ColumnSlotBitColumn::~ColumnSlotBitColumn()
{
    FreeWithLabel(m_Bits, kMemDefault);
    m_Allocator.UnregisterBitColumn(&m_Bits);
}

void ColumnSlotBitColumn::Set(int32_t index, bool value)
{
    ColumnSlotAllocator::SetBit(ColumnSlotAllocator::BitColumn{&m_Bits, &m_SetCount, false}, index, value);
}

ColumnSlotDataColumn::ColumnSlotDataColumn(ColumnSlotAllocator& allocator, int32_t elementSize,
                                           const void* defaultElement)
    : m_Allocator(allocator), m_ElementSize(elementSize > 0 ? elementSize : 0), m_Data(nullptr)
{
    m_Allocator.RegisterDataColumn(ColumnSlotAllocator::DataColumn{m_ElementSize, &m_Data, defaultElement});
}

ColumnSlotDataColumn::~ColumnSlotDataColumn()
{
    FreeWithLabel(m_Data, kMemDefault);
    m_Allocator.UnregisterDataColumn(&m_Data);
}
