#pragma once
// An engine thread. It starts in RunThreadWrapper, which gives it its own temporary allocator
// block and its name before the entry function runs. Run, WaitForExit and SetPriority belong to
// the thread that owns the Thread; the quit and running flags may be read from any thread.
#include "Runtime/Threads/PlatformThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class Thread
{
  public:
    using EntryFunction = void* (*)(void* userData);

    static constexpr int32_t kDefaultPriority = 2;
    static constexpr size_t kDefaultTempAllocatorSize = 65536;
    static constexpr uint32_t kAnyProcessor = 0xFFFFFFFFu;

    Thread() = default;
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False, with the running flag clear, when the host could not start the thread or this
    // Thread still holds one that was never joined.
    bool Run(EntryFunction entry, void* userData, size_t stackSize = 0, uint32_t affinityMask = kAnyProcessor);
    void WaitForExit(bool signalQuit = false);
    void SignalQuit();

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsQuitSignaled() const { return m_QuitSignaled.load(std::memory_order_acquire); }

    // 0 to 5; applied at once while the thread runs.
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }

    // Kept by pointer: the text must outlive the thread. Null leaves the host thread unnamed.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    void SetTempAllocatorSize(size_t size) { m_TempAllocatorSize = size; }
    size_t GetTempAllocatorSize() const { return m_TempAllocatorSize; }

    PlatformThread& GetPlatformThread() { return m_PlatformThread; }
    const PlatformThread& GetPlatformThread() const { return m_PlatformThread; }

    static void Sleep(double seconds);

    // The routine every engine thread starts in; the argument is the Thread.
    static void* RunThreadWrapper(void* thread);

  private:
    PlatformThread m_PlatformThread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryFunction = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitSignaled{false};
    int32_t m_Priority = kDefaultPriority;
    size_t m_TempAllocatorSize = kDefaultTempAllocatorSize;
    const char* m_Name = nullptr;
};
