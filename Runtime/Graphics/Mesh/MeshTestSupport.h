#pragma once
// Test-only: a recording object user of meshes, a recording physics module and a fixture that
// makes meshes and destroys them again.
#include "Runtime/Geometry/NullPhysics.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TypeRegistry;

// Mesh, then the recording user class.
void RegisterMeshTestClasses(TypeRegistry& registry);

class MeshTestUser : public NamedObject
{
    DECLARE_OBJECT_CLASS(MeshTestUser)
  public:
    MeshTestUser(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~MeshTestUser() override = default;

    static void InitializeClass();
    std::vector<std::string> received;
};

class RecordingPhysics : public NullPhysics
{
  public:
    struct Baked
    {
        bool convex;
        std::vector<uint8_t> bytes;
    };
    void* CreateKitMeshFromBakedData(bool convex, const uint8_t* bytes, size_t size) override
    {
        baked.push_back({convex, std::vector<uint8_t>(bytes, bytes + size)});
        return &baked.back();
    }
    void* CookMeshForCollider(Mesh&, bool, int32_t, const Matrix4x4f&) override
    {
        ++cooked;
        return &cooked;
    }
    void ReleaseConvexMesh(void*) override { ++released; }
    void ReleaseTriangleMesh(void*) override { ++released; }

    std::vector<Baked> baked;
    int cooked = 0;
    int released = 0;
};

class MeshTest : public testing::Test
{
  protected:
    ~MeshTest() override;
    Mesh& MakeMesh();
    // A mesh of count vertices (x = index) and one triangle sub-mesh with the indices.
    Mesh& MakeMesh(uint32_t count, const std::vector<uint32_t>& triangles);
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return *static_cast<T*>(object);
    }

  private:
    std::vector<Object*> m_Objects;
};
