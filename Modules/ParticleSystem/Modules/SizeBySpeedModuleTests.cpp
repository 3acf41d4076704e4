/*
 * Tests sizing by speed from four sides: the stored fields, the mapping from speed to factor, the
 * size pass that chains it after the lifetime size module, and the property table. The mapping
 * cases run through both the store-wide update and the single-particle path and expect the same
 * size from each. Expected values rest on the default curve, a straight ramp from 0 to 1, so a
 * factor equals the mapped speed held to 0 to 1.
 */
#include "Modules/ParticleSystem/Modules/SizeBySpeedModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/Modules/ParticleSizePass.h"
#include "Modules/ParticleSystem/Modules/SizeModule.h"
#include "Modules/ParticleSystem/ParticleRecord.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace SizeBySpeedModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<SizeBySpeedModule>;

// Fixes the field order of the stored format and checks that reading repairs a negative range end.
TEST(SizeBySpeedModule, StoredFieldsInOrderWithTheRangeKeptAtZeroOrAbove)
{
    Owner source;
    EXPECT_EQ(source.module.range, Vector2f(0.0f, 1.0f));
    EXPECT_EQ(source.module.curve.GetMode(), kMinMaxCurveCurve);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree),
              (std::vector<std::string>{"enabled", "curve", "y", "z", "range", "separateAxes"}));
    // Transfer clamps the range only after passing it on, so the stream carries -1 and the readers
    // must turn it into 0.
    source.module.range = Vector2f(-1.0f, 5.0f);
    source.module.separateAxes = true;
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    // separateAxes is the last field: one byte of 1, then three zero bytes from the alignment.
    ExpectPayloadEnds(bytes, false, Bytes{1, 0, 0, 0});
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    // The plain read and the one guided by the type tree must give the same result.
    for (const Owner* read : {&binary, &checked})
    {
        EXPECT_EQ(read->module.range, Vector2f(0.0f, 5.0f));
        EXPECT_TRUE(read->module.separateAxes);
    }
}

// Start size 2 (x only), the default ramp over the range: factor = clamp(mapped speed, 0, 1).
TEST(SizeBySpeedModule, SpeedsMapThroughTheRange)
{
    struct Case
    {
        const char* name;
        Vector2f range;
        Vector3f velocity;
        Vector3f animated;
        float size;
    };
    // In the first case the speed is |(3, 4, 0)| = 5, which is 0.5 of the range 0 to 10, so size 2
    // becomes 1. The second reaches the same speed only by adding the animated velocity. The
    // narrow range gives 5 × 5.1 − 25 = 0.5. Reversed ends run the ramp backwards: (2.5 − 10) / (0
    // − 10) = 0.75, hence 1.5. At rest the mapped value is −1, which is held at 0.
    const Case cases[] = {
        {"half way", {0.0f, 10.0f}, {3.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f},
        {"animated velocity counts", {0.0f, 10.0f}, {3.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, 1.0f},
        {"above the range", {0.0f, 2.0f}, {3.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 2.0f},
        {"empty range at 0", {0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
        // (5, 5): t = 5 × speed − 25.
        {"narrow range", {5.0f, 5.0f}, {0.0f, 5.1f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f},
        {"reversed range", {10.0f, 0.0f}, {0.0f, 0.0f, 2.5f}, {0.0f, 0.0f, 0.0f}, 1.5f},
        {"at rest", {1.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SizeBySpeedModule module(kLabel);
        module.range = c.range;
        ParticleStore store(kLabel);
        store.Resize(5);
        store.EnableCurrentSize();
        // Must come before the loop, which then overwrites the sizes and velocities this test
        // depends on.
        FillParticles(store, 5);
        for (size_t i = 0; i < 5; ++i)
        {
            store.size[0][i] = 2.0f;
            for (int a = 0; a < 3; ++a)
            {
                store.velocity[a][i] = c.velocity[a];
                store.animatedVelocity[a][i] = c.animated[a];
            }
        }
        // false makes the start size of 2 the source, as if no size module had run before.
        module.Update(store, 0, 5, false);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(store.currentSize[0][i], c.size, 1e-4f) << c.name;

        ParticleRecord particle{};
        particle.velocity = c.velocity;
        particle.animatedVelocity = c.animated;
        float size[3] = {2.0f, 2.0f, 2.0f};
        module.ModulateParticleSize(particle, false, size);
        EXPECT_NEAR(size[0], c.size, 1e-4f) << c.name;
        // Without allAxes only x may be scaled, so y has to keep its 2.
        EXPECT_EQ(size[1], 2.0f) << c.name;
    }
}

// Both size modules: start size × lifetime factor × speed factor; the speed module alone
// starts from the start size.
TEST(SizeBySpeedModule, SizePassChainsBothModules)
{
    // Both modules start disabled. Speed 5 in a range of 0 to 10 gives a factor of 0.5 throughout.
    SizeModule lifetime(kLabel);
    SizeBySpeedModule speed(kLabel);
    speed.range = Vector2f(0.0f, 10.0f);
    ParticleStore store(kLabel);
    store.Resize(4);
    store.EnableCurrentSize();
    FillParticles(store, 4);
    for (size_t i = 0; i < 4; ++i)
    {
        store.size[0][i] = 2.0f;
        store.velocity[0][i] = 5.0f;
    }
    speed.enabled = true;
    // With only the speed module on, the start size is the source: 2 × 0.5 = 1.
    UpdateCurrentSizes(lifetime, speed, store, 0, 4);
    EXPECT_FLOAT_EQ(store.currentSize[0][2], 1.0f);
    lifetime.enabled = true;
    // The second pass begins again from the start size. Had it built on the 1 left by the first
    // pass, the result would be 0.25 and not 0.5.
    UpdateCurrentSizes(lifetime, speed, store, 0, 4);
    // Particle 2 is at half its life.
    EXPECT_FLOAT_EQ(store.currentSize[0][2], 2.0f * 0.5f * 0.5f);
}

// Range ends are limited at 0 when written, while curve scalars are stored as they come.
TEST(SizeBySpeedModulePropertyBindings, RangeWritesKeepTheirEndsAtZeroOrAbove)
{
    ParticleSystemObject object;
    SizeBySpeedModule& module = object.system.GetModules().sizeBySpeedModule;
    SizeBySpeedModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"SizeBySpeedModule.enabled", "SizeBySpeedModule.curve.scalar",
                        "SizeBySpeedModule.curve.minScalar", "SizeBySpeedModule.y.scalar",
                        "SizeBySpeedModule.y.minScalar", "SizeBySpeedModule.z.scalar", "SizeBySpeedModule.z.minScalar",
                        "SizeBySpeedModule.range.x", "SizeBySpeedModule.range.y"},
                       {0});
    // Index 8 is range.y, where -2 becomes 0. The following write puts 3 in range.x, and the pair
    // stays (3, 0): the ends are neither sorted nor pulled together.
    table.SetFloatValue(object.system, 8, -2.0f);
    table.SetFloatValue(object.system, 7, 3.0f);
    EXPECT_EQ(module.range, Vector2f(3.0f, 0.0f));
    EXPECT_EQ(table.GetFloatValue(object.system, 7), 3.0f);
    // Index 3 is y.scalar, which accepts a negative value; the limit at 0 applies to the evaluated
    // factor instead.
    table.SetFloatValue(object.system, 3, -4.0f);
    EXPECT_EQ(module.y.scalar, -4.0f);
}
} // namespace

} // namespace SizeBySpeedModuleTests
