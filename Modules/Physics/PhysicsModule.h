#pragma once
// The physics module's registration and its kit objects for the whole run: foundation, physics
// object, cooking object, the one scene and the fallback material (the kit's first material).
// Main thread: start-up, shutdown and scene creation.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

#include <cstdint>

namespace physx
{
class PxCooking;
class PxMaterial;
class PxPhysics;
class PxScene;
} // namespace physx

class TypeRegistry;

void RegisterPhysicsModule();
// The module's classes: the settings manager, materials, colliders and bodies.
void RegisterPhysicsClasses(TypeRegistry& registry);
// The module's class pairs, defined with its internal calls (PhysicsModuleBindings.cpp), so that
// registering the module links them in.
const ModuleClassPairTable& GetPhysicsModuleClassPairTable();

// Module start-up and shutdown (the registry's initialise and clean-up callbacks).
void InitializePhysicsModule();
void CleanupPhysicsModule();
bool IsPhysicsModuleInitialized();
// The module's three player-loop systems in their slots (start-up), or the slots cleared.
void SetPhysicsPlayerLoopSystems(bool installed);

// Null when the kit could not be loaded.
physx::PxPhysics* GetPhysicsSDK();
physx::PxCooking* GetPhysicsCooking();
physx::PxScene* GetPhysicsScene();

struct PhysicsSceneSettings
{
    bool enableAdaptiveForce = false;
    bool persistentContactManifold = true;
    // 0 sweep and prune, 1 multi-box pruning with regions.
    int32_t broadphaseType = 0;
    int32_t contactPairsMode = 0;
    float worldCenter[3] = {0.0f, 0.0f, 0.0f};
    float worldExtent[3] = {0.0f, 0.0f, 0.0f};
    int32_t worldSubdivisions = 1;
};

// Creates the scene (the previous one released first by the caller) and resets the fallback
// material to friction 1, 1 and restitution 0.01, making it at the first creation.
void CreatePhysicsScene(const PhysicsSceneSettings& settings);
void ReleasePhysicsScene();
