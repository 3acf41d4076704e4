/*
 * Holds one UI element's mesh, materials, colour, clipping and cull state and copies it into the
 * draw instructions of a canvas. The setters store a value and set dirty bits; MarkDirty also
 * enters the renderer in the manager's set for its canvas, and SyncInstructions later writes the
 * flagged parts into the main and pop slots. Moves, re-parenting and sibling order arrive through
 * three transform-change systems, drained in ProcessTransformChanges. A change in which
 * instructions exist, or in their order, goes another way: the canvas is flagged to recollect, and
 * RegisterInstruction fills a slot again.
 */
#include "Modules/UI/Canvas/CanvasRenderer.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasGroup.h"
#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/ChangedTransformComponents.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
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

// Only marks the alpha; the walk over the groups waits for SyncInstructions, so several group
// changes before a sync cost one walk per instruction.
void OnGroupChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->MarkDirty(CanvasRenderer::kDirtyInheritedAlpha |
                                                      CanvasRenderer::kDirtyRebuild);
}

void OnHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}

Canvas* FindCanvasAtOrAbove(GameObject& gameObject) { return Canvas::FindCanvasAtOrAbove(gameObject.QueryTransform()); }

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

// The parent system is left out: it is registered for the renderer's type in InitializeClass and
// is not switched per transform here.
void SetMoveAndOrderInterest(Transform& transform, bool interested)
{
    SetChangeSystemsInterest(transform, {g_MovedSystem, g_OrderSystem}, interested);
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
    // Re-parenting goes first, because it can give a renderer another canvas; the moves below then
    // mark the renderer in the set of its present canvas.
    ProcessParentChanges();
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetAndClearChangedTransforms(g_OrderSystem, changed);
    ForEachRendererOf(changed,
                      [](CanvasRenderer& renderer)
                      {
                          // Sibling order changes where the instruction stands in the draw order,
                          // not what it holds, so the canvas that holds it recollects and no dirty
                          // bit is set.
                          if (Canvas* holder = renderer.GetInstructionCanvas())
                              holder->SetRebuildFlags(Canvas::kRecollectInstructions);
                      });
    dispatch->GetAndClearChangedTransforms(g_MovedSystem, changed);
    ForEachRendererOf(changed, [](CanvasRenderer& renderer) { renderer.OnMoved(); });
}

void CanvasRenderer::ProcessParentChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetAndClearChangedTransforms(g_ParentSystem, changed);
    ForEachRendererOf(changed, [](CanvasRenderer& renderer) { renderer.OnParentChanged(); });
}

// Applies this one transform's pending changes and clears them, for a renderer about to lose its
// interest in them. It reads the hierarchy's change mask directly, so the changes of other
// transforms stay pending for ProcessTransformChanges.
void CanvasRenderer::TakeOwnTransformChanges(Transform& transform)
{
    const TransformAccess access = transform.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    const auto takePending = [&access](int32_t system)
    {
        // Systems are -1 until InitializeClass registers them, and a shift by a negative count is
        // undefined.
        if (system < 0)
            return false;
        uint64_t& pending = access.hierarchy->changeMask[access.index];
        // System 3 has the bit 8: a mask of 10 reports true and becomes 2, with the other system's
        // bit kept.
        const uint64_t bit = uint64_t(1) << system;
        const bool was = (pending & bit) != 0;
        pending &= ~bit;
        return was;
    };
    if (takePending(g_ParentSystem))
        OnParentChanged();
    // A new sibling position is treated like a new parent: FindCanvas asks for the recollect.
    if (takePending(g_OrderSystem))
        OnParentChanged();
    // Marked here rather than through OnMoved, so no dimension message goes out during
    // deactivation.
    if (takePending(g_MovedSystem))
        MarkDirty(kDirtyRebuild | kDirtyClipping | kDirtyTransform | kDirtyCanvasBounds);
}

// Drains the pending changes of the whole system first, not just this renderer's, then reads its
// bits. Those stay set until SyncInstructions clears them, so repeated calls answer true until
// then.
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
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    if (deactivationMode == 0)
        TakeOwnTransformChanges(*transform);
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

CanvasRenderer::CanvasRenderer(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}

CanvasRenderer::~CanvasRenderer() { ReleaseMesh(); }

// The bits are kept even when no canvas can take them now: without a canvas, or with one on an
// inactive object, they wait for a later mark or RegisterInstruction to enter the renderer in a
// dirty set.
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
    // Gives back the renderer's own reference only; an instruction showing the same mesh holds
    // another, taken in SyncInstructions.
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
        // Centre and half size become corners: a centre of 5 with an extent of 2 spans 3 to 7.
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
        // The type is compared exactly, so the cast is valid and a texture of another class counts
        // as not alpha-only.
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
    // The stored rectangle outlives DisableRectClipping, so an equal one is ignored only while
    // clipping is on; otherwise it switches clipping on again.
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
    // The number of instructions changes, which a sync into existing slots cannot do, so the
    // canvas has to recollect.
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
    // The bit for inactive objects lets SyncInstructions pass its activity test, so an element
    // cleared while inactive can still have its instruction emptied. Clipping, culling and the pop
    // materials are left as they are.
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
    // These counts were added to the old canvas's totals; carried over, they would be subtracted
    // from the new canvas's.
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    m_Canvas = canvas;
    if (canvas != nullptr)
        canvas->AttachRenderer(*this);
}

// The canvas whose batch data holds the main instruction. It can differ from m_Canvas between a
// change of canvas and the recollect that follows.
Canvas* CanvasRenderer::GetInstructionCanvas() const
{
    return m_MainSlot.IsFilled() ? &m_MainSlot.batchData->GetCanvas() : nullptr;
}

// Looks up the canvas again and flags the canvases whose instruction lists are affected, the
// former holder included. True is returned when there is neither a canvas nor an instruction;
// nothing has been flagged then, and OnParentChanged marks the bits itself.
bool CanvasRenderer::FindCanvas()
{
    Canvas* canvas = GetGameObjectPtr() != nullptr ? FindCanvasAtOrAbove(GetGameObject()) : nullptr;
    SetCanvas(canvas);
    Canvas* holder = GetInstructionCanvas();
    if (canvas == nullptr)
    {
        if (holder != nullptr)
            holder->SetRebuildFlags(Canvas::kRecollectInstructions);
        return holder == nullptr;
    }
    canvas->SetRebuildFlags(Canvas::kRecollectInstructions);
    if (holder != nullptr && holder != canvas)
        holder->SetRebuildFlags(Canvas::kRecollectInstructions);
    RequestRecollectUpwards(*canvas);
    return false;
}

void CanvasRenderer::RegisterInstruction(Canvas& canvas, bool pop)
{
    SetCanvas(&canvas);
    canvas.GetBatchData().AddInstruction(pop ? m_PopSlot : m_MainSlot);
    // SetCanvas returns early for the same canvas, so the counts are cleared here too; the next
    // sync then adds them in full with nothing subtracted.
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    // In binary this is 1011 1111 1111: a fresh instruction needs nearly everything written, so
    // the twelve low bits are set but for bit 10, which keeps its value.
    m_DirtyBits |= 0xbff;
    GetCanvasManager().MarkRendererDirty(canvas, *this);
}

int32_t CanvasRenderer::GetAbsoluteDepth() const
{
    return m_MainSlot.IsFilled() ? static_cast<int32_t>(m_MainSlot.absoluteDepth) : -1;
}

// Replaces this renderer's earlier share of the canvas's vertex and index totals with its present
// one. With a total of 500, an old share of 100 and a new one of 40, the total becomes 440; a
// culled renderer has a share of 0.
void CanvasRenderer::UpdateContribution()
{
    if (m_Canvas == nullptr)
        return;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    if (m_Cull == 0 && m_Mesh != nullptr)
    {
        const size_t count = std::min<size_t>(m_Mesh->subMeshes.size(), kMaxSubMeshes);
        for (size_t i = 0; i < count; ++i)
        {
            vertices += m_Mesh->subMeshes[i].vertexCount;
            indices += m_Mesh->subMeshes[i].indexCount;
        }
    }
    if (m_HasPopInstruction != 0)
    {
        vertices *= 2;
        indices *= 2;
    }
    CanvasBatchData& data = m_Canvas->GetBatchData();
    uint32_t& vertexTotal = data.VertexTotal();
    uint32_t& indexTotal = data.IndexTotal();
    // The totals are unsigned: one smaller than the old share would wrap round, so it goes to 0
    // instead.
    vertexTotal = vertexTotal < uint32_t(m_VertexContribution) ? 0 : vertexTotal - uint32_t(m_VertexContribution);
    indexTotal = indexTotal < uint32_t(m_IndexContribution) ? 0 : indexTotal - uint32_t(m_IndexContribution);
    vertexTotal += vertices;
    indexTotal += indices;
    m_VertexContribution = static_cast<int32_t>(vertices);
    m_IndexContribution = static_cast<int32_t>(indices);
}

void CanvasRenderer::SyncInstructions()
{
    if (!m_MainSlot.IsFilled() || m_DirtyBits == 0)
        return;
    // Returning here keeps the bits, so changes made while inactive can be written by a sync after
    // the object is active again.
    if ((GetGameObjectPtr() == nullptr || !GetGameObject().IsActive()) && (m_DirtyBits & kDirtyWhileInactive) == 0)
        return;
    const uint16_t bits = m_DirtyBits;
    const bool rebuild = (bits & kDirtyRebuild) != 0;
    InstructionSlot* targets[2] = {&m_MainSlot, m_PopSlot.IsFilled() ? &m_PopSlot : nullptr};
    // Done once per renderer and not per slot, since the share is already doubled in there for a
    // pop instruction.
    if ((bits & (kDirtyCull | kDirtyMesh)) != 0)
        UpdateContribution();
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    for (InstructionSlot* slot : targets)
    {
        if (slot == nullptr)
            continue;
        CanvasBatchData& data = *slot->batchData;
        // Comes before the first write, so that no batch work still runs on the instructions being
        // changed.
        data.GetCanvas().WaitForBatches();
        Canvas& canvas = data.GetCanvas();
        CanvasInstruction& instruction = data.GetInstructions()[static_cast<size_t>(slot->instructionIndex)];
        const dynamic_array<InstanceID>& materials = slot == &m_PopSlot ? m_PopMaterials : m_Materials;
        const auto subMeshCount = [&]
        { return m_Mesh != nullptr ? std::min<size_t>(m_Mesh->subMeshes.size(), kMaxSubMeshes) : size_t(0); };
        // The mesh, the material list and 8 each limit the count: three submeshes with two
        // materials give 2 draws. The mesh and material steps below both set it, as either can
        // change it.
        const auto drawCount = [&]
        { return static_cast<int32_t>(std::min<size_t>(subMeshCount(), std::min<size_t>(materials.size(), 8))); };
        bool changed = false;
        // For transform, canvas bounds and clipping the value is written in any case, but the
        // canvas is asked to rebuild only if kDirtyRebuild came along.
        bool changedNeedingRebuild = false;
        if ((bits & kDirtyInstructionMoved) != 0)
        {
            instruction.instructionIndex = slot->instructionIndex;
            changed = true;
        }
        if ((bits & kDirtyTransform) != 0 && transform != nullptr)
        {
            // Takes the element's points to world space first, then through the canvas's root
            // matrix; swapping the factors would give another result.
            instruction.matrix = canvas.GetRootMatrix();
            instruction.matrix *= transform->GetLocalToWorldMatrix();
            changedNeedingRebuild = true;
        }
        if ((bits & kDirtyCull) != 0)
        {
            instruction.cull = m_Cull;
            changed = true;
        }
        if ((bits & kDirtyMesh) != 0)
        {
            // The instruction owns a reference of its own. Releasing before adding works for the
            // same mesh too, because m_Mesh still holds one.
            if (instruction.mesh != nullptr)
                ReleaseSharedGfxData(instruction.mesh);
            instruction.mesh = m_Mesh;
            if (m_Mesh != nullptr)
                m_Mesh->AddRef();
            for (size_t i = 0; i < kMaxInstructionSubMeshes; ++i)
                instruction.subMeshes[i] = i < subMeshCount() ? m_Mesh->subMeshes[i] : SubMesh();
            instruction.drawCount = drawCount();
            changed = true;
        }
        if ((bits & kDirtyLocalBounds) != 0)
        {
            instruction.localBounds = m_LocalBounds;
            changed = true;
        }
        if ((bits & kDirtyCanvasBounds) != 0)
        {
            instruction.UpdateCanvasBounds();
            changedNeedingRebuild = true;
        }
        if ((bits & kDirtyClipping) != 0)
        {
            instruction.clipping = m_Clipping;
            instruction.clipRect = m_ClipRect;
            changedNeedingRebuild = true;
        }
        if ((bits & kDirtyColor) != 0)
        {
            instruction.color = m_Color;
            changed = true;
        }
        if ((bits & kDirtyInheritedAlpha) != 0)
        {
            Transform* canvasTransform =
                canvas.GetGameObjectPtr() != nullptr ? canvas.GetGameObject().QueryTransform() : nullptr;
            // The canvas's own group lies at the stop and is not included; the outer factor is 1,
            // so the canvas's inherited alpha is not part of this value.
            instruction.alpha = GetCanvasGroupAlpha(transform, canvasTransform, 1.0f);
            changed = true;
        }
        if ((bits & kDirtyMaterials) != 0)
        {
            for (size_t i = 0; i < kMaxInstructionSubMeshes; ++i)
                instruction.materials[i] = i < materials.size() ? materials[i] : kInstanceIDNone;
            instruction.drawCount = drawCount();
            instruction.textureID = m_TextureID;
            instruction.alphaTextureID = m_AlphaTextureID;
            instruction.texelSize = m_TexelSize;
            instruction.alphaOnlyTexture = m_AlphaOnlyTexture;
            changed = true;
        }
        if (changed || (changedNeedingRebuild && rebuild))
            canvas.SetRebuildFlags(Canvas::kRebuildBatches);
    }
    m_DirtyBits = 0;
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
        // A move shifts elements against the pixel grid, so on a pixel-perfect screen canvas it is
        // reported like a change of size.
        MessageData data;
        GameObject::SendMessageAny(GetGameObject(), kOnRectTransformDimensionsChange, data);
    }
    MarkDirty(kDirtyRebuild | kDirtyClipping | kDirtyTransform | kDirtyCanvasBounds);
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    // Pending re-parenting is applied first, and the ancestors are flagged while m_Canvas is still
    // known; the link is then empty until the renderer is registered or looks up a canvas again.
    ProcessParentChanges();
    if (m_Canvas != nullptr)
        RequestRecollectUpwards(*m_Canvas);
    SetCanvas(nullptr);
}

void CanvasRenderer::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    // Deactivate resets the flag, so the interest is set once per activation however often this is
    // called.
    if (m_TransformInterest == 0)
    {
        m_TransformInterest = 1;
        if (Transform* transform = GetGameObject().QueryTransform())
            SetMoveAndOrderInterest(*transform, true);
        MarkDirty(kDirtyRebuild | kDirtyWhileInactive | kDirtyTransform);
    }
    if ((mode & 1) != 0 || m_MainSlot.IsFilled())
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

void CanvasRenderer::CheckConsistency()
{
    Vorun::Component::CheckConsistency();
    if (Canvas* holder = GetInstructionCanvas())
        holder->SetRebuildFlags(Canvas::kRecollectInstructions);
}

void CanvasRenderer::CleanupOnMainThread()
{
    if (m_MainSlot.IsFilled())
        m_MainSlot.batchData->RemoveInstruction(m_MainSlot);
    if (m_PopSlot.IsFilled())
        m_PopSlot.batchData->RemoveInstruction(m_PopSlot);
    // Clear may enter the renderer in the canvas's dirty set; SetCanvas takes it out again, so no
    // pointer to a destroyed renderer is left there.
    Clear();
    SetCanvas(nullptr);
    Vorun::Component::CleanupOnMainThread();
}

// Flags the ancestors, not the canvas itself, and stops after the first one that has instructions.
// If C lies in B and B in A, and B is empty while A is not, B and A are flagged and nothing above
// A.
void RequestRecollectUpwards(Canvas& canvas)
{
    for (Canvas* ancestor = canvas.GetParentCanvas(); ancestor != nullptr; ancestor = ancestor->GetParentCanvas())
    {
        ancestor->SetRebuildFlags(Canvas::kRecollectInstructions);
        if (!ancestor->GetBatchData().GetInstructions().empty())
            break;
    }
}
} // namespace UI
