#pragma once
// A reference-counted block shared between threads. The count changes with atomic read-modify-
// write operations; the last release runs the subclass's ReleaseStorage and deletes the object.
#include <atomic>
#include <cstdint>

class RefcountedData
{
  public:
    RefcountedData() = default;
    RefcountedData(const RefcountedData&) = delete;
    RefcountedData& operator=(const RefcountedData&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // False while other references remain; true when this call freed the object.
    bool Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return false;
        ReleaseStorage();
        DeleteSelf();
        return true;
    }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

  protected:
    virtual void ReleaseStorage() = 0;
    // Frees the object with the allocator it came from.
    virtual void DeleteSelf() = 0;
    virtual ~RefcountedData() = default;

  private:
    std::atomic<int32_t> m_RefCount{0};
};
