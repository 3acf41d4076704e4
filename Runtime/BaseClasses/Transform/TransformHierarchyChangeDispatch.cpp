/*
 * Keeps a table of up to 31 callbacks and tells them which slots of a hierarchy a structural
 * change touched. A system's index in the table is also its bit in the slots'
 * hierarchyInterestMask, so a slot reaches a callback when the system's kinds overlap the change
 * and the slot carries that bit. The two dispatch calls supply a walk, down the subtree or up the
 * parents; DispatchTo runs it once per matching system and gathers the accesses before calling
 * out.
 */
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
TransformHierarchyChangeDispatch* g_HierarchyChangeDispatch = nullptr;

// Before any transform exists.
RegisterRuntimeInitializeAndCleanup g_HierarchyChangeDispatchRegistration(
    [](void*)
    {
        if (g_HierarchyChangeDispatch == nullptr)
            g_HierarchyChangeDispatch = VORUN_NEW(TransformHierarchyChangeDispatch, kMemDefault)();
    },
    [](void*) { VORUN_DELETE(g_HierarchyChangeDispatch, kMemDefault); }, -2);

// Up to this many accesses per call stay on the stack.
constexpr uint32_t kStackAccesses = 124;

// Contiguous list of accesses for one callback. The first 124 live in m_Stack; the 125th push
// copies them into m_Spill, so the callback still gets a single array.
class AccessBuffer
{
  public:
    AccessBuffer() : m_Spill(kMemTempAlloc) {}
    void Clear()
    {
        // Both parts are reset: Data() picks the spill whenever it is not empty, so leftovers
        // there would hide the new stack entries.
        m_Count = 0;
        m_Spill.clear();
    }
    void Push(const TransformAccess& access)
    {
        if (m_Count < kStackAccesses)
        {
            m_Stack[m_Count++] = access;
            return;
        }
        // Runs once per overflow, at m_Count == 124; later pushes find the spill filled and
        // append.
        if (m_Spill.empty())
            m_Spill.assign(m_Stack, m_Stack + m_Count);
        m_Spill.push_back(access);
        ++m_Count;
    }
    const TransformAccess* Data() const { return m_Spill.empty() ? m_Stack : m_Spill.data(); }
    uint32_t Count() const { return m_Count; }

  private:
    TransformAccess m_Stack[kStackAccesses];
    dynamic_array<TransformAccess> m_Spill;
    uint32_t m_Count = 0;
};
} // namespace

TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch() { return *g_HierarchyChangeDispatch; }

TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatchPtr() { return g_HierarchyChangeDispatch; }

int32_t TransformHierarchyChangeDispatch::RegisterSystem(int32_t kinds, Callback callback)
{
    for (int32_t i = 0; i < kMaxSystems; ++i)
    {
        // kinds == 0 marks a free slot, so a system has to register with at least one kind. The
        // lowest free index is handed out, and indices are reused after UnregisterSystem.
        if (m_Slots[i].kinds != 0)
            continue;
        m_Slots[i].kinds = kinds;
        m_Slots[i].callback = callback;
        m_UsedMask |= 1u << i;
        return i;
    }
    ErrorString("TransformHierarchyChangeDispatch only supports up to 31 systems");
    return -1;
}

// Resets the caller's handle to -1, which makes a second call with the same variable do nothing.
void TransformHierarchyChangeDispatch::UnregisterSystem(int32_t& handle)
{
    if (handle < 0 || handle >= kMaxSystems)
        return;
    m_UsedMask &= ~(1u << handle);
    m_Slots[handle] = Slot();
    handle = -1;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index,
                                                           int32_t system, bool interested)
{
    // Accepts the -1 of a failed registration as a no-op; shifting by a negative count would be
    // undefined.
    if (system < 0 || system >= kMaxSystems)
        return;
    if (interested)
        hierarchy.hierarchyInterestMask[index] |= 1u << system;
    else
        hierarchy.hierarchyInterestMask[index] &= ~(1u << system);
}

bool TransformHierarchyChangeDispatch::GetSystemInterested(const TransformHierarchy& hierarchy, uint32_t index,
                                                           int32_t system)
{
    return system >= 0 && system < kMaxSystems && (hierarchy.hierarchyInterestMask[index] & (1u << system)) != 0;
}

template <typename VisitSlots>
void TransformHierarchyChangeDispatch::DispatchTo(TransformHierarchy& hierarchy, int32_t kinds, VisitSlots visit) const
{
    AccessBuffer buffer;
    for (int32_t system = 0; system < kMaxSystems; ++system)
    {
        // A copy, so the callback can change the table without altering the entry in use.
        const Slot slot = m_Slots[system];
        // One shared bit is enough: kHierarchyChangeMovedStorage is 1 | 4 = 5, so a system
        // registered for 1, 4 or both is called once, and one registered for 2 is skipped.
        if ((slot.kinds & kinds) == 0 || slot.callback == nullptr)
            continue;
        buffer.Clear();
        const uint32_t bit = 1u << system;
        visit(
            [&](int32_t at)
            {
                if ((hierarchy.hierarchyInterestMask[at] & bit) != 0)
                    buffer.Push(TransformAccess{&hierarchy, uint32_t(at)});
            });
        // The walk is over before the callback runs, but the next system walks the hierarchy
        // again, so a callback must leave the hierarchy and the starting slot valid. The array is
        // reused afterwards and must not be kept.
        if (buffer.Count() != 0)
            slot.callback(buffer.Data(), buffer.Count());
    }
}

void TransformHierarchyChangeDispatch::DispatchSelfAndAllChildren(TransformHierarchy& hierarchy, int32_t index,
                                                                  int32_t kinds) const
{
    DispatchTo(hierarchy, kinds,
               [&](auto&& offer)
               {
                   int32_t at = index;
                   // Counts slots instead of looking for an end mark, because the chain runs on
                   // into whatever follows the subtree.
                   for (uint32_t i = 0; i < hierarchy.subtreeSize[index]; ++i, at = hierarchy.nextIndex[at])
                       offer(at);
               });
}

void TransformHierarchyChangeDispatch::DispatchSelfAndParents(TransformHierarchy& hierarchy, int32_t index,
                                                              int32_t kinds) const
{
    if (index == -1)
        return;
    DispatchTo(hierarchy, kinds,
               [&](auto&& offer)
               {
                   // Goes from the slot up to the root, whose parentIndex is -1.
                   for (int32_t at = index; at != -1; at = hierarchy.parentIndex[at])
                       offer(at);
               });
}
