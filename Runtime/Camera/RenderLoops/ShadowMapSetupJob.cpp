/*
 * Fills a shadow map header with what drawing needs: copied light values, the casters with their
 * bounds, and the view, projection and world-to-shadow matrices for the light's type. The header
 * is the only shared state, and each step reads what earlier ones wrote, so the order in
 * ShadowMapSetupJob matters. Caster bounds come first because cascades are fitted around them.
 * Default matrices come before the per-type set-up, which overwrites only the entries it can
 * compute. For directional lights the cascades are fitted first, casters are then assigned to
 * them, and the tiles are placed in the atlas last.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapSetupJob.h"

#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Culling/ShadowCasterCulling.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/Geometry/BoundingSphere.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Geometry/FrustumBoxSweep.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Lighting/LightmapBindings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/CubemapFaceAxes.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Distance from the centre of a box back to the light's origin, in half sizes of that box. Being
// above 1, it keeps the whole box in front of the origin.
constexpr float kLightBackOff = 1.2f;
constexpr float kCascadeBorderTexels = 10.0f;
// Marks a cascade without a bounding sphere, which is the normal case outside the stable fit.
constexpr float kInvalidSphereRadius = -1e9f;
constexpr float kStableFitSphereFade = 0.4f;
constexpr float kMinimumSplitRange = 1e-5f;

// Returns a * b, so b is applied to a point first.
Matrix4x4f MultiplySetupMatrices(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f product = a;
    product *= b;
    return product;
}

bool IsEmptyBox(const MinMaxAABB& box) { return IsEmptyShadowBounds(box); }

// The sub-shader whose shadow-caster pass draws a material slot, -1 when none; `shader` becomes
// the replacement shader when the culling pass has one.
int32_t ChooseCasterSubShader(const ShadowCullData& cullData, const SharedMaterialData& material, Shader*& shader)
{
    int32_t subShader = -1;
    if (cullData.replacementShader == nullptr)
        subShader = shader->GetActiveSubShaderIndex();
    else
    {
        const Qarn::RuntimeShader* objectRuntime = shader->GetRuntimeShader();
        // The replacement sub-shader is matched against the object's own shader, so an object
        // whose shader has no runtime data is not drawn.
        if (objectRuntime == nullptr)
            return -1;
        subShader = FindReplacementSubShader(*objectRuntime, cullData.replacementShader->GetRuntimeShader(),
                                             cullData.replacementTag, material.tagMap);
        // Swapped before the pass lookup below, so that the pass is searched in the shader that
        // will really draw and the caller stores that one.
        shader = cullData.replacementShader;
    }
    if (subShader < 0)
        return -1;
    // Only the existence of a pass counts here; the index is dropped.
    int32_t passIndex = 0;
    return shader->GetShadowCasterPassToUse(subShader, passIndex) != nullptr ? subShader : -1;
}

// Area lights keep their range in a field of their own. The direction is the light's local z axis.
void CopyLight(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    header.lightType = light.m_Type;
    header.range = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
    header.shadowType = light.m_Shadows.m_Type;
    header.shadowBias = light.m_Shadows.m_Bias;
    header.shadowNormalBias = light.m_Shadows.m_NormalBias;
    header.shadowNearPlane = light.m_Shadows.m_NearPlane;
    header.lightPosition = light.m_LocalToWorld.GetPosition();
    header.lightDirection = light.m_LocalToWorld.GetAxisZ();
}

// Makes one group per node, covering the contiguous range from first up to but not including end
// in the caster list. A node with no drawable slot gets no group and does not widen the bounds.
void CollectCasters(ShadowMapJobHeader& header)
{
    const bool directional = header.lightType == kLightDirectional;
    MinMaxAABB outOfView;
    const uint32_t nodeCount = header.nodes.GetNodeCount();
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = header.nodes.GetNode(n);
        // Stays false for lights that are not directional, so their casters go to outOfView and
        // reach casterBounds through the fallback below.
        const bool inView =
            directional && AABBIntersectsFrustum(node.worldBounds, header.cullData.camera.frustumPlanes);
        const int64_t first = int64_t(header.casters.size());
        for (uint32_t i = 0; i < node.materialCount; ++i)
        {
            SharedMaterialData* material = node.materials[i].sharedMaterialData;
            if (material == nullptr || material->shader == nullptr)
                continue;
            Shader* shader = material->shader;
            const int32_t subShader = ChooseCasterSubShader(header.cullData, *material, shader);
            if (subShader < 0)
                continue;
            header.casters.push_back(ShadowCasterEntry{int32_t(SubMeshOfSlot(node, i)), subShader, shader, material});
        }
        const int64_t end = int64_t(header.casters.size());
        if (end == first)
            continue;
        // The group keeps a pointer into the node's bounds, so the header's nodes must stay in
        // place for as long as the groups are used.
        header.casterGroups.push_back(ShadowCasterGroup{&node.worldBounds, int32_t(n), 1, first, end});
        (inView ? header.casterBounds : outOfView).Encapsulate(node.worldBounds);
    }
    // Used when no caster was in view, and thus for local lights as well: the bounds then cover
    // the casters outside. Otherwise out-of-view casters do not stretch the box from which the
    // light is placed.
    if (IsEmptyBox(header.casterBounds))
    {
        if (!IsEmptyBox(outOfView))
        {
            header.casterBounds.Encapsulate(outOfView.m_Min);
            header.casterBounds.Encapsulate(outOfView.m_Max);
        }
    }
}

// Makes each matrix send any position to one constant point: (0, 0, 0), or (0, 0, 1) with reversed
// depth, which is the near end in both cases. Invalid cascades, point lights and lights without
// casters keep these values.
void SetDefaultMatrices(ShadowMapJobHeader& header)
{
    for (Matrix4x4f& matrix : header.worldToShadow)
    {
        matrix.SetZero();
        matrix[15] = 1.0f;
        if (header.reversedZ)
            matrix[14] = 1.0f;
    }
}

// Maps clip coordinates from -1..1 to texture coordinates 0..1: -1 becomes 0 and 1 becomes 1.
Matrix4x4f TextureBiasMatrix()
{
    Matrix4x4f bias;
    bias.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    bias.SetPosition(Vector3f(0.5f, 0.5f, 0.5f));
    return bias;
}

// Leaves well-formed stand-by matrices in the split, but readers have to test valid before using
// it.
void MakeInvalid(ShadowSplitData& split)
{
    split.valid = false;
    split.lightToWorld.SetIdentity();
    split.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
}

// The stable fit's coverage factor of the shadow distance from the camera's far corner.
float StableFitCoverage(const ShadowMapJobHeader& header, const Matrix4x4f& inverseProjection)
{
    const CameraCullingSnapshot& camera = header.cullData.camera;
    // The far corner (1, 1, 1, 1) of clip space.
    Vector4f p;
    // Multiplying by (1, 1, 1, 1) is the same as summing the four columns.
    p.x = inverseProjection[0] + inverseProjection[4] + inverseProjection[8] + inverseProjection[12];
    p.y = inverseProjection[1] + inverseProjection[5] + inverseProjection[9] + inverseProjection[13];
    p.z = inverseProjection[2] + inverseProjection[6] + inverseProjection[10] + inverseProjection[14];
    p.w = inverseProjection[3] + inverseProjection[7] + inverseProjection[11] + inverseProjection[15];
    // The divide below needs a usable w. Coverage 1 leaves the shadow distance unscaled.
    if (std::fabs(p.w) <= 1e-7f)
        return 1.0f;
    const Vector3f point(p.x / p.w, p.y / p.w, p.z / p.w);
    const float k = Magnitude(point) / camera.projectionFar;
    const float s = camera.orthographic
                        ? kStableFitSphereFade
                        : std::clamp(1.0f - camera.fieldOfView / 180.0f, 0.0f, 1.0f) * kStableFitSphereFade;
    // In units of the shadow distance, this finds the depth c at which the slice's corner touches
    // a sphere centred s ahead of the camera with radius 1 - s, the positive root of k2*c*c -
    // 2*s*c + s*s = (1-s)*(1-s). A square 90 degree view has s = 0.2 and k2 = 3, which gives c of
    // about 0.52, so the slices end at roughly half the shadow distance.
    const float k2 = k * k;
    return (s + std::sqrt(s * s + (1.0f - s) * (1.0f - s) * k2 - s * s * k2)) / k2;
}

// An origin and the light's three axes. Dot products with the axes give light-space coordinates
// without a matrix inverse, which relies on the axes being orthogonal and of unit length.
struct LightBasis
{
    Vector3f position;
    Vector3f axes[3];
};

void LightSpaceBoxOfPoints(const LightBasis& basis, const Vector3f* points, size_t count, Vector3f& outMin,
                           Vector3f& outMax)
{
    // Starting from inverted infinities lets the first point set both ends. With no points the box
    // stays inverted, so the caller has to rule that out.
    outMin = Vector3f::infinityVec;
    outMax = -Vector3f::infinityVec;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f d = points[i] - basis.position;
        const Vector3f l(Dot(d, basis.axes[0]), Dot(d, basis.axes[1]), Dot(d, basis.axes[2]));
        outMin = Min(outMin, l);
        outMax = Max(outMax, l);
    }
}

// Steps 3 to 9 of one cascade; false leaves the split invalid.
bool FitSplit(ShadowMapJobHeader& header, int32_t s, ShadowSplitData& split)
{
    const CameraCullingSnapshot& camera = header.cullData.camera;
    if (IsEmptyBox(header.casterBounds))
    {
        MakeInvalid(split);
        return false;
    }
    const bool stable = header.projection == kShadowProjectionStableFit;
    const float nearDistance = camera.projectionNear;
    const float farDistance = camera.projectionFar;
    const float shadowDistance = header.cullData.shadowDistance;
    Matrix4x4f inverseProjection;
    float coverage = 1.0f;
    if (stable)
    {
        InvertMatrix4x4General(header.cameraProjection, inverseProjection);
        coverage = StableFitCoverage(header, inverseProjection);
    }
    // The share of the camera's depth range that shadows cover. Near 1, far 101, shadow distance
    // 51 and coverage 1 give t = 0.5; a cascade with fractions 0 to 0.25 then runs from 1 to 13.5.
    const float t = (shadowDistance * coverage - nearDistance) / (farDistance - nearDistance);
    // Written as a negated comparison so that a NaN is rejected too.
    if (!(t > kMinimumSplitRange))
        return false;

    Vector3f corners[8];
    // The stable fit takes its corners in camera space, so the sphere around a slice does not
    // change as the camera moves or turns. The other fit works on world-space corners directly.
    GetFrustumCornersFromClipMatrix(stable ? inverseProjection : camera.clipToWorld, corners);
    split.splitNear = nearDistance + (farDistance - nearDistance) * t * header.splitFractions[s];
    split.splitFar = nearDistance + (farDistance - nearDistance) * t * header.splitFractions[s + 1];
    Vector3f slice[8];
    SliceFrustumCorners(corners, t * header.splitFractions[s], t * header.splitFractions[s + 1], slice);

    const SharedLightData& light = *header.light;
    LightBasis basis;
    const float halfDiagonal = Magnitude(header.casterBounds.GetExtent());
    // A provisional origin behind the casters, used only to measure the box. The final position is
    // set once the box is known.
    basis.position = header.casterBounds.GetCenter() - header.lightDirection * (kLightBackOff * halfDiagonal);
    basis.axes[0] = light.m_LocalToWorld.GetAxisX();
    basis.axes[1] = light.m_LocalToWorld.GetAxisY();
    basis.axes[2] = light.m_LocalToWorld.GetAxisZ();
    split.lightToWorld.SetPositionAndBasis(basis.position, basis.axes[0], basis.axes[1], basis.axes[2]);

    Vector3f boxMin;
    Vector3f boxMax;
    if (!stable)
    {
        dynamic_array<Vector3f> points{MemLabelId(kMemTempAlloc)};
        CollectFrustumBoxSweepPoints(slice, header.lightDirection, *header.receiverBounds, points);
        // Without points the light-space box would stay infinite and inverted, and so would the
        // projection built from it.
        if (points.empty())
        {
            MakeInvalid(split);
            return false;
        }
        LightSpaceBoxOfPoints(basis, points.data(), points.size(), boxMin, boxMax);
    }
    else
    {
        Vector3f center;
        float radius = 0.0f;
        BoundingSphereOfFrustumSlice(slice, center, radius);
        // The greatest depth the sphere reaches, capped at the shadow distance: centre depth 20
        // and radius 15 give 35, or 30 when shadows end at 30.
        split.splitFar = std::min(shadowDistance, radius + std::fabs(center.z));
        split.sphereCenter = header.cameraToWorld.MultiplyPoint3(center);
        split.sphereRadius = radius;
        const Vector3f d = split.sphereCenter - basis.position;
        const Vector3f l(Dot(d, basis.axes[0]), Dot(d, basis.axes[1]), Dot(d, basis.axes[2]));
        // A cube around the sphere has the same size for any light or camera direction, which
        // keeps the texel size constant.
        boxMin = l - Vector3f(radius, radius, radius);
        boxMax = l + Vector3f(radius, radius, radius);
    }

    float width = boxMax.x - boxMin.x;
    float height = boxMax.y - boxMin.y;
    const float depth = boxMax.z - boxMin.z;
    // Leaves a margin of about five texels on each side, so that filtering near a tile's edge does
    // not read the neighbouring cascade. A width of 51.2 on a 512 tile has texels of 0.1 and grows
    // by 1 to 52.2.
    if (header.cascadeCount > 1)
    {
        width += width / float(header.tileWidth) * kCascadeBorderTexels;
        height += height / float(header.tileHeight) * kCascadeBorderTexels;
    }
    // Taken after the widening, so the snapping below uses the texel size of the final projection.
    split.texelSizeX = width / float(header.tileWidth);
    split.texelSizeY = height / float(header.tileHeight);

    const Vector3f boxCenter = (boxMin + boxMax) * 0.5f;
    const Vector3f worldCenter =
        basis.position + basis.axes[0] * boxCenter.x + basis.axes[1] * boxCenter.y + basis.axes[2] * boxCenter.z;
    const auto dot = [](const Vector3f& a, const Vector3f& b)
    { return double(a.x) * double(b.x) + double(a.y) * double(b.y) + double(a.z) * double(b.z); };
    // The remainders are subtracted from the centre so that it sits on whole texels and shadow
    // edges do not crawl while the size stays the same. A coordinate of 10.25 with texels of 0.5
    // leaves 0.25 and snaps to 10. The sums are done in double because far from the origin a float
    // would lose that small remainder.
    const float fx = float(std::fmod(dot(worldCenter, basis.axes[0]), double(split.texelSizeX)));
    const float fy = float(std::fmod(dot(worldCenter, basis.axes[1]), double(split.texelSizeY)));
    const float halfDepth = depth * 0.5f;
    // The origin ends up 1.2 half depths behind the centre, so the box lies between 0.2 and 2.2
    // half depths and the planes leave 0.1 spare at each end. A half depth of 10 gives planes at 1
    // and 23. A positive offset pulls the near plane back, even below zero, which an orthographic
    // projection allows; a negative one is ignored.
    split.nearClip = 0.1f * halfDepth - 10.0f * std::max(header.nearPlaneOffset, 0.0f);
    split.farClip = 2.3f * halfDepth;
    split.lightToWorld.SetPosition(worldCenter - basis.axes[0] * fx - basis.axes[1] * fy -
                                   basis.axes[2] * (kLightBackOff * halfDepth));
    split.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, split.nearClip,
                              split.farClip);
    Matrix4x4f worldToLight;
    // Must follow the final SetPosition, or the view would miss the texel snapping.
    InvertMatrix4x4Affine(split.lightToWorld, worldToLight);
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    split.view = MultiplySetupMatrices(flipZ, worldToLight);
    Matrix4x4f deviceProjection;
    // Only the combined matrices get the flipped depth; split.projection stays unflipped for its
    // readers.
    FlipProjectionDepth(header.reversedZ, split.projection, deviceProjection);
    split.viewProjection = MultiplySetupMatrices(deviceProjection, split.view);
    split.textureMatrix = MultiplySetupMatrices(TextureBiasMatrix(), split.viewProjection);
    split.valid = true;
    return true;
}

void SetUpDirectional(ShadowMapJobHeader& header)
{
    // Two cascades lie side by side and four form a 2 by 2 grid; any other count gets a single
    // tile. FitSplit divides by the tile size, so the size has to be set before the loop.
    header.atlasColumns = header.cascadeCount == 4 || header.cascadeCount == 2 ? 2 : 1;
    header.atlasRows = header.cascadeCount == 4 ? 2 : 1;
    header.tileWidth = header.width / header.atlasColumns;
    header.tileHeight = header.height / header.atlasRows;
    header.splitCount = 0;
    for (int32_t i = 0; i < header.atlasRows; ++i)
    {
        for (int32_t j = 0; j < header.atlasColumns; ++j)
        {
            const int32_t s = header.splitCount++;
            ShadowSplitData& split = header.splits[s];
            // Defaults go in first because FitSplit can return early, and outside the stable fit
            // it writes no sphere.
            split.textureMatrix.SetIdentity();
            split.sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
            split.sphereRadius = kInvalidSphereRadius;
            FitSplit(header, s, split);
            // The fourth component is the squared radius. The marker of -1e9 becomes 1e18 here, so
            // its sign is lost and it acts as an enormous sphere.
            header.splitSpheres[s] = Vector4f(split.sphereCenter, split.sphereRadius * split.sphereRadius);
        }
    }

    dynamic_array<AABB> bounds{MemLabelId(kMemTempAlloc)};
    dynamic_array<uint32_t> masks{MemLabelId(kMemTempAlloc)};
    // Left uninitialised because the loop below writes each element.
    bounds.resize_uninitialized(header.casterGroups.size());
    masks.resize_uninitialized(header.casterGroups.size());
    for (size_t g = 0; g < header.casterGroups.size(); ++g)
    {
        bounds[g] = *header.casterGroups[g].bounds;
        masks[g] = uint32_t(header.casterGroups[g].splitMask);
    }
    // Filled only after the loop above has fitted the cascades, since the masks are computed from
    // the whole set at once.
    ShadowCascadeInfo cascades[kMaxShadowSplits];
    for (int32_t s = 0; s < header.splitCount; ++s)
    {
        const ShadowSplitData& split = header.splits[s];
        cascades[s].valid = split.valid ? 1 : 0;
        cascades[s].sphereCenter = split.sphereCenter;
        cascades[s].sphereRadius = split.sphereRadius;
        cascades[s].nearSplit = split.splitNear;
        cascades[s].farSplit = split.splitFar;
    }
    const SharedLightData& light = *header.light;
    const Vector3f rows[3] = {light.m_LocalToWorld.GetAxisX(), light.m_LocalToWorld.GetAxisY(),
                              light.m_LocalToWorld.GetAxisZ()};
    // The masks go in with the groups' current values and come back updated, then are copied to
    // the groups.
    ComputeCasterCascadeMasks(bounds.data(), masks.data(), int32_t(bounds.size()), cascades, header.splitCount, rows,
                              header.lightDirection, header.cullData, header.projection);
    for (size_t g = 0; g < header.casterGroups.size(); ++g)
        header.casterGroups[g].splitMask = int32_t(masks[g]);

    for (int32_t i = 0; i < header.atlasRows; ++i)
    {
        for (int32_t j = 0; j < header.atlasColumns; ++j)
        {
            const int32_t s = i * header.atlasColumns + j;
            // An invalid cascade keeps its default matrix.
            if (!header.splits[s].valid)
                continue;
            Matrix4x4f atlas;
            // Shrinks the cascade's 0..1 range to its tile and moves it into place. In a 2 by 2
            // atlas, cascade 3 has i = 1 and j = 1, so its centre 0.5 lands at 0.5 * 0.5 + 0.5 =
            // 0.75 on both axes.
            atlas.SetScale(Vector3f(1.0f / float(header.atlasColumns), 1.0f / float(header.atlasRows), 1.0f));
            atlas.SetPosition(
                Vector3f(float(j) / float(header.atlasColumns), float(i) / float(header.atlasRows), 0.0f));
            header.worldToShadow[s] = MultiplySetupMatrices(atlas, header.splits[s].textureMatrix);
        }
    }
}

// The light's own near plane wins if it is larger; otherwise it is one percent of the range, at
// most 0.1. Range 5 gives 0.05 and range 50 gives 0.1.
float SetupLocalLightNearPlane(const ShadowMapJobHeader& header)
{
    return std::max(header.shadowNearPlane, std::min(0.01f * header.range, 0.1f));
}

// Builds one view and projection per cube face but no world-to-shadow matrix, so those entries
// keep their defaults.
void SetUpPoint(ShadowMapJobHeader& header)
{
    Matrix4x4f translation;
    translation.SetTranslate(-header.lightPosition);
    const float nearPlane = SetupLocalLightNearPlane(header);
    for (int32_t i = 0; i < kShadowCubeFaceCount; ++i)
    {
        const CubemapFaceAxes& face = kCubemapFaceAxes[i];
        // View space looks along negative z, so the third row is the negated face normal. A point
        // in front of the face then gets a negative view z.
        const Vector3f forward = -face.n;
        Matrix4x4f rotation;
        rotation.SetBasisTransposed(face.u, face.v, forward);
        header.faceView[i] = MultiplySetupMatrices(rotation, translation);
        header.faceDirection[i] = -forward;
        // Six square 90 degree views meet without gaps. The far plane lies one percent past the
        // range, so that geometry right at the range is not clipped.
        header.faceProjection[i].SetPerspective(90.0f, 1.0f, nearPlane, 1.01f * header.range);
    }
}

// Uses one view, so only entry 0 of worldToShadow is written. As with cascades, the stored
// projection stays unflipped and the depth flip goes into the combined matrix alone.
void SetUpSpot(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    header.spotView = MultiplySetupMatrices(flipZ, light.m_WorldToLocal);
    header.spotProjection.SetPerspectiveCotan(light.m_SpotCotangent, SetupLocalLightNearPlane(header), header.range);
    Matrix4x4f deviceProjection;
    FlipProjectionDepth(header.reversedZ, header.spotProjection, deviceProjection);
    header.worldToShadow[0] =
        MultiplySetupMatrices(MultiplySetupMatrices(TextureBiasMatrix(), deviceProjection), header.spotView);
}
} // namespace

void FlipProjectionDepth(bool reversed, const Matrix4x4f& source, Matrix4x4f& destination)
{
    destination = source;
    if (!reversed)
        return;
    // These four indices form the third row of the column-major matrix, so clip z changes sign and
    // near moves from -1 to 1. After the texture bias, near is then 1 and far is 0.
    for (int index : {2, 6, 10, 14})
        destination[index] = -destination[index];
}

// Entry point for the job system, which passes the header as an untyped pointer. The header has to
// stay alive and untouched by others until the job completes.
void ShadowMapSetupJob(void* userData)
{
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(userData);
    CopyLight(header);
    CollectCasters(header);
    SetDefaultMatrices(header);
    // With nothing to draw there is nothing to fit. The light values and default matrices are
    // already in place, so the map can still be cleared and its events run.
    if (header.casterGroups.empty())
        return;
    switch (header.lightType)
    {
    case kLightDirectional: SetUpDirectional(header); break;
    case kLightPoint: SetUpPoint(header); break;
    case kLightSpot: SetUpSpot(header); break;
    // Other types, area lights among them, keep their copied values and caster groups along with
    // the default matrices.
    default: break;
    }
}
