// The module fields of written particle systems read back in both readers; with
// VORUN_FUZZ_SEED_DIRECTORY set the same systems, with property writes after them, become the
// inputs of the particle modules fuzz target.
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using InMemoryTransfer::Bytes;

namespace
{
// Adapter that lets the in-memory readers and writers treat a particle system as one object with a
// single Transfer. It holds a reference, so the owning ParticleSystemObject must outlive it, and
// reading through it changes that system directly.
struct Fields
{
    ParticleSystem& system;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { system.TransferFields(transfer); }
};

// One property write as the fuzz input stores it: six bytes, the table, the index and then the
// four bytes of the float. Widening a field here does not change that layout; the record builder
// at the end of the test does.
struct PropertyWrite
{
    // Numbered from 0 in this order, so {3, 9, 1.0f} addresses entry 9 of the limit velocity
    // table. The higher numbers used below are named beside their seeds.
    uint8_t table; // force, rotation, size, limit velocity, colour
    uint8_t index;
    float value;
};

TEST(ParticleModules, WrittenModulesReadBackAndMakeFuzzSeeds)
{
    // The non-finite values appear only in property writes, never in a configure function. A NaN
    // in a configured field would fail the equality checks below even after a perfect round trip,
    // because NaN is unequal to itself.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Seed
    {
        const char* name;
        // Bit 0 picks the checked reader and bit 1 the swapped byte order. This test does not look
        // at the bits from 2 upwards; they only travel into the seed with the rest of the mode.
        uint8_t mode;
        // A plain function pointer, so the lambdas in the table must stay without captures.
        void (*configure)(ParticleSystemModules&);
        std::vector<PropertyWrite> writes;
    };
    // Within each seed the configured fields shape the stream and are compared after reading,
    // while the writes only become trailing records. A new field in a configure function is
    // therefore unchecked until an EXPECT_EQ for it is added to the loop.
    const Seed seeds[] = {
        {"modules-default-stream", 0, [](ParticleSystemModules&) {}, {}},
        {"modules-curves-checked",
         1,
         [](ParticleSystemModules& m)
         {
             m.forceModule.x.Reset(kMinMaxCurveTwoConstants, 3.0f);
             m.forceModule.randomizePerFrame = true;
             m.rotationModule.separateAxes = true;
             m.rotationModule.y.Reset(kMinMaxCurveCurve, 2.0f);
             m.sizeModule.curve.Reset(kMinMaxCurveTwoCurves, 1.5f);
             m.clampVelocityModule.separateAxis = true;
             m.clampVelocityModule.dampen = 0.5f;
             m.clampVelocityModule.drag.Reset(kMinMaxCurveConstant, 0.2f);
             m.colorModule.gradient.Reset(kMinMaxGradientTwoGradients);
         },
         {{0, 1, -5.0f}, {3, 9, 1.0f}, {4, 5, 2.0f}}},
        {"modules-odd-values-swapped",
         2,
         [](ParticleSystemModules& m)
         {
             // Mode 2 has bit 1 set and bit 0 clear, so these values go through the plain stream
             // reader in swapped byte order. The values in the stream are finite; the odd ones are
             // in the writes.
             m.clampVelocityModule.magnitude.Reset(kMinMaxCurveCurve, 4.0f);
             m.clampVelocityModule.dampen = 1.0f;
             m.colorModule.gradient.Reset(kMinMaxGradientTwoColors);
         },
         {{0, 2, kNaN}, {1, 5, kInf}, {2, 1, -kInf}, {3, 10, 3.0e38f}, {3, 7, kNaN}, {2, 15, 1.0f}, {4, 0, kNaN}}},
        // Planes, a single-row sheet and sub-emitter entries of every type, then writes to the
        // collision (12) and texture sheet (13) tables.
        {"modules-collision-sheet-checked",
         1 | (3 << 2),
         [](ParticleSystemModules& m)
         {
             // The mode is 1 | (3 << 2) = 13: bit 0 is set and bit 1 is clear, so this seed is
             // read by the checked reader in native byte order.
             m.collisionModule.enabled = true;
             m.collisionModule.m_Bounce.Reset(kMinMaxCurveTwoConstants, 0.5f);
             m.collisionModule.m_EnergyLossOnCollision.Reset(kMinMaxCurveCurve, 0.5f);
             m.collisionModule.collisionMessages = true;
             m.collisionModule.minKillSpeed = 0.5f;
             m.uvModule.enabled = true;
             m.uvModule.tilesX = 4;
             m.uvModule.tilesY = 4;
             m.uvModule.animationType = UVModule::kAnimationSingleRow;
             m.uvModule.startFrame.Reset(kMinMaxCurveTwoConstants, 0.5f);
             m.subModule.enabled = true;
             // The types run from -1 to 5 and give the instance IDs 38, 40, 42 and so on up to 50,
             // so the seven entries are distinct. The comparison below covers their number, not
             // their contents.
             for (int32_t type : {-1, 0, 1, 2, 3, 4, 5})
                 m.subModule.subEmitters.push_back({InstanceID(2 * type + 40), type, 15});
         },
         {{12, 3, 2.5f}, {12, 10, 0.0f}, {12, 7, kNaN}, {13, 1, 3.0f}, {13, 4, -1.0f}, {12, 0, 1.0f}}},
        // Inherit velocity, custom data, shape, external forces, trail and lights: tables 15 to 20.
        {"modules-trails-lights-custom-data",
         1,
         [](ParticleSystemModules& m)
         {
             m.inheritVelocityModule.m_Mode = 0;
             m.inheritVelocityModule.m_Curve.Reset(kMinMaxCurveTwoCurves, 0.5f);
             m.customDataModule.mode[0] = kCustomDataModeVector;
             m.customDataModule.vectorComponentCount[0] = 3;
             m.customDataModule.vector[0][1].Reset(kMinMaxCurveTwoConstants, 4.0f);
             m.customDataModule.mode[1] = kCustomDataModeColor;
             m.customDataModule.color[1].Reset(kMinMaxGradientRandomColor);
             m.trailModule.minVertexDistance = 0.0f;
             m.trailModule.worldSpace = true;
             m.trailModule.lifetime.Reset(kMinMaxCurveCurve, 0.5f);
             m.lightsModule.ratio = 0.25f;
             m.lightsModule.randomDistribution = false;
             m.externalForcesModule.multiplier = -2.0f;
         },
         {{15, 1, 3.0e38f},
          {16, 20, kNaN},
          {17, 15, -kInf},
          {18, 1, kInf},
          {19, 4, -1.0f},
          {20, 1, 0.5f},
          {19, 1, kNaN}}},
        // An orbit in world space with curves of every kind, then writes to the velocity table (10).
        {"modules-velocity-orbit-checked",
         1 | (1 << 2),
         [](ParticleSystemModules& m)
         {
             // The mode is 1 | (1 << 2) = 5, so this seed too uses the checked reader without
             // swapping.
             VelocityModule& v = m.velocityModule;
             v.enabled = true;
             v.inWorldSpace = true;
             v.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
             v.y.Reset(kMinMaxCurveTwoConstants, -1.0f);
             v.z.Reset(kMinMaxCurveTwoConstants, 0.5f);
             v.orbitalZ.Reset(kMinMaxCurveConstant, 3.14159265f);
             v.orbitalOffsetY.Reset(kMinMaxCurveCurve, 1.0f);
             v.radial.Reset(kMinMaxCurveCurve, 2.0f);
             v.speedModifier.Reset(kMinMaxCurveTwoCurves, 1.5f);
         },
         {{10, 0, 0.0011f}, {10, 11, 3.0f}, {10, 19, kNaN}, {10, 1, 1.0e30f}, {10, 22, -kInf}, {10, 8, 0.5f}}},
    };
    // Each seed gets a fresh source and a fresh target, so no setting carries over from the seed
    // before it.
    for (const Seed& seed : seeds)
    {
        ParticleSystemObject source;
        seed.configure(source.system.GetModules());
        Fields sourceFields{source.system};
        // The same options go to the writer, the type tree and the reader. If they differed, the
        // reader would expect other fields or another byte order than the bytes hold.
        const uint32_t options =
            kTransferOptionOmitComponentLinks | ((seed.mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u);
        const Bytes bytes = InMemoryTransfer::WriteStream(sourceFields, options);
        ParticleSystemObject read;
        Fields readFields{read.system};
        // The checked reader also takes a type tree describing the stored fields, built here from
        // the source with the same options. The plain reader has only the bytes, so it relies on
        // fields being read in the order they were written.
        if ((seed.mode & 1) != 0)
            InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(sourceFields, options), bytes, readFields,
                                          options);
        else
            InMemoryTransfer::ReadStream(bytes, readFields, options);
        // Everything is compared with the source rather than with literals, so one list of checks
        // serves every seed, and fields that a seed leaves alone are checked at their defaults.
        // Exact float equality is right here because values are stored and read, not computed.
        const ParticleSystemModules& a = source.system.GetModules();
        const ParticleSystemModules& b = read.system.GetModules();
        EXPECT_EQ(b.forceModule.x.GetMode(), a.forceModule.x.GetMode()) << seed.name;
        EXPECT_EQ(b.forceModule.randomizePerFrame, a.forceModule.randomizePerFrame) << seed.name;
        EXPECT_EQ(b.rotationModule.separateAxes, a.rotationModule.separateAxes) << seed.name;
        EXPECT_EQ(b.sizeModule.curve.GetMode(), a.sizeModule.curve.GetMode()) << seed.name;
        EXPECT_EQ(b.clampVelocityModule.dampen, a.clampVelocityModule.dampen) << seed.name;
        EXPECT_EQ(b.clampVelocityModule.drag.scalar, a.clampVelocityModule.drag.scalar) << seed.name;
        EXPECT_EQ(b.clampVelocityModule.magnitude.GetMode(), a.clampVelocityModule.magnitude.GetMode()) << seed.name;
        EXPECT_EQ(b.colorModule.gradient.GetMode(), a.colorModule.gradient.GetMode()) << seed.name;
        EXPECT_EQ(b.collisionModule.m_Bounce.GetMode(), a.collisionModule.m_Bounce.GetMode()) << seed.name;
        EXPECT_EQ(b.collisionModule.minKillSpeed, a.collisionModule.minKillSpeed) << seed.name;
        EXPECT_EQ(b.uvModule.animationType, a.uvModule.animationType) << seed.name;
        EXPECT_EQ(b.uvModule.startFrame.GetMode(), a.uvModule.startFrame.GetMode()) << seed.name;
        EXPECT_EQ(b.subModule.subEmitters.size(), a.subModule.subEmitters.size()) << seed.name;
        EXPECT_EQ(b.velocityModule.inWorldSpace, a.velocityModule.inWorldSpace) << seed.name;
        EXPECT_EQ(b.velocityModule.radial.GetMode(), a.velocityModule.radial.GetMode()) << seed.name;
        // Compares a property of the curve's state rather than a stored number: the curve read
        // back must be optimized exactly when the source curve is.
        EXPECT_EQ(b.velocityModule.speedModifier.IsOptimized(), a.velocityModule.speedModifier.IsOptimized())
            << seed.name;
        EXPECT_EQ(b.inheritVelocityModule.m_Curve.GetMode(), a.inheritVelocityModule.m_Curve.GetMode()) << seed.name;
        EXPECT_EQ(b.customDataModule.mode[1], a.customDataModule.mode[1]) << seed.name;
        EXPECT_EQ(b.customDataModule.color[1].GetMode(), a.customDataModule.color[1].GetMode()) << seed.name;
        EXPECT_EQ(b.trailModule.worldSpace, a.trailModule.worldSpace) << seed.name;
        EXPECT_EQ(b.lightsModule.ratio, a.lightsModule.ratio) << seed.name;
        EXPECT_EQ(b.externalForcesModule.multiplier, a.externalForcesModule.multiplier) << seed.name;
        // The writes are packed but not applied to either system. A seed without writes, such as
        // the first, gives an empty record list.
        Bytes records;
        for (const PropertyWrite& w : seed.writes)
        {
            uint8_t value[4];
            // Copies the bit pattern, so NaN and the infinities survive, in the host's byte order
            // even for the swapped seed. On a little-endian machine {0, 1, -5.0f} becomes the
            // bytes 00 01 00 00 A0 C0.
            std::memcpy(value, &w.value, sizeof(value));
            records.insert(records.end(), {w.table, w.index, value[0], value[1], value[2], value[3]});
        }
        // The checks above are non-fatal, so a mismatch fails the test but still lets this seed
        // and the later ones be handed on.
        WriteFuzzSeed(seed.name, seed.mode, bytes, records);
    }
}
} // namespace
