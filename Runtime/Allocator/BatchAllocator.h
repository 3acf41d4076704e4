#pragma once
// Lays several arrays (usually a root record and arrays whose pointers are fields of it) out in
// one allocation. Entries are added first; Commit allocates the block once and stores each
// entry's address into its pointer variable. The caller frees the whole batch with one
// FreeWithLabel of the first entry's address. One thread at a time.
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

class BatchAllocator
{
  public:
    static constexpr int32_t kMaxEntries = 32;
    // Parent index of an entry whose location is the address of a pointer variable.
    static constexpr int32_t kAbsoluteLocation = -1;

    BatchAllocator();

    // Reserves count x elementSize bytes at `alignment` (a power of two). With parent
    // kAbsoluteLocation, `location` is the address of the pointer variable to fill; with an
    // earlier entry's index it is the byte offset of that pointer inside the parent's data.
    // An entry beyond kMaxEntries, a parent that is not an earlier entry, a bad alignment or a
    // size that overflows logs an error and makes Commit fail.
    void Add(void* location, int32_t parentIndex, size_t elementSize, size_t count, size_t alignment);
    // The next entry starts on a 64-byte boundary.
    void AlignNextTo64();
    // Null (and every absolute pointer variable set to null) when the batch is invalid or the
    // memory cannot be had; otherwise the block, which is also the first entry's address.
    void* Commit(MemLabelId label);

    uint64_t GetTotalSize() const { return m_TotalSize; }
    uint64_t GetEntryCount() const { return m_EntryCount; }
    uint64_t GetAlignment() const { return m_Alignment; }
    uint64_t GetEntryOffset(int32_t index) const { return m_Entries[index].offset; }

  private:
    struct Entry
    {
        void* location;
        int32_t parentIndex;
        uint64_t offset;
    };

    void Invalidate(const char* reason);

    uint64_t m_TotalSize;
    uint64_t m_EntryCount;
    uint64_t m_Alignment;
    Entry m_Entries[kMaxEntries];
    bool m_Invalid;
};
