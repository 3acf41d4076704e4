#include "Platform/Foundation/URLLoading/NSOperationQueue.h"

#include <algorithm>

NSOperationQueue::NSOperationQueue(std::string name, size_t maxConcurrentOperationCount)
    : m_Name(std::move(name)), m_MaxConcurrent(std::max<size_t>(maxConcurrentOperationCount, 1))
{
}

NSOperationQueue::~NSOperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Work.notify_all();
    for (std::thread& worker : m_Workers)
        worker.join();
}

void NSOperationQueue::AddOperation(std::function<void()> operation) { Add({std::move(operation), nullptr, nullptr}); }

void NSOperationQueue::AddOperation(void (*call)(void* context), void* context) { Add({{}, call, context}); }

void NSOperationQueue::Add(Operation operation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Operations.push_back(std::move(operation));
    if (m_Idle == 0 && m_Workers.size() < m_MaxConcurrent)
        m_Workers.emplace_back([this] { WorkerLoop(); });
    else
        m_Work.notify_one();
}

bool NSOperationQueue::IsWorkerThread() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(m_Workers.begin(), m_Workers.end(), [&](const std::thread& t) { return t.get_id() == self; });
}

void NSOperationQueue::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        ++m_Idle;
        m_Work.wait(lock, [&] { return m_Stopping || !m_Operations.empty(); });
        --m_Idle;
        if (m_Operations.empty())
            return;
        Operation operation = std::move(m_Operations.front());
        m_Operations.pop_front();
        lock.unlock();
        if (operation.call != nullptr)
            operation.call(operation.context);
        else
        {
            operation.function();
            operation.function = nullptr;
        }
        lock.lock();
    }
}
