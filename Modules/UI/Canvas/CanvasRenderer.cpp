#include "Modules/UI/Canvas/CanvasRenderer.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/ChangedTransformComponents.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

namespace UI
{
// Only the component's own fields are stored.
template <typename TransferFunction> void TransferCanvasRendererLayout(CanvasRenderer&, TransferFunction&) {}
} // namespace UI

IMPLEMENT_OBJECT_CLASS_FULL(UI::CanvasRenderer, Vorun::Component, "CanvasRenderer", "UI", "UI",
                            UI::CanvasRenderer::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&UI::CanvasRenderer::InitializeClass, nullptr,
                                           &UI::CanvasRenderer::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(UI::CanvasRenderer, Vorun::Component, UI::TransferCanvasRendererLayout)

void RegisterCanvasRendererClass(TypeRegistry& registry) { REGISTER_CLASS(UI::CanvasRenderer); }

namespace UI
{
namespace
{
// The three transform-change systems: moves (world position, rotation, scale), re-parenting of
// any transform whose game object has a renderer, and sibling order.
int32_t g_MovedSystem = -1;
int32_t g_ParentSystem = -1;
int32_t g_OrderSystem = -1;

constexpr const char* kMaterialIndexError = "Failed setting material. Index is out of bounds.";

void OnGroupChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->MarkDirty(CanvasRenderer::kDirtyInheritedAlpha |
                                                      CanvasRenderer::kDirtyRebuild);
}

void OnHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}

Canvas* FindCanvasAtOrAbove(GameObject& gameObject)
{
    for (Transform* transform = gameObject.QueryTransform(); transform != nullptr; transform = transform->GetParent())
        if (Canvas* canvas = transform->GetGameObject().QueryComponent<Canvas>())
            return canvas;
    return nullptr;
}

void ResizeMaterials(dynamic_array<InstanceID>& materials, int32_t count)
{
    materials.resize_initialized(static_cast<size_t>(count < 0 ? 0 : count), kInstanceIDNone);
}

// False, after the error, when the index is outside the array.
bool StoreMaterial(dynamic_array<InstanceID>& materials, Material* material, int32_t index, bool& changed)
{
    if (index < 0 || static_cast<size_t>(index) >= materials.size())
    {
        ErrorString(kMaterialIndexError);
        return false;
    }
    const InstanceID id = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    changed = materials[static_cast<size_t>(index)] != id;
    materials[static_cast<size_t>(index)] = id;
    return true;
}

Material* MaterialAt(const dynamic_array<InstanceID>& materials, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= materials.size())
        return nullptr;
    Object* object = ResolvePPtr(materials[static_cast<size_t>(index)]);
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

template <typename Function> void ForEachRendererOf(const dynamic_array<TransformAccess>& changed, Function function)
{
    ForEachComponentOfChanged<CanvasRenderer>(changed.data(), changed.size(), function);
}

void SetMoveAndOrderInterest(Transform& transform, bool interested)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    const TransformAccess access = transform.GetTransformAccess();
    if (dispatch == nullptr || access.hierarchy == nullptr)
        return;
    dispatch->SetSystemInterested(*access.hierarchy, access.index, g_MovedSystem, interested);
    dispatch->SetSystemInterested(*access.hierarchy, access.index, g_OrderSystem, interested);
}
} // namespace

void CanvasRenderer::CleanupClass()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
    {
        dispatch->UnregisterSystem(g_MovedSystem);
        dispatch->UnregisterSystem(g_ParentSystem);
        dispatch->UnregisterSystem(g_OrderSystem);
    }
}

void CanvasRenderer::ProcessTransformChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetAndClearChangedTransforms(g_ParentSystem, changed);
    ForEachRendererOf(changed, [](CanvasRenderer& renderer) { renderer.OnParentChanged(); });
    // Until renderers hold instructions, the canvas a renderer belongs to is the one to collect.
    dispatch->GetAndClearChangedTransforms(g_OrderSystem, changed);
    ForEachRendererOf(changed,
                      [](CanvasRenderer& renderer)
                      {
                          if (renderer.GetCanvas() != nullptr)
                              renderer.GetCanvas()->SetRebuildFlags(Canvas::kRecollectInstructions);
                      });
    dispatch->GetAndClearChangedTransforms(g_MovedSystem, changed);
    ForEachRendererOf(changed, [](CanvasRenderer& renderer) { renderer.OnMoved(); });
}

bool CanvasRenderer::HasMoved()
{
    ProcessTransformChanges();
    return (m_DirtyBits & (kDirtyCanvasBounds | kDirtyTransform | kDirtyLocalBounds | kDirtyWhileInactive)) != 0;
}

void CanvasRenderer::Deactivate(int32_t deactivationMode)
{
    Vorun::Component::Deactivate(deactivationMode);
    if (m_TransformInterest == 0)
        return;
    m_TransformInterest = 0;
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr)
        SetMoveAndOrderInterest(*transform, false);
}

void CanvasRenderer::InitializeClass()
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    g_MovedSystem = dispatch.RegisterSystem(kChangeWorldPosition | kChangeWorldRotation | kChangeWorldScale);
    g_ParentSystem = dispatch.RegisterSystemForType(GetClassType(), kChangeParent);
    g_OrderSystem = dispatch.RegisterSystem(kChangeSiblingOrder);
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(GetClassType(), kOnCanvasGroupChanged, &OnGroupChanged, nullptr);
    handler.SetMessageCallback(GetClassType(), kOnCanvasHierarchyChanged, &OnHierarchyChanged, nullptr);
}

CanvasRenderer::CanvasRenderer(MemLabelId label) : Vorun::Component(label) {}

CanvasRenderer::~CanvasRenderer() { ReleaseMesh(); }

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    m_DirtyBits |= bits;
    if (m_Canvas == nullptr || m_Canvas->GetGameObjectPtr() == nullptr || !m_Canvas->GetGameObject().IsActive())
        return;
    GetCanvasManager().MarkRendererDirty(*m_Canvas, *this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    MarkDirty(kDirtyColor | kDirtyRebuild);
}

void CanvasRenderer::ReleaseMesh()
{
    if (m_Mesh != nullptr)
        ReleaseSharedGfxData(m_Mesh);
    m_Mesh = nullptr;
    m_LocalBounds = MinMaxAABB();
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ReleaseMesh();
    if (mesh != nullptr)
    {
        m_Mesh = mesh->AcquireSharedMeshData();
        const AABB& bounds = mesh->GetBounds();
        m_LocalBounds = MinMaxAABB(bounds.GetCenter() - bounds.GetExtent(), bounds.GetCenter() + bounds.GetExtent());
        if (mesh->GetSubMeshCount() > kMaxSubMeshes)
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", mesh->GetName(),
                          static_cast<int>(kMaxSubMeshes));
            WarningStringObject(message, mesh->GetInstanceID());
        }
    }
    MarkDirty(kDirtyRebuild | kDirtyMesh | kDirtyLocalBounds | kDirtyCanvasBounds);
}

void CanvasRenderer::SetMaterialCount(int32_t count)
{
    const bool changed = count != GetMaterialCount();
    ResizeMaterials(m_Materials, count);
    if (changed)
        MarkDirty(kDirtyRebuild | kDirtyMaterials);
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    bool changed = false;
    if (StoreMaterial(m_Materials, material, index, changed) && changed)
        MarkDirty(kDirtyRebuild | kDirtyMaterials);
}

Material* CanvasRenderer::GetMaterial(int32_t index) const { return MaterialAt(m_Materials, index); }

void CanvasRenderer::SetPopMaterialCount(int32_t count)
{
    const bool changed = count != GetPopMaterialCount();
    ResizeMaterials(m_PopMaterials, count);
    if (changed)
        MarkDirty(kDirtyRebuild | kDirtyMaterials);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    bool changed = false;
    if (StoreMaterial(m_PopMaterials, material, index, changed) && changed)
        MarkDirty(kDirtyRebuild | kDirtyMaterials);
}

Material* CanvasRenderer::GetPopMaterial(int32_t index) const { return MaterialAt(m_PopMaterials, index); }

void CanvasRenderer::SetTexture(Texture* texture)
{
    int32_t id = 0;
    uint8_t alphaOnly = 0;
    m_TexelSize = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    if (texture != nullptr)
    {
        id = texture->GetTextureID();
        m_TexelSize =
            Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(texture->GetDataWidth()),
                     static_cast<float>(texture->GetDataHeight()));
        alphaOnly = texture->GetTypeDescriptor() == Texture2D::GetClassType() &&
                            static_cast<Texture2D*>(texture)->GetTextureFormat() == kTexFormatAlpha8
                        ? 1
                        : 0;
    }
    if (id == m_TextureID && alphaOnly == m_AlphaOnlyTexture)
        return;
    m_TextureID = id;
    m_AlphaOnlyTexture = alphaOnly;
    MarkDirty(kDirtyRebuild | kDirtyMaterials);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? texture->GetTextureID() : 0;
    if (id == m_AlphaTextureID)
        return;
    m_AlphaTextureID = id;
    MarkDirty(kDirtyRebuild | kDirtyMaterials);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    if (m_Clipping != 0 && rect == m_ClipRect)
        return;
    m_ClipRect = rect;
    m_Clipping = 1;
    MarkDirty(kDirtyRebuild | kDirtyClipping);
}

void CanvasRenderer::DisableRectClipping()
{
    if (m_Clipping == 0)
        return;
    m_Clipping = 0;
    MarkDirty(kDirtyRebuild | kDirtyClipping);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if ((m_HasPopInstruction != 0) == value)
        return;
    m_HasPopInstruction = value ? 1 : 0;
    if (m_Canvas != nullptr)
        m_Canvas->SetRebuildFlags(Canvas::kRecollectInstructions);
}

void CanvasRenderer::SetCull(bool cull)
{
    if ((m_Cull != 0) == cull)
        return;
    m_Cull = cull ? 1 : 0;
    MarkDirty(kDirtyRebuild | kDirtyCull);
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    SetMaterialCount(0);
    SetTexture(nullptr);
    SetAlphaTexture(nullptr);
    MarkDirty(kDirtyRebuild | kDirtyWhileInactive | kDirtyColor | kDirtyMesh | kDirtyMaterials | kDirtyLocalBounds |
              kDirtyCanvasBounds);
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    if (canvas == m_Canvas)
        return;
    if (m_Canvas != nullptr)
    {
        GetCanvasManager().ForgetRenderer(*m_Canvas, *this);
        m_Canvas->DetachRenderer(*this);
    }
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    m_Canvas = canvas;
    if (canvas != nullptr)
        canvas->AttachRenderer(*this);
}

bool CanvasRenderer::FindCanvas()
{
    Canvas* canvas = GetGameObjectPtr() != nullptr ? FindCanvasAtOrAbove(GetGameObject()) : nullptr;
    // The canvas left behind collects again without this renderer.
    Canvas* previous = m_Canvas;
    SetCanvas(canvas);
    if (previous != nullptr && previous != canvas)
        previous->SetRebuildFlags(Canvas::kRecollectInstructions);
    if (canvas == nullptr)
        return true;
    canvas->SetRebuildFlags(Canvas::kRecollectInstructions);
    RequestRecollectUpwards(*canvas);
    return false;
}

void CanvasRenderer::OnParentChanged()
{
    if (FindCanvas())
        MarkDirty(kDirtyRebuild | kDirtyClipping | kDirtyTransform | kDirtyCanvasBounds);
}

void CanvasRenderer::OnMoved()
{
    if (m_Canvas != nullptr && m_Canvas->GetRenderMode() != Canvas::kWorldSpace && m_Canvas->GetPixelPerfect())
    {
        MessageData data;
        GameObject::SendMessageAny(GetGameObject(), kOnRectTransformDimensionsChange, data);
    }
    MarkDirty(kDirtyRebuild | kDirtyClipping | kDirtyTransform | kDirtyCanvasBounds);
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    if (m_Canvas != nullptr)
        RequestRecollectUpwards(*m_Canvas);
    SetCanvas(nullptr);
}

void CanvasRenderer::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    if (m_TransformInterest == 0)
    {
        m_TransformInterest = 1;
        if (Transform* transform = GetGameObject().QueryTransform())
            SetMoveAndOrderInterest(*transform, true);
        MarkDirty(kDirtyRebuild | kDirtyWhileInactive | kDirtyTransform);
    }
    if ((mode & 1) != 0)
        return;
    Canvas* canvas = FindCanvasAtOrAbove(GetGameObject());
    SetCanvas(canvas);
    if (canvas != nullptr)
    {
        canvas->SetRebuildFlags(Canvas::kRecollectInstructions);
        RequestRecollectUpwards(*canvas);
    }
}

void CanvasRenderer::OnBeforeDestroy() { SetCanvas(nullptr); }

void CanvasRenderer::CleanupOnMainThread()
{
    Clear();
    SetCanvas(nullptr);
    Vorun::Component::CleanupOnMainThread();
}

void RequestRecollectUpwards(Canvas& canvas)
{
    // Without instruction lists yet no ancestor has instructions, so every one collects again.
    for (Canvas* ancestor = canvas.GetParentCanvas(); ancestor != nullptr; ancestor = ancestor->GetParentCanvas())
        ancestor->SetRebuildFlags(Canvas::kRecollectInstructions);
}
} // namespace UI
