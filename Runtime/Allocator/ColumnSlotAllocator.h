#pragma once
// Slots with several parallel columns: bit columns (with a count of set bits) and columns of
// fixed-size elements. The allocator grows every registered column together and resets a slot's
// entries to the column defaults when the slot is taken or released. Columns register
// themselves while they exist; the allocator must outlive them. Not locked: the owner
// serialises access.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// Sets `count` 32-bit words to all ones.
void FillWords(uint32_t* words, size_t count);

class ColumnSlotAllocator
{
  public:
    ColumnSlotAllocator();
    ColumnSlotAllocator(const ColumnSlotAllocator&) = delete;
    ColumnSlotAllocator& operator=(const ColumnSlotAllocator&) = delete;

    // The last released index when there is one, else the next new one; -1 (and an error) when
    // the capacity can no longer double.
    int32_t AllocateSlot();
    // `index` must be an allocated slot; one outside the allocated range is ignored.
    void ReleaseSlot(int32_t index);

    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetSlotCount() const { return m_SlotCount; }
    size_t GetReleasedSlotCount() const { return m_ReleasedSlots.size(); }

  private:
    friend class ColumnSlotBitColumn;
    friend class ColumnSlotDataColumn;

    struct BitColumn
    {
        uint32_t** bits;
        int32_t* setCount;
        bool defaultBit;
    };
    struct DataColumn
    {
        int32_t elementSize;
        void** data;
        const void* defaultElement;
    };

    static size_t WordCount(int32_t capacity) { return (size_t(capacity) + 31) / 32; }
    bool Grow();
    void ResizeBitColumn(const BitColumn& column, int32_t oldCapacity, int32_t newCapacity);
    void ResizeDataColumn(const DataColumn& column, int32_t newCapacity);
    static void SetBit(const BitColumn& column, int32_t index, bool value);
    static void FillElement(const DataColumn& column, int32_t index);

    void RegisterBitColumn(const BitColumn& column);
    void UnregisterBitColumn(uint32_t** bits);
    void RegisterDataColumn(const DataColumn& column);
    void UnregisterDataColumn(void** data);

    int32_t m_Capacity;
    int32_t m_SlotCount;
    dynamic_array<int32_t> m_ReleasedSlots;
    dynamic_array<BitColumn> m_BitColumns;
    dynamic_array<DataColumn> m_DataColumns;
};

// One bit per slot. Registered for its lifetime, so it is neither copied nor moved.
class ColumnSlotBitColumn
{
  public:
    ColumnSlotBitColumn(ColumnSlotAllocator& allocator, bool defaultBit);
    ~ColumnSlotBitColumn();
    ColumnSlotBitColumn(const ColumnSlotBitColumn&) = delete;
    ColumnSlotBitColumn& operator=(const ColumnSlotBitColumn&) = delete;

    bool Get(int32_t index) const { return (m_Bits[index >> 5] >> (index & 31)) & 1; }
    // Keeps the count of set bits.
    void Set(int32_t index, bool value);
    int32_t GetSetCount() const { return m_SetCount; }
    const uint32_t* GetWords() const { return m_Bits; }

  private:
    ColumnSlotAllocator& m_Allocator;
    uint32_t* m_Bits;
    int32_t m_SetCount;
};

// One element of `elementSize` bytes per slot; a slot's element is a copy of the default (the
// caller keeps the default alive) while the slot is fresh.
class ColumnSlotDataColumn
{
  public:
    ColumnSlotDataColumn(ColumnSlotAllocator& allocator, int32_t elementSize, const void* defaultElement);
    ~ColumnSlotDataColumn();
    ColumnSlotDataColumn(const ColumnSlotDataColumn&) = delete;
    ColumnSlotDataColumn& operator=(const ColumnSlotDataColumn&) = delete;

    void* GetElement(int32_t index) { return static_cast<char*>(m_Data) + size_t(index) * size_t(m_ElementSize); }
    template <typename T> T& At(int32_t index) { return *static_cast<T*>(GetElement(index)); }
    void* GetData() { return m_Data; }

  private:
    ColumnSlotAllocator& m_Allocator;
    int32_t m_ElementSize;
    void* m_Data;
};
