/*
 * Checks the size module at four levels: its defaults and serialised layout, the range update
 * against a scalar recomputation, the single-particle path against worked numbers, and the
 * property table. Two further tests run it through the shared size pass and through a whole
 * system's steps. The store tests start from Fill, whose marker value in the current sizes shows
 * which elements an update wrote.
 */
#include "Modules/ParticleSystem/Modules/SizeModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/Modules/ParticleSizePass.h"
#include "Modules/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Modules/ParticleSystem/ParticleRecord.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace SizeModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<SizeModule>;

// FillParticles with current sizes kept, start sizes 2, 3 and 4 on x, y and z.
void Fill(ParticleStore& store, size_t n, bool sizes3D)
{
    // The optional size streams are enabled before any element is written, since the loop below
    // indexes them directly.
    store.Resize(n);
    if (sizes3D)
        store.Enable3DSize();
    store.EnableCurrentSize();
    FillParticles(store, n);
    for (size_t i = 0; i < n; ++i)
        for (int axis = 0; axis < (sizes3D ? 3 : 1); ++axis)
        {
            // A different start size on each axis exposes a mix-up of axes.
            store.size[axis][i] = 2.0f + static_cast<float>(axis);
            // Factors are clamped at 0 and start sizes are positive, so no update can produce -1;
            // finding it later means the element was not touched.
            store.currentSize[axis][i] = -1.0f;
        }
}

// Checks the default curves first, then changes fields away from their defaults, so that a round
// trip which dropped them would show up.
TEST(SizeModule, DefaultsAndStoredFieldsInOrder)
{
    Owner source;
    for (const MinMaxCurve* c : {&source.module.curve, &source.module.y, &source.module.z})
    {
        EXPECT_EQ(c->GetMode(), kMinMaxCurveCurve);
        EXPECT_EQ(c->scalar, 1.0f);
        EXPECT_TRUE(c->IsOptimized());
        // The default is the straight line from 0 to 1, so the value at 0.25 is 0.25 itself.
        EXPECT_FLOAT_EQ(c->Evaluate(0.25f, 0.0f), 0.25f);
    }
    source.module.separateAxes = true;
    source.module.z.Reset(kMinMaxCurveTwoConstants, 3.0f);
    source.module.z.minScalar = 1.0f;
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree), (std::vector<std::string>{"enabled", "curve", "y", "z", "separateAxes"}));
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    // The stream ends with separateAxes as 1, followed by the three zero bytes that Align adds to
    // reach a multiple of four.
    ExpectPayloadEnds(bytes, false, Bytes{1, 0, 0, 0});
    // The same bytes go through both readers, the plain stream and the one checked against the
    // type tree, and both must restore the same fields.
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    for (const Owner* read : {&binary, &checked})
    {
        EXPECT_TRUE(read->module.separateAxes);
        EXPECT_EQ(read->module.z.minScalar, 1.0f);
        EXPECT_TRUE(read->module.curve.IsOptimized());
    }
}

// The current size of every kept axis against start size × max(0, the axis curve's value).
TEST(SizeModule, UpdateScalesTheStartSizes)
{
    struct Case
    {
        const char* name;
        bool sizes3D;
        bool separateAxes;
        void (*set)(SizeModule&);
    };
    // Leaves the module as constructed, for the case that tests the default ramp.
    const auto defaults = [](SizeModule&) {};
    const Case cases[] = {
        {"default ramp, x only", false, false, defaults},
        {"one curve for every axis", true, false,
         [](SizeModule& m)
         {
             m.curve.Reset(kMinMaxCurveTwoConstants, 3.0f);
             m.curve.minScalar = 1.0f;
             // The y curve is set to a value that would be obvious in the result, to show that it
             // is ignored while separateAxes is off.
             m.y.Reset(kMinMaxCurveConstant, 9.0f);
         }},
        {"negative factor", false, false, [](SizeModule& m) { m.curve.Reset(kMinMaxCurveConstant, -0.5f); }},
        {"each axis its curve", true, true,
         [](SizeModule& m)
         {
             m.curve.Reset(kMinMaxCurveConstant, 0.5f);
             m.y.Reset(kMinMaxCurveTwoCurves, 2.0f);
             // A falling curve on z gives negative values, so this case also covers the clamp to 0
             // on an axis other than x.
             m.z.Reset(kMinMaxCurveCurve, -1.0f);
         }},
    };
    // An odd count leaves a short last group for any even lane width.
    constexpr size_t kCount = 7;
    for (const Case& c : cases)
    {
        SizeModule module(kLabel);
        module.separateAxes = c.separateAxes;
        c.set(module);
        ParticleStore store(kLabel);
        Fill(store, kCount, c.sizes3D);
        module.Update(store, 0, kCount);
        // Recomputed from the start sizes: a second pass gives the same.
        module.Update(store, 0, kCount);
        // Restates the axis choice independently of the module: without separateAxes all three
        // entries point to the same curve.
        const MinMaxCurve* curves[3] = {&module.curve, c.separateAxes ? &module.y : &module.curve,
                                        c.separateAxes ? &module.z : &module.curve};
        for (size_t i = 0; i < kCount; ++i)
        {
            // The expected value must draw with the module's own salt; otherwise the two-valued
            // curves would be compared at a different random value.
            const float r = ParticleRandom01(store.randomSeed[i], SizeModule::kRandomSalt);
            for (int axis = 0; axis < (c.sizes3D ? 3 : 1); ++axis)
            {
                const float factor = std::max(curves[axis]->Evaluate(store.agePercent[i] * 0.01f, r), 0.0f);
                EXPECT_NEAR(store.currentSize[axis][i], store.size[axis][i] * factor, 1e-5f)
                    << c.name << " " << i << " " << axis;
                EXPECT_GE(store.currentSize[axis][i], 0.0f);
            }
        }
    }
}

// The pass must still fill the current sizes while the module is off, or readers of them would see
// stale values.
TEST(SizeModule, SizePassCopiesStartSizesWhileTheModuleIsOff)
{
    SizeModule module(kLabel);
    const SizeBySpeedModule bySpeed(kLabel);
    ParticleStore store(kLabel);
    Fill(store, 5, true);
    // The range is half open: particles 1, 2 and 3 receive their start sizes, while 0 and 4 must
    // keep the -1 from Fill.
    UpdateCurrentSizes(module, bySpeed, store, 1, 4);
    for (size_t i = 0; i < 5; ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(store.currentSize[axis][i], i >= 1 && i < 4 ? store.size[axis][i] : -1.0f) << i;
    module.enabled = true;
    UpdateCurrentSizes(module, bySpeed, store, 0, 5);
    // The default ramp at age 40 % of particle 2.
    EXPECT_FLOAT_EQ(store.currentSize[0][2], 2.0f * 0.4f);
}

TEST(SizeModule, OneParticlesSizeByItsLifetime)
{
    struct Case
    {
        float startLifetime;
        float remaining;
        bool allAxes;
        float expected[3];
    };
    // Start lifetime 0 reads the factor at t = 0.
    const Case cases[] = {{2.0f, 1.0f, true, {0.5f, 1.0f, 1.5f}},
                          {2.0f, 0.5f, false, {0.75f, 2.0f, 3.0f}},
                          {0.0f, 0.0f, true, {0.0f, 0.0f, 0.0f}}};
    // The module keeps its default ramp, so each factor equals t. With lifetime 2 and 1 remaining,
    // t = 0.5 turns 1, 2, 3 into 0.5, 1, 1.5. With 0.5 remaining and allAxes off, only x changes,
    // to 0.75.
    SizeModule module(kLabel);
    for (const Case& c : cases)
    {
        ParticleRecord particle{};
        particle.randomSeed = 7;
        particle.startLifetime = c.startLifetime;
        particle.remainingLifetime = c.remaining;
        float size[3] = {1.0f, 2.0f, 3.0f};
        module.ModulateParticleSize(particle, c.allAxes, size);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(size[axis], c.expected[axis]) << c.startLifetime << " " << axis;
    }
}

TEST(SizeModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    SizeModule& module = object.system.GetModules().sizeModule;
    SizeModulePropertyBindings table;
    // The last argument lists the indexes of on/off properties; here that is index 0 alone.
    ExpectTableEntries(table,
                       {"SizeModule.enabled", "SizeModule.curve.scalar", "SizeModule.curve.minScalar",
                        "SizeModule.y.scalar", "SizeModule.y.minScalar", "SizeModule.z.scalar",
                        "SizeModule.z.minScalar"},
                       {0});
    // Index 1 is curve.scalar and index 6 is z.minScalar, the first and last float entries of the
    // table.
    table.SetFloatValue(object.system, 1, -5.0f);
    table.SetFloatValue(object.system, 6, 0.25f);
    EXPECT_EQ(module.curve.scalar, -5.0f);
    // Writing the scalar must also reach the curve's polynomial form: the ramp's end at time 1
    // moves from 1 to -5.
    EXPECT_FLOAT_EQ(module.curve.GetMaxCurve()->polynomial.Evaluate(1.0f), -5.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 6), 0.25f);
    // The table has seven entries, so index 9 lies past its end and must read as 0.
    EXPECT_EQ(table.GetFloatValue(object.system, 9), 0.0f);
}

// Through the system's steps and emission: current size = start size × age / lifetime.
TEST(SizeModule, StepsGrowEveryParticleAlongTheRamp)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    const size_t count = StepConfiguredSystem(system,
                                              [](ParticleSystemModules& modules)
                                              {
                                                  modules.initialModule.startSize.Reset(kMinMaxCurveConstant, 2.0f);
                                                  modules.sizeModule.enabled = true;
                                              });
    // Without a minimum count the loop below could pass with nothing to compare.
    ASSERT_GT(count, 10u);
    const ParticleStore& store = system.GetParticles();
    // The current sizes may be indexed only when the store keeps them, so a missing stream stops
    // the test here.
    ASSERT_TRUE(store.hasCurrentSize);
    for (size_t i = 0; i < count; ++i)
        EXPECT_NEAR(store.currentSize[0][i], 2.0f * store.agePercent[i] * 0.01f, 1e-5f) << i;
}
} // namespace

} // namespace SizeModuleTests
