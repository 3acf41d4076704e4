/*
 * Keeps the transforms of one hierarchy in parallel arrays indexed by slot, all in one memory
 * block. Used slots form a linked chain in depth-first order, so a subtree is a run of subtreeSize
 * slots beginning at its top; free slots form a second list through the same link arrays. Subtrees
 * are moved by copying slots into free ones, refreshing the transforms' accesses and relinking the
 * runs. The link functions do not touch subtreeSize, so callers have to keep the sizes in step
 * with the chain, or walks over a subtree cover the wrong slots.
 */
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kScaleEpsilon = 1e-4f;

// Tests the sign bit and not value < 0, so -0.0 counts as negative.
bool SignBit(float value) { return std::signbit(value); }
} // namespace

// Classifies a local scale: (1, 1, 1) has no scale, (2, 2, 2) is uniform and (2, 1, 1) is
// non-uniform. An odd number of negative axes mirrors, so (-1, -1, -1) gets the odd-negative flag,
// and a mirrored scale also carries the non-uniform flag even if its axes are equal. (-1, -1, 1)
// is not mirrored but is non-uniform, because signed values are compared.
int32_t ComputeTransformType(const Vector3f& s)
{
    const int negatives = int(SignBit(s.x)) + int(SignBit(s.y)) + int(SignBit(s.z));
    const bool mirrored = (negatives & 1) != 0;
    const bool nonUniform = std::fabs(s.x - s.y) > kScaleEpsilon || std::fabs(s.y - s.z) > kScaleEpsilon ||
                            std::fabs(s.z - s.x) > kScaleEpsilon;
    if (!mirrored && !nonUniform)
    {
        const bool scaled = std::fabs(s.x - 1.0f) > kScaleEpsilon && std::fabs(s.y - 1.0f) > kScaleEpsilon &&
                            std::fabs(s.z - 1.0f) > kScaleEpsilon;
        return scaled ? kUniformScaleTransform : kNoScaleTransform;
    }
    return kNonUniformScaleTransform | (mirrored ? kOddNegativeScaleTransform : 0);
}

// Returns a hierarchy whose slots are all free, or null if the allocation fails. A capacity of 0
// is raised to 1, so slot 0 exists.
TransformHierarchy* TransformHierarchy::Create(uint32_t capacity, MemLabelId label)
{
    if (capacity == 0)
        capacity = 1;
    TransformHierarchy* hierarchy = nullptr;
    BatchAllocator batch;
    batch.Add(&hierarchy, BatchAllocator::kAbsoluteLocation, sizeof(TransformHierarchy), 1, 16);
    // The record has no address yet, so each array is registered by the offset of its pointer
    // within the record.
    auto field = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    batch.Add(field(offsetof(TransformHierarchy, trs)), 0, sizeof(TransformTRS), capacity, 16);
    batch.Add(field(offsetof(TransformHierarchy, transforms)), 0, sizeof(Transform*), capacity, 8);
    batch.Add(field(offsetof(TransformHierarchy, changeMask)), 0, sizeof(uint64_t), capacity, 8);
    batch.Add(field(offsetof(TransformHierarchy, interestMask)), 0, sizeof(uint64_t), capacity, 8);
    batch.Add(field(offsetof(TransformHierarchy, parentIndex)), 0, sizeof(int32_t), capacity, 4);
    batch.Add(field(offsetof(TransformHierarchy, subtreeSize)), 0, sizeof(uint32_t), capacity, 4);
    batch.Add(field(offsetof(TransformHierarchy, hierarchyInterestMask)), 0, sizeof(uint32_t), capacity, 4);
    batch.Add(field(offsetof(TransformHierarchy, typeFlags)), 0, sizeof(int32_t), capacity, 4);
    batch.Add(field(offsetof(TransformHierarchy, nextIndex)), 0, sizeof(int32_t), capacity, 4);
    batch.Add(field(offsetof(TransformHierarchy, prevIndex)), 0, sizeof(int32_t), capacity, 4);
    batch.Add(field(offsetof(TransformHierarchy, rendererEntry)), 0, sizeof(uint32_t), capacity, 4);
    // The arrays' pointers are filled in by Commit; the record's other fields follow.
    void* block = batch.Commit(label);
    if (block == nullptr)
        return nullptr;

    hierarchy->fence = JobFence();
    hierarchy->capacity = capacity;
    hierarchy->firstFreeIndex = 0;
    hierarchy->queueIndex = kHierarchyNotQueued;
    hierarchy->combinedChangeMask = 0;
    hierarchy->combinedInterestMask = 0;
    hierarchy->memLabel = label;
    hierarchy->liveIndex = -1;
    // Zero padding lanes keep the vector paths' fourth lanes at zero.
    std::memset(hierarchy->trs, 0, sizeof(TransformTRS) * capacity);
    std::memset(hierarchy->changeMask, 0, sizeof(uint64_t) * capacity);
    std::memset(hierarchy->interestMask, 0, sizeof(uint64_t) * capacity);
    std::memset(hierarchy->hierarchyInterestMask, 0, sizeof(uint32_t) * capacity);
    std::memset(hierarchy->rendererEntry, 0, sizeof(uint32_t) * capacity);
    // Links the slots into the free list in index order: for capacity 3, nextIndex is 1, 2, -1 and
    // prevIndex is -1, 0, 1. CopySubtree relies on this order.
    for (uint32_t k = 0; k < capacity; ++k)
    {
        hierarchy->nextIndex[k] = k + 1 < capacity ? int32_t(k + 1) : -1;
        hierarchy->prevIndex[k] = int32_t(k) - 1;
        hierarchy->transforms[k] = nullptr;
        hierarchy->parentIndex[k] = -1;
        hierarchy->subtreeSize[k] = 0;
        hierarchy->typeFlags[k] = 0;
    }
    // The kind masks stay zero if there is no dispatch yet to fill them.
    hierarchy->kindMaskLocal = hierarchy->kindMaskPosition = hierarchy->kindMaskRotation = hierarchy->kindMaskScale = 0;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
    {
        dispatch->RefreshKindMasks(*hierarchy);
        dispatch->AddLiveHierarchy(*hierarchy);
    }
    return hierarchy;
}

void TransformHierarchy::Destroy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    // Jobs may still use the arrays, so they finish first. The dispatch then drops its pointers,
    // which would otherwise dangle after the free. The arrays share the record's block and go with
    // it.
    CompleteFence(hierarchy->fence);
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->RemoveHierarchy(*hierarchy);
    FreeWithLabel(hierarchy, hierarchy->memLabel);
}

// The run must already be linked from first to last; only its ends are joined here. Inserting 5, 6
// after 1 in the chain 0, 1, 2 gives 0, 1, 5, 6, 2.
void TransformHierarchy::InsertAfter(int32_t at, int32_t first, int32_t last)
{
    VORUN_ASSERT(IsSlot(at) && IsSlot(first) && IsSlot(last), "the run and its place are slots");
    const int32_t successor = nextIndex[at];
    nextIndex[at] = first;
    prevIndex[first] = at;
    nextIndex[last] = successor;
    if (successor != -1)
        prevIndex[successor] = last;
}

// Closes the gap and leaves the links inside the run intact, so it can go straight to InsertAfter
// or PushFree.
void TransformHierarchy::Unlink(int32_t first, int32_t last)
{
    VORUN_ASSERT(IsSlot(first) && IsSlot(last), "the run is made of slots");
    const int32_t before = prevIndex[first];
    const int32_t after = nextIndex[last];
    if (before != -1)
        nextIndex[before] = after;
    if (after != -1)
        prevIndex[after] = before;
    prevIndex[first] = -1;
    nextIndex[last] = -1;
}

// Puts the run in front of the free list. It has to be unlinked first, because the outer links of
// its ends are overwritten without repairing the old neighbours.
void TransformHierarchy::PushFree(int32_t first, int32_t last)
{
    VORUN_ASSERT(IsSlot(first) && IsSlot(last), "the run is made of slots");
    const int32_t oldHead = firstFreeIndex;
    firstFreeIndex = first;
    prevIndex[first] = -1;
    nextIndex[last] = oldHead;
    if (oldHead != -1)
        prevIndex[oldHead] = last;
    // The end test comes after the body, so a run of one slot is cleared too and the walk stops
    // before the older free slots now linked behind last.
    for (int32_t slot = first;; slot = nextIndex[slot])
    {
        // Freed slots must not keep pointers to transforms that now live elsewhere.
        transforms[slot] = nullptr;
        changeMask[slot] = 0;
        rendererEntry[slot] = 0;
        if (slot == last)
            break;
    }
}

// Takes the slots from the head of the free list up to index out of it as a finished run. If index
// was the last free slot, firstFreeIndex becomes -1.
void TransformHierarchy::SplitFreeAfter(int32_t index)
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    firstFreeIndex = nextIndex[index];
    if (firstFreeIndex != -1)
        prevIndex[firstFreeIndex] = -1;
    nextIndex[index] = -1;
}

// Changes the size of the slot and its ancestors. Attaching three transforms under a slot passes
// 3, detaching them -3.
void TransformHierarchy::AddSubtreeSize(int32_t index, int32_t delta)
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    for (int32_t slot = index; slot != -1; slot = parentIndex[slot])
        subtreeSize[slot] = uint32_t(int32_t(subtreeSize[slot]) + delta);
}

// subtreeSize counts the slot itself, so a leaf of size 1 takes no step and is its own last slot.
int32_t TransformHierarchy::GetLastInSubtree(int32_t index) const
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    int32_t slot = index;
    for (uint32_t i = 1; i < subtreeSize[index]; ++i)
        slot = nextIndex[slot];
    return slot;
}

// Leaves out parentIndex and the links, which hold slot numbers of the source. FixupAccess sets
// the parent afterwards.
void TransformHierarchy::CopySlot(const TransformHierarchy& source, int32_t from, TransformHierarchy& destination,
                                  int32_t to)
{
    destination.trs[to] = source.trs[from];
    destination.typeFlags[to] = source.typeFlags[from];
    destination.subtreeSize[to] = source.subtreeSize[from];
    destination.transforms[to] = source.transforms[from];
    destination.interestMask[to] = source.interestMask[from];
    destination.hierarchyInterestMask[to] = source.hierarchyInterestMask[from];
    destination.rendererEntry[to] = source.rendererEntry[from];
    // Pending bits survive only where there is interest: change bits 1100 with interest 0110 leave
    // 0100.
    destination.changeMask[to] = source.interestMask[from] & source.changeMask[from];
    destination.combinedChangeMask |= destination.changeMask[to];
    destination.combinedInterestMask |= destination.interestMask[to];
}

// Puts the subtree in slots 0 to count - 1, so the destination must be fresh from Create, with its
// free list still in index order, and have room for count slots.
void TransformHierarchy::CopySubtree(const TransformHierarchy& source, int32_t sourceIndex,
                                     TransformHierarchy& destination)
{
    const uint32_t count = source.subtreeSize[sourceIndex];
    int32_t from = sourceIndex;
    for (uint32_t i = 0; i < count; ++i, from = source.nextIndex[from])
        CopySlot(source, from, destination, int32_t(i));
    destination.SplitFreeAfter(int32_t(count) - 1);
}

// Fills slots in free-list order, so they are already chained and the returned run is ready for
// InsertAfter. The destination needs at least count free slots. The source keeps its slots until
// the caller unlinks and frees them.
TransformHierarchy::Run TransformHierarchy::MoveSubtree(const TransformHierarchy& source, int32_t sourceIndex,
                                                        TransformHierarchy& destination)
{
    const uint32_t count = source.subtreeSize[sourceIndex];
    Run run{destination.firstFreeIndex, -1};
    int32_t from = sourceIndex;
    int32_t to = destination.firstFreeIndex;
    for (uint32_t i = 0; i < count; ++i, from = source.nextIndex[from])
    {
        CopySlot(source, from, destination, to);
        run.last = to;
        to = destination.nextIndex[to];
    }
    destination.SplitFreeAfter(run.last);
    return run;
}

// Parents come before their children in the chain, so a father inside the subtree already has its
// new index when a child reads it. A father outside the subtree must already have its access in
// this hierarchy.
void TransformHierarchy::FixupAccess(int32_t first)
{
    const uint32_t count = subtreeSize[first];
    int32_t slot = first;
    for (uint32_t i = 0; i < count; ++i, slot = nextIndex[slot])
    {
        Transform* transform = transforms[slot];
        transform->SetTransformAccessInternal(TransformAccess{this, uint32_t(slot)});
        Transform* father = transform->GetParent();
        parentIndex[slot] = (slot == 0 || father == nullptr) ? -1 : int32_t(father->GetTransformAccessUnsynced().index);
    }
}

// Sets only bits the slot is interested in: selfMask 0011 with interest 0110 marks 0010. It does
// not queue the hierarchy.
void TransformHierarchy::MarkChanged(int32_t index, uint64_t selfMask, uint64_t descendantsMask)
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    uint64_t combined = interestMask[index] & selfMask;
    changeMask[index] |= combined;
    // When no slot in the hierarchy wants the descendants' bits, the subtree walk is skipped. This
    // needs combinedInterestMask to cover the interest of each slot.
    if ((descendantsMask & combinedInterestMask) == 0)
    {
        combinedChangeMask |= combined;
        return;
    }
    int32_t slot = index;
    for (uint32_t i = 1; i < subtreeSize[index]; ++i)
    {
        slot = NextInChain(slot);
        const uint64_t bits = interestMask[slot] & descendantsMask;
        changeMask[slot] |= bits;
        combined |= bits;
    }
    combinedChangeMask |= combined;
}

void TransformHierarchy::UpdateTransformType(int32_t index)
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    // typeFlags caches this result, so it has to be refreshed after localScale changes, or
    // GetWorldTransformType combines old values.
    typeFlags[index] = ComputeTransformType(trs[index].localScale);
}

int32_t TransformHierarchy::GetWorldTransformType(int32_t index) const
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    int32_t flags = 0;
    for (int32_t slot = index; slot != -1; slot = parentIndex[slot])
    {
        const int32_t own = typeFlags[slot];
        // Mirroring cancels in pairs, hence the exclusive or: two nested (-1, 1, 1) scales are not
        // mirrored. Scale flags only accumulate on the way up, so that pair stays non-uniform.
        flags = ((flags ^ own) & kOddNegativeScaleTransform) |
                ((flags | own) & (kUniformScaleTransform | kNonUniformScaleTransform));
    }
    // Non-uniform wins over uniform, so the result never carries both.
    if ((flags & kNonUniformScaleTransform) != 0)
        flags &= ~kUniformScaleTransform;
    return flags;
}
