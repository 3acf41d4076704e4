// The physics settings' stored form (class "PhysicsManager", version 7), the upgrades of older
// data, and the checks every read value passes through.
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <algorithm>
#include <type_traits>

namespace
{
// Keeps solver counts within 1 to 255, so a stored 0 or -7 becomes 1 and 1000 becomes 255.
int32_t ClampIterationCount(int32_t count) { return std::clamp(count, 1, 255); }
} // namespace

// One body serves writing, reading, type tree building and reference remapping, so the order of
// the calls is the stored format itself. Moving, adding or removing a field changes how streams
// are read.
template <typename TransferFunction>
void TransferPhysicsManagerLayout(PhysicsManager& manager, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapping())
    {
        // Remapping deals with object references alone, and this is the one reference among the
        // settings.
        transfer.TransferObjectReference("m_DefaultMaterial", "PPtr<PhysicMaterial>", manager.m_DefaultMaterial);
    }
    else
    {
        constexpr bool kReading = TransferFunction::IsReading();
        constexpr bool kCheckedRead = std::is_same_v<TransferFunction, TypeTreeCheckedRead>;
        const bool kitLoaded = GetPhysicsSDK() != nullptr;
        transfer.SetVersion(PhysicsManager::kVersion);
        transfer.Transfer("m_Gravity", manager.m_Gravity);
        transfer.TransferObjectReference("m_DefaultMaterial", "PPtr<PhysicMaterial>", manager.m_DefaultMaterial);
        transfer.Transfer("m_BounceThreshold", manager.m_BounceThreshold);
        // Goes through a local so that a read does not reach the member before the checks at the
        // end. It starts from the current value, which is what gets written, and what remains when
        // a named read lacks the field.
        float sleepThreshold = manager.m_SleepThreshold;
        transfer.Transfer("m_SleepThreshold", sleepThreshold);
        float contactOffset = manager.m_DefaultContactOffset;
        transfer.Transfer("m_DefaultContactOffset", contactOffset);
        int32_t iterations = manager.m_DefaultSolverIterations;
        transfer.Transfer("m_DefaultSolverIterations", iterations);
        int32_t velocityIterations = manager.m_DefaultSolverVelocityIterations;
        transfer.Transfer("m_DefaultSolverVelocityIterations", velocityIterations);
        transfer.Transfer("m_QueriesHitBackfaces", manager.m_QueriesHitBackfaces);
        transfer.Transfer("m_QueriesHitTriggers", manager.m_QueriesHitTriggers);
        transfer.Transfer("m_EnableAdaptiveForce", manager.m_EnableAdaptiveForce);
        // Pads after the three flags so that the next float starts on an aligned position.
        transfer.Align();
        float clothDistance = manager.m_ClothInterCollisionDistance;
        transfer.Transfer("m_ClothInterCollisionDistance", clothDistance);
        float clothStiffness = manager.m_ClothInterCollisionStiffness;
        transfer.Transfer("m_ClothInterCollisionStiffness", clothStiffness);
        bool contactsFromOlderData = false;
        // Only the checked read knows the version of its data. The plain stream has no upgrade
        // path and must hold the current layout.
        if constexpr (kCheckedRead)
        {
            if (transfer.StoredVersionEquals(1))
                transfer.Transfer("m_RaycastsHitTriggers", manager.m_QueriesHitTriggers);
            if (transfer.StoredVersionEquals(3))
            {
                // Starts as false, so version 3 data without the flag ends up with generation 0.
                bool persistentManifold = false;
                transfer.Transfer("m_EnablePCM", persistentManifold);
                manager.m_ContactsGeneration = persistentManifold ? 1 : 0;
                contactsFromOlderData = true;
            }
        }
        // Skipped after the version 3 upgrade, whose result is already in the member.
        if (!contactsFromOlderData)
            transfer.Transfer("m_ContactsGeneration", manager.m_ContactsGeneration);
        transfer.Align();
        transfer.Transfer("m_LayerCollisionMatrix", manager.m_LayerCollisionMatrix);
        transfer.Align();
        transfer.Transfer("m_AutoSimulation", manager.m_AutoSimulation);
        transfer.Transfer("m_AutoSyncTransforms", manager.m_AutoSyncTransforms);
        transfer.Transfer("m_ClothInterCollisionSettingsToggle", manager.m_ClothInterCollisionSettingsToggle);
        transfer.Align();
        transfer.Transfer("m_ContactPairsMode", manager.m_ContactPairsMode);
        transfer.Transfer("m_BroadphaseType", manager.m_BroadphaseType);
        transfer.Transfer("m_WorldBounds", manager.m_WorldBounds);
        transfer.Transfer("m_WorldSubdivisions", manager.m_WorldSubdivisions);
        if constexpr (kReading)
        {
            // Without the kit, the sleep threshold and both iteration counts that were read are
            // dropped and the members keep their earlier values.
            if (kitLoaded)
            {
                manager.m_SleepThreshold = sleepThreshold;
                manager.m_DefaultSolverIterations = ClampIterationCount(iterations);
                manager.m_DefaultSolverVelocityIterations = ClampIterationCount(velocityIterations);
            }
            // The setter refuses an offset that is not greater than zero and logs an error,
            // leaving the earlier offset in place.
            manager.SetDefaultContactOffset(contactOffset);
            manager.SetClothInterCollisionDistance(clothDistance);
            manager.SetClothInterCollisionStiffness(clothStiffness);
            // Outside data: a huge count would cut the world into count x count regions, a
            // negative one breaks the cut; the bounds' extents must be real distances.
            manager.m_WorldSubdivisions = ClampWorldSubdivisions(manager.m_WorldSubdivisions);
            // Works on each axis by itself: (NaN, 50, -5) becomes (0, 50, 0), and the centre is
            // left alone.
            manager.m_WorldBounds.m_Extent = SanitizeWorldExtent(manager.m_WorldBounds.m_Extent);
        }
    }
}

IMPLEMENT_TRANSFER_FIELDS(PhysicsManager, GlobalGameManager, TransferPhysicsManagerLayout)
