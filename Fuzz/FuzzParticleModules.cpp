// Feeds arbitrary bytes to the stored form of a particle system component, then to the property
// tables of its modules, then runs every module kernel over 64 particles. Input: a mode byte
// (bit 0 checked read through the component's type tree, bit 1 other byte order), a little-endian
// 16-bit length and that many bytes of stored fields, then records of 6 bytes: a table byte, a
// property byte and a little-endian float written to that property of one of the modules' own tables (NaN, infinities
// and huge values included). Checks: the limit velocity, inherit velocity, custom data, trail and lights fields are
// within their ranges after the read (the curve range clamps keep NaN); every velocity curve's polynomial flag is its
// rebuild's result after the read and after the writes, and the velocity bounds of finite curves are ordered; after the
// writes every module kernel runs on 64 particles, with all the modules enabled, without fault; current sizes are never
// negative, ages are untouched and trail rings stay consistent. The collision module collides them with a plane at the
// component's own transform (sub-emitters of any type, the system itself among them), and the texture sheet writes a
// frame position for every particle of each group. The trigger module tests the particles against
// volumes named by the component's own transform and by an id of no object; a sub-emitter names
// no object either. Last the texture sheet in sprite mode takes up to six sprite entries from the
// input (nothing, an id of no object, an object that is no sprite, sprites without a texture, with
// a texture id of no object, with a texture of no size, and with a texture and a rectangle of any
// four floats) and builds its frames for a particle renderer. Checks: only sprites with a texture
// and a non-empty rectangle give frames, in their order, and bind a texture; without one there is
// one frame and no bound texture; the frame positions are then written for every particle.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/ParticleRendererFuzzClasses.h"
#include "Fuzz/ParticleSystemFuzzFields.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTableList.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
TypeTree* g_Tree = nullptr;
constexpr size_t kParticles = 64;
// An id no object has.
const InstanceID kMissingObject = InstanceID(0x7FFFFFF0);

template <typename T> T& Produce()
{
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Within [lo, hi] or NaN.
bool InRangeOrNaN(float value, float lo, float hi) { return !(value < lo) && !(value > hi); }

// The velocity module's curves keep their flag equal to a rebuild; its bounds of finite curves
// are an ordered box.
void CheckVelocity(VelocityModule& velocity, const Matrix4x4f& worldToLocal, float t)
{
    bool finite = std::isfinite(t) && std::fabs(t) < 1e6f;
    for (MinMaxCurve* c : {&velocity.x, &velocity.y, &velocity.z, &velocity.orbitalX, &velocity.orbitalY,
                           &velocity.orbitalZ, &velocity.orbitalOffsetX, &velocity.orbitalOffsetY,
                           &velocity.orbitalOffsetZ, &velocity.radial, &velocity.speedModifier})
    {
        const bool flag = c->IsOptimized();
        FUZZ_CHECK(flag == c->RebuildEvaluationCurves());
    }
    for (const MinMaxCurve* c : {&velocity.x, &velocity.y, &velocity.z})
        finite = finite && c->GetMode() != kMinMaxCurveCurve && c->GetMode() != kMinMaxCurveTwoCurves &&
                 std::fabs(c->scalar) < 1e6f && std::fabs(c->minScalar) < 1e6f;
    MinMaxAABB box;
    velocity.CalculateProceduralBounds(box, worldToLocal, t);
    if (finite)
        for (int a = 0; a < 3; ++a)
            FUZZ_CHECK(box.m_Min[a] <= box.m_Max[a]);
}

void CheckRead(const ParticleSystemModules& m)
{
    const ClampVelocityModule& limit = m.clampVelocityModule;
    for (const MinMaxCurve* c : {&limit.x, &limit.y, &limit.z, &limit.magnitude})
        FUZZ_CHECK(c->scalar >= 0.0f && c->minScalar >= 0.0f);
    FUZZ_CHECK(InRangeOrNaN(limit.drag.scalar, 0.0f, 100000.0f));
    FUZZ_CHECK(limit.dampen >= 0.0f && limit.dampen <= 1.0f);
    const CollisionModule& collision = m.collisionModule;
    FUZZ_CHECK(collision.type >= 0 && collision.type <= 1 && collision.quality >= 0 && collision.quality <= 2);
    FUZZ_CHECK(InRangeOrNaN(collision.m_Bounce.scalar, 0.0f, 2.0f));
    FUZZ_CHECK(InRangeOrNaN(collision.m_Dampen.scalar, 0.0f, 1.0f));
    FUZZ_CHECK(collision.radiusScale >= 0.0001f && collision.voxelSize >= 0.0001f);
    const UVModule& uv = m.uvModule;
    FUZZ_CHECK(uv.tilesX >= 1 && uv.tilesY >= 1 && uv.cycles >= 1.0f);
    FUZZ_CHECK(uv.rowIndex >= 0 && uv.rowIndex < uv.tilesY);
    FUZZ_CHECK(InRangeOrNaN(uv.frameOverTime.scalar, 0.0f, 0.9999f));
    FUZZ_CHECK(m.inheritVelocityModule.m_Mode >= 0 && m.inheritVelocityModule.m_Mode <= 1);
    for (int s = 0; s < CustomDataModule::kStreamCount; ++s)
    {
        FUZZ_CHECK(m.customDataModule.mode[s] >= 0 && m.customDataModule.mode[s] <= 2);
        FUZZ_CHECK(m.customDataModule.vectorComponentCount[s] >= 1 && m.customDataModule.vectorComponentCount[s] <= 4);
    }
    const TrailModule& trail = m.trailModule;
    FUZZ_CHECK(trail.mode >= 0 && trail.mode <= 1 && trail.ribbonCount >= 1);
    FUZZ_CHECK(trail.ratio >= 0.0f && trail.ratio <= 1.0f && trail.minVertexDistance >= 0.0f);
    FUZZ_CHECK(m.lightsModule.ratio >= 0.0f && m.lightsModule.ratio <= 1.0f && m.lightsModule.maxLights >= 0);
}

void WriteProperties(ParticleSystem& system, const uint8_t* data, size_t size)
{
    const std::vector<const IParticleSystemModulePropertyBindings*>& tables = GetOwnParticleModuleTables();
    for (size_t offset = 0; offset + 6 <= size; offset += 6)
    {
        float value;
        std::memcpy(&value, data + offset + 2, sizeof(value));
        const IParticleSystemModulePropertyBindings& table = *tables[data[offset] % tables.size()];
        table.SetFloatValue(system, data[offset + 1] % 48, value);
        table.GetFloatValue(system, data[offset + 1] % 48);
    }
}

// 64 particles from the fuzzed bytes (cycled), every module on, every kernel once.
void RunKernels(ParticleSystem& system, const uint8_t* data, size_t size)
{
    ParticleSystemModules& m = system.GetModules();
    ParticleStore store{MemLabelId(kMemParticles)};
    store.Resize(kParticles);
    store.EnableAngularVelocity();
    store.Enable3DRotation();
    store.Enable3DSize();
    store.EnableCurrentSize();
    store.EnableSpeedModifier();
    store.EnableNoiseSum();
    store.EnableNoiseStep();
    store.EnableInitialVelocity();
    store.EnableCustomData(0);
    store.EnableCustomData(1);
    store.EnableTrails();
    store.EnableLightBits();
    std::vector<float> ages(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        const uint8_t b = size != 0 ? data[i % size] : 0;
        store.randomSeed[i] = static_cast<uint32_t>(b) * 2654435761u + static_cast<uint32_t>(i);
        ages[i] = store.agePercent[i] = static_cast<float>(b % 101);
        store.inverseStartLifetime[i] = b % 7 == 0 ? 0.0f : 1.0f / static_cast<float>(b % 7);
        for (int a = 0; a < 3; ++a)
        {
            store.velocity[a][i] = static_cast<float>(static_cast<int8_t>(b + a)) * 0.5f;
            store.animatedVelocity[a][i] = static_cast<float>(a) - 1.0f;
            store.position[a][i] = 0.0f;
            store.rotation[a][i] = 0.0f;
            store.angularVelocity[a][i] = 0.0f;
            store.size[a][i] = static_cast<float>(b % 5);
            store.noiseSum[a][i] = 0.0f;
            store.initialVelocity[a][i] = static_cast<float>(b) - 128.0f;
        }
    }
    Matrix3x3f identity;
    identity.SetIdentity();
    const float chance = m.initialModule.randomizeRotationDirection;
    m.forceModule.InitializeNewParticles(identity, store, 0, kParticles);
    m.rotationModule.InitializeNewParticles(store, 0, kParticles, chance);
    m.rotationModule.Update(store, 0, kParticles, chance);
    m.velocityModule.InitializeNewParticles(identity, store, 0, kParticles);
    // The orbital pass in local simulation; a zero step is included.
    const float steps[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    const float still[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    m.velocityModule.Update(identity, BuildOrbitalTransforms(false, Matrix4x4f::identity, Matrix4x4f::identity), store,
                            0, kParticles, size != 0 && data[0] % 4 == 0 ? still : steps);
    m.noiseModule.Update(system.GetMainSettings(), store, 0, kParticles, steps, true, 0.5f);
    m.forceModule.Update(identity, store, 0, kParticles, steps);
    const ParticleSystemMainSettings& settings = system.GetMainSettings();
    m.inheritVelocityModule.InitializeNewParticles(settings, store, 0, kParticles, Vector3f(1.0f, -2.0f, 3.0f));
    m.inheritVelocityModule.Update(settings, system.GetState(), store, 0, kParticles);
    // The wind kernels with strengths, radii and centres from the particles' own values.
    const float k[4] = {store.velocity[0][0], store.velocity[0][1], store.velocity[0][2], store.velocity[0][3]};
    const Vector3f centre(store.velocity[1][1], store.velocity[2][2], k[0]);
    ExternalForcesModule::ApplyDirectional(store, 0, kParticles, centre, k);
    ExternalForcesModule::ApplySpherical(store, 0, kParticles, centre, k, store.size[0][3]);
    m.customDataModule.Update(store, 0, kParticles);
    m.lightsModule.AssignLights(store, 0, kParticles, kParticles / 2);
    m.clampVelocityModule.Update(system.GetMainSettings(), system.GetState(), store, 0, kParticles, steps);
    m.rotationBySpeedModule.Update(store, 0, kParticles, chance);
    m.sizeModule.Update(store, 0, kParticles);
    m.sizeBySpeedModule.Update(store, 0, kParticles, true);
    m.noiseModule.UpdateSize(store, true, 0, kParticles);
    std::vector<ColorRGBA32> colors(kParticles, ColorRGBA32(200, 100, 50, 255));
    m.colorModule.Update(store, colors.data(), 0, kParticles);
    m.colorBySpeedModule.Update(store, colors.data(), 0, kParticles);
    for (int pass = 0; pass < 3; ++pass)
    {
        m.trailModule.Update(settings, system.GetState(), store, 0, 0.02f);
        for (size_t i = 0; i < kParticles; ++i)
            store.position[pass % 3][i] += 1.0f;
    }
    const ParticleTrailRings& rings = store.trailRings;
    for (size_t i = 0; i < kParticles; ++i)
        FUZZ_CHECK(rings.count[i] <= rings.GetRingSize() && rings.start[i] < rings.GetRingSize() &&
                   rings.head[i] < rings.GetRingSize());
    for (size_t i = 0; i < kParticles; ++i)
    {
        FUZZ_CHECK(store.agePercent[i] == ages[i]);
        for (int a = 0; a < 3; ++a)
            FUZZ_CHECK(!(store.currentSize[a][i] < 0.0f));
    }
    m.forceModule.GetDisplacementBounds(system.GetState().simulationToWorld, 2.0f);

    std::vector<float> frames((kParticles + 3) / 4 * 4);
    m.uvModule.Update(store, frames.data());
    ParticleUpdateContext* context = CreateParticleUpdateContext(system, 0.02f);
    m.collisionModule.Update(*context, store, 0, 0.02f);
    m.triggerModule.Update(*context, store, 0, 0.02f);
    DestroyParticleUpdateContext(context);
}

// The sheet's sprite entries from the input (a kind byte each, a valid sprite's texture size byte
// and rectangle after it), their frames for a renderer and the frame positions of 64 particles.
void RunSpriteFrames(ParticleSystem& system, const uint8_t* data, size_t size)
{
    enum Kind
    {
        kNothing,
        kNoObject,
        kNotASprite,
        kNoTexture,
        kTextureOfNoObject,
        kEmptyTexture,
        kTextured,
        kKinds
    };
    UVModule& uv = system.GetModules().uvModule;
    uv.enabled = true;
    uv.mode = UVModule::kModeSprites;
    uv.sprites.resize_uninitialized(0);
    std::vector<Object*> made;
    Texture2D& empty = Produce<Texture2D>();
    made.push_back(&empty);
    size_t offset = 0;
    size_t usable = 0;
    const size_t entries = size != 0 ? data[offset++] % 7 : 0;
    for (size_t e = 0; e < entries && offset < size; ++e)
    {
        const int kind = data[offset++] % kKinds;
        InstanceID id = kInstanceIDNone;
        if (kind == kNoObject)
            id = kMissingObject;
        else if (kind == kNotASprite)
            id = empty.GetInstanceID();
        else if (kind >= kNoTexture)
        {
            Sprite& sprite = Produce<Sprite>();
            made.push_back(&sprite);
            id = sprite.GetInstanceID();
            SpriteRenderData& rd = sprite.GetWritableRenderData();
            rd.texture = kind == kNoTexture           ? kInstanceIDNone
                         : kind == kTextureOfNoObject ? kMissingObject
                                                      : empty.GetInstanceID();
            if (kind == kTextured)
            {
                const uint8_t dims = offset < size ? data[offset++] : 0;
                Texture2D& texture = Produce<Texture2D>();
                made.push_back(&texture);
                FUZZ_CHECK(texture.InitTexture(1 + dims % 8, 1 + dims / 8 % 8, kTexFormatRGBA32, 0, 1, -1, 0));
                rd.texture = texture.GetInstanceID();
                float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
                if (offset + sizeof(rect) <= size)
                {
                    std::memcpy(rect, data + offset, sizeof(rect));
                    offset += sizeof(rect);
                }
                rd.textureRect = Rectf(rect[0], rect[1], rect[2], rect[3]);
                usable += rect[2] > 0.0f && rect[3] > 0.0f ? 1 : 0;
            }
        }
        uv.sprites.push_back(SpriteData{id});
    }
    ParticleSystemRenderer& renderer = Produce<ParticleSystemRenderer>();
    renderer.Reset();
    uv.UpdateSpriteFrames(renderer);
    FUZZ_CHECK(uv.spriteFrames.size() == std::max<size_t>(usable, 1));
    FUZZ_CHECK(uv.textureBound == (usable != 0));

    ParticleStore store{MemLabelId(kMemParticles)};
    store.Resize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        store.randomSeed[i] = static_cast<uint32_t>(i) * 2654435761u;
        store.agePercent[i] = static_cast<float>(i % 101);
        store.inverseStartLifetime[i] = 0.5f;
    }
    std::vector<float> frames((kParticles + 3) / 4 * 4, -1.0f);
    uv.Update(store, frames.data());
    for (size_t i = 0; i < kParticles; ++i)
        FUZZ_CHECK(frames[i] != -1.0f);
    // A second preparation without usable sprites takes the texture off the renderer.
    uv.sprites.resize_uninitialized(0);
    uv.UpdateSpriteFrames(renderer);
    FUZZ_CHECK(!uv.textureBound && uv.spriteFrames.size() == 1);
    DestroySingleObject(&renderer);
    for (Object* object : made)
        DestroySingleObject(object);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Tree = StartParticleSystemFuzzing(&RegisterParticleRendererFuzzClasses);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const ParticleFuzzInput input = SplitParticleFuzzInput(data, size);
    const uint8_t mode = input.mode;
    const InMemoryTransfer::Bytes& bytes = input.stored;

    ParticleSystemObject made;
    ParticleSystem& system = made.system;
    ReadParticleSystemFields(system, bytes, mode, *g_Tree);
    system.CheckConsistency();
    CheckRead(system.GetModules());
    const float lifetime = GetMinMax(system.GetModules().initialModule.startLifetime).maximum;
    CheckVelocity(system.GetModules().velocityModule, system.GetState().worldToSimulation, lifetime);

    ParticleSystemModules& m = system.GetModules();
    for (ParticleSystemModule* module :
         {static_cast<ParticleSystemModule*>(&m.forceModule), static_cast<ParticleSystemModule*>(&m.rotationModule),
          static_cast<ParticleSystemModule*>(&m.sizeModule), static_cast<ParticleSystemModule*>(&m.clampVelocityModule),
          static_cast<ParticleSystemModule*>(&m.colorModule), static_cast<ParticleSystemModule*>(&m.noiseModule),
          static_cast<ParticleSystemModule*>(&m.collisionModule), static_cast<ParticleSystemModule*>(&m.uvModule),
          static_cast<ParticleSystemModule*>(&m.subModule),
          static_cast<ParticleSystemModule*>(&m.inheritVelocityModule),
          static_cast<ParticleSystemModule*>(&m.customDataModule), static_cast<ParticleSystemModule*>(&m.trailModule),
          static_cast<ParticleSystemModule*>(&m.lightsModule), static_cast<ParticleSystemModule*>(&m.triggerModule)})
        module->enabled = true;
    // A plane the collision can reach, the system among its own sub-emitters and a sub-emitter
    // and trigger volumes that name nothing or no collider.
    m.collisionModule.planes[mode % CollisionModule::kPlaneCount] = made.transform.GetInstanceID();
    m.subModule.subEmitters.push_back({system.GetInstanceID(), static_cast<int32_t>(mode >> 2) - 8, 0});
    m.subModule.subEmitters.push_back({kMissingObject, static_cast<int32_t>(mode >> 4), 0});
    m.triggerModule.collisionShapes[mode % TriggerModule::kShapeCount] = made.transform.GetInstanceID();
    m.triggerModule.collisionShapes[(mode + 1) % TriggerModule::kShapeCount] = kMissingObject;
    WriteProperties(system, input.rest, input.restSize);
    m.velocityModule.inWorldSpace = (mode & 4) != 0;
    CheckVelocity(m.velocityModule, made.transform.GetWorldToLocalMatrix(), lifetime);
    RunKernels(system, input.rest, input.restSize);
    RunSpriteFrames(system, input.stored.data(), input.stored.size());
    return 0;
}
