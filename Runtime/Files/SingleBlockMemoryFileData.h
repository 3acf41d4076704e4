#pragma once
// Memory file bytes in one contiguous buffer, which may be the caller's memory (borrowed, or
// taken over and freed under the label). A buffer that is not owned is never reallocated by a
// write: writes stop at its capacity.
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Primitives/Mutex.h"

class SingleBlockMemoryFileData : public MemoryFileData
{
  public:
    // With bytes and a nonzero length the buffer refers to them without copying (owned only with
    // takeOwnership); with only a length, that much capacity is reserved.
    SingleBlockMemoryFileData(MemLabelId label, void* bytes = nullptr, uint64_t length = 0, bool takeOwnership = false);
    ~SingleBlockMemoryFileData() override;

    // SetSize: a buffer that is not owned is copied into owned memory when it must grow.
    VORUN_MEMORY_FILE_DATA_OPERATIONS(VORUN_DECLARE_OVERRIDE)

  private:
    void Reallocate(uint64_t capacity);

    MemLabelId m_BufferLabel;
    uint8_t* m_Bytes;
    uint64_t m_Length;
    uint64_t m_Capacity;
    bool m_Owned;
    Mutex m_Mutex;
};
