#pragma once
// A queue between exactly one producing and one consuming thread, without locks. Items live in
// chunks allocated as needed, each about twice the capacity of the one before; the consumer
// frees a chunk once it has read past it. Clear (no thread producing or consuming) frees all.
#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>

template <typename T> class SingleProducerQueue
{
    static_assert(std::is_trivially_copyable_v<T>, "items are copied as bytes");

  public:
    SingleProducerQueue(MemLabelId label, size_t firstChunkBytes)
        : m_Label(label), m_FirstCapacity(firstChunkBytes / sizeof(T) > 0 ? firstChunkBytes / sizeof(T) : 1)
    {
    }
    ~SingleProducerQueue() { Clear(); }
    SingleProducerQueue(const SingleProducerQueue&) = delete;
    SingleProducerQueue& operator=(const SingleProducerQueue&) = delete;

    // Producer.
    void Push(const T& item)
    {
        Chunk* tail = m_Tail;
        size_t written = tail != nullptr ? tail->written.load(std::memory_order_relaxed) : 0;
        if (tail == nullptr || written == tail->capacity)
        {
            Chunk* fresh = NewChunk(tail != nullptr ? tail->capacity * 2 : m_FirstCapacity);
            if (tail != nullptr)
                tail->next.store(fresh, std::memory_order_release);
            else
                m_Head.store(fresh, std::memory_order_release);
            m_Tail = tail = fresh;
            written = 0;
        }
        tail->Items()[written] = item;
        tail->written.store(written + 1, std::memory_order_release);
    }

    // Consumer: the front item without removing it.
    bool Peek(T& item)
    {
        Chunk* chunk = FrontChunk();
        if (chunk == nullptr || m_ReadIndex == chunk->written.load(std::memory_order_acquire))
            return false;
        item = chunk->Items()[m_ReadIndex];
        return true;
    }
    // Consumer: removes the item Peek gave.
    void Pop() { ++m_ReadIndex; }
    bool IsEmpty()
    {
        T item;
        return !Peek(item);
    }

    void Clear()
    {
        Chunk* chunk = m_Read != nullptr ? m_Read : m_Head.load(std::memory_order_acquire);
        while (chunk != nullptr)
        {
            Chunk* next = chunk->next.load(std::memory_order_acquire);
            FreeWithLabel(chunk, m_Label);
            chunk = next;
        }
        m_Head.store(nullptr, std::memory_order_relaxed);
        m_Tail = nullptr;
        m_Read = nullptr;
        m_ReadIndex = 0;
    }

  private:
    struct Chunk
    {
        std::atomic<size_t> written{0};
        std::atomic<Chunk*> next{nullptr};
        size_t capacity;
        T* Items() { return reinterpret_cast<T*>(this + 1); }
    };
    static_assert(alignof(T) <= alignof(Chunk), "items follow the chunk header");

    Chunk* NewChunk(size_t capacity)
    {
        void* memory = AllocateWithLabel(sizeof(Chunk) + capacity * sizeof(T), alignof(Chunk), m_Label,
                                         kAllocateOptionNone, "", __LINE__);
        Chunk* chunk = new (memory) Chunk();
        chunk->capacity = capacity;
        return chunk;
    }

    // Moves past chunks read to their end once the producer has gone on to the next.
    Chunk* FrontChunk()
    {
        if (m_Read == nullptr)
            m_Read = m_Head.load(std::memory_order_acquire);
        while (m_Read != nullptr && m_ReadIndex == m_Read->capacity)
        {
            Chunk* next = m_Read->next.load(std::memory_order_acquire);
            if (next == nullptr)
                break;
            FreeWithLabel(m_Read, m_Label);
            m_Read = next;
            m_ReadIndex = 0;
        }
        return m_Read;
    }

    MemLabelId m_Label;
    size_t m_FirstCapacity;
    // Published once by the producer's first push.
    std::atomic<Chunk*> m_Head{nullptr};
    // Producer only.
    Chunk* m_Tail = nullptr;
    // Consumer only.
    Chunk* m_Read = nullptr;
    size_t m_ReadIndex = 0;
};
