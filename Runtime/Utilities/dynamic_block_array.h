#pragma once
// A growable list stored in fixed-size blocks: elements never move while it grows, so pointers
// to them stay valid until the list is cleared. Each block is allocated under the list's label.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <new>
#include <utility>

template <typename T, size_t BlockSize> class dynamic_block_array
{
    static_assert(BlockSize > 0, "blocks hold at least one element");

  public:
    explicit dynamic_block_array(MemLabelId label = kMemDynamicArray) : m_Blocks(label), m_Label(label), m_Size(0) {}
    ~dynamic_block_array() { clear_dealloc(); }
    dynamic_block_array(const dynamic_block_array&) = delete;
    dynamic_block_array& operator=(const dynamic_block_array&) = delete;

    template <typename... Args> T& emplace_back(Args&&... args)
    {
        const size_t block = m_Size / BlockSize;
        if (block == m_Blocks.size())
            m_Blocks.push_back(static_cast<T*>(
                AllocateWithLabel(sizeof(T) * BlockSize, alignof(T), m_Label, kAllocateOptionNone, "", __LINE__)));
        T* element = new (m_Blocks[block] + m_Size % BlockSize) T(std::forward<Args>(args)...);
        ++m_Size;
        return *element;
    }
    void push_back(const T& value) { emplace_back(value); }

    T& operator[](size_t i) { return m_Blocks[i / BlockSize][i % BlockSize]; }
    const T& operator[](size_t i) const { return m_Blocks[i / BlockSize][i % BlockSize]; }
    T& back() { return (*this)[m_Size - 1]; }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t block_count() const { return m_Blocks.size(); }
    MemLabelId get_memory_label() const { return m_Label; }

    // Destroys the elements and keeps the blocks for reuse.
    void clear()
    {
        for (size_t i = 0; i < m_Size; ++i)
            (*this)[i].~T();
        m_Size = 0;
    }
    void clear_dealloc()
    {
        clear();
        for (T* block : m_Blocks)
            FreeWithLabel(block, m_Label);
        m_Blocks.clear();
    }

  private:
    dynamic_array<T*> m_Blocks;
    MemLabelId m_Label;
    size_t m_Size;
};
