#include "Runtime/Allocator/MemoryManager.h"

#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/DebugAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManagerStaticArena.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Allocator/VorunDefaultAllocator.h"
#include "Runtime/Primitives/CurrentThread.h"

#include <cstring>
#include <thread>

namespace
{
using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultAllocator = VorunDefaultAllocator<LowLevelAllocator>;
using ThreadTempAllocator = TLSAllocator<StackAllocator>;

constexpr uint32_t kCustomSlotsEnd = MemoryManager::kCustomLabelSlotCount;

inline size_t RoundAlignment(size_t align)
{
    // A multiple of 16 and at least 16 (an alignment of 0 counts as 1).
    return (((align ? align : 1) - 1) | 15) + 1;
}

inline bool SizeOverflows(size_t size, size_t align)
{
    return align > SIZE_MAX - MemoryManager::kOverflowGuardBytes ||
           size > SIZE_MAX - MemoryManager::kOverflowGuardBytes - align;
}

void ReportSizeOverflow(int32_t options)
{
    if (options & kAllocateOptionReturnNullIfOutOfMemory)
        AllocatorWarningString("Overflow in memory allocator.");
    else
        AllocatorErrorString("Overflow in memory allocator.");
}

// The calling thread's temp stack for a TempAlloc request, found under the thread temp
// allocator's key; null for other labels, before set-up, after shutdown (the key is invalid then)
// and on a thread without one (a thread has a stack only while the allocators are initialised).
[[gnu::always_inline]] inline StackAllocator* TempStackFor(MemLabelId label, const Platform::ThreadLocalKey& key)
{
    return label.identifier == kMemTempAlloc ? ThreadTempAllocator::GetStackFor(key) : nullptr;
}

// TempAlloc is the engine's most frequent request: placed on the thread's stack without the label
// table or a virtual call. Null sends the request down the general path: no stack, an alignment
// above 16, or a block the buffer cannot hold (which the general path gives the stack's overflow
// label).
[[gnu::always_inline]] inline void* TryAllocateInTempStack(const Platform::ThreadLocalKey& key, size_t size,
                                                           size_t align, MemLabelId label)
{
    StackAllocator* stack = TempStackFor(label, key);
    // Alignments up to 16 round to 16; the stack refuses sizes of 2 GiB and more, so nothing it
    // accepts here comes near the overflow guard.
    if (!stack || align > 16)
        return nullptr;
    return stack->TryAllocateInBuffer(size ? size : 1, 16);
}

[[gnu::always_inline]] inline bool TryFreeOnTempStack(const Platform::ThreadLocalKey& key, void* ptr, MemLabelId label)
{
    StackAllocator* stack = TempStackFor(label, key);
    if (!stack)
        return false;
    // A stack takes any pointer: blocks of other allocators go to its overflow label.
    stack->DeallocateIfOwned(ptr);
    return true;
}

// A copy of the process instance's temp-stack key, packed (number, generation << 32) so that any
// thread may read it while the main thread sets it up or clears it. The allocation calls read it
// directly instead of through the instance: one dependent load less on every TempAlloc request.
constinit std::atomic<uint64_t> g_ProcessTempStackKey{0};

inline Platform::ThreadLocalKey ProcessTempStackKey()
{
    const uint64_t packed = g_ProcessTempStackKey.load(std::memory_order_relaxed);
    Platform::ThreadLocalKey key;
    key.value = static_cast<uint32_t>(packed);
    key.generation = static_cast<uint32_t>(packed >> 32);
    key.valid = key.generation != 0;
    return key;
}

std::atomic<int> g_InstanceState{0}; // 0 none, 1 being constructed, 2 ready
std::atomic<CurrentThread::ThreadID> g_ConstructingThread{0};
} // namespace

namespace MemoryManagerDetail
{
std::atomic<MemoryManager*> g_Instance{nullptr};

MemoryManager& CreateInstance()
{
    int expected = 0;
    if (g_InstanceState.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
    {
        g_ConstructingThread.store(CurrentThread::GetID(), std::memory_order_relaxed);
        MemoryManager* instance = StaticArenaNew<MemoryManager>();
        g_Instance.store(instance, std::memory_order_release);
        g_InstanceState.store(2, std::memory_order_release);
        return *instance;
    }
    // Construction must not allocate: a request from the constructing thread itself is a bug.
    if (g_InstanceState.load(std::memory_order_acquire) == 1 &&
        g_ConstructingThread.load(std::memory_order_relaxed) == CurrentThread::GetID())
        __builtin_trap();
    MemoryManager* instance;
    while (!(instance = g_Instance.load(std::memory_order_acquire)))
        std::this_thread::yield();
    return *instance;
}
} // namespace MemoryManagerDetail

// ---------------------------------------------------------------------------------------------
// Construction and lookup

MemoryManager::MemoryManager()
{
    for (int i = 0; i < kCustomLabelSlotCount; ++i)
        m_CustomSlots[i].store(static_cast<uintptr_t>(i + 1), std::memory_order_relaxed);
    m_FallbackAllocator = StaticArenaNew<FallbackAllocator>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    PointAllLabelsAt(m_FallbackAllocator);
}

MemoryManager::~MemoryManager()
{
    // Only private instances are destroyed; their storage stays in the arena.
    ShutdownAllocators();
    while (m_RetiredCount > 0)
        m_RetiredAllocators[--m_RetiredCount]->~BaseAllocator();
    m_FallbackAllocator->~BaseAllocator();
}

void MemoryManager::PointAllLabelsAt(BaseAllocator* allocator)
{
    for (LabelEntry& entry : m_LabelTable)
        entry = {allocator, 0};
}

BaseAllocator* MemoryManager::GetCustomAllocator(MemLabelId label) const
{
    const uint32_t slot = static_cast<uint32_t>(label.identifier) - kMemLabelCount;
    if (slot >= kCustomSlotsEnd)
        return nullptr;
    const uintptr_t value = m_CustomSlots[slot].load(std::memory_order_acquire);
    return value > kCustomSlotsEnd ? reinterpret_cast<BaseAllocator*>(value) : nullptr;
}

BaseAllocator* MemoryManager::GetAllocatorForLabel(MemLabelId label) const
{
    if (m_DebugAllocatorMode && m_AllocatorCount > 0)
        return m_Allocators[0];
    if (static_cast<uint32_t>(label.identifier) < kMemLabelCount)
        return m_LabelTable[label.identifier].allocator;
    return GetCustomAllocator(label);
}

BaseAllocator* MemoryManager::GetServingAllocator(MemLabelId label) const
{
    if (static_cast<uint32_t>(label.identifier) < kMemLabelCount)
        return m_DebugAllocatorMode ? m_Allocators[0] : m_LabelTable[label.identifier].allocator;
    if (BaseAllocator* custom = GetCustomAllocator(label))
        return custom;
    // An empty custom slot (or a label that is no label): served like Default, so the block is
    // still freed correctly through the owner search.
    return m_DebugAllocatorMode ? m_Allocators[0] : m_LabelTable[kMemDefault].allocator;
}

MemLabelId MemoryManager::RemapLabel(MemLabelId label) const
{
    if (static_cast<uint32_t>(label.identifier) < kMemLabelCount && m_LabelTable[label.identifier].remapLabel != 0)
        return MemLabelId(m_LabelTable[label.identifier].remapLabel);
    return label;
}

// ---------------------------------------------------------------------------------------------
// Allocate, free, reallocate

void* MemoryManager::Allocate(size_t size, size_t align, MemLabelId label, int32_t options, const char* file,
                              int32_t line)
{
    if (void* ptr = TryAllocateInTempStack(m_ThreadTempStackKey, size, align, label))
        return ptr;
    return AllocateGeneral(size, align, label, options, file, line);
}

void MemoryManager::Deallocate(void* ptr, MemLabelId label)
{
    if (!TryFreeOnTempStack(m_ThreadTempStackKey, ptr, label))
        DeallocateGeneral(ptr, label);
}

void* MemoryManager::AllocateGeneral(size_t size, size_t align, MemLabelId label, int32_t options, const char* file,
                                     int32_t line)
{
    if (size == 0)
        size = 1;
    align = RoundAlignment(align);
    if (SizeOverflows(size, align))
    {
        ReportSizeOverflow(options);
        return nullptr;
    }

    if (!m_Initialized.load(std::memory_order_acquire))
    {
        if (IsTemporaryLabel(label))
            m_EarlyTempAllocations.fetch_add(1, std::memory_order_relaxed);
        return m_FallbackAllocator->Allocate(size, align);
    }

    if (label.identifier == kMemTempAlloc)
    {
        if (m_ThreadTempAllocator)
            if (void* ptr = m_ThreadTempAllocator->Allocate(size, align))
                return ptr;
        // Only a thread without a temp stack gets null here.
        return Allocate(size, align, kMemTempOverflow, options, file, line);
    }

    if (void* ptr = GetServingAllocator(label)->Allocate(size, align))
        return ptr;
    return OutOfMemory(size, align, label, options, file, line);
}

void* MemoryManager::OutOfMemory(size_t size, size_t align, MemLabelId label, int32_t options, const char* file,
                                 int32_t line)
{
    if (!(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, align, label, line, file ? file : "");
    return nullptr;
}

void MemoryManager::DeallocateGeneral(void* ptr, MemLabelId label)
{
    if (!ptr)
        return;

    if (!m_Initialized.load(std::memory_order_acquire))
    {
        if (IsTemporaryLabel(label))
            m_EarlyTempAllocations.fetch_sub(1, std::memory_order_relaxed);
        DeallocateByOwner(ptr);
        return;
    }

    if (label.identifier == kMemTempAlloc)
    {
        if (!m_ThreadTempAllocator || !m_ThreadTempAllocator->DeallocateIfOwned(ptr))
            Deallocate(ptr, kMemTempOverflow);
        return;
    }
    if (IsTemporaryLabel(label))
    {
        GetServingAllocator(label)->Deallocate(ptr);
        return;
    }

    BaseAllocator* allocator;
    if (static_cast<uint32_t>(label.identifier) < kMemLabelCount)
        allocator = m_DebugAllocatorMode ? m_Allocators[0] : m_LabelTable[label.identifier].allocator;
    else
        allocator = GetCustomAllocator(label);
    if (allocator && allocator->DeallocateIfOwned(ptr))
        return;
    DeallocateByOwner(ptr);
}

void MemoryManager::DeallocateByOwner(void* ptr)
{
    if (!ptr)
        return;
    if (BaseAllocator* owner = FindOwningAllocator(ptr))
        owner->Deallocate(ptr);
    else if (m_Initialized.load(std::memory_order_acquire))
        Platform::SystemFree(ptr);
    // Before set-up (and after shutdown) a pointer nobody owns is left alone.
}

BaseAllocator* MemoryManager::FindOwningAllocator(const void* ptr)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator && allocator->IsActive() && allocator->Owns(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Owns(ptr))
        return m_FallbackAllocator;
    {
        Mutex::AutoLock lock(m_CustomSlotMutex);
        for (int slot = 0; slot < kCustomLabelSlotCount; ++slot)
        {
            const uintptr_t value = m_CustomSlots[slot].load(std::memory_order_relaxed);
            if (value > kCustomSlotsEnd && reinterpret_cast<BaseAllocator*>(value)->Owns(ptr))
                return reinterpret_cast<BaseAllocator*>(value);
        }
    }
    if (m_ThreadTempAllocator && m_ThreadTempAllocator->Owns(ptr))
        return m_ThreadTempAllocator;
    for (int i = 0; i < m_RetiredCount; ++i)
        if (m_RetiredAllocators[i]->Owns(ptr))
            return m_RetiredAllocators[i];
    return nullptr;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int32_t options,
                                const char* file, int32_t line)
{
    if (!ptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    align = RoundAlignment(align);
    if (SizeOverflows(size, align))
    {
        ReportSizeOverflow(options);
        return nullptr;
    }

    if (!m_Initialized.load(std::memory_order_acquire))
    {
        // Everything live before set-up came from the fallback; anything else (a block that
        // outlived shutdown) is moved through the owner search, which never touches a null owner.
        if (m_FallbackAllocator->Owns(ptr))
            return m_FallbackAllocator->Reallocate(ptr, size, align);
        return MoveToNewBlock(ptr, size, align, label, options, file, line);
    }

    if (IsTemporaryLabel(label))
    {
        if (label.identifier != kMemTempOverflow)
        {
            BaseAllocator* allocator =
                label.identifier == kMemTempAlloc ? m_ThreadTempAllocator : GetServingAllocator(label);
            if (allocator)
                if (void* result = allocator->Reallocate(ptr, size, align))
                    return result;
        }
        // Repeated once under TempOverflow, which has no further fallback.
        return ReallocateUnderTempOverflow(ptr, size, align, options, file, line);
    }

    BaseAllocator* allocator;
    if (static_cast<uint32_t>(label.identifier) < kMemLabelCount)
        allocator = m_DebugAllocatorMode ? m_Allocators[0] : m_LabelTable[label.identifier].allocator;
    else
        allocator = GetCustomAllocator(label);
    if (allocator && allocator->Owns(ptr))
    {
        if (void* result = allocator->Reallocate(ptr, size, align))
            return result;
        return OutOfMemory(size, align, label, options, file, line);
    }
    // Made under another label or before set-up.
    return MoveToNewBlock(ptr, size, align, label, options, file, line);
}

void* MemoryManager::ReallocateUnderTempOverflow(void* ptr, size_t size, size_t align, int32_t options,
                                                 const char* file, int32_t line)
{
    BaseAllocator* allocator = GetServingAllocator(kMemTempOverflow);
    // The block may belong to the temp-job allocator or a thread stack, whose reallocation just
    // failed: only the TempOverflow allocator's own blocks are resized by it.
    if (!allocator->Owns(ptr))
        return MoveToNewBlock(ptr, size, align, kMemTempOverflow, options, file, line);
    if (void* result = allocator->Reallocate(ptr, size, align))
        return result;
    return OutOfMemory(size, align, kMemTempOverflow, options, file, line);
}

void* MemoryManager::MoveToNewBlock(void* ptr, size_t size, size_t align, MemLabelId label, int32_t options,
                                    const char* file, int32_t line)
{
    BaseAllocator* owner = FindOwningAllocator(ptr);
    if (!owner)
    {
        // Neither the size nor the heap of the block is known: asking the system heap about a
        // foreign pointer is not safe. The block is left as it was, like a failed reallocation.
        AllocatorErrorString("Could not reallocate memory: no allocator owns the block.");
        return nullptr;
    }
    void* result = Allocate(size, align, label, options, file, line);
    if (!result)
        return nullptr;
    const size_t oldSize = owner->GetAllocationSize(ptr);
    std::memcpy(result, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Set-up and shutdown

void MemoryManager::RegisterAllocator(BaseAllocator* allocator, bool retireOnShutdown)
{
    if (m_AllocatorCount >= kMaxAllocators)
        __builtin_trap();
    m_RetireOnShutdown[m_AllocatorCount] = retireOnShutdown;
    m_Allocators[m_AllocatorCount++] = allocator;
}

void MemoryManager::UseDebugAllocator(int guardMode)
{
    if (m_AllocatorsSetUp)
        return;
    m_DebugAllocatorMode = true;
    m_DebugGuardMode = guardMode;
}

void MemoryManager::InitializeAllocators()
{
    if (m_AllocatorsSetUp)
        return;
    if (m_DebugAllocatorMode)
        InitializeDebugAllocator();
    else
        InitializeDefaultAllocators();

    ThreadTempAllocator* threadTemp = StaticArenaNew<ThreadTempAllocator>("ALLOC_TEMP_THREAD");
    m_ThreadTempAllocator = threadTemp;
    m_ThreadTempStackKey = threadTemp->GetStackKey();
    if (this == MemoryManagerDetail::g_Instance.load(std::memory_order_acquire))
        g_ProcessTempStackKey.store(uint64_t(m_ThreadTempStackKey.value) | uint64_t(m_ThreadTempStackKey.generation)
                                                                               << 32,
                                    std::memory_order_relaxed);
    m_LabelTable[kMemTempAlloc] = {threadTemp, kMemTempJobAlloc};
    RegisterAllocator(threadTemp);

    m_AllocatorsSetUp = true;
    m_Initialized.store(true, std::memory_order_release);
}

void MemoryManager::InitializeDebugAllocator()
{
    DebugAllocator* debug = StaticArenaNew<DebugAllocator>("ALLOC_DEBUG");
    debug->SetGuardMode(m_DebugGuardMode);
    RegisterAllocator(debug);
    PointAllLabelsAt(debug);
}

void MemoryManager::InitializeDefaultAllocators()
{
    DefaultAllocator* defaultAllocator = StaticArenaNew<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator, true);
    PointAllLabelsAt(defaultAllocator);

    auto* tempJob = StaticArenaNew<ThreadsafeLinearAllocator>(0x40000, 64, "ALLOC_TEMP_JOB");
    RegisterAllocator(tempJob);
    m_LabelTable[kMemTempJobAlloc].allocator = tempJob;

    auto* backgroundJob = StaticArenaNew<ThreadsafeLinearAllocator>(0x100000, 64, "ALLOC_TEMP_BACKGROUND_JOB");
    RegisterAllocator(backgroundJob);
    m_LabelTable[kMemTempBackgroundJobAlloc].allocator = backgroundJob;

    auto* newDelete = StaticArenaNew<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDelete, true);
    m_LabelTable[kMemNewDelete].allocator = newDelete;

    DefaultAllocator* gameObject = StaticArenaNew<DefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject, true);
    m_LabelTable[kMemBaseObject].allocator = gameObject;

    DefaultAllocator* gfx = StaticArenaNew<DefaultAllocator>("ALLOC_GFX");
    RegisterAllocator(gfx, true);
    for (MemLabelIdentifier label :
         {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_LabelTable[label].allocator = gfx;

    DefaultAllocator* profiler = StaticArenaNew<DefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(profiler, true);
    for (MemLabelIdentifier label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelTable[label].allocator = profiler;

    m_LabelTable[kMemBootstrap].allocator = m_FallbackAllocator;
}

void MemoryManager::SetupMainThreadTempAllocator()
{
    if (!m_AllocatorsSetUp)
        SetupThreadTempAllocator(kMainThreadTempAllocatorSize);
}

void MemoryManager::SetupThreadTempAllocator(size_t size)
{
    const bool mainThread = CurrentThread::IsMainThread();
    if (mainThread && !m_AllocatorsSetUp)
        InitializeAllocators();
    if (m_DebugAllocatorMode)
        return;
    // A thread started before set-up has no temp stack: its TempAlloc requests go to TempOverflow.
    // A thread that already has one keeps it.
    if (!m_ThreadTempAllocator || m_ThreadTempAllocator->IsActive())
        return;
    void* storage =
        Allocate(sizeof(StackAllocator), alignof(StackAllocator), kMemManager, kAllocateOptionNone, "", __LINE__);
    if (!storage)
        return;
    StackAllocator* stack =
        new (storage) StackAllocator(size, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD");
    m_ThreadTempAllocator->AttachThread(stack);
}

void MemoryManager::ReleaseThreadTempAllocator()
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->DetachThread();
    if (!CurrentThread::IsMainThread())
        return;
    ShutdownAllocators();
}

void MemoryManager::ShutdownAllocators()
{
    m_ThreadTempAllocator = nullptr;
    m_ThreadTempStackKey = Platform::ThreadLocalKey{};
    if (this == MemoryManagerDetail::g_Instance.load(std::memory_order_acquire))
        g_ProcessTempStackKey.store(0, std::memory_order_relaxed);
    m_Initialized.store(false, std::memory_order_release);
    PointAllLabelsAt(m_FallbackAllocator);
    // Each allocator leaves the list before it is destroyed, so frees made by a destructor never
    // ask a half-destroyed allocator whether it owns the block. The heap allocators are retired
    // instead: blocks they handed out are still freed by static destructors after shutdown, and
    // without an owner those frees would be ignored and the memory lost.
    while (m_AllocatorCount > 0)
    {
        --m_AllocatorCount;
        BaseAllocator* allocator = m_Allocators[m_AllocatorCount];
        m_Allocators[m_AllocatorCount] = nullptr;
        if (m_RetireOnShutdown[m_AllocatorCount])
            m_RetiredAllocators[m_RetiredCount++] = allocator;
        else
            allocator->~BaseAllocator();
    }
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
    // Lets the fallback heap's thread caches go once a frame.
    m_FallbackAllocator->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadTempFrameMaintenance()
{
    if (m_ThreadTempAllocator)
        m_ThreadTempAllocator->FrameMaintenance(false);
}

// ---------------------------------------------------------------------------------------------
// Custom labels

MemLabelId MemoryManager::AddCustomAllocator(BaseAllocator* allocator)
{
    if (!allocator)
        return kMemDefault;
    int slot;
    {
        Mutex::AutoLock lock(m_CustomSlotMutex);
        slot = m_CustomFreeHead;
        if (slot < kCustomLabelSlotCount)
        {
            m_CustomFreeHead = static_cast<int>(m_CustomSlots[slot].load(std::memory_order_relaxed));
            m_CustomSlots[slot].store(reinterpret_cast<uintptr_t>(allocator), std::memory_order_release);
        }
    }
    if (slot >= kCustomLabelSlotCount)
    {
        AllocatorErrorString("No free custom memory label: all 512 custom allocator slots are taken.");
        return kMemDefault;
    }
    return MemLabelId(kMemLabelCount + slot);
}

void MemoryManager::RemoveCustomAllocator(MemLabelId label)
{
    const uint32_t slot = static_cast<uint32_t>(label.identifier) - kMemLabelCount;
    if (slot >= kCustomSlotsEnd)
        return;
    Mutex::AutoLock lock(m_CustomSlotMutex);
    if (m_CustomSlots[slot].load(std::memory_order_relaxed) <= kCustomSlotsEnd)
        return; // already free
    m_CustomSlots[slot].store(static_cast<uintptr_t>(m_CustomFreeHead), std::memory_order_release);
    m_CustomFreeHead = static_cast<int>(slot);
}

// ---------------------------------------------------------------------------------------------
// The engine's allocation calls

namespace
{
// Out of line, so that the allocation calls' temp-stack paths need no stack frame.
[[gnu::noinline]] void* AllocateWithLabelGeneral(size_t size, size_t align, MemLabelId label, int32_t options,
                                                 const char* file, int32_t line)
{
    return GetMemoryManager().Allocate(size, align, label, options, file, line);
}

[[gnu::noinline]] void FreeWithLabelGeneral(void* ptr, MemLabelId label) { GetMemoryManager().Deallocate(ptr, label); }
} // namespace

// The temp-stack paths are repeated here so that a TempAlloc request costs one call.
void* AllocateWithLabel(size_t size, size_t align, MemLabelId label, int32_t options, const char* file, int32_t line)
{
    if (void* ptr = TryAllocateInTempStack(ProcessTempStackKey(), size, align, label))
        return ptr;
    return AllocateWithLabelGeneral(size, align, label, options, file, line);
}

void* NewWithLabel(size_t size, MemLabelId label, size_t align, const char* file, int32_t line)
{
    return GetMemoryManager().Allocate(size, align, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemLabelId label, int32_t options, const char* file,
                          int32_t line)
{
    return GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemLabelId label)
{
    if (!TryFreeOnTempStack(ProcessTempStackKey(), ptr, label))
        FreeWithLabelGeneral(ptr, label);
}

void FreeWithLabelNoexcept(void* ptr, MemLabelId label) noexcept { GetMemoryManager().Deallocate(ptr, label); }

void* SystemCallocChecked(size_t count, size_t size)
{
    if (count != 0 && size > SIZE_MAX / count)
    {
        AllocatorErrorString("Overflow in memory allocator.");
        return nullptr;
    }
    return Platform::SystemCalloc(count, size);
}

void ShutdownMemoryManagerThread() { GetMemoryManager().ReleaseThreadTempAllocator(); }
