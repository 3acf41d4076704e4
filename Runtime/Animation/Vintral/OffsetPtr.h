#pragma once
// A pointer inside a constant blob: the signed distance in bytes from the field itself to its
// target, 0 for null. A blob stays valid when moved as a whole; a copy of the field elsewhere
// would point elsewhere, so records holding one are never copied.
#include <cstdint>

namespace vintral
{
template <typename T> class OffsetPtr
{
  public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + static_cast<intptr_t>(m_Offset));
    }
    void Set(T* target)
    {
        m_Offset = target == nullptr
                       ? 0
                       : static_cast<int64_t>(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }
    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](uint32_t index) const { return Get()[index]; }

  private:
    int64_t m_Offset = 0;
};
static_assert(sizeof(OffsetPtr<int>) == 8);
} // namespace vintral
