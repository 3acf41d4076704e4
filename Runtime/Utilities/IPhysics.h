#pragma once
// The physics module's interface (GetIPhysics, InterfaceSlots.h): collision meshes cooked from a
// mesh or created from baked bytes, and released again, and the automatic synchronisation of
// transform changes into the physics scene, which the lens-flare occlusion switches off around
// its raycast jobs. The pointers are the physics kit's own; the mesh only keeps them. Main thread,
// except cooking on the loading thread.
#include <cstddef>
#include <cstdint>

class Mesh;
class Matrix4x4f;

class IPhysics
{
  public:
    virtual ~IPhysics() = default;
    // A convex (flag set) or triangle collision mesh from pre-cooked bytes; null when refused.
    virtual void* CreateMeshFromBakedData(bool convex, const uint8_t* bytes, size_t size) = 0;
    // A convex or triangle collision mesh cooked from the mesh's geometry; null when refused.
    virtual void* CookMesh(Mesh& mesh, bool convex, int32_t options, const Matrix4x4f& transform) = 0;
    virtual void ReleaseConvexMesh(void* collisionMesh) = 0;
    virtual void ReleaseTriangleMesh(void* collisionMesh) = 0;
    // Pushes pending transform changes into the physics scene when automatic synchronisation
    // is on; nothing otherwise.
    virtual void SyncTransformsIfAutoSync() = 0;
    virtual bool GetAutoSyncTransforms() const = 0;
    virtual void SetAutoSyncTransforms(bool autoSync) = 0;
};
