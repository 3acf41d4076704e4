#pragma once
// The engine's allocation calls. Every allocation names a memory label and is freed under the
// same label; the memory manager routes it to that label's allocator. Callable from any thread
// and before runtime start-up (static initialisers are served by the fallback allocator).
#include "Platform/System/PlatformThreadLocal.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Primitives/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

class BaseAllocator;

enum AllocateOptions : int32_t
{
    kAllocateOptionNone = 0,
    // Return null instead of reporting when the memory cannot be had.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

void* AllocateWithLabel(size_t size, size_t align, MemLabelId label, int32_t options, const char* file, int32_t line);
void* NewWithLabel(size_t size, MemLabelId label, size_t align, const char* file, int32_t line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemLabelId label, int32_t options, const char* file,
                          int32_t line);
void FreeWithLabel(void* ptr, MemLabelId label);
void FreeWithLabelNoexcept(void* ptr, MemLabelId label) noexcept;

// Zero-filled system memory for allocator bookkeeping; null (and an error) when count x size overflows.
void* SystemCallocChecked(size_t count, size_t size);

// The process's memory manager: maps each label to an allocator and routes every allocate,
// reallocate and free to it. One instance, constructed in place on first use in a static arena
// that also holds the built-in allocators; it is never destroyed, so frees from static
// destructors still find it.
//
// Lifecycle: until InitializeAllocators (main thread, runtime start-up) everything is served by
// the fallback heap "ALLOC_FALLBACK"; afterwards the label table routes requests; the main
// thread's ReleaseThreadTempAllocator (runtime shutdown) takes the allocator set down and returns
// to the fallback. The heap allocators are retired rather than destroyed at shutdown, so blocks
// that static destructors free afterwards still go back to where they came from. The label table and the allocator list
// change only then, on the main thread, so the allocate and free paths take no lock: one table lookup and one virtual
// call.
class MemoryManager
{
  public:
    static constexpr int kMaxAllocators = 16;
    static constexpr int kCustomLabelSlotCount = 512;
    static constexpr uint32_t kFallbackPoolSize = 0x100000;
    static constexpr size_t kMainThreadTempAllocatorSize = 0x100000;
    // Added to size + alignment by the overflow guard: requests that come this close to 2^64 fail.
    static constexpr size_t kOverflowGuardBytes = 65536;

    // The process instance comes from GetMemoryManager; tests may make private, never initialised
    // instances (they only ever use their fallback allocator).
    MemoryManager();
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t align, MemLabelId label, int32_t options = kAllocateOptionNone,
                   const char* file = "", int32_t line = 0);
    void* Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int32_t options = kAllocateOptionNone,
                     const char* file = "", int32_t line = 0);
    void Deallocate(void* ptr, MemLabelId label);
    // Frees through whichever allocator owns the block; an unowned pointer goes to the system free
    // once the allocators are initialised and is ignored before that.
    void DeallocateByOwner(void* ptr);
    // The first allocator that owns the pointer: active registered allocators in order, the
    // fallback, the custom-label allocators, the thread temp allocator, and after shutdown the
    // retired heap allocators. Null when none does.
    BaseAllocator* FindOwningAllocator(const void* ptr);

    // The first registered allocator in debug-allocator mode; the table entry for a built-in
    // label; a custom label's slot allocator, or null when its slot holds none.
    BaseAllocator* GetAllocatorForLabel(MemLabelId label) const;
    // TempAlloc maps to TempJobAlloc for data that must outlive a temporary stack frame.
    MemLabelId RemapLabel(MemLabelId label) const;

    // Runtime start-up glue. All but the per-thread calls run on the main thread.
    void SetupMainThreadTempAllocator();
    void SetupThreadTempAllocator(size_t size);
    void ReleaseThreadTempAllocator();
    void FrameMaintenance(bool cleanup);
    void ThreadTempFrameMaintenance();
    void OnGarbageCollectionStart() {}
    void OnGarbageCollectionEnd() {}

    // Before InitializeAllocators: puts the guard-page allocator, with this DebugAllocator guard
    // mode, behind every label instead of the default set (the switch "debugallocator"). Main thread.
    void UseDebugAllocator(int guardMode);
    void InitializeAllocators();

    // Binds an allocator (kept alive by the caller) to a free custom label; kMemDefault and an
    // error when all 512 slots are taken. Remove only after every block of the label is freed.
    MemLabelId AddCustomAllocator(BaseAllocator* allocator);
    void RemoveCustomAllocator(MemLabelId label);

    bool IsInitialized() const { return m_Initialized.load(std::memory_order_acquire); }
    bool AreAllocatorsSetUp() const { return m_AllocatorsSetUp; }
    bool IsDebugAllocatorMode() const { return m_DebugAllocatorMode; }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocator(int index) const { return m_Allocators[index]; }
    int GetRetiredAllocatorCount() const { return m_RetiredCount; }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }
    BaseAllocator* GetThreadTempAllocator() const { return m_ThreadTempAllocator; }
    // The thread temp allocator's key to the calling thread's stack; invalid (every thread reads
    // null) while there is no thread temp allocator.
    const Platform::ThreadLocalKey& GetThreadTempStackKey() const { return m_ThreadTempStackKey; }
    int32_t GetEarlyTempAllocationCount() const { return m_EarlyTempAllocations.load(std::memory_order_relaxed); }

  private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        int32_t remapLabel; // 0 = none
    };

    void InitializeDebugAllocator();
    void InitializeDefaultAllocators();
    // `retireOnShutdown`: the allocator hands out heap blocks that static destructors may still
    // free after shutdown, so shutdown keeps it alive (off the list and the label table) to take
    // those frees back instead of destroying it.
    void RegisterAllocator(BaseAllocator* allocator, bool retireOnShutdown = false);
    void ShutdownAllocators();
    void PointAllLabelsAt(BaseAllocator* allocator);

    // Everything but a TempAlloc request from a thread with a temp stack, which Allocate and
    // Deallocate serve directly from the stack.
    void* AllocateGeneral(size_t size, size_t align, MemLabelId label, int32_t options, const char* file, int32_t line);
    void DeallocateGeneral(void* ptr, MemLabelId label);
    BaseAllocator* GetCustomAllocator(MemLabelId label) const;
    // The allocator that serves a label's requests: never null (an empty custom slot or an
    // invalid label is served by the Default label's allocator).
    BaseAllocator* GetServingAllocator(MemLabelId label) const;
    void* ReallocateUnderTempOverflow(void* ptr, size_t size, size_t align, int32_t options, const char* file,
                                      int32_t line);
    void* MoveToNewBlock(void* ptr, size_t size, size_t align, MemLabelId label, int32_t options, const char* file,
                         int32_t line);
    void* OutOfMemory(size_t size, size_t align, MemLabelId label, int32_t options, const char* file, int32_t line);

    LabelEntry m_LabelTable[kMemLabelCount];
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    bool m_RetireOnShutdown[kMaxAllocators] = {};
    int m_AllocatorCount = 0;
    BaseAllocator* m_RetiredAllocators[kMaxAllocators] = {};
    int m_RetiredCount = 0;
    // A free slot holds the next free slot's number (at most 512), a taken one an allocator address.
    std::atomic<uintptr_t> m_CustomSlots[kCustomLabelSlotCount];
    int m_CustomFreeHead = 0;
    Mutex m_CustomSlotMutex;
    BaseAllocator* m_FallbackAllocator;
    BaseAllocator* m_ThreadTempAllocator = nullptr;
    Platform::ThreadLocalKey m_ThreadTempStackKey;
    bool m_AllocatorsSetUp = false;
    std::atomic<bool> m_Initialized{false};
    bool m_DebugAllocatorMode = false;
    int m_DebugGuardMode = 0;
    std::atomic<int32_t> m_EarlyTempAllocations{0};
};

namespace MemoryManagerDetail
{
extern std::atomic<MemoryManager*> g_Instance;
MemoryManager& CreateInstance();
} // namespace MemoryManagerDetail

// The process instance, constructed on the first call (from any thread, before main too).
inline MemoryManager& GetMemoryManager()
{
    MemoryManager* instance = MemoryManagerDetail::g_Instance.load(std::memory_order_acquire);
    return instance ? *instance : MemoryManagerDetail::CreateInstance();
}

// Runtime shutdown, main thread, last: releases the main thread's temp stack and shuts the
// allocator set down (everything is served by the fallback heap afterwards).
void ShutdownMemoryManagerThread();

// Prints and logs "Could not allocate memory: System out of memory!" with the request and an
// overview of every registered allocator (error, mode 0x8011). Does not end the process.
void ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int32_t line, const char* file);

// Engine call sites pass the empty file text.
#define VORUN_MALLOC(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionNone, "", __LINE__)
#define VORUN_MALLOC_ALIGNED(label, size, align)                                                                       \
    AllocateWithLabel((size), (align), (label), kAllocateOptionNone, "", __LINE__)
#define VORUN_REALLOC_ALIGNED(label, ptr, size, align)                                                                 \
    ReallocateWithLabel((ptr), (size), (align), (label), kAllocateOptionNone, "", __LINE__)
#define VORUN_FREE(label, ptr) FreeWithLabel((ptr), (label))

// Construction and destruction of engine objects under a label.
#define VORUN_NEW(type, label) new (NewWithLabel(sizeof(type), (label), alignof(type), "", __LINE__)) type
template <typename T> inline void DeleteWithLabel(T* object, MemLabelId label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const void*>(object)), label);
}
#define VORUN_DELETE(ptr, label)                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        DeleteWithLabel((ptr), (label));                                                                               \
        (ptr) = nullptr;                                                                                               \
    } while (0)
