#pragma once
// The collision meshes that the physics module cooked for a mesh, kept with the mesh. With no
// physics module (GetIPhysics null) nothing is cooked and the record stays empty. Main thread,
// except pre-cooking on the loading thread.
#include <cstdint>

class Mesh;

struct CollisionMeshData
{
    void* convexMesh = nullptr;
    void* triangleMesh = nullptr;
    uint8_t dirty = 0;
};

// The cooked mesh of the kind, cooked on first request.
void* GetTriangleCollisionMesh(CollisionMeshData& data, Mesh& mesh);
void* GetConvexCollisionMesh(CollisionMeshData& data, Mesh& mesh);
// Cooks the kinds that the usage flags ask for (2 convex, 4 triangle) and that are not cooked yet.
void PrecookCollisionMeshes(CollisionMeshData& data, Mesh& mesh, uint32_t usageFlags);
// Marks the cooked meshes stale after positions or indices changed.
void InvalidateCollisionData(CollisionMeshData& data);
// Hands the cooked meshes back to the physics module; each pointer is released once.
void ReleaseCollisionData(CollisionMeshData& data);
