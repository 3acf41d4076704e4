/*
 * Answers by ruling out: each check returns false at the first setting that needs stepping, and
 * true remains when none is found. Apart from the main settings and rateOverDistance, a module's
 * settings count only while it is enabled. Nothing is changed, so the order of the checks affects
 * only how soon the answer comes.
 */
#include "Modules/ParticleSystem/ParticleProceduralSupport.h"

#include <cmath>

namespace
{
bool AllSupportProcedural(std::initializer_list<const MinMaxCurve*> curves)
{
    for (const MinMaxCurve* curve : curves)
        if (!curve->SupportsProcedural())
            return false;
    return true;
}

bool ShapeSupportsProcedural(const ShapeModule& shape)
{
    if (!shape.enabled)
        return true;
    switch (shape.type)
    {
    // The arc mode counts only for these four types and the radius mode only for type 12; anything
    // but mode 0 rules the shape out.
    case 4:
    case 8:
    case 10:
    case 17: return shape.arc.mode == 0;
    case 12: return shape.radius.mode == 0;
    default: return true;
    }
}
} // namespace

bool SupportsProceduralSimulation(const ParticleSystemMainSettings& settings, const ParticleSystemModules& m)
{
    if (settings.moveWithTransform != kParticleSimulationSpaceLocal ||
        settings.stopAction != kParticleSystemStopActionNone)
        return false;
    if (m.emissionModule.rateOverDistance.scalar != 0.0f)
        return false;
    using Module = const ParticleSystemModule*;
    // The explicit base pointers give the list one element type, as the modules are of different
    // classes.
    for (Module stepwise :
         {Module(&m.externalForcesModule), Module(&m.clampVelocityModule), Module(&m.rotationBySpeedModule),
          Module(&m.collisionModule), Module(&m.triggerModule), Module(&m.subModule), Module(&m.noiseModule)})
        if (stepwise->enabled)
            return false;
    if (m.trailModule.enabled && m.trailModule.mode == TrailModule::kTrailModeParticles)
        return false;

    const InitialModule& main = m.initialModule;
    // Gravity must be in constant mode, and an infinite or NaN lifetime fails isfinite.
    if (main.enabled &&
        (main.gravityModifier.GetMode() != kMinMaxCurveConstant || !std::isfinite(main.startLifetime.scalar)))
        return false;
    if (!ShapeSupportsProcedural(m.shapeModule))
        return false;

    // x and y are asked only with separate axes; curve must have a closed form either way.
    const RotationModule& rotation = m.rotationModule;
    if (rotation.enabled && (!rotation.curve.SupportsProcedural() ||
                             (rotation.separateAxes && !AllSupportProcedural({&rotation.x, &rotation.y}))))
        return false;
    const VelocityModule& velocity = m.velocityModule;
    if (velocity.enabled)
    {
        if (!AllSupportProcedural({&velocity.x, &velocity.y, &velocity.z}))
            return false;
        // A nonzero scalar rules these out even if the curve itself has a closed form.
        for (const MinMaxCurve* orbit : {&velocity.orbitalX, &velocity.orbitalY, &velocity.orbitalZ, &velocity.radial})
            if (orbit->scalar != 0.0f)
                return false;
    }
    const ForceModule& force = m.forceModule;
    if (force.enabled && (force.randomizePerFrame || !AllSupportProcedural({&force.x, &force.y, &force.z})))
        return false;
    return true;
}
