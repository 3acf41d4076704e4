#include "Runtime/Graphics/Mesh/CollisionMeshData.h"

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
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    slot = physics->CookMeshForCollider(mesh, convex, kCookingOptions, identity);
    return slot;
}
} // namespace

void* GetTriangleCollisionMesh(CollisionMeshData& data, Mesh& mesh) { return Cook(data.triangleMesh, mesh, false); }

void* GetConvexCollisionMesh(CollisionMeshData& data, Mesh& mesh) { return Cook(data.convexMesh, mesh, true); }

void PrecookCollisionMeshes(CollisionMeshData& data, Mesh& mesh, uint32_t usageFlags)
{
    if ((usageFlags & 2) != 0)
        Cook(data.convexMesh, mesh, true);
    if ((usageFlags & 4) != 0)
        Cook(data.triangleMesh, mesh, false);
}

void InvalidateCollisionData(CollisionMeshData& data)
{
    if (data.convexMesh != nullptr || data.triangleMesh != nullptr)
        data.dirty = 1;
}

void ReleaseCollisionData(CollisionMeshData& data)
{
    IPhysics* physics = GetIPhysics();
    if (physics != nullptr)
    {
        if (data.triangleMesh != nullptr)
            physics->ReleaseTriangleMesh(data.triangleMesh);
        if (data.convexMesh != nullptr)
            physics->ReleaseConvexMesh(data.convexMesh);
    }
    data.triangleMesh = nullptr;
    data.convexMesh = nullptr;
}
