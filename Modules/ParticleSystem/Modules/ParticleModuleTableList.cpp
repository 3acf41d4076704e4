/*
 * Gathers the property tables of the particle modules into one list that callers walk through the
 * base interface. Each table is a function-local static, and the list holds plain pointers to
 * them, so nothing here is allocated per particle system. The first call builds everything, and
 * later calls return the same list.
 */
#include "Modules/ParticleSystem/Modules/ParticleModuleTableList.h"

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
#include "Modules/ParticleSystem/Modules/ShapeModulePropertyBindings.h"
#include "Modules/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/SizeModule.h"
#include "Modules/ParticleSystem/Modules/TrailModule.h"
#include "Modules/ParticleSystem/Modules/TriggerModule.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Modules/VelocityModule.h"

// Initialization of local statics is thread-safe in C++, so concurrent first calls still build one
// set. The reference stays valid until static destruction, and callers don't own the tables behind
// the pointers.
const std::vector<const IParticleSystemModulePropertyBindings*>& GetOwnParticleModuleTables()
{
    // The tables are declared before the list that points at them. Statics are destroyed in
    // reverse order of construction, so the list goes first and never holds a pointer to a
    // destroyed table.
    static const ClampVelocityModulePropertyBindings clampVelocity;
    static const CollisionModulePropertyBindings collision;
    static const ColorBySpeedModulePropertyBindings colorBySpeed;
    static const ColorModulePropertyBindings color;
    static const CustomDataModulePropertyBindings customData;
    static const EmissionModulePropertyBindings emission;
    static const ExternalForcesModulePropertyBindings externalForces;
    static const ForceModulePropertyBindings force;
    static const InheritVelocityModulePropertyBindings inheritVelocity;
    static const InitialModulePropertyBindings initial;
    static const LightsModulePropertyBindings lights;
    static const NoiseModulePropertyBindings noise;
    static const RotationBySpeedModulePropertyBindings rotationBySpeed;
    static const RotationModulePropertyBindings rotation;
    static const ShapeModulePropertyBindings shape;
    static const SizeBySpeedModulePropertyBindings sizeBySpeed;
    static const SizeModulePropertyBindings size;
    static const TrailModulePropertyBindings trail;
    static const VelocityModulePropertyBindings velocity;
    static const UVModulePropertyBindings uv;
    static const TriggerModulePropertyBindings trigger;
    // This order differs from the declarations above and is the order in which callers see the
    // tables. A new module needs both a static and an entry here; with the static alone, its
    // properties never reach a caller.
    static const std::vector<const IParticleSystemModulePropertyBindings*> tables = {
        &clampVelocity, &colorBySpeed,    &color,      &emission, &force,          &initial,   &rotationBySpeed,
        &rotation,      &sizeBySpeed,     &size,       &velocity, &noise,          &collision, &uv,
        &trigger,       &inheritVelocity, &customData, &shape,    &externalForces, &trail,     &lights};
    return tables;
}
