#include "Platform/Foundation/URLLoading/CFStreamBoundPair.h"

#include <algorithm>

CFStreamPair CFStreamCreateBoundPair(size_t bufferSize)
{
    auto buffer = std::make_shared<BoundStreamBuffer>(std::max<size_t>(bufferSize, 1));
    return {std::make_shared<NSInputStream>(buffer), std::make_shared<NSOutputStream>(buffer)};
}

NSOutputStream::~NSOutputStream() { Close(); }

void NSOutputStream::Open()
{
    std::lock_guard<std::mutex> lock(m_Buffer->m_Mutex);
    if (!m_Buffer->m_WriterClosed)
        m_Buffer->m_WriterOpen = true;
}

ptrdiff_t NSOutputStream::Write(const uint8_t* bytes, size_t maxLength)
{
    BoundStreamBuffer& b = *m_Buffer;
    std::lock_guard<std::mutex> lock(b.m_Mutex);
    if (!b.m_WriterOpen || b.m_WriterClosed || b.m_ReaderClosed)
        return -1;
    const size_t capacity = b.m_Bytes.size();
    const size_t take = std::min(maxLength, capacity - b.m_Count);
    for (size_t i = 0; i < take; ++i)
        b.m_Bytes[(b.m_Start + b.m_Count + i) % capacity] = bytes[i];
    b.m_Count += take;
    if (take > 0)
        b.m_Changed.notify_all();
    return static_cast<ptrdiff_t>(take);
}

void NSOutputStream::Close()
{
    std::lock_guard<std::mutex> lock(m_Buffer->m_Mutex);
    m_Buffer->m_WriterClosed = true;
    m_Buffer->m_Changed.notify_all();
}

NSInputStream::~NSInputStream() { Close(); }

ptrdiff_t NSInputStream::Read(uint8_t* bytes, size_t maxLength, std::chrono::milliseconds timeout)
{
    BoundStreamBuffer& b = *m_Buffer;
    std::unique_lock<std::mutex> lock(b.m_Mutex);
    const auto ready = [&] { return b.m_Count > 0 || b.m_WriterClosed || b.m_ReaderClosed; };
    if (timeout.count() < 0)
        b.m_Changed.wait(lock, ready);
    else if (!b.m_Changed.wait_for(lock, timeout, ready))
        return -1;
    if (b.m_ReaderClosed)
        return -1;
    if (b.m_Count == 0)
        return 0;
    const size_t capacity = b.m_Bytes.size();
    const size_t take = std::min(maxLength, b.m_Count);
    for (size_t i = 0; i < take; ++i)
        bytes[i] = b.m_Bytes[(b.m_Start + i) % capacity];
    b.m_Start = (b.m_Start + take) % capacity;
    b.m_Count -= take;
    return static_cast<ptrdiff_t>(take);
}

void NSInputStream::Close()
{
    std::lock_guard<std::mutex> lock(m_Buffer->m_Mutex);
    m_Buffer->m_ReaderClosed = true;
    m_Buffer->m_Changed.notify_all();
}
