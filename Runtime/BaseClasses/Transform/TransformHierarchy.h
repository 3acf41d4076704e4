#pragma once
// The storage of one root's whole tree: parallel arrays indexed by slot, one allocation. Used
// slots form a depth-first pre-order chain through nextIndex starting at slot 0 (the root), so a
// subtree is its slot followed by subtreeSize - 1 successors; free slots form a second chain.
// Nothing world-space is stored. Main thread, except for jobs that hold `fence`.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class Matrix3x3f;
class Transform;
struct TransformHierarchy;

// A transform's handle into its storage.
struct TransformAccess
{
    TransformHierarchy* hierarchy = nullptr;
    uint32_t index = 0;

    bool operator==(const TransformAccess& other) const { return hierarchy == other.hierarchy && index == other.index; }
};

// Each value occupies four floats so reads and writes are whole vector loads.
struct alignas(16) TransformTRS
{
    Vector3f localPosition;
    float positionPadding;
    Quaternionf localRotation;
    Vector3f localScale;
    float scalePadding;
};
static_assert(sizeof(TransformTRS) == 48);
static_assert(offsetof(TransformTRS, localRotation) == 16 && offsetof(TransformTRS, localScale) == 32);

// Transform-type flags of a scale: the scale classes of Matrix4x4.h plus a mirror bit, set for
// an odd number of negative components.
constexpr int32_t kOddNegativeScaleTransform = 4;

// Values of queueIndex outside the queue.
constexpr int32_t kHierarchyNotQueued = -1;
constexpr int32_t kHierarchyKeptByCollection = -2;

struct TransformHierarchy
{
    JobFence fence;
    uint32_t capacity;
    int32_t firstFreeIndex;
    TransformTRS* trs;
    int32_t* parentIndex;
    uint32_t* subtreeSize;
    Transform** transforms;
    int32_t queueIndex;
    uint64_t combinedChangeMask;
    uint64_t kindMaskLocal;
    uint64_t kindMaskPosition;
    uint64_t kindMaskRotation;
    uint64_t kindMaskScale;
    uint64_t* changeMask;
    uint64_t* interestMask;
    uint64_t combinedInterestMask;
    uint32_t* hierarchyInterestMask;
    int32_t* typeFlags;
    int32_t* nextIndex;
    int32_t* prevIndex;
    // 1 + the renderer update manager's entry for a renderer filed under the slot's transform, 0
    // for none: updates reach the renderer without going through the transform. It travels with
    // the transform through moves, copies and rebuilds and is cleared when the slot is freed or
    // taken over, or holds a copy of another transform; the manager checks the entry's transform.
    uint32_t* rendererEntry;
    MemLabelId memLabel;
    // Position in the dispatch's list of live hierarchies, so interest can be withdrawn from all.
    int32_t liveIndex;

    // Capacity is at least 1; every slot starts free.
    static TransformHierarchy* Create(uint32_t capacity, MemLabelId label);
    // Completes the fence and leaves the change queue first.
    static void Destroy(TransformHierarchy* hierarchy);

    void InsertAfter(int32_t at, int32_t first, int32_t last);
    void Unlink(int32_t first, int32_t last);
    void PushFree(int32_t first, int32_t last);
    void SplitFreeAfter(int32_t index);
    void AddSubtreeSize(int32_t index, int32_t delta);
    // The slot of the last transform of the subtree at `index`, along the chain.
    int32_t GetLastInSubtree(int32_t index) const;

    // Into fresh slots 0, 1, ... of `destination`.
    static void CopySubtree(const TransformHierarchy& source, int32_t sourceIndex, TransformHierarchy& destination);
    struct Run
    {
        int32_t first;
        int32_t last;
    };
    // Into the free slots of `destination`; the source slots stay as they are.
    static Run MoveSubtree(const TransformHierarchy& source, int32_t sourceIndex, TransformHierarchy& destination);
    // Transforms' accesses and parent slots of the subtree at `first`, from their m_Father links.
    void FixupAccess(int32_t first);

    void MarkChanged(int32_t index, uint64_t selfMask, uint64_t descendantsMask);

    // Slot arguments come from the hierarchy's own chains and from transforms' accesses, so one
    // outside the storage is a bug of the caller.
    bool IsSlot(int32_t index) const { return index >= 0 && static_cast<uint32_t>(index) < capacity; }

    // nextIndex[slot], predicted to be slot + 1: chains built by loading or copying run through
    // consecutive slots, and the predicted branch lets a walk run ahead of the load.
    int32_t NextInChain(int32_t slot) const
    {
        const int32_t next = nextIndex[slot];
        if (__builtin_expect(next == slot + 1, 1))
            return slot + 1;
        return next;
    }

    // Stores the value and marks the masks when it differs (exact float comparison); false
    // when nothing changed. Rotations are stored as given: callers normalise.
    bool WriteLocalPosition(int32_t index, const Vector3f& value, uint64_t selfMask, uint64_t descendantsMask);
    bool WriteLocalRotation(int32_t index, const Quaternionf& value, uint64_t selfMask, uint64_t descendantsMask);
    // Also refreshes the slot's transform-type flags.
    bool WriteLocalScale(int32_t index, const Vector3f& value, uint64_t selfMask, uint64_t descendantsMask);
    // World position, rotation and scale at once, each with its own marking (keep-world
    // reparenting, UI canvases). Shear a local scale cannot express is dropped.
    static void SetWorldPose(TransformHierarchy& hierarchy, int32_t slot, const Vector3f& worldPosition,
                             const Quaternionf& worldRotation, const Matrix3x3f& worldScaleMatrix);

    void UpdateTransformType(int32_t index);
    int32_t GetWorldTransformType(int32_t index) const;

  private:
    static void CopySlot(const TransformHierarchy& source, int32_t from, TransformHierarchy& destination, int32_t to);
};

// The flags of one local scale.
int32_t ComputeTransformType(const Vector3f& scale);
