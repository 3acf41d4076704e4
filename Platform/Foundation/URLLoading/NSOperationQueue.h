#pragma once
// A queue of operations run on worker threads, at most a set number at once, in the order they
// were added. Workers start as operations need them and all end when the queue is destroyed,
// after the operations already added have run. Any thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NSOperationQueue
{
  public:
    NSOperationQueue(std::string name, size_t maxConcurrentOperationCount);
    ~NSOperationQueue();
    NSOperationQueue(const NSOperationQueue&) = delete;
    NSOperationQueue& operator=(const NSOperationQueue&) = delete;

    const std::string& Name() const { return m_Name; }
    size_t MaxConcurrentOperationCount() const { return m_MaxConcurrent; }
    void AddOperation(std::function<void()> operation);
    // An operation that frees nothing of the queue's after it returns: once `call` has returned,
    // the worker touches no memory the operation could have had freed.
    void AddOperation(void (*call)(void* context), void* context);
    // Whether the calling thread is one of this queue's workers.
    bool IsWorkerThread() const;

  private:
    void WorkerLoop();

    std::string m_Name;
    size_t m_MaxConcurrent;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Work;
    struct Operation
    {
        std::function<void()> function;
        void (*call)(void*) = nullptr;
        void* context = nullptr;
    };
    void Add(Operation operation);

    std::deque<Operation> m_Operations;
    std::vector<std::thread> m_Workers;
    size_t m_Idle = 0;
    bool m_Stopping = false;
};
