#include "Modules/Physics/PhysicsModule.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CharacterControllerSupport.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsFilterShader.h"
#include "Modules/Physics/PhysicsKitAdapters.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMeshCooking.h"
#include "Modules/Physics/PhysicsModuleInterface.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/PhysicsVisualDebugger.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

namespace
{
struct PhysicsModuleState
{
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
    physx::PxCooking* cooking = nullptr;
    physx::PxScene* scene = nullptr;
    physx::PxMaterial* fallbackMaterial = nullptr;
    bool extensionsOpen = false;
    bool initialized = false;
};

PhysicsModuleState g_Physics;

constexpr float kFallbackFriction = 1.0f;
constexpr float kFallbackRestitution = 0.01f;

void ResetFallbackMaterial(physx::PxMaterial& material)
{
    material.setStaticFriction(kFallbackFriction);
    material.setDynamicFriction(kFallbackFriction);
    material.setRestitution(kFallbackRestitution);
}
} // namespace

void SetPhysicsPlayerLoopSystems(bool installed)
{
    PlayerLoopUpdateFunction* slots = GetPlayerLoopCallbacks().updateFunctions;
    slots[kFixedUpdatePhysicsFixedUpdate] = installed ? &PhysicsFixedUpdate : nullptr;
    slots[kPreUpdatePhysicsUpdate] = installed ? &PhysicsUpdate : nullptr;
    slots[kEarlyUpdatePhysicsResetInterpolatedTransformPosition] =
        installed ? &PhysicsResetInterpolatedTransformPosition : nullptr;
}

void RegisterPhysicsModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetPhysicsModuleClassPairTable());
    registry.initialize.Register(&InitializePhysicsModule);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&CleanupPhysicsModule);
}

void CreatePhysicsScene(const PhysicsSceneSettings& settings)
{
    if (g_Physics.physics == nullptr)
        return;
    const physx::PxTolerancesScale& scale = g_Physics.physics->getTolerancesScale();
    physx::PxSceneDesc desc;
    desc.gravity = physx::PxVec3{0.0f, -9.81f, 0.0f};
    desc.bounceThresholdVelocity = 0.2f * scale.speed;
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    desc.filterShader = &PhysicsFilterShader;
    desc.flags = physx::PxSceneFlag::eENABLE_CCD;
    if (settings.enableAdaptiveForce)
        desc.flags |= physx::PxSceneFlag::eADAPTIVE_FORCE;
    if ((settings.contactPairsMode & 1) != 0)
        desc.flags |= physx::PxSceneFlag::eENABLE_KINEMATIC_PAIRS;
    if ((settings.contactPairsMode & 2) != 0)
        desc.flags |= physx::PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS;
    if (settings.persistentContactManifold)
        desc.flags |= physx::PxSceneFlag::eENABLE_PCM;
    g_Physics.scene = g_Physics.physics->createScene(desc);
    if (g_Physics.scene == nullptr)
        return;
    if (settings.broadphaseType == 1 && settings.worldSubdivisions > 0)
    {
        const physx::PxBounds3 world{physx::PxVec3{settings.worldCenter[0] - settings.worldExtent[0],
                                                   settings.worldCenter[1] - settings.worldExtent[1],
                                                   settings.worldCenter[2] - settings.worldExtent[2]},
                                     physx::PxVec3{settings.worldCenter[0] + settings.worldExtent[0],
                                                   settings.worldCenter[1] + settings.worldExtent[1],
                                                   settings.worldCenter[2] + settings.worldExtent[2]}};
        const uint32_t subdivisions = static_cast<uint32_t>(settings.worldSubdivisions);
        std::vector<physx::PxBounds3> regions(subdivisions * subdivisions);
        const uint32_t count =
            physx::PxBroadPhaseExt::createRegionsFromWorldBounds(regions.data(), world, subdivisions, 1);
        for (uint32_t i = 0; i < count; ++i)
            g_Physics.scene->addBroadPhaseRegion(physx::PxBroadPhaseRegion{regions[i], nullptr});
    }
    RecreateCharacterControllerManager(*g_Physics.scene);
    ConnectVisualDebugger();
    g_Physics.scene->setGravity(physx::PxVec3{0.0f, -9.81f, 0.0f});
    if (g_Physics.fallbackMaterial == nullptr)
        g_Physics.fallbackMaterial =
            g_Physics.physics->createMaterial(kFallbackFriction, kFallbackFriction, kFallbackRestitution);
    else
        ResetFallbackMaterial(*g_Physics.fallbackMaterial);
    RegisterPhysicsTransformSystems();
}

void ReleasePhysicsScene()
{
    if (g_Physics.scene == nullptr)
        return;
    UnregisterPhysicsTransformSystems();
    DisconnectVisualDebugger();
    g_Physics.scene->release();
    g_Physics.scene = nullptr;
}

void InitializePhysicsModule()
{
    if (g_Physics.initialized)
        return;
    SetRaycastInterface(&GetPhysXRaycast());
    SetIPhysics(&GetPhysicsModuleInterface());
    g_Physics.foundation =
        physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, GetNovodexAllocator(), GetPhysicsErrorStream());
    if (g_Physics.foundation == nullptr)
    {
        ErrorString("Couldn't load physics");
    }
    else
    {
        g_Physics.foundation->setErrorLevel(physx::PxErrorCode::eMASK_ALL &
                                            ~(physx::PxErrorCode::eDEBUG_WARNING | physx::PxErrorCode::ePERF_WARNING));
        g_Physics.physics =
            physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *g_Physics.foundation, physx::PxTolerancesScale());
        if (g_Physics.physics == nullptr)
            ErrorString("Couldn't load physics");
    }
    if (g_Physics.physics != nullptr)
    {
        g_Physics.extensionsOpen = physx::PxInitExtensions(*g_Physics.physics);
        if (!g_Physics.extensionsOpen)
            ErrorString("PxInitExtensions failed!");
        g_Physics.cooking = physx::PxCreateCooking(physx::PX_PHYSICS_VERSION, *g_Physics.foundation,
                                                   MakeCookingParams(g_Physics.physics->getTolerancesScale()));
        CreatePhysicsScene(PhysicsSceneSettings());
        if (g_Physics.scene != nullptr)
            CreateCharacterControllerManager(*g_Physics.scene);
    }
    SetPhysicsPlayerLoopSystems(true);
    g_Physics.initialized = true;
}

void CleanupPhysicsModule()
{
    g_Physics.initialized = false;
    SetPhysicsPlayerLoopSystems(false);
    if (GetRaycastInterface() == &GetPhysXRaycast())
        SetRaycastInterface(nullptr);
    if (GetIPhysics() == &GetPhysicsModuleInterface())
        SetIPhysics(nullptr);
    // A physics manager outliving the module leaves the fast cooker to go with the foundation.
    ReleaseFastCooker();
    if (g_Physics.physics == nullptr)
    {
        if (g_Physics.foundation != nullptr)
            g_Physics.foundation->release();
        g_Physics = PhysicsModuleState();
        return;
    }
    ReleaseCharacterControllerManager();
    ReleaseAllPhysicMaterialKitMaterials();
    if (g_Physics.scene != nullptr)
        g_Physics.scene->setSimulationEventCallback(nullptr);
    ReleasePhysicsScene();
    if (g_Physics.cooking != nullptr)
        g_Physics.cooking->release();
    if (g_Physics.extensionsOpen)
        physx::PxCloseExtensions();
    if (g_Physics.fallbackMaterial != nullptr)
        g_Physics.fallbackMaterial->release();
    g_Physics.physics->release();
    g_Physics.foundation->release();
    g_Physics = PhysicsModuleState();
}

void RegisterPhysicsClasses(TypeRegistry& registry)
{
    RegisterPhysicsManagerClass(registry);
    RegisterPhysicMaterialClass(registry);
    RegisterColliderClass(registry);
    RegisterBoxColliderClass(registry);
    RegisterMeshColliderClass(registry);
    RegisterRigidbodyClass(registry);
}

bool IsPhysicsModuleInitialized() { return g_Physics.initialized; }

physx::PxPhysics* GetPhysicsSDK() { return g_Physics.physics; }

physx::PxCooking* GetPhysicsCooking() { return g_Physics.cooking; }

physx::PxScene* GetPhysicsScene() { return g_Physics.scene; }
