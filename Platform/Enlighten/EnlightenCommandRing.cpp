/*
 * Passes commands of varying size from one writing thread to one reading thread through a circular
 * buffer. The writer calls `Reserve`, fills the space and calls `Commit`; the reader gets an entry
 * with `Peek` and frees it with `Pop`. `Signal` and `WaitForSignal` are a separate wake-up, which
 * `Commit` does not send.
 */
#include "Platform/Enlighten/EnlightenCommandRing.h"

#include <cstring>

namespace Enlighten
{
namespace
{
// Works for powers of two only. With an alignment of 16, 20 becomes 35 and then 32.
size_t AlignUp(size_t v) { return (v + CommandRing::kAlignment - 1) & ~(CommandRing::kAlignment - 1); }
} // namespace

CommandRing::CommandRing(size_t capacity)
    : m_Storage(AlignUp(capacity < 1024 ? 1024 : capacity) / kAlignment),
      m_Capacity(AlignUp(capacity < 1024 ? 1024 : capacity))
{
}

void* CommandRing::Reserve(size_t size)
{
    const size_t total = AlignUp(sizeof(EntryHeader) + size);
    // `size` is tested by itself because a huge value could wrap `total` to a small one.
    if (size > m_Capacity || total > m_Capacity)
        return nullptr;
    uint64_t position = m_Write.load(std::memory_order_relaxed);
    const size_t offset = Offset(position);
    // An entry is not split over the end: with a capacity of 1024, offset 960 and total 128, 64
    // bytes are padded and the entry starts at offset 0.
    const size_t padding = offset + total > m_Capacity ? m_Capacity - offset : 0;
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_SpaceCondition.wait(
            lock, [&] { return m_Capacity - (position - m_Read.load(std::memory_order_acquire)) >= padding + total; });
    }
    if (padding != 0)
    {
        EntryHeader pad{uint32_t(padding), 1, 0};
        std::memcpy(Base() + offset, &pad, sizeof(pad));
        position += padding;
    }
    EntryHeader header{uint32_t(total), 0, 0};
    std::memcpy(Base() + Offset(position), &header, sizeof(header));
    m_Reserved = position + total;
    return Base() + Offset(position) + sizeof(EntryHeader);
}

// The release pairs with the acquire in `Peek`, so a reader that sees the new position also sees
// the bytes before it.
void CommandRing::Commit() { m_Write.store(m_Reserved, std::memory_order_release); }

void CommandRing::Signal(int value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_WakeValue = value;
    m_Woken = true;
    m_WakeCondition.notify_one();
}

Command* CommandRing::Peek()
{
    for (;;)
    {
        const uint64_t read = m_Read.load(std::memory_order_relaxed);
        if (read == m_Write.load(std::memory_order_acquire))
            return nullptr;
        EntryHeader header;
        std::memcpy(&header, Base() + Offset(read), sizeof(header));
        if (header.m_IsPadding == 0)
            return reinterpret_cast<Command*>(Base() + Offset(read) + sizeof(EntryHeader));
        m_Read.store(read + header.m_Size, std::memory_order_release);
    }
}

// Call only after `Peek` has returned a command; the writer may reuse its memory from here on.
void CommandRing::Pop()
{
    const uint64_t read = m_Read.load(std::memory_order_relaxed);
    EntryHeader header;
    std::memcpy(&header, Base() + Offset(read), sizeof(header));
    m_Read.store(read + header.m_Size, std::memory_order_release);
    // Locking after the store keeps a writer that has just found too little space from missing the
    // notification.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_SpaceCondition.notify_one();
}

int CommandRing::WaitForSignal()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The flag keeps a signal that was sent before the wait. Signals do not add up: 1 and then 2
    // give one return, with 2.
    m_WakeCondition.wait(lock, [&] { return m_Woken; });
    m_Woken = false;
    return m_WakeValue;
}
} // namespace Enlighten
