/*
 * Narrows renderer lists to the nodes a camera or a shadow-casting light needs, by testing nodes
 * and their bounds against masks, planes and distances. Range functions turn a span of nodes into
 * a list of indices, and filter functions then shrink such a list in place. Eligibility has to be
 * settled before the shadow-caster tests, since it removes nodes without a renderer and those
 * tests read the renderer without checking it. Planes are packed once per call, ahead of the walk,
 * and padded to whole groups of four.
 */
#include "Runtime/Culling/RendererVisibility.h"

#include "Runtime/Geometry/PackedPlanes.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <cmath>

namespace
{
// Rounds up to whole groups: 10 planes need (10 + 3) / 4 = 3.
constexpr int kMaxPlaneGroups = (kMaxCullingPlanes + 3) / 4;

// Strict: a box touching the plane stays.
inline bool IsBoxBehindPlane(const AABB& box, const Vector3f& normal, float distance)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    // The reach is how far the box extends from its centre along the normal. With normal (0, 0,
    // 1), distance 10, centre z -10.5 and extent 0.5 the sum is -10.5 + 10 + 0.5 = 0, so the box
    // touches the plane and is not behind it.
    const float reach = std::fabs(normal.x) * e.x + std::fabs(normal.y) * e.y + std::fabs(normal.z) * e.z;
    return Dot(normal, c) + distance + reach < 0.0f;
}

// Masking with 31 keeps the shift within the 32-bit mask, as a larger shift would be undefined;
// layer 33 therefore tests bit 1.
inline bool IsLayerInMask(int32_t layer, uint32_t mask) { return ((mask >> (uint32_t(layer) & 31u)) & 1u) != 0; }

inline bool IsWithinSphericalDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters)
{
    const float distance = parameters.layerFarCullDistances[uint32_t(node.layer) & 31u];
    // Zero means the layer has no limit. Otherwise the box centre alone is measured, whatever the
    // extent, and a centre exactly at the limit stays.
    if (distance == 0.0f)
        return true;
    return SqrMagnitude(box.m_Center - parameters.position) <= distance * distance;
}

inline bool IsWithinPlanarDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters)
{
    // The layer's value replaces the far plane's own distance, so it must be a complete plane
    // constant. Unlike the spherical test, 0 is no exception here: it puts the plane through the
    // origin.
    return !IsBoxBehindPlane(box, parameters.cullingPlanes[kCullingFarPlane].m_Normal,
                             parameters.layerFarCullDistances[uint32_t(node.layer) & 31u]);
}

// Keeps list entries the predicate accepts, in order.
template <typename Predicate> void FilterList(IndexList& list, Predicate keep)
{
    // Entries can be overwritten in place because `kept` never passes `i`: a slot is written only
    // once it has been read.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (keep(index))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

// The group count and distance mode are template parameters, so the loop carries no mode branch
// and a fixed plane count. Survivors are appended behind output.size, which the caller must have
// set. Shadow mode is not looked at, so nodes that only cast shadows stay in.
template <int Groups, int Mode>
void CullRangeByPlanesVariant(IndexList& output, const SceneCullingParameters& parameters, const SceneNode* nodes,
                              const AABB* bounds, int32_t first, int32_t end, const PackedPlaneGroup* groups)
{
    int32_t kept = output.size;
    for (int32_t i = first; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        if (!IsNodeEligible(node, parameters))
            continue;
        const AABB& box = bounds[i];
        if constexpr (Mode == kLayerCullPlanar)
        {
            if (!IsWithinPlanarDistance(node, box, parameters))
                continue;
        }
        else if constexpr (Mode == kLayerCullSpherical)
        {
            if (!IsWithinSphericalDistance(node, box, parameters))
                continue;
        }
        // The plane test comes last, so nodes rejected by mask or distance never reach it. Groups
        // * 4 is the padded count, not the number of real planes.
        if (AABBIntersectsPackedPlanes(box, groups, Groups * 4))
            output.indices[kept++] = i;
    }
    output.size = kept;
}

template <int Groups>
void CullRangeByPlanesForMode(IndexList& output, const SceneCullingParameters& parameters, const SceneNode* nodes,
                              const AABB* bounds, int32_t first, int32_t end, const PackedPlaneGroup* groups)
{
    switch (parameters.layerCullMode)
    {
    case kLayerCullPlanar:
        CullRangeByPlanesVariant<Groups, kLayerCullPlanar>(output, parameters, nodes, bounds, first, end, groups);
        break;
    case kLayerCullSpherical:
        CullRangeByPlanesVariant<Groups, kLayerCullSpherical>(output, parameters, nodes, bounds, first, end, groups);
        break;
    // An unknown mode means no distance limit, the same as in IsWithinLayerDistance.
    default:
        CullRangeByPlanesVariant<Groups, kLayerCullNone>(output, parameters, nodes, bounds, first, end, groups);
        break;
    }
}

// A layer value of 0 means no limit. Otherwise it is a radius around the camera position in
// spherical mode, or an offset added to the camera's base distance to form the constant of a plane
// parallel to the far plane.
bool IsWithinShadowLayerDistance(const ShadowCullData& cullData, const SceneNode& node, const AABB& box)
{
    const float value = cullData.camera.layerCullDistances[uint32_t(node.layer) & 31u];
    if (value == 0.0f)
        return true;
    if (cullData.camera.layerCullSpherical)
        return SqrMagnitude(box.m_Center - cullData.GetCameraPosition()) <= value * value;
    return !IsBoxBehindPlane(box, cullData.GetFarPlane().m_Normal, cullData.GetLayerDistanceBase() + value);
}

// The transformed local box against both plane groups: centre through the matrix, reach along
// each normal through the matrix's first three columns.
bool TransformedBoxIntersectsPlanes(const AABB& localBox, const Matrix4x4f& world, const Plane* planes, int count)
{
    // Scaling the matrix axes by the local extents gives the box's three half-edges in world
    // space, so rotation and scale are both accounted for without building the eight corners.
    const Vector3f center = world.MultiplyPoint3(localBox.m_Center);
    const Vector3f axisX = world.GetAxisX() * localBox.m_Extent.x;
    const Vector3f axisY = world.GetAxisY() * localBox.m_Extent.y;
    const Vector3f axisZ = world.GetAxisZ() * localBox.m_Extent.z;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        const float reach = std::fabs(Dot(n, axisX)) + std::fabs(Dot(n, axisY)) + std::fabs(Dot(n, axisZ));
        // One plane with the whole box behind it is enough to reject. A true result only says that
        // no single plane does so; a box near a corner of the volume can pass while lying outside
        // it.
        if (Dot(n, center) + planes[i].m_Distance + reach < 0.0f)
            return false;
    }
    return true;
}
} // namespace

bool IsNodeEligible(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if (!IsLayerInMask(node.layer, parameters.cullingMask))
        return false;
    if ((node.sceneCullingMask & parameters.sceneMask) == 0)
        return false;
    if (node.renderer == nullptr)
        return false;
    // A node marked for removal still sits in the list but must no longer be picked.
    if ((node.flags & kSceneNodeRemovalPending) != 0)
        return false;
    // Group 0 means the node has no level of detail group, so it passes before the LOD manager
    // index is used; that index has to be valid only for grouped nodes.
    const uint32_t group = node.flags & kSceneNodeLODGroupMask;
    if (group == 0)
        return true;
    VORUN_ASSERT(node.lodManagerIndex >= 0 && node.lodManagerIndex < parameters.lodDataCount,
                 "LOD manager index out of range");
    const CameraLODs& lods = parameters.lodData[node.lodManagerIndex];
    VORUN_ASSERT(group < lods.count, "LOD group index out of range");
    // The node stays if one of its levels is active for this camera, judged by the low eight bits.
    // An active mask of 2 and a lodMask of 6 share bit 1, so the node is kept; a lodMask of 4
    // would drop it.
    return (lods.masks[group] & node.lodMask & 0xFFu) != 0;
}

bool IsWithinLayerDistance(const SceneNode& node, const AABB& box, const SceneCullingParameters& parameters)
{
    switch (parameters.layerCullMode)
    {
    case kLayerCullSpherical: return IsWithinSphericalDistance(node, box, parameters);
    case kLayerCullPlanar: return IsWithinPlanarDistance(node, box, parameters);
    default: return true;
    }
}

// Writes from slot 0 and replaces whatever size the list had, so the output needs room for end -
// first entries. The stored values are positions in `nodes`, not offsets from `first`.
void CullNodeRangeByEligibility(const SceneCullingParameters& parameters, const SceneNode* nodes, int32_t first,
                                int32_t end, IndexList& output)
{
    int32_t kept = 0;
    for (int32_t i = first; i < end; ++i)
    {
        if (GetNodeShadowMode(nodes[i]) != kNodeShadowsOnly && IsNodeEligible(nodes[i], parameters))
            output.indices[kept++] = i;
    }
    output.size = kept;
}

void CullNodesByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    // Without planes nothing is cut and the list stays as it is.
    if (parameters.cullingPlaneCount <= 0)
        return;
    PackedPlaneGroup groups[kMaxPlaneGroups];
    const int padded = PackPlanesForSIMD(parameters.cullingPlanes, parameters.cullingPlaneCount, groups);
    FilterList(list, [&](int32_t index) { return AABBIntersectsPackedPlanes(bounds[index], groups, padded); });
}

// `rest` is not cleared, so it can collect from several calls; it needs free room for up to
// list.size more entries. A staticIndex of -1 means no marker. Both lists keep the original order.
void SplitNodesByOcclusionMarker(const SceneNode* nodes, IndexList& list, IndexList& rest)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (nodes[index].staticIndex != -1)
            list.indices[kept++] = index;
        else
            rest.indices[rest.size++] = index;
    }
    list.size = kept;
}

void CullNodesByLayerDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds,
                              IndexList& list)
{
    // In other modes the predicate would accept everything, so the walk is skipped.
    if (parameters.layerCullMode != kLayerCullPlanar && parameters.layerCullMode != kLayerCullSpherical)
        return;
    FilterList(list, [&](int32_t index) { return IsWithinLayerDistance(nodes[index], bounds[index], parameters); });
}

// Leaves shadow mode alone, so nodes that only cast shadows survive;
// CullDrawnNodesByEligibilityAndDistance is the variant that drops them.
void CullNodesByEligibilityAndDistance(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                       const AABB* bounds, IndexList& list)
{
    FilterList(list,
               [&](int32_t index) {
                   return IsNodeEligible(nodes[index], parameters) &&
                          IsWithinLayerDistance(nodes[index], bounds[index], parameters);
               });
}

void CullDrawnNodesByEligibilityAndDistance(const SceneCullingParameters& parameters, const SceneNode* nodes,
                                            const AABB* bounds, IndexList& list)
{
    FilterList(list,
               [&](int32_t index)
               {
                   return GetNodeShadowMode(nodes[index]) != kNodeShadowsOnly &&
                          IsNodeEligible(nodes[index], parameters) &&
                          IsWithinLayerDistance(nodes[index], bounds[index], parameters);
               });
}

void CullNodeRangeByPlanes(IndexList& output, const SceneCullingParameters& parameters, const SceneNode* nodes,
                           const AABB* bounds, int32_t first, int32_t end)
{
    VORUN_ASSERT(parameters.cullingPlaneCount >= 1 && parameters.cullingPlaneCount <= kMaxCullingPlanes,
                 "range walk needs 1 to 10 planes");
    PackedPlaneGroup groups[kMaxPlaneGroups];
    const int padded = PackPlanesForSIMD(parameters.cullingPlanes, parameters.cullingPlaneCount, groups);
    // The variants append, so the list has to be emptied here first.
    output.size = 0;
    // The padded count picks the loop: up to 4 planes take one group, 5 to 8 take two, and 9 or 10
    // take three.
    switch (padded / 4)
    {
    case 1: CullRangeByPlanesForMode<1>(output, parameters, nodes, bounds, first, end, groups); break;
    case 2: CullRangeByPlanesForMode<2>(output, parameters, nodes, bounds, first, end, groups); break;
    default: CullRangeByPlanesForMode<3>(output, parameters, nodes, bounds, first, end, groups); break;
    }
}

MinMaxAABB CalculateNodeListBounds(const AABB* bounds, const IndexList& list)
{
    // The starting value is the identity for Min and Max, so the first box replaces it completely
    // and no special case is needed.
    MinMaxAABB result;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const AABB& box = bounds[list.indices[i]];
        result.m_Min = Min(result.m_Min, box.m_Center - box.m_Extent);
        result.m_Max = Max(result.m_Max, box.m_Center + box.m_Extent);
    }
    return result;
}

// Needs a node with a renderer when lightmapped casters are excluded, as the pointer is read
// unchecked. Callers must also apply the scene mask and level of detail themselves, since only
// shadow mode, lightmap, layer and distance are tested here.
bool IsShadowCasterEligible(const ShadowCasterContext& context, const SceneNode& node, const AABB& box)
{
    if (GetNodeShadowMode(node) == kNodeCastsNoShadows)
        return false;
    // The cast makes a 16-bit 65535 compare as -1, the value for a renderer without a lightmap;
    // other values count as lightmapped.
    if (context.excludeLightmapped && static_cast<int16_t>(node.renderer->GetLightmapIndex()) != -1)
        return false;
    if (!IsLayerInMask(node.layer, context.layerMask))
        return false;
    return IsWithinShadowLayerDistance(*context.cullData, node, box);
}

void CullShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds, const ShadowCasterContext& context)
{
    FilterList(list, [&](int32_t index) { return IsShadowCasterEligible(context, nodes[index], bounds[index]); });
}

// Measures from the sphere's centre to the nearest point of the box, so a large box whose centre
// is far away still counts. The comparison is strict: with radius 5 and a nearest point exactly 5
// away, 25 < 25 fails and the caster is dropped. Squared values avoid a square root.
void CullShadowCastersBySphere(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                               const PointShadowCasterContext& context)
{
    const float radiusSquared = context.sphereRadius * context.sphereRadius;
    FilterList(list,
               [&](int32_t index)
               {
                   return IsShadowCasterEligible(context, nodes[index], bounds[index]) &&
                          SqrDistanceToAABB(context.sphereCenter, bounds[index]) < radiusSquared;
               });
}

void CullShadowCastersByFrustum(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                const SpotShadowCasterContext& context)
{
    // Two groups hold the six planes padded to eight.
    PackedPlaneGroup groups[2];
    const int padded = PackPlanesForSIMD(context.planes, 6, groups);
    FilterList(list,
               [&](int32_t index)
               {
                   const SceneNode& node = nodes[index];
                   if (!IsShadowCasterEligible(context, node, bounds[index]))
                       return false;
                   if (!AABBIntersectsPackedPlanes(bounds[index], groups, padded))
                       return false;
                   // The second plane test uses the local box under its world matrix. A rotated
                   // object fills only part of its axis-aligned bounds, so this can reject casters
                   // that the packed test let through. It runs last because it needs the
                   // renderer's matrix and goes plane by plane.
                   return TransformedBoxIntersectsPlanes(node.renderer->GetLocalBoundsUnchecked(),
                                                         node.renderer->GetWorldMatrix(), context.planes, 6);
               });
}

bool IsInShadowCullRange(const ShadowCullData& cullData, const AABB& box)
{
    // Without a sphere the far plane alone sets the range.
    if (cullData.sphereUsed == 0)
        return !IsBoxBehindPlane(box, cullData.GetFarPlane().m_Normal, cullData.GetFarPlane().m_Distance);
    // A centre inside the sphere settles it early. Otherwise the box may still reach in: with
    // radius 10, a centre 12 away along one axis and an extent of 3 on it, the nearest point is 9
    // away and 81 < 100 keeps the box.
    if (SqrMagnitude(box.m_Center - cullData.sphereCenter) < cullData.sphereRadiusSquared)
        return true;
    return SqrDistanceToAABB(cullData.sphereCenter, box) < cullData.sphereRadius * cullData.sphereRadius;
}
