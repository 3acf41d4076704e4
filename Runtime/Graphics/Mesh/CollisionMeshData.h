#pragma once
// The collision meshes that the physics module cooked for a mesh, kept with the mesh. With no
// physics module (GetIPhysics null) nothing is cooked and the record stays empty. Main thread,
// except pre-cooking on the loading thread.
#include <cstdint>

class Mesh;

struct CollisionMeshData
{
    // The cooked mesh of the kind, cooked on first request.
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);
    // Cooks the kinds that the mesh's collision flags ask for (4 triangle, 2 convex) and that are
    // not cooked yet.
    void Prebuild(Mesh& mesh);
    // Marks the cooked meshes stale after positions or indices changed.
    void MarkDirty();
    // Hands the cooked meshes back to the physics module; each pointer is released once.
    void Release();

    void* convexMesh = nullptr;
    void* triangleMesh = nullptr;
    uint8_t dirty = 0;
};
