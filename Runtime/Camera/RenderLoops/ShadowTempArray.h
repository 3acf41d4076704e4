#pragma once
// Scoped scratch arrays of the shadow passes: on the stack below 2000 bytes, else from the
// temporary job label. Trivial element types only; contents start uninitialised.
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <type_traits>

template <typename T> class ShadowTempArray
{
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr size_t kStackBytes = 2000;

  public:
    explicit ShadowTempArray(size_t count)
    {
        if (count * sizeof(T) < kStackBytes)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
        {
            m_Heap = GetMemoryManager().Allocate(count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T),
                                                 MemLabelId(kMemTempJobAlloc));
            m_Data = static_cast<T*>(m_Heap);
        }
    }
    ~ShadowTempArray()
    {
        if (m_Heap != nullptr)
            GetMemoryManager().Deallocate(m_Heap, MemLabelId(kMemTempJobAlloc));
    }
    ShadowTempArray(const ShadowTempArray&) = delete;
    ShadowTempArray& operator=(const ShadowTempArray&) = delete;

    T* data() { return m_Data; }
    T& operator[](size_t index) { return m_Data[index]; }

  private:
    alignas(16) unsigned char m_Stack[kStackBytes];
    void* m_Heap = nullptr;
    T* m_Data = nullptr;
};
