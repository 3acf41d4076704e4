/*
 * Builds the velocity curves, some under the caller's label and some under the particles' own, and
 * gives them their starting values through Reset.
 */
#include "Modules/ParticleSystem/VelocityModule.h"

namespace
{
const MemLabelId kParticlesLabel(kMemParticles);
}

VelocityModule::VelocityModule(MemLabelId label)
    : x(label), y(label), z(label), orbitalX(kParticlesLabel), orbitalY(kParticlesLabel), orbitalZ(kParticlesLabel),
      orbitalOffsetX(kParticlesLabel), orbitalOffsetY(kParticlesLabel), orbitalOffsetZ(kParticlesLabel),
      radial(kParticlesLabel), speedModifier(label)
{
    // Runs in the body because it calls into curves that the initializer list must have built
    // first.
    Reset();
}

void VelocityModule::Reset()
{
    enabled = false;
    inWorldSpace = false;
    for (MinMaxCurve* curve :
         {&x, &y, &z, &orbitalX, &orbitalY, &orbitalZ, &orbitalOffsetX, &orbitalOffsetY, &orbitalOffsetZ, &radial})
        curve->Reset(kMinMaxCurveConstant, 0.0f);
    speedModifier.Reset(kMinMaxCurveConstant, 1.0f);
}
