/*
 * Supplies the objects mesh tests work with: a user class that logs the messages it receives, and
 * a fixture that builds meshes and tears them down. InitializeClass ties the mesh messages to one
 * callback, which appends each message's name to the receiver, so a test can compare names and
 * order.
 */
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"

IMPLEMENT_OBJECT_CLASS_FULL(MeshTestUser, NamedObject, "MeshTestUser", "", "Core", 900043, kClassFlagsNone,
                            (TypeCallbacks{&MeshTestUser::InitializeClass, nullptr, nullptr}))

namespace
{
// The cast holds because the callback is registered for MeshTestUser's type only.
void Record(Object* receiver, int32_t messageIndex, MessageData& data)
{
    static_cast<MeshTestUser*>(receiver)->received.push_back(
        GetMessageHandler().GetMessageByIndex(messageIndex).GetName());
}
} // namespace

void MeshTestUser::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(GetClassType(), kOnDidModifyMesh, &Record, nullptr);
    handler.SetMessageCallback(GetClassType(), kOnDidModifyMeshBounds, &Record, nullptr);
    handler.SetMessageCallback(GetClassType(), kOnDidModifyMeshDelete, &Record, Mesh::GetClassType());
}

void RegisterMeshTestClasses(TypeRegistry& registry)
{
    RegisterMeshClass(registry);
    REGISTER_CLASS(MeshTestUser);
}

MeshTest::~MeshTest()
{
    // Every object is cleaned up while the others still live, as the engine does it.
    for (Object* object : m_Objects)
        object->CleanupOnMainThread();
    // Destroyed in reverse order of creation, once the cleanup loop has finished for all of them.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroySingleObject(*it);
}

Mesh& MeshTest::MakeMesh() { return Make<Mesh>(); }

Mesh& MeshTest::MakeMesh(uint32_t count, const std::vector<uint32_t>& triangles)
{
    Mesh& mesh = MakeMesh();
    std::vector<Vector3f> positions;
    // The y value alternates between 0 and 1, giving (0,0), (1,1), (2,0), so neighbouring vertices
    // do not fall on one line and triangles have area.
    for (uint32_t i = 0; i < count; ++i)
        positions.emplace_back(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
    mesh.SetVertices(positions.data(), count);
    mesh.SetIndices(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, 0, kSetIndices32Bit, 0);
    return mesh;
}
