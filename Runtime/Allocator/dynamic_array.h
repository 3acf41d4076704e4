#pragma once
// The engine's growable array. It allocates only under its memory label, grows to
// max(needed, 2 x capacity), and can wrap a caller's buffer (the top capacity bit marks it not
// owned), which it never frees, reallocates or writes to; the first growth copies it.
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace core
{
// Elements move between buffers as raw bytes (reallocation, insertion, erasure). Trivially
// copyable types qualify; a class opts in with a member `using is_trivially_relocatable =
// std::true_type;`, and other types can specialise this template.
template <typename T, typename = void> struct IsTriviallyRelocatable : std::is_trivially_copyable<T>
{
};
template <typename T>
struct IsTriviallyRelocatable<T, std::void_t<typename T::is_trivially_relocatable>> : T::is_trivially_relocatable
{
};
} // namespace core

template <typename T, size_t Align = alignof(T)> class dynamic_array
{
    static_assert(core::IsTriviallyRelocatable<T>::value,
                  "dynamic_array moves elements as raw memory; see core::IsTriviallyRelocatable");
    static_assert((Align & (Align - 1)) == 0 && Align >= alignof(T), "alignment must be a power of two");

  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    dynamic_array() : dynamic_array(MemLabelId(kMemDynamicArray)) {}
    explicit dynamic_array(MemLabelId label) : m_data(nullptr), m_label(label), m_size(0), m_capacity(0) {}
    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_label)
    {
        append_copies(other.begin(), other.size());
    }
    dynamic_array(dynamic_array&& other) noexcept
        : m_data(other.m_data), m_label(other.m_label), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    ~dynamic_array() { release(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    // A buffer is freed under the label it was allocated with, so only same-label arrays hand
    // theirs over; otherwise the elements are copied.
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this == &other)
            return *this;
        if (other.m_label != m_label)
            return *this = static_cast<const dynamic_array&>(other);
        release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
        return *this;
    }

    // Exact: nothing when the capacity already suffices (a wrapped buffer stays wrapped).
    void reserve(size_t n)
    {
        if (capacity() >= n)
            return;
        reallocate_owned(n);
    }

    // New elements of trivially constructible types are left uninitialised.
    void resize_uninitialized(size_t n, bool exact = false)
    {
        if (n > m_size)
        {
            grow_for(n, exact ? n : grown_capacity(n));
            construct_default(m_data + m_size, n - m_size);
        }
        else
        {
            destroy(m_data + n, m_size - n);
        }
        m_size = n;
    }

    void resize_initialized(size_t n, const T& value = T())
    {
        if (n <= m_size)
        {
            resize_uninitialized(n);
            return;
        }
        if (points_into_elements(&value))
        {
            const T copy(value);
            resize_initialized(n, copy);
            return;
        }
        const size_t oldSize = m_size;
        grow_for(n, grown_capacity(n));
        for (size_t i = oldSize; i < n; ++i)
            new (m_data + i) T(value);
        m_size = n;
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <typename... Args> T& emplace_back(Args&&... args)
    {
        // One signed compare: the not-owned bit makes the capacity negative, sending a wrapped
        // buffer down the copying path.
        if (static_cast<int64_t>(m_size) < static_cast<int64_t>(m_capacity))
            return *new (m_data + m_size++) T(std::forward<Args>(args)...);
        // The arguments may refer to elements that growing moves: build the element first.
        T element(std::forward<Args>(args)...);
        const size_t cap = capacity();
        grow_for(m_size + 1, cap == 0 ? 1 : 2 * cap);
        return *new (m_data + m_size++) T(std::move(element));
    }

    void pop_back()
    {
        --m_size;
        destroy(m_data + m_size, 1);
    }

    iterator insert(const_iterator pos, const T& value) { return insert(pos, &value, &value + 1); }

    iterator insert(const_iterator pos, const T* first, const T* last)
    {
        const size_t index = static_cast<size_t>(pos - m_data);
        const size_t count = static_cast<size_t>(last - first);
        if (count == 0)
            return m_data + index;
        if (points_into_elements(first))
        {
            dynamic_array copy(m_label);
            copy.assign(first, last);
            return insert(m_data + index, copy.begin(), copy.end());
        }
        grow_for(m_size + count, grown_capacity(m_size + count));
        T* at = m_data + index;
        std::memmove(static_cast<void*>(at + count), static_cast<const void*>(at), (m_size - index) * sizeof(T));
        for (size_t i = 0; i < count; ++i)
            new (at + i) T(first[i]);
        m_size += count;
        return at;
    }

    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t index = static_cast<size_t>(first - m_data);
        const size_t count = static_cast<size_t>(last - first);
        if (count == 0)
            return m_data + index;
        make_owned();
        T* at = m_data + index;
        destroy(at, count);
        std::memmove(static_cast<void*>(at), static_cast<const void*>(at + count),
                     (m_size - index - count) * sizeof(T));
        m_size -= count;
        return at;
    }

    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (points_into_elements(first))
        {
            dynamic_array copy(m_label);
            copy.assign(first, last);
            *this = std::move(copy);
            return;
        }
        clear();
        append_copies(first, count);
    }

    // Wraps a caller's buffer; it stays the caller's (never freed) and is copied before the
    // array changes its length or order.
    void assign_external(T* first, T* last)
    {
        release();
        m_data = first;
        m_size = static_cast<size_t>(last - first);
        m_capacity = m_size | kNotOwnedBit;
    }
    // Wraps a caller's buffer of `room` elements whose first `last - first` are set: the array
    // writes into the rest in place, copies only to grow past it, and never frees the buffer.
    void assign_external(T* first, T* last, size_t room)
    {
        release();
        m_data = first;
        m_size = static_cast<size_t>(last - first);
        m_capacity = room | kNotOwnedBit | kLentRoomBit;
    }

    // Keeps an owned buffer for reuse.
    void clear()
    {
        destroy(m_data, m_size);
        m_size = 0;
    }

    void clear_dealloc()
    {
        release();
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_label, other.m_label);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return static_cast<size_t>(m_capacity & ~(kNotOwnedBit | kLentRoomBit)); }
    bool owns_data() const { return (m_capacity & kNotOwnedBit) == 0; }
    MemLabelId get_memory_label() const { return m_label; }

  private:
    static constexpr uint64_t kNotOwnedBit = uint64_t(1) << 63;
    static constexpr uint64_t kLentRoomBit = uint64_t(1) << 62;

    size_t grown_capacity(size_t needed) const
    {
        const size_t doubled = 2 * capacity();
        return needed > doubled ? needed : doubled;
    }

    // Room for `needed` elements in an owned buffer; target is the capacity to take when the
    // buffer must change. A wrapped buffer that is large enough is copied at its own capacity.
    void grow_for(size_t needed, size_t target)
    {
        const size_t cap = capacity();
        if (cap >= needed)
        {
            if (!owns_data() && (m_capacity & kLentRoomBit) == 0)
                reallocate_owned(cap);
            return;
        }
        reallocate_owned(target > needed ? target : needed);
    }

    void make_owned()
    {
        if (!owns_data())
            reallocate_owned(capacity());
    }

    void reallocate_owned(size_t n)
    {
        if (!owns_data())
        {
            // The wrapped elements stay the caller's: copy them, never move them.
            T* fresh = allocate(n);
            copy_construct(fresh, m_data, m_size);
            m_data = fresh;
        }
        else if (m_data == nullptr)
        {
            m_data = allocate(n);
        }
        else
        {
            m_data = static_cast<T*>(
                ReallocateWithLabel(m_data, byte_count(n), Align, m_label, kAllocateOptionNone, "", __LINE__));
        }
        m_capacity = n;
    }

    // Saturates so that an impossible count reaches the memory manager's out-of-memory report.
    static size_t byte_count(size_t n) { return n > SIZE_MAX / sizeof(T) ? SIZE_MAX : n * sizeof(T); }

    T* allocate(size_t n)
    {
        return static_cast<T*>(AllocateWithLabel(byte_count(n), Align, m_label, kAllocateOptionNone, "", __LINE__));
    }

    void release()
    {
        if (m_data == nullptr || !owns_data())
            return;
        destroy(m_data, m_size);
        FreeWithLabel(m_data, m_label);
    }

    void append_copies(const T* source, size_t count)
    {
        if (count == 0)
            return;
        grow_for(m_size + count, m_size + count);
        copy_construct(m_data + m_size, source, count);
        m_size += count;
    }

    bool points_into_elements(const T* p) const { return m_data != nullptr && p >= m_data && p < m_data + m_size; }

    static void copy_construct(T* dest, const T* source, size_t count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (count != 0)
                std::memcpy(static_cast<void*>(dest), static_cast<const void*>(source), count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (dest + i) T(source[i]);
        }
    }

    static void construct_default(T* dest, size_t count)
    {
        if constexpr (!std::is_trivially_default_constructible_v<T>)
        {
            for (size_t i = 0; i < count; ++i)
                new (dest + i) T();
        }
    }

    // Elements of a wrapped buffer are the caller's and are not destroyed here.
    void destroy(T* first, size_t count)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            if (!owns_data())
                return;
            for (size_t i = 0; i < count; ++i)
                first[i].~T();
        }
    }

    T* m_data;
    MemLabelId m_label;
    uint64_t m_size;
    uint64_t m_capacity;
};
