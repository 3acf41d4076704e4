#pragma once
// The per-renderer tests the culling jobs run over one renderer list: eligibility (layer, scene,
// renderer present, level of detail), the culling planes in groups of four, the per-layer cull
// distances, the shadow-caster tests of spot and point lights, the union of a list's bounds and
// the shadow range. Each works in place on an index list, keeps the survivors in their order and
// allocates nothing; the inputs are read-only, so jobs call them concurrently on their own lists.
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Geometry/MinMaxAABB.h"

// Shadow mode of a node: flags bits 30-31.
enum SceneNodeShadowMode : uint32_t
{
    kNodeCastsNoShadows = 0,
    kNodeShadowsOnly = 3,
};

inline uint32_t GetNodeShadowMode(const SceneNode& node) { return node.flags >> kSceneNodeShadowCastingShift; }

bool IsNodeEligible(const SceneNode& node, const SceneCullingParameters& parameters);
bool IsWithinLayerDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters);

// Appends the eligible nodes of [first, end), skipping those drawn by no camera (shadow mode 3).
void CullNodeRangeByEligibility(const SceneCullingParameters& parameters, const SceneNode* nodes, int32_t first,
                                int32_t end, IndexList& output);
void CullNodesByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, IndexList& list);
// Nodes with an occlusion marker stay in `list`; the others are appended to `rest`.
void SplitNodesByOcclusionMarker(const SceneNode* nodes, IndexList& list, IndexList& rest);
void CullNodesByLayerDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                              IndexList& list);
void CullNodesByEligibilityAndDistance(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                       const AABB* bounds, IndexList& list);
void CullDrawnNodesByEligibilityAndDistance(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                            const AABB* bounds, IndexList& list);
// Eligibility, layer distance and planes in one pass over [first, end) (at least one plane);
// shadow mode 3 nodes are kept, as casters need them.
void CullNodeRangeByPlanes(IndexList& output, const SceneCullingParameters& parameters, const SceneNode* nodes,
                           const AABB* bounds, int32_t first, int32_t end);
// An empty list gives min +inf, max -inf.
MinMaxAABB CalculateNodeListBounds(const AABB* bounds, const IndexList& list);

bool IsShadowCasterEligible(const ShadowCasterContext& context, const SceneNode& node, const AABB& box);
void CullShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds, const ShadowCasterContext& context);
void CullShadowCastersBySphere(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                               const PointShadowCasterContext& context);
void CullShadowCastersByFrustum(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                const SpotShadowCasterContext& context);

bool IsInShadowCullRange(const ShadowCullData& cullData, const AABB& box);
