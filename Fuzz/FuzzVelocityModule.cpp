// Feeds arbitrary bytes to the stored form of a particle system's velocity module alone, then runs
// its passes, its bounds and its property writes. Input: a mode byte (bit 0 checked read through
// the module's type tree, bit 1 other byte order, bit 2 world-space values, bit 3 world
// simulation), a little-endian 16-bit length and that many bytes of the module's stored fields (any
// minMaxState, NaN constants), then records of 5 bytes: a property byte (taken modulo the 23
// properties) and a little-endian float written to that property (NaN, infinities and huge values
// included); the same bytes seed 64 particles. Checks: every curve's polynomial flag is its
// rebuild's result after the read and after the writes; the closed-form pass moves no particle
// whose inverse start lifetime is 0 and touches no age; the orbital pass with a step of 0 adds
// nothing beyond what the linear velocity adds; the bounds of finite linear constants over a finite
// lifetime are an ordered box.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/ParticleSystemFuzzFields.h"
#include "Modules/ParticleSystem/Modules/VelocityModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kParticles = 64;
constexpr uint32_t kProperties = 23;
TypeTree* g_Tree = nullptr;

// The module under its own node, as the component stores it.
struct VelocityModuleRoot
{
    VelocityModule& module;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer(VelocityModule::GetTypeString(), module); }
};

void CheckFlags(VelocityModule& m)
{
    for (MinMaxCurve* c : VelocityModuleCurves(m))
    {
        const bool flag = c->IsOptimized();
        FUZZ_CHECK(flag == c->RebuildEvaluationCurves());
    }
}

void ReadModule(VelocityModule& module, const InMemoryTransfer::Bytes& bytes, uint8_t mode)
{
    const uint32_t options = (mode & 2) != 0 ? kTransferOptionSwapEndian : 0u;
    VelocityModuleRoot root{module};
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStream(bytes, root, options);
    else
        InMemoryTransfer::ReadChecked(*g_Tree, bytes, root, options);
}

// 64 particles from the bytes (cycled): finite positions and velocities, ages 0 to 100, every
// seventh inverse start lifetime 0, a speed modifier stream.
void FillParticles(ParticleStore& store, const uint8_t* data, size_t size)
{
    store.Resize(kParticles);
    store.EnableSpeedModifier();
    for (size_t i = 0; i < kParticles; ++i)
    {
        const uint8_t b = size != 0 ? data[i % size] : 0;
        store.randomSeed[i] = static_cast<uint32_t>(b) * 2654435761u + static_cast<uint32_t>(i);
        store.agePercent[i] = static_cast<float>(b % 101);
        store.inverseStartLifetime[i] = b % 7 == 0 ? 0.0f : 1.0f / static_cast<float>(b % 7);
        store.speedModifier[i] = static_cast<float>(b % 3);
        for (int a = 0; a < 3; ++a)
        {
            store.position[a][i] = static_cast<float>(static_cast<int8_t>(b + 17 * a)) * 0.25f;
            store.velocity[a][i] = static_cast<float>(a) - 1.0f;
            store.animatedVelocity[a][i] = 0.5f * static_cast<float>(a);
        }
    }
}

bool SameBits(const float* a, const float* b, size_t n) { return std::memcmp(a, b, n * sizeof(float)) == 0; }

void RunPasses(VelocityModule& module, const VelocityModule& linearOnly, const uint8_t* data, size_t size, uint8_t mode)
{
    ParticleStore store{MemLabelId(kMemParticles)};
    FillParticles(store, data, size);
    Matrix3x3f identity;
    identity.SetIdentity();

    std::vector<float> before[3];
    for (int a = 0; a < 3; ++a)
        before[a].assign(store.position[a].begin(), store.position[a].end());
    const std::vector<float> ages(store.agePercent.begin(), store.agePercent.end());
    module.InitializeNewParticles(identity, store, 0, kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        FUZZ_CHECK(store.agePercent[i] == ages[i]);
        if (store.inverseStartLifetime[i] == 0.0f)
            for (int a = 0; a < 3; ++a)
                FUZZ_CHECK(store.position[a][i] == before[a][i]);
    }

    // A frame turned about the system's own axes, from the mode's bits.
    Matrix4x4f localToWorld;
    localToWorld.SetTRS(Vector3f(1.0f, -2.0f, 3.0f), Quaternionf(0.0f, 0.38268343f, 0.0f, 0.9238795f),
                        Vector3f(1.0f, 2.0f, 0.5f));
    Matrix4x4f worldToLocal;
    InvertMatrix4x4Affine(localToWorld, worldToLocal);
    const bool world = (mode & 8) != 0;
    const OrbitalTransforms orbit = BuildOrbitalTransforms(world, localToWorld, worldToLocal);

    // A step of 0: the orbit adds nothing, so the module leaves what the linear velocity alone leaves.
    ParticleStore alone{MemLabelId(kMemParticles)};
    FillParticles(alone, data, size);
    ParticleStore stepped{MemLabelId(kMemParticles)};
    FillParticles(stepped, data, size);
    const float still[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    linearOnly.Update(identity, orbit, alone, 0, kParticles, still);
    module.Update(identity, orbit, stepped, 0, kParticles, still);
    for (int a = 0; a < 3; ++a)
    {
        FUZZ_CHECK(SameBits(alone.animatedVelocity[a].data(), stepped.animatedVelocity[a].data(), kParticles));
        FUZZ_CHECK(SameBits(alone.position[a].data(), stepped.position[a].data(), kParticles));
    }
    const float steps[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    module.Update(identity, orbit, store, 0, kParticles, steps);
    for (size_t i = 0; i < kParticles; ++i)
        FUZZ_CHECK(store.agePercent[i] == ages[i]);
}

void CheckBounds(const VelocityModule& m, const Matrix4x4f& worldToLocal, float t)
{
    bool finite = std::isfinite(t) && std::fabs(t) < 1e6f;
    for (const MinMaxCurve* c : {&m.x, &m.y, &m.z})
        finite = finite && (c->GetMode() == kMinMaxCurveConstant || c->GetMode() == kMinMaxCurveTwoConstants) &&
                 std::fabs(c->scalar) < 1e6f && std::fabs(c->minScalar) < 1e6f;
    MinMaxAABB box;
    m.CalculateProceduralBounds(box, worldToLocal, t);
    if (finite)
        for (int a = 0; a < 3; ++a)
            FUZZ_CHECK(box.m_Min[a] <= box.m_Max[a]);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartParticleSystemFuzzing();
    VelocityModule module{MemLabelId(kMemParticles)};
    VelocityModuleRoot root{module};
    g_Tree = new TypeTree(InMemoryTransfer::BuildTree(root));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const ParticleFuzzInput input = SplitParticleFuzzInput(data, size);

    // The twin takes the same reads and writes and then loses its orbit: what the linear velocity
    // alone does.
    ParticleSystemObject made;
    ParticleSystemObject twin;
    VelocityModule& module = made.system.GetModules().velocityModule;
    VelocityModule& linearOnly = twin.system.GetModules().velocityModule;
    for (VelocityModule* m : {&module, &linearOnly})
    {
        ReadModule(*m, input.stored, input.mode);
        m->inWorldSpace = (input.mode & 4) != 0;
    }
    CheckFlags(module);
    CheckBounds(module, Matrix4x4f::identity, 2.0f);

    const VelocityModulePropertyBindings table;
    for (size_t at = 0; at + 5 <= input.restSize; at += 5)
    {
        float value;
        std::memcpy(&value, input.rest + at + 1, sizeof(value));
        const int32_t index = static_cast<int32_t>(input.rest[at] % kProperties);
        for (ParticleSystem* system : {&made.system, &twin.system})
        {
            table.SetFloatValue(*system, index, value);
            table.GetFloatValue(*system, index);
        }
    }
    CheckFlags(module);
    CheckBounds(module, made.transform.GetWorldToLocalMatrix(), static_cast<float>(size % 11));

    for (MinMaxCurve* c : {&linearOnly.orbitalX, &linearOnly.orbitalY, &linearOnly.orbitalZ, &linearOnly.radial})
        c->Reset(kMinMaxCurveConstant, 0.0f);
    RunPasses(module, linearOnly, input.rest, input.restSize, input.mode);
    return 0;
}
