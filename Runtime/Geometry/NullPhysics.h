/*
 * Implements IPhysics with empty bodies and fixed neutral results, and keeps no state, so a value
 * passed to a setter never shows up in a getter. Output parameters stay as the caller left them,
 * except for the byte buffer of CookMeshIntoBuffer, which is emptied.
 */
#pragma once
// Test-only: a physics module that answers every IPhysics operation with nothing (no hits, zero
// vectors, null kit meshes), for fakes that override only what their tests look at.
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Utilities/IPhysics.h"

class NullPhysics : public IPhysics
{
  public:
    // The callback is never invoked.
    void OverlapBoxWithCallback(const Vector3f&, const Vector3f&, const Quaternionf&, int32_t, int32_t,
                                ColliderOverlapCallback&) override
    {
    }
    bool DescribeColliderShape(Collider&, PhysicsColliderShape&) override { return false; }
    // The array is not cleared either, so entries already in it remain.
    void GetCollidersInChildren(GameObject&, bool, bool, dynamic_array<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const PhysicsRigidbodyState&) override {}
    // Leaves the record unwritten; a caller that reads it sees its own initial values.
    void GetRigidbodyState(Rigidbody&, PhysicsRigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Rigidbody&) override { return Vector3f(0.0f, 0.0f, 0.0f); }
    Vector3f GetGravity() override { return Vector3f(0.0f, 0.0f, 0.0f); }
    bool IsRigidbodyKinematic(Rigidbody&) override { return false; }
    void SetCapsuleColliderHeight(Collider&, float) override {}
    TorvicObject* CreateScriptingCollision(Collision&) override { return nullptr; }
    int32_t GetColliderMaterialInstanceID(Collider&) override { return 0; }
    int32_t GetMeshColliderMeshInstanceID(Collider&) override { return 0; }
    void* CookMeshForCollider(Mesh&, bool, int32_t, const Matrix4x4f&) override { return nullptr; }
    bool CookMeshIntoBuffer(Mesh&, bool, bool, bool, dynamic_array<uint8_t>& bytes) override
    {
        // Drops earlier contents, so a caller that ignores the false result finds no stale bytes.
        bytes.clear_dealloc();
        return false;
    }
    void ReleaseKitObject(void*) override {}
    uint32_t GetKitMeshCount(bool) override { return 0; }
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
    void* CreateKitMeshFromBakedData(bool, const uint8_t*, size_t) override { return nullptr; }
    // Frees nothing: the buffer still belongs to whoever allocated it.
    void FreeBakedData(uint8_t*) override {}
    void SyncTransformsIfAuto() override {}
    // Stays true even after SetAutoSyncTransforms(false).
    bool GetAutoSyncTransforms() const override { return true; }
    void SetAutoSyncTransforms(bool) override {}
};
