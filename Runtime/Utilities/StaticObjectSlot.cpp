/*
 * Ties one object to the runtime's start-up and clean-up registry. Setup hands the registry two
 * static callbacks with the slot as their argument, and these lead to CreateIfMissing and Destroy.
 * Both work from m_Object, which is null while there is no object, so repeating either call does
 * nothing more.
 */
#include "Runtime/Utilities/StaticObjectSlot.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cstring>

namespace
{
void CopyName(char (&destination)[StaticObjectSlotBase::kNameCapacity], const char* source)
{
    if (source == nullptr)
        source = "";
    // strncpy writes no terminator when the source fills the whole count, so the last byte is set
    // separately.
    std::strncpy(destination, source, StaticObjectSlotBase::kNameCapacity - 1);
    destination[StaticObjectSlotBase::kNameCapacity - 1] = '\0';
}
} // namespace

void StaticObjectSlotBase::Setup(const char* areaName, const char* objectName, int32_t mode, int32_t order)
{
    CopyName(m_AreaName, areaName);
    CopyName(m_ObjectName, objectName);
    if (mode == kCreateNow)
        CreateIfMissing();
    // A repeated Setup replaces the earlier registration instead of adding a second one.
    if (m_Handle >= 0)
        RegisterRuntimeInitializeAndCleanup::Unregister(m_Handle);
    // With kCreateNow no initialiser is registered, as creation was already tried above.
    m_Handle = RegisterRuntimeInitializeAndCleanup::Register(mode == kCreateAtStartup ? &InitializeSlot : nullptr,
                                                             &CleanupSlot, order, this);
}

StaticObjectSlotBase::~StaticObjectSlotBase()
{
    // The handle stays at -1 until Setup runs, so a slot never set up has nothing to unregister.
    if (m_Handle >= 0)
        RegisterRuntimeInitializeAndCleanup::Unregister(m_Handle);
}

void StaticObjectSlotBase::CreateIfMissing()
{
    if (m_Object.load(std::memory_order_relaxed) != nullptr)
        return;
    void* memory =
        AllocateWithLabel(m_Size, static_cast<size_t>(m_Alignment), m_Label, kAllocateOptionNone, "", __LINE__);
    // A failed allocation leaves the slot null, and a later call tries again.
    if (memory != nullptr)
        m_Object.store(m_Construct(memory), std::memory_order_release);
}

void StaticObjectSlotBase::Destroy()
{
    void* object = m_Object.exchange(nullptr, std::memory_order_acq_rel);
    if (object == nullptr)
        return;
    m_Destruct(object);
    FreeWithLabel(object, m_Label);
}

void StaticObjectSlotBase::InitializeSlot(void* slot) { static_cast<StaticObjectSlotBase*>(slot)->CreateIfMissing(); }
void StaticObjectSlotBase::CleanupSlot(void* slot) { static_cast<StaticObjectSlotBase*>(slot)->Destroy(); }
