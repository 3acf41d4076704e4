/*
 * Starts each case from default settings and modules, applies its change and compares the answer
 * of SupportsProceduralSimulation. The defaults case shows that the starting point qualifies, so a
 * false elsewhere comes from the change. Several cases that expect true set something stepwise
 * that is not in use, because its module, shape type or axis option leaves it out.
 */
#include "Modules/ParticleSystem/ParticleProceduralSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace ParticleProceduralSupportTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);

// A curve without a closed form: a half-length ramp that loops.
void MakeSampledOnly(MinMaxCurve& curve)
{
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    // The last key at 0.5 leaves the rest of the curve to the wrap mode.
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(0.5f, 1.0f)};
    AnimationCurve& ramp = curve.GetOrCreateMaxCurve().curve;
    ramp.Assign(keys, keys + 2);
    ramp.SetPostInfinity(kCurveWrapLoop);
    // Called last so that the flag is worked out from the final keys and wrap mode.
    curve.UpdatePolynomialFlag();
}

TEST(ParticleProceduralSupport, OnlySettingsWithoutStepwiseDependenciesQualify)
{
    using Change = std::function<void(ParticleSystemMainSettings&, ParticleSystemModules&)>;
    struct Case
    {
        const char* name;
        Change change;
        bool supported;
    };
    const Case cases[] = {
        {"defaults", [](auto&, auto&) {}, true},
        {"world space", [](auto& s, auto&) { s.moveWithTransform = kParticleSimulationSpaceWorld; }, false},
        {"stop action", [](auto& s, auto&) { s.stopAction = kParticleSystemStopActionDisable; }, false},
        {"rate over distance", [](auto&, auto& m) { m.emissionModule.rateOverDistance.scalar = 1.0f; }, false},
        {"noise", [](auto&, auto& m) { m.noiseModule.enabled = true; }, false},
        {"sub-emitters", [](auto&, auto& m) { m.subModule.enabled = true; }, false},
        {"particle trails", [](auto&, auto& m) { m.trailModule.enabled = true; }, false},
        {"ribbon trails",
         [](auto&, auto& m)
         {
             m.trailModule.enabled = true;
             // Enabling alone keeps the particle mode, which the case above relies on; ribbon mode
             // is let through.
             m.trailModule.mode = TrailModule::kTrailModeRibbon;
         },
         true},
        {"gravity curve", [](auto&, auto& m) { m.initialModule.gravityModifier.Reset(kMinMaxCurveTwoConstants, 1.0f); },
         false},
        {"endless lifetime",
         [](auto&, auto& m) { m.initialModule.startLifetime.scalar = std::numeric_limits<float>::infinity(); }, false},
        {"cone arc sweep", [](auto&, auto& m) { m.shapeModule.arc.mode = 1; }, false},
        {"sphere arc sweep",
         [](auto&, auto& m)
         {
             // Type 0 falls to the default branch of the shape check, which ignores the arc mode.
             m.shapeModule.type = 0;
             m.shapeModule.arc.mode = 1;
         },
         true},
        {"disabled shape",
         [](auto&, auto& m)
         {
             // The enabled test comes before the type, so the arc mode is not reached.
             m.shapeModule.enabled = false;
             m.shapeModule.arc.mode = 1;
         },
         true},
        {"edge radius sweep",
         [](auto&, auto& m)
         {
             m.shapeModule.type = 12;
             // Type 12 looks at radius.mode, and 2 fails like any value but 0.
             m.shapeModule.radius.mode = 2;
         },
         false},
        {"rotation without closed form",
         [](auto&, auto& m)
         {
             m.rotationModule.enabled = true;
             MakeSampledOnly(m.rotationModule.curve);
         },
         false},
        {"rotation x unused without separate axes",
         [](auto&, auto& m)
         {
             m.rotationModule.enabled = true;
             // separateAxes stays false, so only curve is asked for a closed form and x is left
             // out.
             MakeSampledOnly(m.rotationModule.x);
         },
         true},
        {"rotation x with separate axes",
         [](auto&, auto& m)
         {
             m.rotationModule.enabled = true;
             m.rotationModule.separateAxes = true;
             MakeSampledOnly(m.rotationModule.x);
         },
         false},
        {"constant velocity", [](auto&, auto& m) { m.velocityModule.enabled = true; }, true},
        {"orbital velocity",
         [](auto&, auto& m)
         {
             m.velocityModule.enabled = true;
             // One nonzero scalar among the four orbital and radial curves is enough.
             m.velocityModule.orbitalY.scalar = 0.5f;
         },
         false},
        {"orbit of a disabled module", [](auto&, auto& m) { m.velocityModule.radial.scalar = 2.0f; }, true},
        {"force", [](auto&, auto& m) { m.forceModule.enabled = true; }, true},
        {"force per frame",
         [](auto&, auto& m)
         {
             m.forceModule.enabled = true;
             // The force curves themselves would pass, as the force case shows, so the flag alone
             // decides.
             m.forceModule.randomizePerFrame = true;
         },
         false},
    };
    {
        // Checks the helper first: if its curve had a closed form, the unused x case would pass
        // without proving anything.
        ParticleSystemModules probe(kLabel);
        MakeSampledOnly(probe.rotationModule.curve);
        ASSERT_FALSE(probe.rotationModule.curve.SupportsProcedural());
    }
    for (const Case& c : cases)
    {
        // Fresh objects for each case keep one change from reaching the next.
        ParticleSystemMainSettings settings(kLabel);
        ParticleSystemModules modules(kLabel);
        c.change(settings, modules);
        EXPECT_EQ(SupportsProceduralSimulation(settings, modules), c.supported) << c.name;
    }
}
} // namespace

} // namespace ParticleProceduralSupportTests
