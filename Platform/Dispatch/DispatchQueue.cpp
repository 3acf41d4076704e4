/*
 * Runs blocks on two kinds of queue behind one interface. The main queue only stores what `Async`
 * gives it until the main thread calls `RunMainQueue`. A global queue starts its worker in `Push`,
 * and `Work` then takes blocks from the front one by one. Each queue guards its deque with its own
 * mutex and leaves it free while a block runs, so a block may queue more work on the same queue.
 * The base `Sync` waits on a flag of its own, the global one on a count of finished blocks.
 */
#include "Platform/Dispatch/DispatchQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
// Initialised while the process starts, on its main thread.
const std::thread::id g_MainThread = std::this_thread::get_id();

class MainQueue final : public DispatchQueue
{
  public:
    void Async(Block block) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(std::move(block));
    }

    bool IsCurrent() const override { return std::this_thread::get_id() == g_MainThread; }
    const char* Label() const override { return "vorun.main-queue"; }

    size_t Drain()
    {
        // Taking the whole deque in one swap keeps the mutex free while the blocks run; a block
        // that calls `Async` here would otherwise lock it twice and deadlock.
        std::deque<Block> queued;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            queued.swap(m_Blocks);
        }
        for (Block& block : queued)
            block();
        return queued.size();
    }

    bool HasBlocks()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return !m_Blocks.empty();
    }

  private:
    std::mutex m_Mutex;
    std::deque<Block> m_Blocks;
};

class GlobalQueue final : public DispatchQueue
{
  public:
    explicit GlobalQueue(const char* label) : m_Label(label) {}

    ~GlobalQueue() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_one();
        m_Done.notify_all();
        // `Push` starts no thread once `m_Stopping` is set. The join is made without the mutex
        // because `Work` needs it to run what is left and return.
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Async(Block block) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Push(std::move(block));
    }

    // Waits until the block has run and is destroyed, so nothing of it outlives the call.
    void Sync(const Block& block) override
    {
        // `IsCurrent` locks `m_Mutex` itself, so it is asked before the lock below is taken.
        // Waiting on the worker thread would never end, as that thread is the one that finishes
        // the blocks.
        if (IsCurrent())
        {
            block();
            return;
        }
        std::unique_lock<std::mutex> lock(m_Mutex);
        // One thread runs the blocks in order, so a ticket is a count: the third block ever queued
        // gets 3 and is done once `m_Completed` reaches 3.
        const uint64_t ticket = Push([&block] { block(); });
        m_Done.wait(lock, [&] { return m_Stopping || m_Completed >= ticket; });
    }

    bool IsCurrent() const override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Thread.joinable() && std::this_thread::get_id() == m_Thread.get_id();
    }
    const char* Label() const override { return m_Label; }

  private:
    // The block's ticket; under the lock.
    uint64_t Push(Block block)
    {
        if (m_Stopping)
            return 0;
        m_Blocks.push_back(std::move(block));
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Work(); });
        m_Wake.notify_one();
        return ++m_Submitted;
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Blocks.empty(); });
            // Blocks already queued at exit still run.
            if (m_Blocks.empty())
                return;
            Block block = std::move(m_Blocks.front());
            m_Blocks.pop_front();
            lock.unlock();
            block();
            // Destroyed while the mutex is free, as a captured object's destructor may use this
            // queue, and before the count goes up, which is what lets `Sync` return.
            block = nullptr;
            lock.lock();
            ++m_Completed;
            m_Done.notify_all();
        }
    }

    const char* m_Label;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<Block> m_Blocks;
    uint64_t m_Submitted = 0;
    uint64_t m_Completed = 0;
    std::thread m_Thread;
    bool m_Stopping = false;
};

MainQueue& TheMainQueue()
{
    static MainQueue s_Queue;
    return s_Queue;
}
} // namespace

void DispatchQueue::Sync(const Block& block)
{
    if (IsCurrent())
    {
        block();
        return;
    }
    std::mutex mutex;
    std::condition_variable done;
    bool ran = false;
    Async(
        [&]
        {
            block();
            std::lock_guard<std::mutex> lock(mutex);
            ran = true;
            // Notified under the mutex, so the caller cannot leave its wait, and with it destroy
            // `done`, before this call is over.
            done.notify_one();
        });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return ran; });
}

DispatchQueue& DispatchQueue::Main() { return TheMainQueue(); }

DispatchQueue& DispatchQueue::Global(DispatchQueuePriority priority)
{
    static GlobalQueue s_High("vorun.global-queue.high");
    static GlobalQueue s_Default("vorun.global-queue.default");
    static GlobalQueue s_Low("vorun.global-queue.low");
    static GlobalQueue s_Background("vorun.global-queue.background");
    switch (priority)
    {
    case DispatchQueuePriority::High: return s_High;
    case DispatchQueuePriority::Low: return s_Low;
    case DispatchQueuePriority::Background: return s_Background;
    case DispatchQueuePriority::Default: break;
    }
    // Also the answer for a number that is no enumerator, such as 1.
    return s_Default;
}

bool DispatchQueue::IsMainThread() { return std::this_thread::get_id() == g_MainThread; }

size_t DispatchQueue::RunMainQueue() { return TheMainQueue().Drain(); }

bool DispatchQueue::MainQueueHasBlocks() { return TheMainQueue().HasBlocks(); }
