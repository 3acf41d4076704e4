/*
 * Derives from the module settings and the renderer which optional streams are needed, then brings
 * the store in line. Needs changes nothing and fills a StreamNeeds; UpdateParticleStreams compares
 * that with the store's flags and enables what is missing. A stream already flagged is left alone,
 * because enabling it again would overwrite its values. Only the trail and 3D flags are cleared
 * here, so the other streams stay in use once created.
 */
#include "Modules/ParticleSystem/ParticleStreamSelection.h"

namespace
{
struct StreamNeeds
{
    bool rotation3D = false;
    bool size3D = false;
    bool angularVelocity = false;
    bool currentSize = false;
    bool initialVelocity = false;
    bool axisOfRotation = false;
    bool noiseSum = false;
    bool noiseStep = false;
    bool speedModifier = false;
    bool trails = false;
    bool lightBits = false;
    bool ribbonGroupId = false;
    bool customData[2] = {false, false};
};

StreamNeeds Needs(const ParticleSystemModules& m, const ParticleRendererStepSettings& renderer)
{
    StreamNeeds needs;
    // Mesh particles turn about their axes.
    needs.axisOfRotation = renderer.renderMode == 4;
    if (m.initialModule.enabled)
    {
        // Plain assignments, so they come first; the modules below only raise the 3D needs to true
        // and cannot undo each other.
        needs.rotation3D = m.initialModule.rotation3D;
        needs.size3D = m.initialModule.size3D;
    }
    if (m.shapeModule.enabled && m.shapeModule.alignToDirection)
        needs.rotation3D = true;
    if (m.rotationModule.enabled || m.rotationBySpeedModule.enabled)
    {
        needs.angularVelocity = true;
        // separateAxes counts only while its own module is enabled, so a setting left on in a
        // disabled module asks for nothing.
        if ((m.rotationModule.enabled && m.rotationModule.separateAxes) ||
            (m.rotationBySpeedModule.enabled && m.rotationBySpeedModule.separateAxes))
            needs.rotation3D = true;
    }
    if (m.sizeModule.enabled || m.sizeBySpeedModule.enabled)
    {
        needs.currentSize = true;
        if ((m.sizeModule.enabled && m.sizeModule.separateAxes) ||
            (m.sizeBySpeedModule.enabled && m.sizeBySpeedModule.separateAxes))
            needs.size3D = true;
    }
    if (m.inheritVelocityModule.NeedsBirthVelocity())
        needs.initialVelocity = true;
    if (m.noiseModule.enabled)
    {
        // The vertex streams of the noise read what the module recorded.
        needs.noiseSum = renderer.usesNoiseSumStreams;
        needs.noiseStep = renderer.usesNoiseStreams;
        if (m.noiseModule.sizeAmount.scalar > 0.0f)
        {
            // Noise on sizes needs the step even when the renderer does not list it, so this
            // follows the assignment above.
            needs.noiseStep = true;
            needs.currentSize = true;
        }
    }
    const MinMaxCurve& speed = m.velocityModule.speedModifier;
    // A constant 1 leaves speeds unchanged and needs no stream. Any other mode gets one, even if
    // its scalar is 1.
    if (m.velocityModule.enabled && (speed.GetMode() != kMinMaxCurveConstant || speed.scalar != 1.0f))
        needs.speedModifier = true;
    if (m.trailModule.enabled)
    {
        // Ribbon mode asks for no rings, while the group ids depend on the split setting alone,
        // whatever the mode.
        needs.trails = m.trailModule.mode == TrailModule::kTrailModeParticles;
        needs.ribbonGroupId = m.trailModule.splitSubEmitterRibbons;
    }
    needs.lightBits = m.lightsModule.enabled;
    if (m.customDataModule.enabled)
    {
        needs.customData[0] = m.customDataModule.mode[0] != kCustomDataModeDisabled;
        needs.customData[1] = m.customDataModule.mode[1] != kCustomDataModeDisabled;
    }
    return needs;
}
} // namespace

void UpdateParticleStreams(ParticleStore& store, const ParticleSystemModules& modules,
                           const ParticlePlaybackState& state)
{
    const StreamNeeds needs = Needs(modules, state.rendererStep);
    if (needs.axisOfRotation && !store.hasAxisOfRotation)
        store.EnableAxisOfRotation();
    if (needs.noiseSum && !store.hasNoiseSum)
        store.EnableNoiseSum();
    // 3D size and rotation first: the current size and angular velocity streams follow them.
    if (needs.size3D && !store.has3DSize)
        store.Enable3DSize();
    if (needs.rotation3D && !store.has3DRotation)
        store.Enable3DRotation();
    if (needs.angularVelocity && !store.hasAngularVelocity)
        store.EnableAngularVelocity();
    if (needs.currentSize && !store.hasCurrentSize)
        store.EnableCurrentSize();
    if (needs.initialVelocity && !store.hasInitialVelocity)
        store.EnableInitialVelocity();
    if (needs.noiseStep && !store.hasNoiseStep)
        store.EnableNoiseStep();
    if (needs.speedModifier && !store.hasSpeedModifier)
        store.EnableSpeedModifier();
    if (!needs.trails)
    {
        // Rings left behind are emptied once; nothing writes them while trails are off.
        if (store.hasTrails)
            store.trailRings.ResetTrailData();
        // With the flag clear, turning trails back on runs EnableTrails again, which empties the
        // rings of all live particles.
        store.hasTrails = false;
    }
    else if (!store.hasTrails)
        store.EnableTrails();
    if (needs.lightBits && !store.hasLightBits)
        store.EnableLightBits();
    if (needs.customData[0] && !store.hasCustomData1)
        store.EnableCustomData(0);
    if (needs.customData[1] && !store.hasCustomData2)
        store.EnableCustomData(1);
    if (needs.ribbonGroupId && !store.hasRibbonGroupId)
        store.EnableRibbonGroupId();
    // A script keeps an existing flag but does not create the stream here. Once the flag is
    // cleared, a later need calls Enable3DSize again, which copies x over the old y and z.
    if (!needs.size3D && !state.scriptUses3DSize)
        store.has3DSize = false;
    if (!needs.rotation3D && !state.scriptUses3DRotation)
        store.has3DRotation = false;
}
