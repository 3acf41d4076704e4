/*
 * Runs the stream selection on small stores and checks the flags and streams it leaves. Two tests
 * are tables: each row changes default settings, calls UpdateParticleStreams once on a new store
 * and looks at the outcome, first for the modules and then for the renderer. The third keeps one
 * store over several calls, since it checks that values and memory outlast later steps.
 */
#include "Modules/ParticleSystem/ParticleStreamSelection.h"

#include <functional>
#include <gtest/gtest.h>

namespace ParticleStreamSelectionTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);

TEST(ParticleStreamSelection, SettingsCreateTheStreamsTheyNeed)
{
    using Change = std::function<void(ParticleSystemModules&)>;
    using Check = std::function<bool(const ParticleStore&)>;
    // change edits a default set of modules before the single update; check sees only the store.
    struct Case
    {
        const char* name;
        Change change;
        Check check;
    };
    const Case cases[] = {
        {"defaults", [](auto&) {},
         [](const ParticleStore& s)
         { return !s.has3DRotation && !s.has3DSize && !s.hasAngularVelocity && !s.hasCurrentSize && !s.hasTrails; }},
        {"main 3D start values",
         [](auto& m)
         {
             // The main module is on by default, so setting the two options is enough.
             m.initialModule.rotation3D = true;
             m.initialModule.size3D = true;
         },
         [](const ParticleStore& s) { return s.has3DRotation && s.has3DSize; }},
        {"3D start values of a disabled main module",
         [](auto& m)
         {
             // The option stays set, but it counts only while its module is enabled.
             m.initialModule.enabled = false;
             m.initialModule.size3D = true;
         },
         [](const ParticleStore& s) { return !s.has3DSize; }},
        {"aligned shape", [](auto& m) { m.shapeModule.alignToDirection = true; },
         [](const ParticleStore& s) { return s.has3DRotation; }},
        {"rotation by speed on separate axes",
         [](auto& m)
         {
             // Separate axes ask for 3D rotation, which is enabled before the angular velocity, so
             // x also holds a value for each of the six particles.
             m.rotationBySpeedModule.enabled = true;
             m.rotationBySpeedModule.separateAxes = true;
         },
         [](const ParticleStore& s)
         { return s.hasAngularVelocity && s.has3DRotation && s.angularVelocity[0].size() == 6; }},
        {"rotation about z", [](auto& m) { m.rotationModule.enabled = true; },
         [](const ParticleStore& s) { return s.hasAngularVelocity && !s.has3DRotation; }},
        {"size on separate axes",
         [](auto& m)
         {
             // One module asks for both: 3D size is switched on first, so the current size is
             // created with z as well.
             m.sizeModule.enabled = true;
             m.sizeModule.separateAxes = true;
         },
         [](const ParticleStore& s) { return s.has3DSize && s.hasCurrentSize && s.currentSize[2].size() == 6; }},
        {"inherited velocity curve",
         [](auto& m)
         {
             m.inheritVelocityModule.enabled = true;
             // A curve asks for the birth velocity; the next row has the same module with a
             // constant, which does not.
             m.inheritVelocityModule.m_Curve.Reset(kMinMaxCurveCurve, 1.0f);
         },
         [](const ParticleStore& s) { return s.hasInitialVelocity; }},
        {"inherited velocity constant",
         [](auto& m)
         {
             m.inheritVelocityModule.enabled = true;
             m.inheritVelocityModule.m_Curve.Reset(kMinMaxCurveConstant, 1.0f);
         },
         [](const ParticleStore& s) { return !s.hasInitialVelocity; }},
        {"noise on sizes",
         [](auto& m)
         {
             m.noiseModule.enabled = true;
             // A size amount above 0 brings in the noise step and the current size although the
             // default renderer state lists no noise streams; the sums stay off.
             m.noiseModule.sizeAmount.scalar = 0.5f;
         },
         [](const ParticleStore& s) { return s.hasNoiseStep && s.hasCurrentSize && !s.hasNoiseSum; }},
        {"speed modifier 1 is no modifier", [](auto& m) { m.velocityModule.enabled = true; },
         [](const ParticleStore& s) { return !s.hasSpeedModifier; }},
        {"speed modifier 2",
         [](auto& m)
         {
             m.velocityModule.enabled = true;
             // The stream starts at 1, not at the module's 2: selection fills in the neutral
             // default and does not evaluate the modifier.
             m.velocityModule.speedModifier.scalar = 2.0f;
         },
         [](const ParticleStore& s) { return s.hasSpeedModifier && s.speedModifier[5] == 1.0f; }},
        {"particle trails", [](auto& m) { m.trailModule.enabled = true; },
         [](const ParticleStore& s) { return s.hasTrails && s.trailRings.GetRows() >= 6; }},
        {"ribbons split by parent",
         [](auto& m)
         {
             m.trailModule.enabled = true;
             // Ribbon mode keeps the rings off, while the split setting brings in the group ids.
             m.trailModule.mode = TrailModule::kTrailModeRibbon;
             m.trailModule.splitSubEmitterRibbons = true;
         },
         [](const ParticleStore& s) { return !s.hasTrails && s.hasRibbonGroupId; }},
        {"lights", [](auto& m) { m.lightsModule.enabled = true; },
         [](const ParticleStore& s) { return s.hasLightBits; }},
        {"second custom channel",
         [](auto& m)
         {
             // mode[1] maps to hasCustomData2; the first channel keeps its disabled mode and gets
             // no stream.
             m.customDataModule.enabled = true;
             m.customDataModule.mode[1] = kCustomDataModeColor;
         },
         [](const ParticleStore& s) { return !s.hasCustomData1 && s.hasCustomData2; }},
    };
    for (const Case& c : cases)
    {
        ParticleStore store(kLabel);
        // The checks on stream sizes compare with this number, and index 5 is the last particle.
        store.Resize(6);
        ParticleSystemModules modules(kLabel);
        c.change(modules);
        // The default state has no renderer needs and no script flags, so only the modules decide.
        UpdateParticleStreams(store, modules, ParticlePlaybackState());
        EXPECT_TRUE(c.check(store)) << c.name;
    }
}

// The renderer's needs: mesh particles turn about their axes, and the noise vertex streams read
// the noise module's sums and impulses while the module runs.
TEST(ParticleStreamSelection, TheRenderersModeAndStreamsCreateWhatItDraws)
{
    struct Case
    {
        const char* name;
        uint16_t renderMode;
        bool noiseSums, noiseImpulses, noiseModule;
        // Expected flags: axis of rotation, noise sums and noise step, in that order.
        bool axis, sum, step;
    };
    // The last row lists both noise streams with the module off: a listing alone creates nothing.
    const Case cases[] = {
        {"billboards", 0, false, false, false, false, false, false},
        {"mesh particles", 4, false, false, false, true, false, false},
        {"noise sums listed", 0, true, false, true, false, true, false},
        {"noise impulses listed", 0, false, true, true, false, false, true},
        {"noise streams listed without the module", 0, true, true, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        ParticleStore store(kLabel);
        store.Resize(6);
        ParticleSystemModules modules(kLabel);
        modules.noiseModule.enabled = c.noiseModule;
        ParticlePlaybackState state;
        state.rendererStep.hasRenderer = true;
        state.rendererStep.renderMode = c.renderMode;
        state.rendererStep.usesNoiseSumStreams = c.noiseSums;
        state.rendererStep.usesNoiseStreams = c.noiseImpulses;
        UpdateParticleStreams(store, modules, state);
        EXPECT_EQ(store.hasAxisOfRotation, c.axis) << c.name;
        EXPECT_EQ(store.hasNoiseSum, c.sum) << c.name;
        EXPECT_EQ(store.hasNoiseStep, c.step) << c.name;
    }
}

// Later steps keep the values of existing streams; dropping a setting clears the flag only.
TEST(ParticleStreamSelection, StreamsSurviveLaterStepsAndDroppedSettings)
{
    ParticleStore store(kLabel);
    store.Resize(4);
    ParticleSystemModules modules(kLabel);
    modules.sizeModule.enabled = true;
    modules.sizeModule.separateAxes = true;
    UpdateParticleStreams(store, modules, ParticlePlaybackState());
    // Enabling again would copy x over the 7 and zero the 3, so these values show whether the
    // second call leaves the streams alone.
    store.size[1][2] = 7.0f;
    store.currentSize[0][2] = 3.0f;
    UpdateParticleStreams(store, modules, ParticlePlaybackState());
    EXPECT_EQ(store.size[1][2], 7.0f);
    EXPECT_EQ(store.currentSize[0][2], 3.0f);

    modules.sizeModule.enabled = false;
    ParticlePlaybackState scripted;
    // The size module no longer asks for 3D, so the script flag alone holds has3DSize.
    scripted.scriptUses3DSize = true;
    UpdateParticleStreams(store, modules, scripted);
    EXPECT_TRUE(store.has3DSize); // a script still sets 3D sizes
    UpdateParticleStreams(store, modules, ParticlePlaybackState());
    EXPECT_FALSE(store.has3DSize);
    // The selection does not clear the current size flag, unlike the 3D flags and the trail flag.
    EXPECT_TRUE(store.hasCurrentSize);
    EXPECT_EQ(store.size[1].size(), 4u); // kept, not freed
}
} // namespace

} // namespace ParticleStreamSelectionTests
