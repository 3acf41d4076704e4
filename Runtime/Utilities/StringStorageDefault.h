#pragma once
// Storage of the engine's strings: short text inline, longer text in a heap buffer under the
// string's label, or a reference to text the string does not own (capacity 0).
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace core
{
template <typename TChar> class StringStorageDefault
{
  public:
    // Characters that fit inline, the terminator not counted.
    static constexpr size_t kInlineCapacity = 16 / sizeof(TChar) - 1;

    explicit StringStorageDefault(MemLabelId label) : m_Data(nullptr), m_Size(0), m_Label(label) { m_Inline[0] = 0; }
    StringStorageDefault(const StringStorageDefault&) = delete;
    StringStorageDefault& operator=(const StringStorageDefault&) = delete;
    ~StringStorageDefault() { free_heap(); }

    bool is_inline() const { return m_Data == nullptr; }
    bool is_external() const { return m_Data != nullptr && m_Capacity == 0; }
    bool owns_heap() const { return m_Data != nullptr && m_Capacity != 0; }

    TChar* chars() { return m_Data ? m_Data : m_Inline; }
    const TChar* chars() const { return m_Data ? m_Data : m_Inline; }
    size_t size() const { return m_Size; }
    MemLabelId label() const { return m_Label; }

    // What the string can hold without new storage; an external string counts only its own text.
    size_t capacity() const
    {
        if (m_Data == nullptr)
            return kInlineCapacity;
        return m_Capacity != 0 ? m_Capacity : m_Size;
    }

    // Writes the terminator too; the caller guarantees n fits the current storage.
    void set_size(size_t n)
    {
        m_Size = n;
        chars()[n] = 0;
    }

    // Drops what the string holds (a foreign buffer stays untouched) and selects storage for n
    // characters. Size and contents are left to the caller.
    TChar* reset_storage(size_t n)
    {
        free_heap();
        if (n <= kInlineCapacity)
        {
            m_Data = nullptr;
            return m_Inline;
        }
        m_Data = allocate(n);
        m_Capacity = n;
        return m_Data;
    }

    // n below the current size is raised to it: shrinking storage never cuts characters.
    void reserve(size_t n)
    {
        if (n < m_Size)
            n = m_Size;
        if (m_Data == nullptr)
        {
            if (n <= kInlineCapacity)
                return;
            TChar* heap = allocate(n);
            std::memcpy(heap, m_Inline, (m_Size + 1) * sizeof(TChar));
            m_Data = heap;
            m_Capacity = n;
        }
        else if (m_Capacity != 0)
        {
            if (n > kInlineCapacity)
            {
                m_Data = static_cast<TChar*>(
                    ReallocateWithLabel(m_Data, byte_count(n), kAlign, m_Label, kAllocateOptionNone, "", __LINE__));
                m_Capacity = n;
                return;
            }
            TChar* heap = m_Data;
            std::memcpy(m_Inline, heap, (m_Size + 1) * sizeof(TChar));
            m_Data = nullptr;
            FreeWithLabel(heap, m_Label);
        }
        else
        {
            // External text need not be terminated where this string ends.
            const TChar* foreign = m_Data;
            TChar* owned = n <= kInlineCapacity ? m_Inline : allocate(n);
            std::memcpy(owned, foreign, m_Size * sizeof(TChar));
            owned[m_Size] = 0;
            if (owned == m_Inline)
            {
                m_Data = nullptr;
            }
            else
            {
                m_Data = owned;
                m_Capacity = n;
            }
        }
    }

    void assign_external(const TChar* s, size_t n)
    {
        free_heap();
        if (s == nullptr)
        {
            // A null data pointer means inline storage, so there is nothing to refer to.
            m_Data = nullptr;
            set_size(0);
            return;
        }
        m_Data = const_cast<TChar*>(s);
        m_Capacity = 0;
        m_Size = n;
    }

    void clear_dealloc()
    {
        free_heap();
        m_Data = nullptr;
        set_size(0);
    }

    // Moves the other string's storage here; it is left empty and inline. Both share one label.
    void take(StringStorageDefault& other)
    {
        free_heap();
        if (other.m_Data == nullptr)
        {
            m_Data = nullptr;
            std::memcpy(m_Inline, other.m_Inline, sizeof(m_Inline));
        }
        else
        {
            m_Data = other.m_Data;
            m_Capacity = other.m_Capacity;
        }
        m_Size = other.m_Size;
        other.m_Data = nullptr;
        other.set_size(0);
    }

    void set_label(MemLabelId label) { m_Label = label; }

  private:
    static constexpr size_t kAlign = 16;

    // Saturates so that an impossible length reaches the memory manager's out-of-memory report
    // instead of wrapping to a tiny buffer.
    static size_t byte_count(size_t n)
    {
        if (n >= SIZE_MAX / sizeof(TChar) - 1)
            return SIZE_MAX;
        return (n + 1) * sizeof(TChar);
    }

    TChar* allocate(size_t n)
    {
        return static_cast<TChar*>(
            AllocateWithLabel(byte_count(n), kAlign, m_Label, kAllocateOptionNone, "", __LINE__));
    }

    void free_heap()
    {
        if (m_Data != nullptr && m_Capacity != 0)
            FreeWithLabel(m_Data, m_Label);
    }

    TChar* m_Data;
    union
    {
        TChar m_Inline[16 / sizeof(TChar)];
        uint64_t m_Capacity;
    };
    uint64_t m_Size;
    MemLabelId m_Label;
};
} // namespace core
