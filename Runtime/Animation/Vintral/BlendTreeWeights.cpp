/*
 * Turns the parameters of a blend tree into weighted clips. ComputeBlendTreeLeaves visits the
 * nodes once in index order, gets the child weights of a parametric node through
 * BlendChildWeightsByType, scales them by the node's own weight and stores the products in the
 * children's slots. Nodes that carry a clip go to the leaf list and add to its duration. The pass
 * depends on each parent having a lower index than its children. Scratch data lives in
 * BlendTreeWorkBuffers, which a call overwrites, so two evaluations must not use the same buffers
 * at once.
 */
#include "Runtime/Animation/Vintral/BlendTreeWeights.h"

#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vintral
{
namespace
{

// Exact comparison, without a tolerance: it singles out the vectors that have no direction, so
// that callers do not divide by a zero magnitude.
bool AtOrigin(Vector2f p) { return p.x == 0.0f && p.y == 0.0f; }

// The parameter's float value; false when the id names none.
bool ReadParameter(const ValueArrayConstant& constant, const ValueArray& values, uint32_t id, float& value)
{
    // Two steps: the id gives an entry of the constant, and that entry's m_Index gives the slot
    // among the float values. Both are checked, and value stays untouched when either fails.
    const int32_t entry = LookupValueIndexByID(&constant, id);
    if (entry < 0)
        return false;
    const uint32_t index = constant.m_ValueArray[uint32_t(entry)].m_Index;
    if (index >= values.m_FloatCount)
        return false;
    value = values.m_FloatValues[index];
    return true;
}

// Normalizes the first count weights by their sum; a zero sum shares the weight equally.
void NormalizeOrShare(float* out, uint32_t count)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += out[i];
    // The sum is complete before the first weight is overwritten. Weights 0.5 and 1 become 1/3 and
    // 2/3; three zeros become 1/3 each.
    for (uint32_t i = 0; i < count; ++i)
        out[i] = sum > 0.0f ? out[i] / sum : 1.0f / float(count);
}

// The pair limit of the all-pairs mode: the other child that limits child i most, -1 when one
// cuts it to zero.
template <typename Limit> int32_t MostLimiting(uint32_t i, uint32_t count, Limit limit)
{
    int32_t best = -1;
    float lowest = 1.0f;
    for (uint32_t j = 0; j < count; ++j)
    {
        if (j == i)
            continue;
        const float w = limit(j);
        if (w <= 0.0f)
            return -1;
        // The first other child is taken whatever its limit, so best is set even when no limit
        // lies below 1. Later ones must be strictly lower, so a tie keeps the smaller index. A
        // lone child has no other and also ends with -1.
        if (w < lowest || best < 0)
        {
            lowest = w;
            best = int32_t(j);
        }
    }
    return best;
}
} // namespace

// The arrays have one element per node. m_ChildWeights is filled per child of one node at a time,
// so this size suffices only while no node has more children than the tree has nodes. Returns null
// when an allocation fails.
BlendTreeWorkBuffers* CreateBlendTreeWorkBuffers(uint32_t nodeCount, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(BlendTreeWorkBuffers), alignof(BlendTreeWorkBuffers));
    if (memory == nullptr)
        return nullptr;
    BlendTreeWorkBuffers* buffers = new (memory) BlendTreeWorkBuffers();
    buffers->m_NodeWeights = NewBlobArray<float>(allocator, nodeCount);
    buffers->m_ChildWeights = NewBlobArray<float>(allocator, nodeCount);
    buffers->m_Integers = NewBlobArray<int32_t>(allocator, nodeCount);
    buffers->m_Pairs = NewBlobArray<BlendPair>(allocator, nodeCount);
    if (nodeCount > 0 && (buffers->m_NodeWeights == nullptr || buffers->m_ChildWeights == nullptr ||
                          buffers->m_Integers == nullptr || buffers->m_Pairs == nullptr))
    {
        // Some of the arrays may exist already, so the common destroy path releases whichever were
        // made together with the struct.
        DestroyBlendTreeWorkBuffers(buffers, allocator);
        return nullptr;
    }
    return buffers;
}

// Needs the allocator that created the buffers. The arrays go first because their pointers are
// stored in the struct.
void DestroyBlendTreeWorkBuffers(BlendTreeWorkBuffers* buffers, memory::Allocator& allocator)
{
    if (buffers == nullptr)
        return;
    ReleaseBlock(buffers->m_NodeWeights, allocator);
    ReleaseBlock(buffers->m_ChildWeights, allocator);
    ReleaseBlock(buffers->m_Integers, allocator);
    ReleaseBlock(buffers->m_Pairs, allocator);
    allocator.Deallocate(buffers);
}

BlendLeafList* CreateBlendLeafList(uint32_t count, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(BlendLeafList), alignof(BlendLeafList));
    if (memory == nullptr)
        return nullptr;
    BlendLeafList* list = new (memory) BlendLeafList();
    // An empty list is a valid result with a null m_Leaves; only a failed allocation returns null.
    if (count == 0)
        return list;
    void* leaves = allocator.Allocate(sizeof(BlendLeaf) * size_t(count), alignof(BlendLeaf));
    if (leaves == nullptr)
    {
        allocator.Deallocate(list);
        return nullptr;
    }
    // Constructing the elements gives them their defaults, among them m_ClipID 0, which reads as a
    // real clip. ComputeBlendTreeLeaves therefore sets the ids to -1 before it fills the list.
    list->m_Leaves = new (leaves) BlendLeaf[count];
    list->m_Count = count;
    return list;
}

void DestroyBlendLeafList(BlendLeafList* leaves, memory::Allocator& allocator)
{
    if (leaves == nullptr)
        return;
    ReleaseBlock(leaves->m_Leaves, allocator);
    allocator.Deallocate(leaves);
}

// Linear falloff from 1 at the child's own threshold v to 0 at the neighbouring threshold b on the
// side where x lies. With thresholds 0, 1, 2 and x = 0.5, child 0 has b = 1 and gets (0.5 - 1) /
// (0 - 1) = 0.5, child 1 has b = 0 and gets 0.5, and child 2 gets 0 because x is below its b of 1.
// The first and last child keep 1 beyond their outer ends.
float OneDimensionalChildWeight(const float* thresholds, uint32_t count, uint32_t i, float x)
{
    const float v = thresholds[i];
    float b;
    if (x >= v)
    {
        if (i + 1 == count)
            return 1.0f;
        b = thresholds[i + 1];
        if (x > b)
            return 0.0f;
    }
    else
    {
        if (i == 0)
            return 1.0f;
        b = thresholds[i - 1];
        if (x < b)
            return 0.0f;
    }
    // Two equal neighbouring thresholds leave no span to interpolate over, so the child gets 1
    // instead of a division by zero.
    return v - b == 0.0f ? 1.0f : (x - b) / (v - b);
}

void OneDimensionalChildWeights(const Blend1dDataConstant& data, float* out, float x)
{
    const uint32_t count = data.m_ChildThresholdCount;
    if (count == 0)
        return;
    const float* thresholds = data.m_ChildThresholdArray.Get();
    // Needs ascending thresholds: std::clamp is undefined when its lower bound exceeds the upper
    // one.
    x = std::clamp(x, thresholds[0], thresholds[count - 1]);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = OneDimensionalChildWeight(thresholds, count, i, x);
}

// Finds the nearest child direction on either side of the input and expresses the input as a mix
// of those two positions. What the two do not use goes to the child at the origin or, without one,
// to all children equally.
void SimpleDirectionalChildWeights(const Blend2dDataConstant& data, float* out, float x, float y)
{
    const uint32_t count = data.m_ChildPositionCount;
    if (out == nullptr || count == 0)
        return;
    // Zeroed first because later steps write only the chosen children, and the early return for
    // two origin children leaves the output as it is here.
    std::fill(out, out + count, 0.0f);
    if (count == 1)
    {
        out[0] = 1.0f;
        return;
    }
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    const Vector2f input(x, y);
    // A zero input has no direction to compare, so it is settled here: the first child at the
    // origin takes everything, otherwise all share equally.
    if (AtOrigin(input))
    {
        for (uint32_t i = 0; i < count; ++i)
            if (AtOrigin(positions[i]))
            {
                out[i] = 1.0f;
                return;
            }
        std::fill(out, out + count, 1.0f / float(count));
        return;
    }
    int32_t centre = -1, left = -1, right = -1;
    float leftDot = -100000.0f, rightDot = -100000.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f p = positions[i];
        if (AtOrigin(p))
        {
            if (centre >= 0)
                return; // two children at the origin: no weights
            centre = int32_t(i);
            continue;
        }
        const float length = Magnitude(p);
        const Vector2f u(p.x / length, p.y / length);
        // The input's length is a common factor of all these dot products, so the largest one
        // belongs to the child with the smallest angle to the input.
        const float d = Dot(u, input);
        // The sign of the cross product picks the side. A child exactly in line with the input
        // gives 0 and counts as right, so left can stay -1 even when children exist.
        if (u.x * y - u.y * x > 0.0f)
        {
            if (d > leftDot)
            {
                leftDot = d;
                left = int32_t(i);
            }
        }
        else if (d > rightDot)
        {
            rightDot = d;
            right = int32_t(i);
        }
    }
    float m = 1.0f;
    if (left >= 0 && right >= 0)
    {
        const Vector2f l = positions[left], r = positions[right];
        const float det = l.x * r.y - r.x * l.y;
        float a = 0.0f, b = 0.0f;
        // Collinear candidates span no triangle with the origin: they get nothing.
        if (det != 0.0f)
        {
            // Cramer's rule for input = a * l + b * r. With l = (1, 0), r = (0, 1) and input
            // (0.25, 0.25), det is 1, a and b are 0.25, and m is left with 0.5.
            a = (x * r.y - r.x * y) / det;
            b = (l.x * y - x * l.y) / det;
        }
        // A tiny det can overflow the quotients; such a result is dropped like a collinear pair.
        if (!std::isfinite(a) || !std::isfinite(b))
            a = b = 0.0f;
        m = 1.0f - a - b;
        // The input lies beyond the line through the two positions: the remainder is 0 and a and b
        // are scaled to sum to 1. For input (1, 1) with the unit axes, a = b = 1 becomes 0.5 each.
        if (m < 0.0f)
        {
            m = 0.0f;
            const float sum = a + b;
            a /= sum;
            b /= sum;
        }
        else if (m > 1.0f)
        {
            // A negative a + b means the input points away from the pair, so the whole weight goes
            // to the remainder.
            m = 1.0f;
            a = b = 0.0f;
        }
        out[left] = a;
        out[right] = b;
    }
    if (centre >= 0)
        out[centre] = m;
    else
        for (uint32_t i = 0; i < count; ++i)
            out[i] += m / float(count);
}

// Projects the input's offset from child i, taken as angle and magnitude difference, onto the
// stored vector of the pair, and returns 1 minus the covered fraction. The limit is 1 at child i
// and falls towards child j. Pair data is indexed i + j * count, so (i, j) and (j, i) are separate
// entries.
float FreeformDirectionalPairLimit(const Blend2dDataConstant& data, const BlendPair* pairs, uint32_t i, uint32_t j,
                                   Vector2f input)
{
    const uint32_t count = data.m_ChildPositionCount;
    const uint32_t pair = i + j * count;
    const Vector2f vector = data.m_ChildPairVectorArray[pair];
    const float g = data.m_ChildPairAvgMagInvArray[pair];
    float a = vector.x;
    const float m = vector.y;
    float theta = pairs[i].angle;
    const float delta = pairs[i].magnitude;
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    // A child or input at the origin has no angle of its own, so these cases replace the angular
    // term. Their order matters: an origin child is handled before the stored angle is looked at.
    if (AtOrigin(positions[i]))
        a = pairs[j].angle;
    else if (AtOrigin(positions[j]))
        a = theta;
    else if (a == 0.0f)
        theta = 0.0f;
    else if (AtOrigin(input))
        theta = a;
    return 1.0f - (m * delta * g + a * theta) / (m * m + a * a);
}

void FreeformDirectionalChildWeights(const Blend2dDataConstant& data, float* out, int32_t* neighbourOut,
                                     BlendPair* pairs, bool allPairs, float x, float y)
{
    const uint32_t count = data.m_ChildPositionCount;
    if (count == 0)
        return;
    const Vector2f input(x, y);
    const float l = Magnitude(input);
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    // All pairs are filled before any limit is taken, because the limit of a child at the origin
    // reads the angle of the other child too.
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f p = positions[i];
        float angle = 0.0f;
        if (!AtOrigin(input) && !AtOrigin(p))
        {
            // Rounding can push the quotient slightly past 1 or -1, where acos returns NaN.
            const float cosine = std::clamp(Dot(p, input) / (Magnitude(p) * l), -1.0f, 1.0f);
            angle = std::acos(cosine);
            // acos gives only the size of the angle; the cross product adds the sign, positive
            // when the input lies counter-clockwise from the child.
            if (p.x * y - p.y * x < 0.0f)
                angle = -angle;
        }
        pairs[i] = {angle, l - data.m_ChildMagnitudeArray[i]};
    }
    if (allPairs)
    {
        for (uint32_t i = 0; i < count; ++i)
            neighbourOut[i] = MostLimiting(
                i, count, [&](uint32_t j) { return FreeformDirectionalPairLimit(data, pairs, i, j, input); });
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // The starting weight falls with the angle: 1 in the child's direction, 0.5 at a right
        // angle, 0 opposite. Neighbours can only lower it.
        float w = 1.0f - std::fabs(pairs[i].angle) / kPI;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t n = 0; n < neighbours.m_NeighborCount; ++n)
        {
            const float limit = FreeformDirectionalPairLimit(data, pairs, i, neighbours.m_NeighborArray[n], input);
            if (limit <= 0.0f)
            {
                w = 0.0f;
                break;
            }
            if (limit < w)
                w = limit;
        }
        out[i] = w;
    }
    NormalizeOrShare(out, count);
}

void FreeformCartesianChildWeights(const Blend2dDataConstant& data, float* out, int32_t* neighbourOut, BlendPair* pairs,
                                   bool allPairs, float x, float y)
{
    const uint32_t count = data.m_ChildPositionCount;
    if (count == 0)
        return;
    const Vector2f* positions = data.m_ChildPositionArray.Get();
    // BlendPair serves as a plain vector here: angle holds the x offset from the child to the
    // input, magnitude the y offset.
    for (uint32_t i = 0; i < count; ++i)
        pairs[i] = {x - positions[i].x, y - positions[i].y};
    // Same idea as the directional limit but in plain coordinates: the offset is projected onto
    // the pair vector and scaled by the stored inverse. Entries are again indexed i + j * count.
    auto limit = [&](uint32_t i, uint32_t j)
    {
        const uint32_t pair = i + j * count;
        const Vector2f offset(pairs[i].angle, pairs[i].magnitude);
        return 1.0f - Dot(offset, data.m_ChildPairVectorArray[pair]) * data.m_ChildPairAvgMagInvArray[pair];
    };
    if (allPairs)
    {
        for (uint32_t i = 0; i < count; ++i)
            neighbourOut[i] = MostLimiting(i, count, [&](uint32_t j) { return limit(i, j); });
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // Starting at 1 caps the weight for inputs on the far side of child i, where the limit
        // exceeds 1.
        float w = 1.0f;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t n = 0; n < neighbours.m_NeighborCount; ++n)
        {
            const uint32_t j = neighbours.m_NeighborArray[n];
            if (j == i)
                continue;
            const float v = limit(i, j);
            if (v < 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, v);
        }
        out[i] = w;
    }
    // A zero sum (every child cut off) shares the weight equally.
    NormalizeOrShare(out, count);
}

// Passes allPairs as false, so the freeform modes write weights to out and leave m_Integers alone.
// The data record matching the blend type must be set, as it is dereferenced without a check.
// Direct nodes do not belong here: they would get zeros from the default case.
void BlendChildWeightsByType(const BlendTreeNodeConstant& node, BlendTreeWorkBuffers& buffers, float* out, float x,
                             float y)
{
    switch (node.m_BlendType)
    {
    case kBlend1D: OneDimensionalChildWeights(*node.m_Blend1dData, out, x); break;
    case kBlendSimpleDirectional2D: SimpleDirectionalChildWeights(*node.m_Blend2dData, out, x, y); break;
    case kBlendFreeformDirectional2D:
        FreeformDirectionalChildWeights(*node.m_Blend2dData, out, buffers.m_Integers, buffers.m_Pairs, false, x, y);
        break;
    case kBlendFreeformCartesian2D:
        FreeformCartesianChildWeights(*node.m_Blend2dData, out, buffers.m_Integers, buffers.m_Pairs, false, x, y);
        break;
    default: std::fill(out, out + node.m_ChildCount, 0.0f); break;
    }
}

void ComputeBlendTreeLeaves(const BlendTreeConstant& tree, const ValueArrayConstant& parameterConstant,
                            const ValueArray& parameters, BlendLeafList& leaves, BlendTreeWorkBuffers& buffers,
                            const ClipBindingTable* clips)
{
    // An id of -1 marks an unused entry. Only the id is reset, so the other fields of such an
    // entry may be left from an earlier call.
    for (uint32_t i = 0; i < leaves.m_Count; ++i)
        leaves.m_Leaves[i].m_ClipID = -1;
    leaves.m_Duration = 0.0f;
    if (tree.m_NodeCount == 0)
    {
        leaves.m_Duration = 1.0f;
        return;
    }
    // Zero is the weight of a node that no parent has reached; descendants of a skipped node
    // therefore drop out without special handling.
    std::fill(buffers.m_NodeWeights, buffers.m_NodeWeights + tree.m_NodeCount, 0.0f);
    buffers.m_NodeWeights[0] = 1.0f;
    float* childWeights = buffers.m_ChildWeights;
    uint32_t nextLeaf = 0;
    int32_t ordinal = 0;
    float weightSum = 0.0f;
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
        const float weight = buffers.m_NodeWeights[n];
        if (node.m_ClipID != kNoBlendId)
        {
            // Positive leaves are packed at the front of the list. A leaf that finds no room adds
            // neither to the duration nor to weightSum.
            if (weight > 0.0f && nextLeaf < leaves.m_Count)
            {
                BlendLeaf& leaf = leaves.m_Leaves[nextLeaf++];
                leaf.m_Weight = weight;
                leaf.m_ClipID = int32_t(node.m_ClipID);
                leaf.m_ReciprocalDuration = node.m_Duration == 0.0f ? 1.0f : 1.0f / node.m_Duration;
                leaf.m_Mirror = node.m_Mirror;
                leaf.m_CycleOffset = node.m_CycleOffset;
                leaf.m_LeafOrdinal = ordinal;
                const ClipMuscleConstant* clip = GetBoundClip(clips, node.m_ClipID);
                // An unbound clip counts as length 0 but its weight still enters weightSum, which
                // pulls the average duration down.
                const float length = clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
                leaves.m_Duration += std::fabs(length * node.m_Duration) * weight;
                weightSum += weight;
            }
            // Counted for leaves without weight too, so a leaf keeps its ordinal whatever the
            // parameters are.
            ++ordinal;
            continue;
        }
        if (node.m_ChildCount == 0)
            continue;
        if (node.m_BlendType == kBlendDirect)
        {
            const BlendDirectDataConstant& direct = *node.m_BlendDirectData;
            float sum = 0.0f;
            for (uint32_t c = 0; c < node.m_ChildCount; ++c)
            {
                float value = 0.0f;
                const uint32_t id = direct.m_ChildBlendEventIDArray[c];
                // A missing parameter gives just this child 0, while in the other blend types it
                // skips the whole node.
                if (id != kNoBlendId && !ReadParameter(parameterConstant, parameters, id, value))
                    value = 0.0f;
                childWeights[c] = std::max(value, 0.0f);
                sum += value;
            }
            // Only sums above 1 are scaled down. Values 0.2 and 0.3 stay as they are, so a direct
            // node can pass on less than its own weight.
            if (sum > 1.0f && direct.m_NormalizedBlendValues)
                for (uint32_t c = 0; c < node.m_ChildCount; ++c)
                    childWeights[c] /= sum;
        }
        else
        {
            float x = 0.0f, y = 0.0f;
            if (!ReadParameter(parameterConstant, parameters, node.m_BlendEventID, x))
                continue;
            // A 1D node has no use for a second parameter, so its m_BlendEventYID is never looked
            // up.
            if (node.m_BlendType != kBlend1D && !ReadParameter(parameterConstant, parameters, node.m_BlendEventYID, y))
                continue;
            BlendChildWeightsByType(node, buffers, childWeights, x, y);
        }
        // The products are stored before the next node reuses childWeights. The slot is assigned,
        // not added to, so a child listed twice keeps the last weight.
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
            buffers.m_NodeWeights[node.m_ChildIndices[c]] = childWeights[c] * weight;
    }
    // Partial weights are averaged: 0.2 and 0.3 of two one-second clips add up to 0.5, and 0.5 /
    // 0.5 gives 1. A sum above 1 is left unscaled, and no weight at all gives 1, so the duration
    // is not 0 / 0.
    if (weightSum == 0.0f)
        leaves.m_Duration = 1.0f;
    else if (weightSum < 1.0f)
        leaves.m_Duration /= weightSum;
}
} // namespace vintral
