#include "Modules/Physics/PhysicsManager.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsMeshCooking.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxFoundation.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kMaxWorldSubdivisions = 16;

void SetChangeInterest(Transform& transform, int32_t system, bool interested)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr || system < 0 || !transform.HasHierarchy())
        return;
    const TransformAccess access = transform.GetTransformAccess();
    if (TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, system) != interested)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, system, interested);
}

void SetHierarchyInterest(Transform& transform, int32_t system, bool interested)
{
    if (system < 0 || !transform.HasHierarchy())
        return;
    const TransformAccess access = transform.GetTransformAccess();
    if (TransformHierarchyChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, system) != interested)
        TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, system, interested);
}

bool KitLoaded() { return GetPhysicsSDK() != nullptr; }
} // namespace

IMPLEMENT_OBJECT_CLASS_FULL(PhysicsManager, GlobalGameManager, "PhysicsManager", "", "Physics",
                            PhysicsManager::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&PhysicsManager::InitializeClass, nullptr, nullptr}))

void RegisterPhysicsManagerClass(TypeRegistry& registry) { REGISTER_CLASS(PhysicsManager); }

void PhysicsManager::InitializeClass()
{
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterRenamedField("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");
    // Once, also for managers made later: a level change that leaves the scene empty makes it anew.
    FixedCallbackList<>& unloaded = GlobalCallbacks::Get().afterSceneUnload;
    if (!unloaded.IsRegistered(&PhysicsManager::RecreateSceneIfEmpty))
        unloaded.Register(&PhysicsManager::RecreateSceneIfEmpty);
}

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xffffffffu);
    m_InterpolationList.MakeEmptyHead();
    for (ListElement& list : m_OrderingLists)
        list.MakeEmptyHead();
    m_PendingWarnings.MakeEmptyHead();
    if (CreateFastCooker(physx::PxGetFoundation()))
        m_MeshCooker = GetFastCooker();
}

PhysicsManager::~PhysicsManager()
{
    ClearRuntimeLists();
    // The module's shutdown may have released it already.
    if (m_MeshCooker != nullptr && GetFastCooker() == m_MeshCooker)
        ReleaseFastCooker();
}

PhysicsManager* GetPhysicsManagerPtr()
{
    GameManager* manager = GetManagerFromContext(kPhysicsManager);
    return manager != nullptr && manager->Is(PhysicsManager::GetClassType()) ? static_cast<PhysicsManager*>(manager)
                                                                             : nullptr;
}

physx::PxScene* PhysicsManager::GetScene() const { return GetPhysicsScene(); }

void PhysicsManager::ClearRuntimeLists()
{
    while (m_InterpolationList.GetNext() != &m_InterpolationList)
        m_InterpolationList.GetNext()->RemoveFromList();
    for (ListElement& list : m_OrderingLists)
        while (list.GetNext() != &list)
            list.GetNext()->RemoveFromList();
    while (m_PendingWarnings.GetNext() != &m_PendingWarnings)
        m_PendingWarnings.GetNext()->RemoveFromList();
}

void PhysicsManager::CleanupOnMainThread()
{
    ClearRuntimeLists();
    if (physx::PxScene* scene = GetScene(); scene != nullptr && scene->getSimulationEventCallback() == this)
        scene->setSimulationEventCallback(nullptr);
    GlobalGameManager::CleanupOnMainThread();
}

void PhysicsManager::RestoreDefaults()
{
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_SleepThreshold = 0.005f;
    m_DefaultContactOffset = 0.01f;
    m_BounceThreshold = 2.0f;
    m_QueriesHitTriggers = true;
    m_EnableAdaptiveForce = false;
    m_DefaultMaterial = kInstanceIDNone;
    m_DefaultSolverIterations = 6;
    m_DefaultSolverVelocityIterations = 1;
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xffffffffu);
    m_ContactsGeneration = 1;
    m_QueriesHitBackfaces = false;
    m_AutoSimulation = true;
    m_AutoSyncTransforms = true;
    m_ClothInterCollisionDistance = 0.0f;
    m_ClothInterCollisionStiffness = 0.0f;
    m_ClothInterCollisionSettingsToggle = false;
    m_ContactPairsMode = 0;
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    ClearReports();
    if (!KitLoaded())
        return;
    RestoreDefaults();
    m_ResolvedDefaultMaterial = nullptr;
    ApplyDefaultMaterial();
}

void PhysicsManager::OnCreatedOrLoaded(int32_t mode)
{
    GlobalGameManager::OnCreatedOrLoaded(mode);
    physx::PxScene* scene = GetScene();
    if (scene == nullptr)
        return;
    scene->setGravity(ToPx(m_Gravity));
    scene->setBounceThresholdVelocity(m_BounceThreshold);
    scene->setSimulationEventCallback(this);
    if (GetManagerFromContext(kPhysicsManager) == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (physx::PxScene* scene = GetScene())
        scene->setGravity(ToPx(gravity));
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (!KitLoaded())
        return;
    // A NaN is no offset greater than zero either.
    if (!(offset > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetClothInterCollisionDistance(float value)
{
    if (KitLoaded() && value != m_ClothInterCollisionDistance)
        m_ClothInterCollisionDistance = value;
}

void PhysicsManager::SetClothInterCollisionStiffness(float value)
{
    if (KitLoaded() && value != m_ClothInterCollisionStiffness)
        m_ClothInterCollisionStiffness = value;
}

uint32_t PhysicsManager::GetLayerCollisionMask(uint32_t layer) const
{
    return layer < m_LayerCollisionMatrix.size() ? m_LayerCollisionMatrix[layer] : 0xffffffffu;
}

bool PhysicsManager::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    return (GetLayerCollisionMask(static_cast<uint32_t>(layerA)) & (1u << layerB)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return;
    }
    if (m_LayerCollisionMatrix.size() < static_cast<size_t>(kLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xffffffffu);
    const auto set = [this, ignore](int32_t row, int32_t bit)
    {
        uint32_t& entry = m_LayerCollisionMatrix[static_cast<size_t>(row)];
        entry = ignore ? entry & ~(1u << bit) : entry | (1u << bit);
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    Object* object = ResolvePPtr(m_DefaultMaterial);
    m_ResolvedDefaultMaterial = object != nullptr && object->Is(PhysicMaterial::GetClassType())
                                    ? static_cast<PhysicMaterial*>(object)
                                    : nullptr;
    physx::PxMaterial* first = GetFirstKitMaterial();
    if (first == nullptr)
        return;
    if (m_ResolvedDefaultMaterial != nullptr)
    {
        m_ResolvedDefaultMaterial->ApplyToKitMaterial(first);
        return;
    }
    first->setDynamicFriction(0.6f);
    first->setStaticFriction(0.6f);
    first->setRestitution(0.0f);
}

int32_t ClampWorldSubdivisions(int32_t subdivisions) { return std::clamp(subdivisions, 1, kMaxWorldSubdivisions); }

Vector3f SanitizeWorldExtent(const Vector3f& extent)
{
    Vector3f result = extent;
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(result[axis]) || result[axis] < 0.0f)
            result[axis] = 0.0f;
    return result;
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    physx::PxScene* scene = GetPhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (scene == nullptr || manager == nullptr)
        return;
    // A level change forgets the overlapping trigger pairs, also of a scene that stays.
    manager->ClearTriggerPairs();
    scene->fetchResults(true);
    if (scene->getNbActors(physx::PxActorTypeSelectionFlag::eRIGID_STATIC |
                           physx::PxActorTypeSelectionFlag::eRIGID_DYNAMIC) != 0)
        return;
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(PhysicMaterial::GetClassType(), materials, false);
    ReleaseAllPhysicMaterialKitMaterials();
    scene->setSimulationEventCallback(nullptr);
    manager->ClearReports();
    ReleasePhysicsScene();
    PhysicsSceneSettings settings;
    settings.enableAdaptiveForce = manager->m_EnableAdaptiveForce;
    settings.persistentContactManifold = manager->m_ContactsGeneration == 1;
    settings.broadphaseType = manager->m_BroadphaseType;
    settings.contactPairsMode = manager->m_ContactPairsMode;
    const Vector3f extent = SanitizeWorldExtent(manager->m_WorldBounds.GetExtent());
    for (int axis = 0; axis < 3; ++axis)
    {
        settings.worldCenter[axis] = manager->m_WorldBounds.GetCenter()[axis];
        settings.worldExtent[axis] = extent[axis];
    }
    settings.worldSubdivisions = ClampWorldSubdivisions(manager->m_WorldSubdivisions);
    CreatePhysicsScene(settings);
    if (physx::PxScene* created = GetPhysicsScene())
        created->setSimulationEventCallback(manager);
    for (Object* material : materials)
        material->OnCreatedOrLoaded(0);
    manager->OnCreatedOrLoaded(0);
}

void PhysicsManager::SetColliderTransformInterest(Collider& collider, bool interested)
{
    if (collider.GetGameObjectPtr() == nullptr)
        return;
    GameObject& gameObject = collider.GetGameObject();
    const InstanceID key = gameObject.GetInstanceID();
    const PhysicsTransformSystems& systems = GetPhysicsTransformSystems();
    Transform* transform = gameObject.QueryTransform();
    auto it = m_ColliderInterest.find(key);
    if (interested)
    {
        if (it != m_ColliderInterest.end())
        {
            ++it->value;
            return;
        }
        m_ColliderInterest.insert(key, 1);
    }
    else
    {
        if (it == m_ColliderInterest.end())
            return;
        if (--it->value > 0)
            return;
        m_ColliderInterest.erase(it);
    }
    if (transform == nullptr)
        return;
    SetChangeInterest(*transform, systems.colliderScale, interested);
    SetChangeInterest(*transform, systems.colliderPose, interested);
    SetHierarchyInterest(*transform, systems.hierarchy, interested);
}

void PhysicsManager::SetRigidbodyTransformInterest(Rigidbody& body, bool interested)
{
    if (body.GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = body.GetGameObject().QueryTransform();
    if (transform == nullptr)
        return;
    const PhysicsTransformSystems& systems = GetPhysicsTransformSystems();
    SetChangeInterest(*transform, systems.rigidbodyPosition, interested);
    SetChangeInterest(*transform, systems.rigidbodyRotation, interested);
    SetChangeInterest(*transform, systems.rigidbodyDirectWrite, interested);
    SetHierarchyInterest(*transform, systems.rigidbodyHierarchy, interested);
}

void PhysicsManager::SetRigidbodyDepth(RigidbodyOrderNode& node, int32_t depth)
{
    if (depth >= kOrderingDepths - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kOrderingDepths - 1;
    }
    node.node.RemoveFromList();
    // At the front: just after the head.
    m_OrderingLists[std::max(depth, 0)].GetNext()->InsertBefore(node.node);
}

void PhysicsManager::LinkPendingWarning(PendingPhysicsWarning& warning)
{
    warning.node.RemoveFromList();
    m_PendingWarnings.GetNext()->InsertBefore(warning.node);
}
