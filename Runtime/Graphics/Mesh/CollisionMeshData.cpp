/*
 * Cooks collision meshes through the physics module on demand and keeps each in its own slot. The
 * getters and Prebuild share Cook, which fills an empty slot and otherwise returns what the slot
 * holds. Release empties both slots, so a later request cooks again.
 */
#include "Runtime/Graphics/Mesh/CollisionMeshData.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
constexpr int32_t kCookingOptions = 14;

void* Cook(void*& slot, Mesh& mesh, bool convex)
{
    if (slot != nullptr)
        return slot;
    IPhysics* physics = GetIPhysics();
    // The slot stays null, so a later call tries again.
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    slot = physics->CookMeshForCollider(mesh, convex, kCookingOptions, identity);
    return slot;
}
} // namespace

void* CollisionMeshData::GetTriangleMesh(Mesh& mesh) { return Cook(triangleMesh, mesh, false); }

void* CollisionMeshData::GetConvexMesh(Mesh& mesh) { return Cook(convexMesh, mesh, true); }

void CollisionMeshData::Prebuild(Mesh& mesh)
{
    const uint32_t flags = mesh.GetMeshUsageFlags();
    if ((flags & 4) != 0)
        Cook(triangleMesh, mesh, false);
    if ((flags & 2) != 0)
        Cook(convexMesh, mesh, true);
}

void CollisionMeshData::MarkDirty()
{
    if (convexMesh != nullptr || triangleMesh != nullptr)
        dirty = 1;
}

void CollisionMeshData::Release()
{
    IPhysics* physics = GetIPhysics();
    if (physics != nullptr)
    {
        if (triangleMesh != nullptr)
            physics->ReleaseTriangleMesh(triangleMesh);
        if (convexMesh != nullptr)
            physics->ReleaseConvexMesh(convexMesh);
    }
    // Cleared even without a physics module, so a second call finds nothing to release.
    triangleMesh = nullptr;
    convexMesh = nullptr;
}
