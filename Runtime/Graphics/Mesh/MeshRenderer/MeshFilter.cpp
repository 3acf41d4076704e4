/*
 * Keeps the mesh id held by the filter and the one held by the mesh renderer on the same game
 * object in step. The renderer gets the id first, then resolves it, and the change message goes
 * out last, so receivers find the renderer already updated. Filter and renderer may arrive in
 * either order: a filter that finds no renderer on load gets another chance when a component is
 * added. Without a game object nothing is pushed or sent.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

namespace
{
void SendFilterChanged(MeshFilter& filter)
{
    MessageData data;
    filter.SendMessageAny(kOnMeshFilterChanged, data);
}

void OnDidAddComponent(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
} // namespace

template <typename Transfer> void TransferMeshFilterLayout(MeshFilter& filter, Transfer& transfer)
{
    transfer.TransferObjectReference("m_Mesh", "PPtr<Mesh>", filter.m_Mesh);
}

IMPLEMENT_OBJECT_CLASS_FULL(MeshFilter, Vorun::Component, "MeshFilter", "", "Core", MeshFilter::kClassID,
                            kClassFlagsNone, (TypeCallbacks{&MeshFilter::InitializeClass, nullptr, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(MeshFilter, Vorun::Component, TransferMeshFilterLayout)

void RegisterMeshFilterClass(TypeRegistry& registry) { REGISTER_CLASS(MeshFilter); }

void MeshFilter::InitializeClass()
{
    // Data stored under the field name m_LodMesh is read into m_Mesh.
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidAddComponent, &OnDidAddComponent,
                                           Vorun::Component::GetClassType());
}

void MeshFilter::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    AssignMeshToRenderer();
}

void MeshFilter::AssignMeshToRenderer()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    MeshRenderer* renderer = GetGameObject().QueryComponent<MeshRenderer>();
    // Equal ids skip the resolve, so a repeated call costs just the lookup and the message.
    if (renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh)
    {
        renderer->SetMeshIDFromFilter(m_Mesh);
        renderer->UpdateCachedMesh();
    }
    SendFilterChanged(*this);
}

void MeshFilter::SetSharedMesh(InstanceID mesh)
{
    m_Mesh = mesh;
    if (GetGameObjectPtr() == nullptr)
        return;
    // Unlike AssignMeshToRenderer this does not compare ids: setting the same id again resolves it
    // again, which picks up a mesh that could not be resolved before.
    if (MeshRenderer* renderer = GetGameObject().QueryComponent<MeshRenderer>())
    {
        renderer->SetMeshIDFromFilter(mesh);
        renderer->UpdateCachedMesh();
    }
    SendFilterChanged(*this);
}

void MeshFilter::OnBeforeDestroy()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    MeshRenderer* renderer = GetGameObject().QueryComponent<MeshRenderer>();
    if (renderer != nullptr && renderer->GetSharedMeshID() != kInstanceIDNone)
    {
        renderer->SetMeshIDFromFilter(kInstanceIDNone);
        renderer->UpdateCachedMesh();
    }
    SendFilterChanged(*this);
}
