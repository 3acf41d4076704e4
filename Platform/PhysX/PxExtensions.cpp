/*
 * Creates and frees the cooking object and cuts world bounds into a grid of broadphase regions.
 * The set-up and debugger calls give fixed answers and ignore their arguments.
 */
#include "Platform/PhysX/PxExtensions.h"

#include "Platform/PhysX/PxAllocation.h"

namespace physx
{
// The extensions keep no state of their own over the library.
bool PxInitExtensions(PxPhysics&) { return true; }

void PxCloseExtensions() {}

namespace PxVisualDebuggerExt
{
PxVisualDebuggerConnection* createConnection(PxVisualDebuggerConnectionManager*, const char*, int, unsigned int,
                                             uint32_t)
{
    return nullptr;
}
PxVisualDebuggerConnection* createConnection(PxVisualDebuggerConnectionManager*, const char*, uint32_t)
{
    return nullptr;
}
} // namespace PxVisualDebuggerExt

// Pairs with the PxNew in PxCreateCooking, so the object must come from there and not be used
// afterwards.
void PxCooking::release() { PxDelete(this); }

PxCooking* PxCreateCooking(uint32_t version, PxFoundation& foundation, const PxCookingParams& params)
{
    // Compares addresses: the caller has to pass the current foundation itself. Failure gives null
    // without a report.
    if (version != PX_PHYSICS_VERSION || PxGetFoundation() != &foundation || !params.scale.isValid())
        return nullptr;
    return PxNew<PxCooking>(params);
}

namespace PxBroadPhaseExt
{
uint32_t createRegionsFromWorldBounds(PxBounds3* regions, const PxBounds3& globalBounds, uint32_t subdivisions,
                                      uint32_t upAxis)
{
    // Picks the two axes other than upAxis, lower one first: 0 gives y and z, 1 gives x and z, 2
    // gives x and y.
    const uint32_t axis0 = upAxis == 0 ? 1u : 0u;
    const uint32_t axis1 = upAxis == 2 ? 1u : 2u;
    auto component = [](const PxVec3& v, uint32_t axis) -> float { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    auto setComponent = [](PxVec3& v, uint32_t axis, float value)
    { (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value; };
    const float min0 = component(globalBounds.minimum, axis0);
    const float min1 = component(globalBounds.minimum, axis1);
    // With zero subdivisions the quotient is unusable, but the loops then do not run and the count
    // is 0.
    const float step0 = (component(globalBounds.maximum, axis0) - min0) / static_cast<float>(subdivisions);
    const float step1 = (component(globalBounds.maximum, axis1) - min1) / static_cast<float>(subdivisions);
    uint32_t count = 0;
    for (uint32_t j = 0; j < subdivisions; ++j)
    {
        for (uint32_t i = 0; i < subdivisions; ++i)
        {
            // Starting from the whole bounds leaves the up axis at full span.
            PxBounds3 region = globalBounds;
            // Edges come from the index, not a running sum, so neighbours share the same value.
            // From -100 to 100 in 4 parts the step is 50, and i = 1 covers -50 to 0. Region (i, j)
            // lands at j * subdivisions + i.
            setComponent(region.minimum, axis0, min0 + step0 * static_cast<float>(i));
            setComponent(region.maximum, axis0, min0 + step0 * static_cast<float>(i + 1));
            setComponent(region.minimum, axis1, min1 + step1 * static_cast<float>(j));
            setComponent(region.maximum, axis1, min1 + step1 * static_cast<float>(j + 1));
            regions[count++] = region;
        }
    }
    return count;
}
} // namespace PxBroadPhaseExt
} // namespace physx
