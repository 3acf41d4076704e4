/*
 * Holds the settings of a renderer component and mirrors part of them into its node in the
 * renderer scene. Enabling, visibility and loading lead to UpdateRendererSceneRegistration, which
 * adds or removes the node; m_SceneHandle is the node's index, or -1 outside the scene. Mirrored
 * settings are patched in the node while there is one, and AddToScene copies them for a later
 * entry. World matrix and bounds are refreshed on request by the update manager. For drawing,
 * FillRendererPartOfNode gathers property sheets, probes and materials into a render node.
 * InitializeClass installs the class-wide hooks all this depends on.
 */
#include "Runtime/Graphics/Renderer/Renderer.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Camera/RendererScene/LightProbeProxyVolumeLookup.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Graphics/Renderer/LODGroup.h"
#include "Runtime/Graphics/Renderer/RendererSortingGroup.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/RendererBoundsAccess/RendererBoundsAccess.h"
#include "Runtime/Graphics/RendererLightmapIndexAccess/RendererLightmapIndexAccess.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// Meta flags of the stored form.
constexpr uint32_t kHideInEditor = 0x1;
constexpr uint32_t kDontAnimate = 0x100;
constexpr uint32_t kHiddenNotEditable = 0x800001;

// Up to this many per-material sheets are gathered on the stack.
constexpr int32_t kStackSheetCount = 249;

FastPropertyName g_EmissionColor("_EmissionColor");

// Kept as an ID, not a pointer, so that a destroyed object shows up as a failed lookup and
// GetIdentityTransform can make a new one.
InstanceID g_IdentityTransformObject = kInstanceIDNone;

// Renderers in the scene per game object; while a game object has any, its transform is of
// interest to the renderers' hierarchy-change system.
using RendererCountMap = EngineHashMap<InstanceID, int32_t>;
// Null until InitializeClass creates it; the counting functions do nothing while it is null.
RendererCountMap* g_RenderersPerGameObject = nullptr;
// Stays -1 when there was no dispatcher to register with, and SetHierarchyInterest then does
// nothing.
int32_t g_HierarchySystem = -1;

// The renderer's bounds in its game object's local space: its local bounds under its world matrix
// (which differs from the game object's when drawn through a batch root or a root bone).
bool GetLocalBoundsOfRenderer(GameObject& gameObject, AABB& bounds)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    Transform* transform = gameObject.QueryTransform();
    if (renderer == nullptr || transform == nullptr)
        return GetRendererBoundsInLocalSpace(nullptr, bounds);
    const RendererBoundsSource source{renderer->GetLocalAABB(), renderer->GetLocalToWorldMatrix(),
                                      transform->GetWorldToLocalMatrix()};
    return GetRendererBoundsInLocalSpace(&source, bounds);
}

bool DrawsStaticBatch(GameObject& gameObject)
{
    const Renderer* renderer = gameObject.QueryComponent<Renderer>();
    return renderer != nullptr && renderer->GetStaticBatchRoot() != kInstanceIDNone;
}

// Passes one bit field of the flags word through an 8-bit value, so bitCount may be 8 at most.
// With shift 8 and bitCount 1 the mask is 1, and reading replaces bit 8 (0x100) alone.
template <typename Transfer>
void TransferFlagBits(Transfer& transfer, const char* name, uint32_t& flags, uint32_t shift, uint32_t bitCount,
                      uint32_t metaFlags)
{
    const uint32_t mask = (1u << bitCount) - 1;
    uint8_t value = static_cast<uint8_t>((flags >> shift) & mask);
    // The word is written back only when reading and when Transfer reports success; otherwise the
    // field keeps the bits it has.
    if (transfer.Transfer(name, value, metaFlags) && transfer.IsReading())
        flags = (flags & ~(mask << shift)) | ((uint32_t(value) & mask) << shift);
}

void OnLayersChanged(Object* receiver, int32_t, MessageData&)
{
    // Out of the scene there is no node to patch, and AddToScene reads the layer afresh.
    auto& renderer = *static_cast<Renderer*>(receiver);
    if (renderer.IsRegistered())
        GetRendererScene().GetNodes()[renderer.GetSceneHandle()].layer = renderer.GetLayer();
}

void OnCullSceneChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Renderer*>(receiver)->UpdateSceneCullingMask();
}

// On a job the lookup is limited to objects already registered; elsewhere it goes through
// ResolvePPtr. An ID that names an object of another type gives null, so the cast at the end
// holds.
Transform* ResolveTransform(InstanceID id, bool onJob = false)
{
    Object* object = id == kInstanceIDNone ? nullptr : onJob ? LookUpRegistered(id) : ResolvePPtr(id);
    return object != nullptr && object->Is(Transform::GetClassType()) ? static_cast<Transform*>(object) : nullptr;
}

// Called for every renderer of a reparented game object that has a renderer in the scene.
void OnHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Vorun::Component& component = gameObject->GetComponentAtIndex(c);
            // A new parent can put the renderer under a different sorting group, so the group is
            // searched again for each renderer component.
            if (component.Is(Renderer::GetClassType()))
                FindRendererSortingGroup(static_cast<Renderer&>(component));
        }
    }
}

void SetHierarchyInterest(GameObject& gameObject, bool interested)
{
    Transform* transform = gameObject.QueryTransform();
    if (transform == nullptr || g_HierarchySystem == -1)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    TransformHierarchyChangeDispatch::SetSystemInterested(*access.hierarchy, access.index, g_HierarchySystem,
                                                          interested);
}

void CountRendererOf(GameObject* gameObject)
{
    if (g_RenderersPerGameObject == nullptr || gameObject == nullptr)
        return;
    // Relies on a new entry starting at 0: the first renderer takes it to 1 and switches the
    // interest on, a second takes it to 2 and changes nothing.
    int32_t& count = (*g_RenderersPerGameObject)[gameObject->GetInstanceID()];
    if (++count == 1)
        SetHierarchyInterest(*gameObject, true);
}

void UncountRendererOf(GameObject* gameObject)
{
    if (g_RenderersPerGameObject == nullptr || gameObject == nullptr)
        return;
    auto found = g_RenderersPerGameObject->find(gameObject->GetInstanceID());
    // The decrement is part of the condition. With two renderers, the first to leave takes the
    // count from 2 to 1 and returns here; the last takes it from 1 to 0 and goes on to drop the
    // interest and the entry.
    if (found == g_RenderersPerGameObject->end() || --found->value > 0)
        return;
    SetHierarchyInterest(*gameObject, false);
    g_RenderersPerGameObject->erase(found);
}

// The cast is unchecked, so a BaseRenderer passed to this hook has to be a Renderer.
void RefreshRegistration(BaseRenderer& renderer) { static_cast<Renderer&>(renderer).UpdateRendererSceneRegistration(); }
} // namespace

// Used for reading, writing and remapping alike. The field order and the Align calls are part of
// the stored form, so moving a line can make existing data unreadable.
template <typename Transfer> void TransferRendererLayout(Renderer& renderer, Transfer& transfer)
{
    // A remapping pass visits the object references only and leaves before the plain values.
    if constexpr (Transfer::IsRemapping())
    {
        for (InstanceID& material : renderer.m_Materials)
            transfer.TransferObjectReference("data", "PPtr<Material>", material);
        transfer.TransferObjectReference("m_StaticBatchRoot", "PPtr<Transform>", renderer.m_StaticBatchRoot);
        transfer.TransferObjectReference("m_ProbeAnchor", "PPtr<Transform>", renderer.m_ProbeAnchor);
        transfer.TransferObjectReference("m_LightProbeVolumeOverride", "PPtr<GameObject>",
                                         renderer.m_LightProbeVolumeOverride);
        return;
    }
    else
    {
        // The member is an integer but the stored form is a bool, hence the local; only reading
        // copies it back, as exactly 0 or 1.
        bool enabled = renderer.m_Enabled != 0;
        if (transfer.Transfer("m_Enabled", enabled, kHideInEditor) && transfer.IsReading())
            renderer.m_Enabled = enabled ? 1 : 0;
        uint32_t& flags = renderer.m_RendererFlags;
        TransferFlagBits(transfer, "m_CastShadows", flags, kRendererShadowCastingShift, 2, 0);
        TransferFlagBits(transfer, "m_ReceiveShadows", flags, 8, 1, kDontAnimate);
        TransferFlagBits(transfer, "m_DynamicOccludee", flags, 18, 1, kDontAnimate);
        TransferFlagBits(transfer, "m_MotionVectors", flags, kRendererMotionVectorsShift, 2, 0);
        TransferFlagBits(transfer, "m_LightProbeUsage", flags, kRendererLightProbeShift, 3, 0);
        TransferFlagBits(transfer, "m_ReflectionProbeUsage", flags, kRendererReflectionProbeShift, 2, 0);
        // The fields above are single bytes, so the position is aligned again before the wider
        // values.
        transfer.Align();
        transfer.Transfer("m_RenderingLayerMask", renderer.m_RenderingLayerMask);
        transfer.Transfer("m_LightmapIndex", renderer.m_LightmapIndex, kHiddenNotEditable);
        transfer.Transfer("m_LightmapIndexDynamic", renderer.m_LightmapIndexDynamic, kHiddenNotEditable);
        transfer.Transfer("m_LightmapTilingOffset", renderer.m_LightmapTilingOffset, kHiddenNotEditable);
        transfer.Transfer("m_LightmapTilingOffsetDynamic", renderer.m_LightmapTilingOffsetDynamic, kHiddenNotEditable);
        PPtrArrayTransfer(transfer, "m_Materials", renderer.m_Materials, 0, "PPtr<Material>");
        if (transfer.BeginField("m_StaticBatchInfo", "StaticBatchInfo", kHideInEditor,
                                &renderer.m_StaticBatchFirstSubMesh))
        {
            transfer.Transfer("firstSubMesh", renderer.m_StaticBatchFirstSubMesh);
            transfer.Transfer("subMeshCount", renderer.m_StaticBatchSubMeshCount);
            transfer.EndField();
        }
        transfer.TransferObjectReference("m_StaticBatchRoot", "PPtr<Transform>", renderer.m_StaticBatchRoot,
                                         kHideInEditor);
        // Has to be taken before the next transfer overwrites the anchor, because
        // OnCreatedOrLoaded compares the old one with the new.
        if constexpr (Transfer::IsReading())
            renderer.m_PreviousProbeAnchor = renderer.m_ProbeAnchor;
        transfer.TransferObjectReference("m_ProbeAnchor", "PPtr<Transform>", renderer.m_ProbeAnchor);
        transfer.TransferObjectReference("m_LightProbeVolumeOverride", "PPtr<GameObject>",
                                         renderer.m_LightProbeVolumeOverride);
        transfer.Align();
        transfer.Transfer("m_SortingLayerID", renderer.m_SortingLayerID, kHiddenNotEditable);
        transfer.Transfer("m_SortingLayer", renderer.m_SortingLayer, kHideInEditor);
        transfer.Transfer("m_SortingOrder", renderer.m_SortingOrder, kHideInEditor);
        transfer.Align();
    }
}

IMPLEMENT_OBJECT_CLASS_FULL(Renderer, Vorun::Component, "Renderer", "", "Core", Renderer::kClassID, kClassAbstract,
                            (TypeCallbacks{&Renderer::InitializeClass, nullptr, &Renderer::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(Renderer, Vorun::Component, TransferRendererLayout)

void RegisterRendererClass(TypeRegistry& registry) { REGISTER_CLASS(Renderer); }

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, uint32_t rendererType)
    : Vorun::Component(label, mode), BaseRenderer(rendererType), m_Materials(label), m_PerMaterialSheets(label)
{
    // The three fields are cleared before a 1 is put into each, so that bits the base constructor
    // may have set cannot mix with these defaults.
    m_RendererFlags &= ~(kRendererMotionVectorsMask | kRendererReflectionProbeMask | kRendererLightProbeMask);
    m_RendererFlags |=
        (1u << kRendererMotionVectorsShift) | (1u << kRendererReflectionProbeShift) | (1u << kRendererLightProbeShift);
}

Renderer::~Renderer()
{
    // The manager is told before the object's memory goes, and is fetched through the pointer
    // getter because it may not exist at this point.
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->ForgetRenderer(*this);
    ReleasePropertySheets();
}

uint32_t Renderer::GetPackedLightmapIndices(const Object& renderer)
{
    const Renderer& self = static_cast<const Renderer&>(renderer);
    // The static index takes the low half and the dynamic one the high half: 3 and 0xFFFF give
    // 0xFFFF0003.
    return uint32_t(self.m_LightmapIndex) | uint32_t(self.m_LightmapIndexDynamic) << 16;
}

void Renderer::SetPackedLightmapIndices(Object& renderer, uint32_t packed)
{
    Renderer& self = static_cast<Renderer&>(renderer);
    // Undoes the packing: 0xFFFF0003 gives 3 here and 0xFFFF for the dynamic index.
    self.m_LightmapIndex = uint16_t(packed & 0xFFFF);
    self.m_LightmapIndexDynamic = uint16_t(packed >> 16);
}

void Renderer::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnLayersChanged, &OnLayersChanged, nullptr);
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnCullSceneChanged, &OnCullSceneChanged, nullptr);
    GlobalCallbacks::Get().hierarchyAttachedToScene.Register(&OnHierarchyAttachedToScene);
    SetRendererSceneRefreshFunction(&RefreshRegistration);
    // Created before the scene receives the callback below, which fetches the manager without a
    // null check.
    RendererUpdateManager::Create();
    SetRendererSceneTransformUpdate([](RendererScene& scene) { GetRendererUpdateManager().UpdateAll(scene); });
    RegisterAnimationBindings();
    RendererLightmapIndexAccess lightmapAccess;
    lightmapAccess.rendererType = GetClassType();
    lightmapAccess.getIndices = &GetPackedLightmapIndices;
    lightmapAccess.setIndices = &SetPackedLightmapIndices;
    SetRendererLightmapIndexAccess(lightmapAccess);
    SetRendererBoundsAccess(RendererBoundsAccess{&GetLocalBoundsOfRenderer, &DrawsStaticBatch});
    g_RenderersPerGameObject = VORUN_NEW(RendererCountMap, kMemHashMap)();
    // Without a dispatcher the renderer counts still work, but reparenting no longer triggers a
    // new search for sorting groups.
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
        g_HierarchySystem = dispatch->RegisterSystem(kHierarchyChangeReparented, &OnHierarchyChanged);
}

void Renderer::CleanupClass()
{
    GlobalCallbacks::Get().hierarchyAttachedToScene.Unregister(&OnHierarchyAttachedToScene);
    // The scene must lose this callback before the manager it calls is destroyed on the next line.
    SetRendererSceneTransformUpdate(nullptr);
    RendererUpdateManager::Destroy();
    DestroyAnimationBindings();
    SetRendererLightmapIndexAccess({});
    SetRendererBoundsAccess({});
    SetRendererSceneRefreshFunction(nullptr);
    // Unregisters only what was registered: the index is still -1 if no dispatcher existed at
    // initialization.
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr();
        dispatch != nullptr && g_HierarchySystem != -1)
        dispatch->UnregisterSystem(g_HierarchySystem);
    g_HierarchySystem = -1;
    VORUN_DELETE(g_RenderersPerGameObject, kMemHashMap);
    if (Object* identity =
            g_IdentityTransformObject != kInstanceIDNone ? LookUpRegistered(g_IdentityTransformObject) : nullptr)
    {
        // The ID is set only from the game object made in GetIdentityTransform, so the cast needs
        // no type check.
        auto* gameObject = static_cast<GameObject*>(identity);
        // The transform is destroyed separately and first, while the game object can still be
        // asked for it.
        if (Transform* transform = gameObject->QueryTransform())
            DestroySingleObject(transform);
        DestroySingleObject(gameObject);
    }
    g_IdentityTransformObject = kInstanceIDNone;
}

const FastPropertyName& Renderer::GetEmissionColorPropertyName() { return g_EmissionColor; }

// Counts renderers that are in the scene, not all that the game object has. It uses find, so
// asking about an unknown game object gives 0 and adds no entry.
int32_t Renderer::GetRegisteredRendererCount(InstanceID gameObject)
{
    if (g_RenderersPerGameObject == nullptr)
        return 0;
    auto found = g_RenderersPerGameObject->find(gameObject);
    return found != g_RenderersPerGameObject->end() ? found->value : 0;
}

// The members keep the values for as long as the renderer belongs to the group, in the scene or
// not; AddToScene copies them into a node made later. In the node the index shares a word with
// other flags, so only its own bits are replaced, and no group is written as index 0 and mask 0.
void Renderer::SetLODGroup(LODGroup* group, uint32_t groupIndex, uint8_t lodMask)
{
    m_LODGroup = group;
    m_LODGroupIndex = groupIndex;
    m_LODMask = lodMask;
    if (IsRegistered())
    {
        SceneNode& node = GetRendererScene().GetNodes()[m_SceneHandle];
        node.flags =
            (node.flags & ~kSceneNodeLODGroupMask) | (group != nullptr ? groupIndex & kSceneNodeLODGroupMask : 0);
        node.lodMask = group != nullptr ? lodMask : 0;
    }
}

void Renderer::CleanupOnMainThread()
{
    // RemoveRenderer takes this renderer out of the group's levels and calls back into SetLODGroup
    // with null, which patches the node while it still exists.
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
    m_LODGroup = nullptr;
    // RemoveFromScene still needs the game object for its count and messages, so it runs before
    // the base class cleans up.
    if (IsRegistered())
        RemoveFromScene();
    Vorun::Component::CleanupOnMainThread();
}

void Renderer::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    ResyncWithScene();
    ProbeAnchorCache* anchors = GetProbeAnchorCachePtr();
    if (anchors != nullptr && IsRegistered() && m_PreviousProbeAnchor != m_ProbeAnchor)
    {
        anchors->Release(m_PreviousProbeAnchor);
        anchors->AddRef(m_ProbeAnchor);
    }
    // The old anchor matters only for the comparison above, so it is forgotten until the next
    // read.
    m_PreviousProbeAnchor = kInstanceIDNone;
}

// Registration comes first, since it decides whether there is a node to copy to. The copy at the
// end is for a renderer that was in the scene already and whose shadow settings have just been
// read anew; one that has just entered got them in AddToScene.
void Renderer::ResyncWithScene()
{
    UpdateRendererSceneRegistration();
    OnSortingChanged();
    if (IsRegistered())
        CopyShadowSettingsToSceneNode();
}

void Renderer::CheckConsistency()
{
    Vorun::Component::CheckConsistency();
    ClampStaticBatchToMaterials();
}

// Leaves one material slot, which is empty if it had to be added.
void Renderer::ContextualReset() { SetMaterialCount(1); }

void Renderer::OnHandledMessagesChanged(uint32_t)
{
    // The node caches the answer, so it has to be refreshed whenever the set of handled messages
    // changes.
    if (IsRegistered())
        GetRendererScene().GetNodes()[m_SceneHandle].willRender =
            GetGameObject().WillHandleMessage(kOnWillRenderObject) ? 1 : 0;
}

void Renderer::Deactivate(int32_t)
{
    // Having no handle does not mean the scene knows nothing of the renderer: it may be waiting
    // among the pending additions. It is withdrawn there so that it cannot enter after being
    // deactivated.
    if (IsRegistered())
        RemoveFromScene();
    else if (RendererScene* scene = GetRendererScenePtr())
        scene->RemovePendingAddition(*this);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    UpdateRendererSceneRegistration();
}

// Separate from the enabled state: both must be on for the renderer to be in the scene, and this
// one is not among the transferred fields.
void Renderer::SetVisible(bool visible)
{
    m_Visible = visible ? 1 : 0;
    UpdateRendererSceneRegistration();
}

int32_t Renderer::GetLayer() const
{
    // Without a game object the layer is 0.
    return GetGameObjectPtr() != nullptr ? static_cast<int32_t>(GetGameObject().GetLayer()) : 0;
}

// Acts only when the wanted and the present state differ, so repeated calls do no harm. If
// AddToScene gets no handle, the renderer still counts as unregistered and the next call tries
// again.
void Renderer::UpdateRendererSceneRegistration()
{
    const bool wanted = m_Enabled != 0 && m_Visible != 0 && GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    if (wanted && !IsRegistered())
        AddToScene();
    else if (!wanted && IsRegistered())
        RemoveFromScene();
}

// Call only while registered, since the handle is used as an index unchecked.
void Renderer::CopyShadowSettingsToSceneNode()
{
    SceneNode& node = GetRendererScene().GetNodes()[m_SceneHandle];
    // The bits are cleared before the new ones are added, because an OR alone could not lower a
    // value: going from mode 3 to 1 would leave 3.
    node.flags &= ~(kSceneNodeShadowCastingMask | kSceneNodeDynamicOccludee);
    node.flags |= static_cast<uint32_t>(GetCastShadows()) << kSceneNodeShadowCastingShift;
    if (GetDynamicOccludee())
        node.flags |= kSceneNodeDynamicOccludee;
}

void Renderer::AddToScene()
{
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    m_SceneHandle = scene->AddRenderer(*this);
    // Nothing has been counted or referenced yet, so there is nothing to undo on this path.
    if (m_SceneHandle == -1)
        return;
    SceneNode& node = scene->GetNodes()[m_SceneHandle];
    node.layer = GetLayer();
    const bool wantsWillRender = (kOnWillRenderObject.GetOptions() & MessageIdentifier::kUseNotificationManager) != 0 &&
                                 GetGameObject().WillHandleMessage(kOnWillRenderObject);
    node.willRender = wantsWillRender ? 1 : 0;
    CopyShadowSettingsToSceneNode();
    node.lodManagerIndex = 0;
    // A LOD group set while the renderer was out of the scene reaches the node here.
    node.flags =
        (node.flags & ~kSceneNodeLODGroupMask) | (m_LODGroup != nullptr ? m_LODGroupIndex & kSceneNodeLODGroupMask : 0);
    node.lodMask = GetLODMask();
    m_WorldData->updateStamp = -1;
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->OnRendererAddedToScene(*this);
    // This count and the probe anchor reference below are both taken back in RemoveFromScene; a
    // step added on one side needs its partner on the other.
    CountRendererOf(GetGameObjectPtr());
    RegisterProbeAnchor();
    // Does nothing without a handle, so it has to come after m_SceneHandle is set.
    UpdateSceneCullingMask();
}

void Renderer::UpdateSceneCullingMask()
{
    if (IsRegistered())
        GetRendererScene().GetNodes()[m_SceneHandle].sceneCullingMask = GetGameObject().GetSceneCullingMask();
}

// Walks the whole subtree. A game object without a renderer is still descended through, and
// renderers outside the scene are passed over by UpdateSceneCullingMask.
void Renderer::OnHierarchyAttachedToScene(GameObject& gameObject)
{
    if (Renderer* renderer = gameObject.QueryComponent<Renderer>())
        renderer->UpdateSceneCullingMask();
    if (Transform* transform = gameObject.QueryTransform())
    {
        for (size_t i = 0; i < transform->GetChildCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                OnHierarchyAttachedToScene(*child);
        }
    }
}

void Renderer::RemoveFromScene()
{
    // Told while m_SceneHandle is still set, as the manager receives only the renderer itself.
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->OnRendererRemovedFromScene(*this);
    // The local keeps the index for the steps below, while the member goes back to -1 before any
    // message is sent. A handler of the invisible message therefore finds the renderer already
    // unregistered.
    const int32_t handle = m_SceneHandle;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RemoveRenderer(handle);
    m_SceneHandle = -1;
    if (handle != -1)
        UncountRendererOf(GetGameObjectPtr());
    // Only a renderer last reported as visible gets the matching report that it went out of view.
    if ((m_RendererFlags & kRendererVisible) != 0 && handle != -1)
        RendererBecameInvisible();
    UnregisterProbeAnchor();
}

void Renderer::RendererBecameVisible()
{
    // Set before the event and the message, so that if a handler takes the renderer out of the
    // scene, RemoveFromScene knows it owes an invisible report.
    m_RendererFlags |= kRendererVisible;
    Object::InvokeEvent(this, 0);
    MessageData data;
    SendMessageAny(kOnBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    // Cleared first, so a removal from within a handler does not report it twice. The message
    // precedes the event here, the reverse of becoming visible.
    m_RendererFlags &= ~kRendererVisible;
    MessageData data;
    SendMessageAny(kOnBecameInvisible, data);
    Object::InvokeEvent(this, 1);
}

void Renderer::RendererWillRender()
{
    MessageData data;
    SendMessageAny(kOnWillRenderObject, data);
}

void Renderer::RegisterProbeAnchor()
{
    // The cache counts references: one is taken on entering the scene and UnregisterProbeAnchor
    // gives it back on leaving.
    if (ProbeAnchorCache* anchors = GetProbeAnchorCachePtr())
        anchors->AddRef(m_ProbeAnchor);
}

void Renderer::UnregisterProbeAnchor()
{
    if (ProbeAnchorCache* anchors = GetProbeAnchorCachePtr())
        anchors->Release(m_ProbeAnchor);
}

void Renderer::SetProbeAnchor(InstanceID anchor)
{
    ProbeAnchorCache* anchors = GetProbeAnchorCachePtr();
    // In the scene the renderer holds a reference on its anchor, which has to move along with the
    // member, because UnregisterProbeAnchor releases whatever m_ProbeAnchor names at that time.
    // Outside the scene no reference is held and the member alone changes.
    if (anchors != nullptr && IsRegistered())
    {
        anchors->Release(m_ProbeAnchor);
        anchors->AddRef(anchor);
    }
    m_ProbeAnchor = anchor;
}

void Renderer::OnSortingChanged()
{
    // Adding 32768 moves the signed 16-bit range to 0..65535, so negative values sort first when
    // keys are compared as unsigned. The layer fills the upper half and outweighs the order: layer
    // -1 with order 5 gives 0x7FFF8005, below layer 0 with order 0, which is 0x80008000.
    m_SortingKey = ((static_cast<uint32_t>(static_cast<int32_t>(m_SortingLayer) + 32768) & 0xFFFF) << 16) |
                   ((static_cast<uint32_t>(static_cast<int32_t>(m_SortingOrder) + 32768)) & 0xFFFF);
    if (GetSortingGroupID() != kSortingGroupNone)
        OnRendererSortingChanged(*this);
}

void Renderer::SetSortingLayerID(int32_t id)
{
    TagManager* tags = GetTagManager();
    // An unknown ID, or no tag manager to check it with, logs the error and keeps the present
    // layer.
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(static_cast<uint32_t>(id)))
    {
        ErrorString("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in "
                    "the list).");
        return;
    }
    // Sorting uses the layer's value, narrowed to 16 bits, not its unique ID; GetSortingLayerID
    // translates back.
    m_SortingLayer = static_cast<int16_t>(tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id)));
    OnSortingChanged();
}

int32_t Renderer::GetSortingLayerID() const
{
    TagManager* tags = GetTagManager();
    // Worked out from the layer value on each call; 0 without a tag manager.
    return tags != nullptr ? static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromValue(m_SortingLayer)) : 0;
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    OnSortingChanged();
}

void Renderer::SetCastShadows(int32_t mode)
{
    // Only the low two bits of mode are kept, so neighbouring flags cannot be touched: 5 is stored
    // as 1.
    m_RendererFlags = (m_RendererFlags & ~kRendererShadowCastingMask) |
                      ((static_cast<uint32_t>(mode) & 3) << kRendererShadowCastingShift);
    if (IsRegistered())
        CopyShadowSettingsToSceneNode();
}

void Renderer::SetReceiveShadows(bool receive)
{
    // Not among the settings CopyShadowSettingsToSceneNode mirrors, so no node is patched.
    m_RendererFlags =
        receive ? (m_RendererFlags | kRendererReceiveShadows) : (m_RendererFlags & ~kRendererReceiveShadows);
}

// Keeps the batch from covering more sub-meshes than there are materials: a count of 5 with 3
// materials becomes 3. With no materials it becomes 0, which GetRenderingTransform reads as not
// batched.
void Renderer::ClampStaticBatchToMaterials()
{
    const uint16_t count = static_cast<uint16_t>(m_Materials.size());
    m_StaticBatchSubMeshCount = std::min(m_StaticBatchSubMeshCount, count);
}

void Renderer::SetMaterialCount(int32_t count)
{
    // A negative count is taken as 0.
    const size_t newSize = static_cast<size_t>(std::max(count, 0));
    if (newSize == m_Materials.size())
        return;
    m_Materials.resize_initialized(newSize, kInstanceIDNone);
    // The sheet array is either empty or meant to be as long as the material array, so it is
    // resized along with it.
    if (!m_PerMaterialSheets.empty() && m_PerMaterialSheets.size() != newSize)
    {
        // The array holds plain pointers, so references in the dropped slots are given back by
        // hand before it shrinks. Going from 4 materials to 2 releases sheets 2 and 3; when
        // growing, the loop does not run and new slots start as null.
        for (size_t i = newSize; i < m_PerMaterialSheets.size(); ++i)
        {
            if (m_PerMaterialSheets[i] != nullptr)
                m_PerMaterialSheets[i]->Release();
            m_PerMaterialSheets[i] = nullptr;
        }
        m_PerMaterialSheets.resize_initialized(newSize, nullptr);
    }
    ClampStaticBatchToMaterials();
    if (IsRegistered())
    {
        if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
            manager->DirtyRenderer(*this);
    }
}

Material* Renderer::GetInstantiatedMaterial(int32_t index)
{
    Material* current = nullptr;
    if (index >= 0 && index < GetMaterialCount())
    {
        Object* object = m_Materials[index] != kInstanceIDNone ? ResolvePPtr(m_Materials[index]) : nullptr;
        if (object != nullptr && object->Is(Material::GetClassType()))
            current = static_cast<Material*>(object);
    }
    Material* copy = Material::GetInstantiatedMaterial(current, GetInstanceID(), 0);
    // Getting the same material back means no new copy was made, so the slot is left alone.
    if (copy == current)
        return copy;
    // An index past the end grows the list: with one slot and index 2 it becomes three long, and
    // slot 1 stays empty.
    if (index >= GetMaterialCount())
        SetMaterialCount(index + 1);
    m_Materials[index] = copy != nullptr ? copy->GetInstanceID() : kInstanceIDNone;
    return copy;
}

void Renderer::SetPerMaterialPropertySheet(int32_t index, const ShaderPropertySheet* sheet)
{
    if (index < 0 || index >= GetMaterialCount())
        return;
    // The array is made on first use, so renderers without per-material sheets take the short path
    // in FillRendererPartOfNode.
    if (m_PerMaterialSheets.empty())
        m_PerMaterialSheets.resize_initialized(m_Materials.size(), nullptr);
    // The new sheet is referenced before the old one is released; otherwise setting the sheet that
    // is already in the slot could free it. A null sheet just empties the slot.
    if (sheet != nullptr)
        sheet->AddRef();
    if (m_PerMaterialSheets[index] != nullptr)
        m_PerMaterialSheets[index]->Release();
    m_PerMaterialSheets[index] = sheet;
}

const ShaderPropertySheet* Renderer::GetPerMaterialPropertySheet(int32_t index) const
{
    // The cast turns a negative index into a very large one, so this single test covers both ends
    // as well as the empty array.
    return static_cast<size_t>(index) < m_PerMaterialSheets.size() ? m_PerMaterialSheets[index] : nullptr;
}

ShaderPropertySheet& Renderer::GetOrCreatePropertyBlock()
{
    if (m_PropertyBlock == nullptr)
        m_PropertyBlock = VORUN_NEW(ShaderPropertySheet, MemLabelId(kMemShader))(MemLabelId(kMemShader));
    return *m_PropertyBlock;
}

ShaderPropertySheet& Renderer::GetWritablePropertyBlock()
{
    // A count above 1 means someone else still holds the block. They keep the old contents, while
    // this renderer gives up its own reference and goes on with a copy that it may change.
    if (m_PropertyBlock != nullptr && m_PropertyBlock->GetRefCount() > 1)
    {
        ShaderPropertySheet* copy = VORUN_NEW(ShaderPropertySheet, MemLabelId(kMemShader))(MemLabelId(kMemShader));
        *copy = *m_PropertyBlock;
        m_PropertyBlock->Release();
        m_PropertyBlock = copy;
    }
    return GetOrCreatePropertyBlock();
}

void Renderer::SetPropertyBlock(const ShaderPropertySheet& sheet)
{
    // Equal content hashes are taken as equal contents, and the block is left as it is.
    if (m_PropertyBlock != nullptr && m_PropertyBlock->GetContentHash() == sheet.GetContentHash())
        return;
    GetOrCreatePropertyBlock() = sheet;
}

void Renderer::ClearPropertyBlock()
{
    if (m_PropertyBlock != nullptr)
        m_PropertyBlock->Release();
    m_PropertyBlock = nullptr;
}

void Renderer::ReleasePropertySheets()
{
    ClearPropertyBlock();
    for (const ShaderPropertySheet* sheet : m_PerMaterialSheets)
    {
        if (sheet != nullptr)
            sheet->Release();
    }
    // Emptying the array after the releases keeps a second call from releasing the same sheets
    // again.
    m_PerMaterialSheets.clear();
}

void Renderer::SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount, InstanceID root)
{
    m_StaticBatchFirstSubMesh = firstSubMesh;
    m_StaticBatchSubMeshCount = subMeshCount;
    m_StaticBatchRoot = root;
    // Runs after the count is set, so the stored count can be lower than the one passed in.
    ClampStaticBatchToMaterials();
    // The renderer may now be drawn through the batch root instead of its own transform, which
    // makes its world matrix and bounds out of date.
    MarkTransformChanged();
}

void Renderer::ClearStaticBatchInfo()
{
    m_StaticBatchFirstSubMesh = 0;
    // A count of 0 is enough to make GetRenderingTransform return to the game object's own
    // transform.
    m_StaticBatchSubMeshCount = 0;
    MarkTransformChanged();
}

void Renderer::MarkTransformChanged()
{
    // Outside the scene nothing is marked; AddToScene tells the manager about the renderer on
    // entry.
    if (!IsRegistered())
        return;
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->DirtyRenderer(*this);
}

// Makes the object on first need, and again if the earlier one has been destroyed. All renderers
// without a live batch root share it, so moving this transform would shift every one of them.
Transform& Renderer::GetIdentityTransform()
{
    Object* existing =
        g_IdentityTransformObject != kInstanceIDNone ? LookUpRegistered(g_IdentityTransformObject) : nullptr;
    if (existing != nullptr)
        return *static_cast<GameObject*>(existing)->QueryTransform();
    auto* gameObject = static_cast<GameObject*>(Object::Produce(GameObject::GetClassType(), GameObject::GetClassType(),
                                                                0, MemLabelId(kMemBaseObject), kCreateObjectDefault));
    gameObject->SetName("InternalIdentityTransform");
    gameObject->SetHideFlags(125);
    ResetAndAwakeNewObject(*gameObject);
    AddComponentUnchecked(*gameObject, Transform::GetClassType());
    g_IdentityTransformObject = gameObject->GetInstanceID();
    return *gameObject->QueryTransform();
}

Transform& Renderer::GetRenderingTransform() const
{
    // An unbatched renderer follows its own game object. A batched one follows the batch root, and
    // if that cannot be resolved the identity transform is used, so its vertices are taken as
    // world positions.
    if (m_StaticBatchSubMeshCount == 0)
        return *GetGameObject().QueryTransform();
    if (Transform* root = ResolveTransform(m_StaticBatchRoot))
        return *root;
    return GetIdentityTransform();
}

Matrix4x4f Renderer::GetRenderingLocalToWorld() const { return GetRenderingTransform().GetLocalToWorldMatrix(); }

// Not const, because it may bring the world data up to date first, as the next two getters do. The
// reference points into that data and changes with later updates, so copy the box to keep it.
// Without a manager the last computed values are returned.
const AABB& Renderer::GetWorldAABB()
{
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->UpdateSingleRenderer(*this);
    return m_WorldData->worldBounds;
}

const AABB& Renderer::GetLocalAABB()
{
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->UpdateSingleRenderer(*this);
    return m_WorldData->localBounds;
}

const Matrix4x4f& Renderer::GetLocalToWorldMatrix()
{
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->UpdateSingleRenderer(*this);
    return m_WorldData->worldMatrix;
}

// Serves the main thread and jobs; onJob selects the anchor lookup and the material fill meant for
// jobs. Returns false when the materials could not be filled, and the node's references have then
// been released already.
bool Renderer::FillRendererPartOfNode(RenderNodeFrameAllocator& frame, RenderNode& node, float lodFade, bool onJob)
{
    const uint8_t lodMask = GetLODMask();
    FillRenderNodeBase(*this, node, lodFade);
    if (!m_PerMaterialSheets.empty())
    {
        const int32_t count = static_cast<int32_t>(m_PerMaterialSheets.size());
        const ShaderPropertySheet* stackSheets[kStackSheetCount];
        // Declared outside the branch because its memory has to last until FillCustomProperties
        // has read the pointers.
        dynamic_array<const ShaderPropertySheet*> heapSheets{MemLabelId(kMemTempAlloc)};
        const ShaderPropertySheet** sheets = stackSheets;
        if (count > kStackSheetCount)
        {
            heapSheets.resize_uninitialized(static_cast<size_t>(count));
            sheets = heapSheets.data();
        }
        // A slot without a sheet of its own falls back to the block for the whole renderer, which
        // may itself be null. With two materials and a sheet on the second only, the list is the
        // block, then that sheet.
        for (int32_t i = 0; i < count; ++i)
            sheets[i] = m_PerMaterialSheets[i] != nullptr ? m_PerMaterialSheets[i] : m_PropertyBlock;
        FillCustomProperties(sheets, static_cast<uint32_t>(count), frame, node);
    }
    else
    {
        const ShaderPropertySheet* block = m_PropertyBlock;
        // Without per-material sheets a single entry is passed, whatever the number of materials.
        FillCustomProperties(&block, 1, frame, node);
    }
    node.lodMask = lodMask;
    node.rendererInstanceId = GetInstanceID();

    LightProbeNodeData probes;
    probes.tetrahedronIndex = GetLightProbeCell();
    FillLightProbes(ResolveTransform(m_ProbeAnchor, onJob), GetProxyVolumeIndex(), probes, node);
    node.drawCallback = nullptr;
    node.releaseCallback = nullptr;
    node.customData = nullptr;
    if (onJob ? FillMaterialsThreaded(*this, frame, node) : FillMaterials(*this, frame, node))
        return true;
    // The steps above may already have put references into the node, so a failed fill has to give
    // them back.
    ReleaseRenderNodeReferences(node);
    return false;
}

uint16_t Renderer::GetProxyVolumeIndex() const
{
    // 0xFFFF stands for no volume.
    if (GetLightProbeUsage() != kLightProbeUsageProxyVolume)
        return 0xFFFF;
    // An override id without a live object gives none; nothing is loaded for it.
    Object* overrideObject =
        m_LightProbeVolumeOverride != kInstanceIDNone ? LookUpRegistered(m_LightProbeVolumeOverride) : nullptr;
    const GameObject* overrideGameObject = overrideObject != nullptr && overrideObject->Is(GameObject::GetClassType())
                                               ? static_cast<const GameObject*>(overrideObject)
                                               : nullptr;
    const int32_t index = GetLightProbeProxyVolumeIndex(GetGameObjectPtr(), overrideGameObject);
    // A negative result becomes 0xFFFF too, so a real index must stay below 65535 to be told apart
    // from none.
    return index >= 0 ? static_cast<uint16_t>(index) : uint16_t(0xFFFF);
}

int32_t Renderer::FillRenderNode(RenderNodeQueue& queue)
{
    // Read before AddNode appends: with 4 nodes in the queue, the new one has index 4.
    const uint32_t index = queue.GetNodeCount();
    FillRendererPartOfNode(queue.GetFrameAllocator(), queue.AddNode(), 0.0f);
    return static_cast<int32_t>(index);
}
