#pragma once
// Test-only: particles to run module kernels over, and checks shared by the module tests.
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// n particles at rest (no animated velocity either) and unturned with differing seeds, ages spread over [0, 100)
// percent and a lifetime of 1 s.
inline void FillParticles(ParticleStore& store, size_t n)
{
    store.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        store.randomSeed[i] = static_cast<uint32_t>(i * 104729u + 13u);
        store.agePercent[i] = 100.0f * static_cast<float>(i) / static_cast<float>(n);
        store.inverseStartLifetime[i] = 1.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            store.velocity[axis][i] = 0.0f;
            store.animatedVelocity[axis][i] = 0.0f;
            store.position[axis][i] = 0.0f;
            // Rotation about x and y is kept with 3D rotation only.
            if (axis < 2 && !store.has3DRotation)
                continue;
            store.rotation[axis][i] = 0.0f;
            if (store.hasAngularVelocity)
                store.angularVelocity[axis][i] = 0.0f;
        }
    }
}

// With VORUN_FUZZ_SEED_DIRECTORY set, writes the fuzz input `name` there: the mode byte, the stored
// bytes' little-endian 16-bit length and the bytes, then the records.
inline void WriteFuzzSeed(const char* name, uint8_t mode, const InMemoryTransfer::Bytes& stored,
                          const InMemoryTransfer::Bytes& records)
{
    const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (folder == nullptr)
        return;
    InMemoryTransfer::Bytes input{mode, static_cast<uint8_t>(stored.size() & 0xff),
                                  static_cast<uint8_t>(stored.size() >> 8)};
    input.insert(input.end(), stored.begin(), stored.end());
    input.insert(input.end(), records.begin(), records.end());
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

// A module under its own node, as the component stores it.
template <typename Module> struct ModuleOwner
{
    Module module{MemLabelId(kMemParticles)};
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer(Module::GetTypeString(), module); }
};

// The stored form of source read back by the binary and by the checked reader; check sees each
// read module.
template <typename Module, typename Check> void ExpectReadBackByBothReaders(ModuleOwner<Module>& source, Check check)
{
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(source);
    ModuleOwner<Module> binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    check(binary.module);
    check(checked.module);
}

// A by-speed module's stored range (−3, 4) reads as (0, 4) in both readers.
template <typename Module> void ExpectStoredRangeClamped()
{
    ModuleOwner<Module> source;
    source.module.range = Vector2f(-3.0f, 4.0f);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(source);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    ModuleOwner<Module> binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    EXPECT_EQ(binary.module.range, Vector2f(0.0f, 4.0f));
    EXPECT_EQ(checked.module.range, Vector2f(0.0f, 4.0f));
}

// FillParticles, then every particle at one age and inverse start lifetime, as new particles.
inline void FillNewParticles(ParticleStore& store, size_t n, float agePercent, float inverseLifetime)
{
    FillParticles(store, n);
    for (size_t i = 0; i < n; ++i)
    {
        store.agePercent[i] = agePercent;
        store.inverseStartLifetime[i] = inverseLifetime;
    }
}

// The keys under the module node of a tree of Owner { module }.
inline std::vector<std::string> ModuleFieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().Children().Children(); child; child = child.Next())
        names.push_back(child.GetName());
    return names;
}

// A module's stream begins with the enabled byte and 3 zero bytes and ends with `tail`.
inline void ExpectPayloadEnds(const InMemoryTransfer::Bytes& bytes, bool enabled, const InMemoryTransfer::Bytes& tail)
{
    ASSERT_GE(bytes.size(), 4 + tail.size());
    EXPECT_EQ(bytes.size() % 4, 0u);
    EXPECT_EQ((InMemoryTransfer::Bytes{bytes.begin(), bytes.begin() + 4}),
              (InMemoryTransfer::Bytes{static_cast<uint8_t>(enabled), 0, 0, 0}));
    EXPECT_EQ((InMemoryTransfer::Bytes{bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()}), tail);
}

// The table's entries: one per path in index order, keyed by the path's CRC-32, booleans at the
// indices given.
inline void ExpectTableEntries(const IParticleSystemModulePropertyBindings& table,
                               const std::vector<const char*>& paths, const std::vector<int32_t>& boolIndices)
{
    ParticlePropertyBindingList list{MemLabelId(kMemParticles)};
    table.GenerateBindings(list);
    ASSERT_EQ(list.size(), paths.size());
    for (int32_t i = 0; i < static_cast<int32_t>(paths.size()); ++i)
    {
        const bool isBool = std::find(boolIndices.begin(), boolIndices.end(), i) != boolIndices.end();
        EXPECT_EQ(list[i].hash, HashParticlePropertyPath(paths[i])) << paths[i];
        EXPECT_EQ(list[i].propertyIndex, i) << paths[i];
        EXPECT_EQ(list[i].bindings, &table) << paths[i];
        EXPECT_EQ(list[i].valueType, isBool ? &BuiltinType::Bool : &BuiltinType::Float) << paths[i];
    }
}

// A playing system emitting 50 particles per second of 2 s lifetime after setUp, stepped 20
// times by 0.02 s; returns the particle count.
template <typename SetUp> size_t StepConfiguredSystem(ParticleSystem& system, SetUp setUp)
{
    ParticleSystemModules& modules = system.GetModules();
    modules.initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    modules.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 50.0f);
    setUp(modules);
    system.Play(true);
    return StepPlaying(system, 20, 0.02f);
}

// A straight ramp from 0 to 1 in four keys: too many for the fast form.
inline void SetFourKeyRamp(MinMaxCurve& curve, float scalar)
{
    curve.Reset(kMinMaxCurveCurve, scalar);
    std::vector<Keyframe> keys;
    for (float t : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f})
    {
        Keyframe k(t, t);
        k.inSlope = 1.0f;
        k.outSlope = 1.0f;
        keys.push_back(k);
    }
    curve.GetOrCreateMaxCurve().curve.Assign(keys.data(), keys.data() + keys.size());
    curve.UpdatePolynomialFlag();
}

// Three per-axis curves in each kernel's mode: constants, two constants, fast curves, two fast
// curves, exact curves and, last, three different modes.
struct AxisCurvesCase
{
    const char* name;
    void (*set)(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z);
};
inline std::vector<AxisCurvesCase> AxisCurvesCases()
{
    return {
        {"constants",
         [](MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
         {
             x.Reset(kMinMaxCurveConstant, 2.0f);
             y.Reset(kMinMaxCurveConstant, 0.0f);
             z.Reset(kMinMaxCurveConstant, -1.0f);
         }},
        {"two constants",
         [](MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
         {
             for (MinMaxCurve* c : {&x, &y, &z})
             {
                 c->Reset(kMinMaxCurveTwoConstants, 3.0f);
                 c->minScalar = 1.0f;
             }
         }},
        {"fast curves",
         [](MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
         {
             x.Reset(kMinMaxCurveCurve, 4.0f);
             y.Reset(kMinMaxCurveCurve, -2.0f);
             z.Reset(kMinMaxCurveCurve, 0.5f);
         }},
        {"fast two curves",
         [](MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
         {
             for (MinMaxCurve* c : {&x, &y, &z})
                 c->Reset(kMinMaxCurveTwoCurves, 3.0f);
             const Keyframe flat[2] = {Keyframe(0.0f, 0.25f), Keyframe(1.0f, 0.25f)};
             x.GetOrCreateMinCurve().curve.Assign(flat, flat + 2);
             x.UpdatePolynomialFlag();
         }},
        {"exact curves",
         [](MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
         {
             SetFourKeyRamp(x, 4.0f);
             SetFourKeyRamp(y, -1.0f);
             SetFourKeyRamp(z, 2.0f);
         }},
        {"mixed modes",
         [](MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z)
         {
             x.Reset(kMinMaxCurveConstant, 1.0f);
             y.Reset(kMinMaxCurveCurve, 2.0f);
             z.Reset(kMinMaxCurveTwoConstants, 5.0f);
             z.minScalar = -5.0f;
         }},
    };
}

// out[axis][i] = scale × curve[axis] at particle i's age with its three random values for salt.
inline void ExpectAxesFollowCurves(const ParticleStreams<3>& out, const ParticleStore& store, size_t count,
                                   const MinMaxCurve* const curves[3], uint32_t salt, float scale, const char* name)
{
    for (size_t i = 0; i < count; ++i)
    {
        float r[3];
        ParticleRandom3(store.randomSeed[i], salt, r);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(out[axis][i], scale * curves[axis]->Evaluate(store.agePercent[i] * 0.01f, r[axis]), 1e-5f)
                << name << " particle " << i << " axis " << axis;
    }
}

// StepConfiguredSystem for particles that start still at the emitter (no start speed, no shape).
template <typename SetUp> size_t StepStillSystem(ParticleSystem& system, SetUp setUp)
{
    return StepConfiguredSystem(system,
                                [&](ParticleSystemModules& modules)
                                {
                                    modules.initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
                                    modules.shapeModule.enabled = false;
                                    setUp(modules);
                                });
}

// Particle i's age in seconds.
inline float ParticleAgeSeconds(const ParticleStore& store, size_t i)
{
    return store.agePercent[i] * 0.01f / store.inverseStartLifetime[i];
}

inline Matrix3x3f IdentityMatrix3()
{
    Matrix3x3f m;
    m.SetIdentity();
    return m;
}
