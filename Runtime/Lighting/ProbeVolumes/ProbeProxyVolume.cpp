/*
 * Keeps a grid of light-probe samples for one game object in 3D textures that shaders read.
 * UpdateVolume fits the box, derives the grid resolution from it and, when something requires it,
 * samples the probes in parallel jobs and applies the textures. Slots 0 and 1 are the two buffers
 * of the combined coefficients, 2 and 3 those of the realtime ones; m_CurrentBuffer picks one of
 * each pair. ComputeProbes writes to the other buffer and switches to it, and FillShaderData
 * describes the current one.
 */
#include "Runtime/Lighting/ProbeVolumes/ProbeProxyVolume.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/LightProbeSampling.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeSupport.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/DefaultTextures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kMinimumDensity = 0.00999999978f;
constexpr float kMinimumSquaredExtent = 1.1920929e-07f;
constexpr int32_t kHideFlagsProbeVolumeTexture = 61;
constexpr int32_t kProxyTextureDimension3D = 3;
constexpr const char* kCombinedName = "LPPV_CombinedSHCoefficients";
constexpr const char* kRealtimeName = "LPPV_RealtimeSHCoefficients";

// Starts inverted, with min at plus and max at minus infinity, so the first point added sets both.
// Adding a finite point makes min.x finite, which is why IsEmpty needs to test just that one
// value.
struct MinMax
{
    Vector3f min{kInfinity, kInfinity, kInfinity};
    Vector3f max{-kInfinity, -kInfinity, -kInfinity};

    bool IsEmpty() const { return min.x == kInfinity; }
    void Add(const Vector3f& p)
    {
        min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
};

// A renderer of light-probe usage 2 on an active game object whose world bounds are not empty.
Renderer* QualifyingRenderer(Vorun::Component& component)
{
    // The type test must precede the cast, as the component may be of any class.
    if (!component.Is(Renderer::GetClassType()))
        return nullptr;
    Renderer& renderer = static_cast<Renderer&>(component);
    if (renderer.GetGameObjectPtr() == nullptr || !renderer.GetGameObjectPtr()->IsActive() ||
        renderer.GetLightProbeUsage() != kLightProbeUsageProxyVolume)
        return nullptr;
    return SqrMagnitude(renderer.GetWorldAABB().GetExtent()) > kMinimumSquaredExtent ? &renderer : nullptr;
}

// Walks depth first and grows one shared box. An inactive game object ends the walk for its whole
// subtree, not just for its own renderers.
void AccumulateWorldBounds(Transform& transform, MinMax& box)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (Renderer* renderer = QualifyingRenderer(gameObject->GetComponentAtIndex(i)))
        {
            const AABB& bounds = renderer->GetWorldAABB();
            box.Add(bounds.GetMin());
            box.Add(bounds.GetMax());
        }
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        AccumulateWorldBounds(transform.GetChild(i), box);
    // Without this unit cube around the position, an active root with no qualifying renderer would
    // hand back the inverted box, and the centre and extents computed from it would be
    // meaningless.
    if (box.IsEmpty())
    {
        const Vector3f position = transform.GetPosition();
        box.Add(position - Vector3f(0.5f, 0.5f, 0.5f));
        box.Add(position + Vector3f(0.5f, 0.5f, 0.5f));
    }
}

// The counterpart of AccumulateWorldBounds in the volume's local space. It transforms the
// renderers' local boxes instead of their world boxes, which gives a tighter fit when the volume
// is rotated.
void AccumulateLocalBounds(const Matrix4x4f& worldToLocal, Transform& transform, MinMax& box)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Renderer* renderer = QualifyingRenderer(gameObject->GetComponentAtIndex(i));
        if (renderer == nullptr)
            continue;
        // Takes points from the renderer's local space to world space and from there to the
        // volume's local space.
        Matrix4x4f toVolume = worldToLocal;
        toVolume *= renderer->GetLocalToWorldMatrix();
        const AABB& local = renderer->GetLocalAABB();
        const Vector3f lo = local.GetMin();
        const Vector3f hi = local.GetMax();
        // Each bit of the corner number chooses low or high on one axis: corner 5 is high x, low
        // y, high z. All eight are needed, since after a rotation any of them may be the
        // outermost.
        for (int32_t corner = 0; corner < 8; ++corner)
            box.Add(toVolume.MultiplyPoint3(
                Vector3f((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z)));
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        AccumulateLocalBounds(worldToLocal, transform.GetChild(i), box);
    if (box.IsEmpty())
    {
        box.Add(Vector3f(-0.5f, -0.5f, -0.5f));
        box.Add(Vector3f(0.5f, 0.5f, 0.5f));
    }
}

// The stored probe cell of the first renderer of usage 2 under the transform, depth first,
// skipping inactive game objects; -1 when there is none.
bool FindStartingCell(Transform& transform, int32_t& cell)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    // The cell is left untouched when nothing is found, so the caller's starting value of -1
    // survives.
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vorun::Component& component = gameObject->GetComponentAtIndex(i);
        if (component.Is(Renderer::GetClassType()) &&
            static_cast<Renderer&>(component).GetLightProbeUsage() == kLightProbeUsageProxyVolume)
        {
            cell = static_cast<Renderer&>(component).GetLightProbeCell();
            return true;
        }
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        if (FindStartingCell(transform.GetChild(i), cell))
            return true;
    }
    return false;
}

// One probe of the grid: where to sample, and the four texels that receive the result. Texels 0 to
// 2 take the coefficients of one colour channel each, texel 3 the occlusion.
struct ProbeRecord
{
    Vector3f position;
    int32_t texels[4];
};

// One job: a copy of the sampling context, the walk's starting cell, the two targets (the
// realtime one may be null) and up to 64 probes.
struct ProbeBatch
{
    ObjectLightingContext context;
    int32_t hint;
    float* combined;
    float* realtime;
    bool format87;
    uint32_t count;
    ProbeRecord probes[ProbeProxyVolume::kProbesPerBatch];
};

// The target holds four floats per texel, so texel 5 begins at float 20.
void StoreTexel(float* target, int32_t texel, const Vector4f& value)
{
    float* out = target + size_t(texel) * 4;
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
    out[3] = value.w;
}

void StoreProbe(float* target, const ProbeRecord& probe, const SphericalHarmonicsL2& sh, const Vector4f& occlusion,
                bool format87)
{
    for (int32_t n = 0; n < 3; ++n)
    {
        // Nine coefficients per channel lie back to back. Four values fit into a texel: the three
        // linear ones and a constant from which s[6] is subtracted; s[4], s[5], s[7] and s[8] are
        // not stored.
        const float* s = sh.sh + 9 * n;
        const float constant = s[0] - s[6];
        StoreTexel(target, probe.texels[n],
                   format87 ? Vector4f(s[3], s[1], s[2], constant) : Vector4f(constant, s[3], s[1], s[2]));
    }
    StoreTexel(target, probe.texels[3], occlusion);
}

// Job entry point: userData is the batch array and index picks one batch. Batches share the target
// textures but hold different texel indices, so they can write at the same time without a lock.
void ComputeProbeBatch(void* userData, uint32_t index)
{
    ProbeBatch& batch = static_cast<ProbeBatch*>(userData)[index];
    int32_t hint = batch.hint;
    for (uint32_t i = 0; i < batch.count; ++i)
    {
        const ProbeRecord& probe = batch.probes[i];
        LightProbeSampleResult sample;
        SampleLightProbeWeights(batch.context, probe.position, hint, sample);
        // Neighbouring probes tend to lie in the same or a nearby cell, so the next search starts
        // where this one ended. The chain begins anew in each batch and so does not depend on the
        // order in which jobs run.
        hint = sample.cellIndex;
        const Vector4f o = BlendLightProbeOcclusion(batch.context, sample);
        // Without format 87 the last component moves to the front, the same rotation that
        // StoreProbe applies to the coefficients.
        const Vector4f occlusion = batch.format87 ? o : Vector4f(o.w, o.x, o.y, o.z);
        SphericalHarmonicsL2 sh;
        BlendLightProbeCoefficients(batch.context, sample, kLightProbeBlendBakedAndRealtime, sh);
        StoreProbe(batch.combined, probe, sh, occlusion, batch.format87);
        if (batch.realtime != nullptr)
        {
            // Reuses the weights and the occlusion found above; just the coefficients are blended
            // again, overwriting sh after the combined values were stored.
            BlendLightProbeCoefficients(batch.context, sample, kLightProbeBlendRealtime, sh);
            StoreProbe(batch.realtime, probe, sh, occlusion, batch.format87);
        }
    }
}

float* PixelsOf(Texture3D* texture)
{
    return texture != nullptr && texture->GetData() != nullptr ? reinterpret_cast<float*>(texture->GetData()) : nullptr;
}
} // namespace

// Rounds size times density to a whole number and then to the nearer power of two, ties going up.
// At density 1, size 5 gives v = 5 and p = 8; 5 - 4 = 1 is less than 8 - 5 = 3, so the result is
// 4. Size 6 is equally far from 4 and 8 and gives 8.
uint32_t ComputeAutomaticResolution(float size, float density)
{
    const float d = std::clamp(density, kMinimumDensity, 1.0f);
    const uint32_t v = SaturatingTruncate<uint32_t>(size * d + 0.5f);
    // For v = 0 both distances are zero, p stays 0 and the final maximum makes it 1.
    uint32_t p = v == 0 ? 0 : 1;
    while (p < v)
        p <<= 1;
    const uint32_t nearer = v - p / 2 < p - v ? p / 2 : p;
    return std::max(nearer, 1u);
}

// Rounds up, so a last, partly filled batch is counted: 3 x 5 x 5 = 75 probes need two batches.
uint32_t GetProbeBatchCount(const uint32_t resolution[3])
{
    const uint32_t probes = resolution[0] * resolution[1] * resolution[2];
    return (probes + ProbeProxyVolume::kProbesPerBatch - 1) / ProbeProxyVolume::kProbesPerBatch;
}

// The infinite custom size marks a size that was not set; UpdateBounds replaces it by a fitted one
// when custom bounds are in use.
ProbeProxyVolume::ProbeProxyVolume(GameObject& gameObject)
    : m_GameObject(gameObject), m_CustomSize(kInfinity, kInfinity, kInfinity)
{
}

ProbeProxyVolume::~ProbeProxyVolume()
{
    for (int32_t slot = 0; slot < 4; ++slot)
        DestroyTexture(slot);
}

// Stores the values as given. UpdateResolution brings them into range and uses them when the
// resolution mode is not 0.
void ProbeProxyVolume::SetCustomResolution(uint32_t x, uint32_t y, uint32_t z)
{
    m_CustomResolution[0] = x;
    m_CustomResolution[1] = y;
    m_CustomResolution[2] = z;
}

Transform* ProbeProxyVolume::GetTransform() const { return m_GameObject.QueryTransform(); }

// Textures are held by instance id and looked up on each use, so one that was destroyed elsewhere
// shows up as null instead of a dangling pointer.
Texture3D* ProbeProxyVolume::TextureAt(int32_t slot) const
{
    if (m_Textures[slot] == kInstanceIDNone)
        return nullptr;
    Object* object = LookUpRegistered(m_Textures[slot]);
    return object != nullptr && object->Is(Texture3D::GetClassType()) ? static_cast<Texture3D*>(object) : nullptr;
}

void ProbeProxyVolume::OnLightProbesUpdated()
{
    if (m_RefreshMode == kRefreshAutomatic)
        m_Dirty = true;
}

// Bounds come before resolution, which reads the box extents. Both are updated even in a frame
// where volumes are disabled, so a change made meanwhile sets the dirty flag and is picked up once
// they are enabled again.
void ProbeProxyVolume::UpdateVolume(int16_t index, bool enabledThisFrame)
{
    m_Index = index;
    UpdateBounds();
    UpdateResolution();
    if (!enabledThisFrame)
        return;
    const bool realtime = IsRealtimeProbeVolumeActive();
    const bool realtimeExists = TextureAt(2 + int32_t(m_CurrentBuffer)) != nullptr;
    // Work is skipped when the realtime texture exists exactly if it is wanted, the mode is not
    // every-frame and nothing is dirty. Turning realtime probes on or off therefore causes a
    // recompute by itself.
    if (realtimeExists == realtime && m_RefreshMode != kRefreshEveryFrame && !m_Dirty)
        return;
    EnsureTextures(realtime);
    // On failure the dirty flag is not cleared, so a pending refresh is tried again at the next
    // update.
    if (!ComputeProbes())
        return;
    ApplyTextures();
    m_Dirty = false;
}

void ProbeProxyVolume::UpdateBounds()
{
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    // Fits the custom box once, on first use. The stored size is finite afterwards, so later
    // changes to the renderers do not alter it.
    if (m_BoundsMode == kBoundsCustom && m_CustomSize.x == kInfinity && m_CustomSize.y == kInfinity &&
        m_CustomSize.z == kInfinity)
    {
        MinMax box;
        AccumulateLocalBounds(transform->GetWorldToLocalMatrix(), *transform, box);
        m_CustomSize = box.max - box.min;
        m_CustomOrigin = (box.max + box.min) * 0.5f;
    }
    if (m_BoundsMode == kBoundsCustom)
    {
        // The custom box is centred on zero because its origin is part of the matrices of
        // GetBoxToWorld and GetWorldToBox; adding it here would apply it twice.
        m_BoxCenter = Vector3f(0.0f, 0.0f, 0.0f);
        m_BoxExtents = m_CustomSize * 0.5f;
    }
    else if (m_BoundsMode == kBoundsAutomaticWorld || m_BoundsMode == kBoundsAutomaticLocal)
    {
        MinMax box;
        if (m_BoundsMode == kBoundsAutomaticWorld)
            AccumulateWorldBounds(*transform, box);
        else
            AccumulateLocalBounds(transform->GetWorldToLocalMatrix(), *transform, box);
        m_BoxCenter = (box.min + box.max) * 0.5f;
        m_BoxExtents = (box.max - box.min) * 0.5f;
    }
    // The box is compared in world space, so moving or rotating the transform counts as a change
    // even when a local box stays the same.
    Matrix4x4f boxToWorld;
    GetBoxToWorld(boxToWorld);
    AABB world;
    TransformAABB(AABB(m_BoxCenter, m_BoxExtents), boxToWorld, world);
    const Vector3f min = world.GetMin();
    const Vector3f max = world.GetMax();
    if (m_RefreshMode == kRefreshAutomatic && (!(min == m_LastWorldMin) || !(max == m_LastWorldMax)))
        m_Dirty = true;
    m_LastWorldMin = min;
    m_LastWorldMax = max;
}

void ProbeProxyVolume::UpdateResolution()
{
    Vector3f size = m_BoxExtents * 2.0f;
    Transform* transform = GetTransform();
    // In these modes the extents are in local units and are scaled to choose the resolution. The
    // absolute value handles mirrored axes: size 4 with scale -2 counts as 8.
    if ((m_BoundsMode == kBoundsAutomaticLocal || m_BoundsMode == kBoundsCustom) && transform != nullptr)
        size = Abs(Scale(size, transform->GetLocalScale()));
    bool changed = false;
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const uint32_t wanted = m_ResolutionMode != 0 ? std::max(m_CustomResolution[axis], 1u)
                                                      : ComputeAutomaticResolution(size[axis], m_ProbeDensity);
        // The limit applies to custom and automatic values alike, and the lower bound of 1 in both
        // branches keeps the grid from being empty.
        const uint32_t clamped = std::min(wanted, kMaxResolution);
        changed |= clamped != m_Resolution[axis];
        m_Resolution[axis] = clamped;
    }
    if (changed && m_RefreshMode == kRefreshAutomatic)
        m_Dirty = true;
}

// In position mode 0 the box is widened so that the outermost probes, which sit at cell centres,
// land on the faces of the original box. With 4 probes and extent 3 the extent becomes 4, cells
// are 2 wide and the first centre is at -4 + 1 = -3. An axis with one probe is left alone, as r -
// 1 would be zero.
void ProbeProxyVolume::GetProbeBox(Vector3f& center, Vector3f& extents) const
{
    center = m_BoxCenter;
    extents = m_BoxExtents;
    if (m_PositionMode != 0)
        return;
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const float r = float(m_Resolution[axis]);
        if (m_Resolution[axis] > 1)
            extents[axis] *= r / (r - 1.0f);
    }
}

// Returns false with an identity matrix when there is no transform or the box is already in world
// space, so the caller can skip the multiplication.
bool ProbeProxyVolume::GetBoxToWorld(Matrix4x4f& out) const
{
    Transform* transform = GetTransform();
    if (transform == nullptr || (m_BoundsMode != kBoundsAutomaticLocal && m_BoundsMode != kBoundsCustom))
    {
        out = Matrix4x4f::identity;
        return false;
    }
    out = transform->GetLocalToWorldMatrix();
    // A box point is first moved by the custom origin and then taken from local to world space.
    if (m_BoundsMode == kBoundsCustom)
        out.Translate(m_CustomOrigin);
    return true;
}

Matrix4x4f ProbeProxyVolume::GetWorldToBox() const
{
    Transform* transform = GetTransform();
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    if (m_BoundsMode != kBoundsCustom)
        return worldToLocal;
    // Undoes GetBoxToWorld in reverse order: world to local first, then back by the custom origin.
    Matrix4x4f out;
    out.SetTranslate(-m_CustomOrigin);
    out *= worldToLocal;
    return out;
}

bool ProbeProxyVolume::NeedsNewTextures(int32_t firstSlot) const
{
    for (int32_t slot = firstSlot; slot < firstSlot + 2; ++slot)
    {
        // Four texels per probe lie side by side along x, hence the fourfold width. Both buffers
        // of the pair must match, since updates alternate between them.
        const Texture3D* texture = TextureAt(slot);
        if (texture == nullptr || texture->GetDataWidth() != int32_t(4 * m_Resolution[0]) ||
            texture->GetDataHeight() != int32_t(m_Resolution[1]) || texture->GetDepth() != int32_t(m_Resolution[2]))
            return true;
    }
    return false;
}

void ProbeProxyVolume::DestroyTexture(int32_t slot)
{
    if (Texture3D* texture = TextureAt(slot))
        DestroySingleObject(texture);
    // The id is cleared even when the lookup found no texture, so a stale id does not stay in the
    // slot.
    m_Textures[slot] = kInstanceIDNone;
}

void ProbeProxyVolume::CreateTexture(int32_t slot, const char* name)
{
    Object* object = Object::Produce(nullptr, Texture3D::GetClassType(), kInstanceIDNone, MemLabelId(kMemBaseObject),
                                     kCreateObjectDefault);
    if (object == nullptr)
    {
        m_Textures[slot] = kInstanceIDNone;
        return;
    }
    Texture3D& texture = *static_cast<Texture3D*>(object);
    texture.Reset();
    texture.OnCreatedOrLoaded(kTextureCreatedFromCode);
    texture.SetHideFlags(kHideFlagsProbeVolumeTexture);
    // A failed initialisation leaves the texture without pixel data, so nothing is computed into it.
    texture.InitTexture(int32_t(4 * m_Resolution[0]), int32_t(m_Resolution[1]), int32_t(m_Resolution[2]),
                        kTexFormatARGBFloat, false);
    texture.SetName(name);
    GLTextureSettings& settings = texture.GetSettingsForWrite();
    settings.m_FilterMode = 1;
    settings.m_Aniso = 0;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture.ApplySamplerSettings();
    m_Textures[slot] = texture.GetInstanceID();
}

// A pair is replaced as a whole, which keeps its two buffers the same size. When realtime is off
// its pair is destroyed, so the existence test in UpdateVolume agrees again at the next update.
void ProbeProxyVolume::EnsureTextures(bool realtime)
{
    if (NeedsNewTextures(0))
    {
        DestroyTexture(0);
        DestroyTexture(1);
        CreateTexture(0, kCombinedName);
        CreateTexture(1, kCombinedName);
    }
    if (!realtime)
    {
        DestroyTexture(2);
        DestroyTexture(3);
    }
    else if (NeedsNewTextures(2))
    {
        DestroyTexture(2);
        DestroyTexture(3);
        CreateTexture(2, kRealtimeName);
        CreateTexture(3, kRealtimeName);
    }
}

bool ProbeProxyVolume::ComputeProbes()
{
    const uint32_t next = 1 - m_CurrentBuffer;
    float* combined = PixelsOf(TextureAt(int32_t(next)));
    if (combined == nullptr)
        return false;
    // The switch happens after the pixel check, so a failure leaves the previous buffer current
    // and still usable by FillShaderData.
    m_CurrentBuffer = next;
    float* realtime = PixelsOf(TextureAt(2 + int32_t(next)));

    ObjectLightingContext context;
    FillObjectLightingContext(context, GetLightmapSettings(), GetRenderSettings());
    int32_t hint = -1;
    if (Transform* transform = GetTransform())
        FindStartingCell(*transform, hint);
    const bool format87 = CanSampleProbeVolumeFormat87();

    const uint32_t batchCount = GetProbeBatchCount(m_Resolution);
    dynamic_array<ProbeBatch> batches{MemLabelId(kMemTempJobAlloc)};
    // The elements are uninitialised, so the loop below has to set all the fields that the job
    // reads. The count must start at 0 because it is the write position for the probes.
    batches.resize_uninitialized(batchCount);
    for (ProbeBatch& batch : batches)
    {
        batch.context = context;
        batch.hint = hint;
        batch.combined = combined;
        batch.realtime = realtime;
        batch.format87 = format87;
        batch.count = 0;
    }

    Vector3f center, extents;
    GetProbeBox(center, extents);
    Matrix4x4f boxToWorld;
    const bool toWorld = GetBoxToWorld(boxToWorld);
    const Vector3f min = center - extents;
    const int32_t rx = int32_t(m_Resolution[0]);
    const int32_t ry = int32_t(m_Resolution[1]);
    const int32_t rz = int32_t(m_Resolution[2]);
    uint32_t probeIndex = 0;
    for (int32_t z = 0; z < rz; ++z)
    {
        for (int32_t y = 0; y < ry; ++y)
        {
            for (int32_t x = 0; x < rx; ++x, ++probeIndex)
            {
                // Probes go to batches in x, y, z order, 64 at a time: probe 70 becomes record 6
                // of batch 1.
                ProbeBatch& batch = batches[probeIndex / kProbesPerBatch];
                ProbeRecord& probe = batch.probes[batch.count++];
                // Probes sit at cell centres. With 4 cells and extent 2 around zero the step is 1,
                // giving -1.5, -0.5, 0.5 and 1.5.
                Vector3f position(min.x + (float(x) + 0.5f) * (2.0f * extents.x / float(rx)),
                                  min.y + (float(y) + 0.5f) * (2.0f * extents.y / float(ry)),
                                  min.z + (float(z) + 0.5f) * (2.0f * extents.z / float(rz)));
                probe.position = toWorld ? boxToWorld.MultiplyPoint3(position) : position;
                // A row is 4 * rx texels long, split into four blocks of rx. For rx = 4, ry = 2
                // and x = y = z = 1 the row starts at 16 + 32 = 48, and the probe's texels are 49,
                // 53, 57 and 61.
                const int32_t row = y * (4 * rx) + z * (4 * rx * ry);
                for (int32_t k = 0; k < 4; ++k)
                    probe.texels[k] = x + k * rx + row;
            }
        }
    }
    JobFence fence;
    ScheduleParallelJob(fence, &ComputeProbeBatch, batches.data(), batchCount, nullptr, 0);
    // The jobs read the local batch array and write the texture pixels, so they must finish before
    // this function returns and before ApplyTextures runs.
    CompleteFence(fence);
    return true;
}

// Must run after ComputeProbes, which has made the freshly written buffer the current one.
void ProbeProxyVolume::ApplyTextures()
{
    if (Texture3D* combined = TextureAt(int32_t(m_CurrentBuffer)))
        combined->Apply(false);
    if (Texture3D* realtime = TextureAt(2 + int32_t(m_CurrentBuffer)))
        realtime->Apply(false);
}

LightProbeProxyVolumeSample ProbeProxyVolume::FillShaderData() const
{
    const Texture3D* combined = TextureAt(int32_t(m_CurrentBuffer));
    if (combined == nullptr)
        return LightProbeProxyVolumeSample::Default();
    const Texture3D* realtime = TextureAt(2 + int32_t(m_CurrentBuffer));
    LightProbeProxyVolumeSample sample;
    sample.shTextures[0] = combined->GetTextureID();
    // Shaders get a default 3D texture when there is no realtime one, so the second slot holds a
    // texture id in either case.
    sample.shTextures[1] =
        realtime != nullptr ? realtime->GetTextureID() : GetDefaultTexEnv(kProxyTextureDimension3D, false).textureID;
    // The width of one texel along x, where the four blocks lie: resolution 8 gives 1/32.
    sample.texelSize = 1.0f / (4.0f * float(m_Resolution[0]));
    Vector3f center, extents;
    // This is the same box, widened or not, in which ComputeProbes placed the probes, so a
    // position's place within the bounds corresponds to its place in the grid.
    GetProbeBox(center, extents);
    sample.bounds = AABB(center, extents);
    sample.worldToObject = GetWorldToBox();
    sample.localSpace = m_BoundsMode == kBoundsAutomaticLocal || m_BoundsMode == kBoundsCustom;
    return sample;
}
