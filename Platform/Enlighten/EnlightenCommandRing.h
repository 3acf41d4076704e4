#pragma once
// The command ring between the main thread (the one producer) and the worker thread (the one
// consumer). A command is an object placed in the ring; the worker runs it, destroys it and frees
// its space. The write position is published atomically on commit, then the wake event is set.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Enlighten
{
class CpuWorker;

class Command
{
  public:
    virtual ~Command() = default;
    virtual void Execute(CpuWorker& worker) = 0;
};

class CommandRing
{
  public:
    static constexpr size_t kAlignment = 16;

    explicit CommandRing(size_t capacity);

    // Producer: space for size bytes, 16-aligned; waits while the ring is too full. Null when
    // the command can never fit.
    void* Reserve(size_t size);
    void Commit();
    // Sets the wake event with the given value.
    void Signal(int value);

    // Consumer: the next command, or null when the ring is empty; Pop frees it after it ran.
    Command* Peek();
    void Pop();
    // Waits for the wake event, then clears it; returns its value.
    int WaitForSignal();

  private:
    struct EntryHeader
    {
        uint32_t m_Size; // the whole entry, header included
        uint32_t m_IsPadding;
        uint64_t m_Unused;
    };
    static_assert(sizeof(EntryHeader) == kAlignment);

    struct alignas(kAlignment) Chunk
    {
        uint8_t m_Bytes[kAlignment];
    };

    size_t Offset(uint64_t position) const { return size_t(position % m_Capacity); }
    uint8_t* Base() { return m_Storage.data()->m_Bytes; }

    std::vector<Chunk> m_Storage;
    size_t m_Capacity;
    std::atomic<uint64_t> m_Write{0};
    std::atomic<uint64_t> m_Read{0};
    uint64_t m_Reserved = 0; // producer only: where the pending entry ends

    std::mutex m_Mutex;
    std::condition_variable m_WakeCondition;
    std::condition_variable m_SpaceCondition;
    int m_WakeValue = 0;
    bool m_Woken = false;
};
} // namespace Enlighten
