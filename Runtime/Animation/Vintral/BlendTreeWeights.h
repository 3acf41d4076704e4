#pragma once
// Weights of a blend tree's nodes from its parameters, and the leaves (clips) that take part
// with their weights and the tree's effective duration. The tree constant is trusted: a tree
// from outside passes the controller check first.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/BlendTreeConstant.h"
#include "Runtime/Animation/Vintral/ClipBindingTable.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

namespace vintral
{
enum BlendTreeType : uint32_t
{
    kBlend1D = 0,
    kBlendSimpleDirectional2D = 1,
    kBlendFreeformDirectional2D = 2,
    kBlendFreeformCartesian2D = 3,
    kBlendDirect = 4,
};

struct BlendPair
{
    float angle;
    float magnitude;
};

// Per node of a tree of n nodes.
struct BlendTreeWorkBuffers
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_Integers = nullptr;
    BlendPair* m_Pairs = nullptr;
};
static_assert(sizeof(BlendTreeWorkBuffers) == 32);

struct BlendLeaf
{
    float m_Weight = 0.0f;
    int32_t m_ClipID = 0;
    float m_ReciprocalDuration = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    // The leaf's position among all leaves of the tree, in node order.
    int32_t m_LeafOrdinal = 0;
};
static_assert(sizeof(BlendLeaf) == 24);

struct BlendLeafList
{
    uint32_t m_Count = 0;
    float m_Duration = 0.0f;
    BlendLeaf* m_Leaves = nullptr;
};
static_assert(sizeof(BlendLeafList) == 16);

BlendTreeWorkBuffers* CreateBlendTreeWorkBuffers(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkBuffers(BlendTreeWorkBuffers* buffers, memory::Allocator& allocator);
BlendLeafList* CreateBlendLeafList(uint32_t count, memory::Allocator& allocator);
void DestroyBlendLeafList(BlendLeafList* leaves, memory::Allocator& allocator);

float OneDimensionalChildWeight(const float* thresholds, uint32_t count, uint32_t i, float x);
void OneDimensionalChildWeights(const Blend1dDataConstant& data, float* out, float x);
void SimpleDirectionalChildWeights(const Blend2dDataConstant& data, float* out, float x, float y);
float FreeformDirectionalPairLimit(const Blend2dDataConstant& data, const BlendPair* pairs, uint32_t i, uint32_t j,
                                   Vector2f input);
// With allPairs, writes per child the other child that limits it most (-1 when one cuts it to
// zero) to neighbourOut instead of weights.
void FreeformDirectionalChildWeights(const Blend2dDataConstant& data, float* out, int32_t* neighbourOut,
                                     BlendPair* pairs, bool allPairs, float x, float y);
void FreeformCartesianChildWeights(const Blend2dDataConstant& data, float* out, int32_t* neighbourOut, BlendPair* pairs,
                                   bool allPairs, float x, float y);
void BlendChildWeightsByType(const BlendTreeNodeConstant& node, BlendTreeWorkBuffers& buffers, float* out, float x,
                             float y);

// Leaves with a positive weight in node order; leaves beyond the list's capacity are dropped.
void ComputeBlendTreeLeaves(const BlendTreeConstant& tree, const ValueArrayConstant& parameterConstant,
                            const ValueArray& parameters, BlendLeafList& leaves, BlendTreeWorkBuffers& buffers,
                            const ClipBindingTable* clips);
} // namespace vintral
