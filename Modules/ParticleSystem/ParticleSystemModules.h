/*
 * Keeps every module of one particle system by value in a single object and gives each the same
 * memory label. Two walks cover the whole block: one puts the modules back to their defaults, the
 * other hands each to a serializer under its class name. The transfer walk is a template, so
 * writing, reading and type tree building share one list and cannot drift apart. The members, the
 * constructor's list and the reset follow one sequence, the transfer its own, so a new module has
 * to be entered in all four places and in the count.
 */
#pragma once
// The module block: a particle system's 22 modules side by side, built in block order and torn
// down in reverse. The block lives as long as the particle store (both go at the store's last
// reference). Its stored order differs from the block order: the trigger, sub-emitter and lights
// modules come before the trail module.
#include "Modules/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Modules/ParticleSystem/Modules/CollisionModule.h"
#include "Modules/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/ColorModule.h"
#include "Modules/ParticleSystem/Modules/CustomDataModule.h"
#include "Modules/ParticleSystem/Modules/EmissionModule.h"
#include "Modules/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Modules/ParticleSystem/Modules/ForceModule.h"
#include "Modules/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Modules/ParticleSystem/Modules/InitialModule.h"
#include "Modules/ParticleSystem/Modules/LightsModule.h"
#include "Modules/ParticleSystem/Modules/NoiseModule.h"
#include "Modules/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/RotationModule.h"
#include "Modules/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/SizeModule.h"
#include "Modules/ParticleSystem/Modules/SubModule.h"
#include "Modules/ParticleSystem/Modules/TrailModule.h"
#include "Modules/ParticleSystem/Modules/TriggerModule.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Modules/VelocityModule.h"
#include "Modules/ParticleSystem/ShapeModule.h"

class ParticleSystemModules
{
  public:
    // Written by hand, not derived from the members. The tests compare it with their own list of
    // modules, so both grow together when a module is added.
    static constexpr int kModuleCount = 22;

    // C++ builds members in declaration order whatever this list says, so it repeats that order to
    // avoid misleading a reader. The explicit keyword stops a bare label from turning into a whole
    // block by conversion.
    explicit ParticleSystemModules(MemLabelId label)
        : initialModule(label), shapeModule(label), emissionModule(label), sizeModule(label), rotationModule(label),
          colorModule(label), uvModule(label), velocityModule(label), inheritVelocityModule(label), forceModule(label),
          externalForcesModule(label), clampVelocityModule(label), noiseModule(label), sizeBySpeedModule(label),
          rotationBySpeedModule(label), colorBySpeedModule(label), collisionModule(label), trailModule(label),
          triggerModule(label), subModule(label), lightsModule(label), customDataModule(label)
    {
    }
    // Declaring the copy operations also suppresses the implicit moves, so a block stays where it
    // was built and a pointer to one of its modules holds until the block is destroyed.
    ParticleSystemModules(const ParticleSystemModules&) = delete;
    ParticleSystemModules& operator=(const ParticleSystemModules&) = delete;

    // Every module back to its defaults, in block order.
    void Reset();

    // Each module as one field named by its class, in the stored order.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Block order.
    InitialModule initialModule;
    ShapeModule shapeModule;
    // Emission progress lives outside the module, in a ParticleEmissionState passed to its emit
    // functions; prewarming relies on this to run them on a scratch state.
    EmissionModule emissionModule;
    SizeModule sizeModule;
    RotationModule rotationModule;
    ColorModule colorModule;
    UVModule uvModule;
    VelocityModule velocityModule;
    InheritVelocityModule inheritVelocityModule;
    ForceModule forceModule;
    ExternalForcesModule externalForcesModule;
    ClampVelocityModule clampVelocityModule;
    NoiseModule noiseModule;
    SizeBySpeedModule sizeBySpeedModule;
    RotationBySpeedModule rotationBySpeedModule;
    ColorBySpeedModule colorBySpeedModule;
    CollisionModule collisionModule;
    // Eighteenth here but twenty-first in Transfer. Moving the member to match the stored order
    // would change when it is built and torn down.
    TrailModule trailModule;
    TriggerModule triggerModule;
    // Names its sub-emitters by instance ID. Playback resolves each ID when it needs the system
    // and skips those that do not resolve.
    SubModule subModule;
    LightsModule lightsModule;
    CustomDataModule customDataModule;
};

// The base class has no virtual reset, so each module is called through its own type, and one left
// out of this list would silently keep its old values.
inline void ParticleSystemModules::Reset()
{
    initialModule.ResetToDefaults();
    shapeModule.Reset();
    emissionModule.ResetToDefaults();
    sizeModule.ResetToDefaults();
    rotationModule.ResetToDefaults();
    colorModule.ResetToDefaults();
    uvModule.ResetToDefaults();
    velocityModule.ResetToDefaults();
    inheritVelocityModule.ResetToDefaults();
    forceModule.ResetToDefaults();
    externalForcesModule.ResetToDefaults();
    clampVelocityModule.ResetToDefaults();
    noiseModule.ResetToDefaults();
    sizeBySpeedModule.ResetToDefaults();
    rotationBySpeedModule.ResetToDefaults();
    colorBySpeedModule.ResetToDefaults();
    collisionModule.ResetToDefaults();
    trailModule.ResetToDefaults();
    triggerModule.ResetToDefaults();
    subModule.ResetToDefaults();
    lightsModule.ResetToDefaults();
    customDataModule.ResetToDefaults();
}

// The strings belong to the stored form. A checked read pairs fields by name, so after a rename it
// would no longer find the older data. A plain stream read gets no type tree and depends on this
// sequence being the one the bytes were written in.
template <typename TransferFunction> void ParticleSystemModules::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("InitialModule", initialModule);
    transfer.Transfer("ShapeModule", shapeModule);
    transfer.Transfer("EmissionModule", emissionModule);
    transfer.Transfer("SizeModule", sizeModule);
    transfer.Transfer("RotationModule", rotationModule);
    transfer.Transfer("ColorModule", colorModule);
    transfer.Transfer("UVModule", uvModule);
    transfer.Transfer("VelocityModule", velocityModule);
    transfer.Transfer("InheritVelocityModule", inheritVelocityModule);
    transfer.Transfer("ForceModule", forceModule);
    transfer.Transfer("ExternalForcesModule", externalForcesModule);
    transfer.Transfer("ClampVelocityModule", clampVelocityModule);
    transfer.Transfer("NoiseModule", noiseModule);
    transfer.Transfer("SizeBySpeedModule", sizeBySpeedModule);
    transfer.Transfer("RotationBySpeedModule", rotationBySpeedModule);
    transfer.Transfer("ColorBySpeedModule", colorBySpeedModule);
    transfer.Transfer("CollisionModule", collisionModule);
    // Putting trail back in front of these three would shift the bytes of four modules, and a
    // plain read of existing data would then give the trigger module's bytes to trail.
    transfer.Transfer("TriggerModule", triggerModule);
    transfer.Transfer("SubModule", subModule);
    transfer.Transfer("LightsModule", lightsModule);
    transfer.Transfer("TrailModule", trailModule);
    transfer.Transfer("CustomDataModule", customDataModule);
}
