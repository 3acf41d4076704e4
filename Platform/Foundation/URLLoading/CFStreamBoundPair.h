#pragma once
// A bound stream pair: bytes written to the write end are read from the read end, through a
// buffer of fixed size. Writing never blocks: it takes what fits and returns the count, or -1
// once either end is closed. Reading waits until bytes are there, the write end is closed
// (0, the end of the stream), the read end is closed or the time-out passes (-1); a negative
// time-out waits without limit. One writer
// and one reader, each on any thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class BoundStreamBuffer;

class NSOutputStream
{
  public:
    explicit NSOutputStream(std::shared_ptr<BoundStreamBuffer> buffer) : m_Buffer(std::move(buffer)) {}
    ~NSOutputStream();
    NSOutputStream(const NSOutputStream&) = delete;
    NSOutputStream& operator=(const NSOutputStream&) = delete;

    void Open();
    // The count taken (0 when the buffer is full); -1 when the stream is not open or the read
    // end is closed.
    ptrdiff_t Write(const uint8_t* bytes, size_t maxLength);
    void Close();

  private:
    std::shared_ptr<BoundStreamBuffer> m_Buffer;
};

class NSInputStream
{
  public:
    explicit NSInputStream(std::shared_ptr<BoundStreamBuffer> buffer) : m_Buffer(std::move(buffer)) {}
    ~NSInputStream();
    NSInputStream(const NSInputStream&) = delete;
    NSInputStream& operator=(const NSInputStream&) = delete;

    // Bytes read (at least 1), 0 at the end of the stream, -1 on time-out or after Close.
    ptrdiff_t Read(uint8_t* bytes, size_t maxLength, std::chrono::milliseconds timeout);
    void Close();

  private:
    std::shared_ptr<BoundStreamBuffer> m_Buffer;
};

struct CFStreamPair
{
    std::shared_ptr<NSInputStream> readStream;
    std::shared_ptr<NSOutputStream> writeStream;
};

CFStreamPair CFStreamCreateBoundPair(size_t bufferSize);

class BoundStreamBuffer
{
  public:
    explicit BoundStreamBuffer(size_t capacity) : m_Bytes(capacity) {}

  private:
    friend class NSOutputStream;
    friend class NSInputStream;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<uint8_t> m_Bytes;
    size_t m_Start = 0;
    size_t m_Count = 0;
    bool m_WriterOpen = false;
    bool m_WriterClosed = false;
    bool m_ReaderClosed = false;
};
