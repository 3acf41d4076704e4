/*
 * Keeps the lists of renderers that are submitted for a short time, one for the scene and one per
 * camera instance id. Add takes ownership of a renderer and records a culling entry and its bounds
 * in two parallel arrays; Clear deletes the renderers and shortens both. The scene list is emptied
 * by a player loop callback registered at start-up, while a camera's list goes when it is deleted
 * by id or at shutdown.
 */
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"

#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <map>
#include <memory>

namespace
{
constexpr char kAddAfterCullingError[] =
    "Unable to add Renderer to the Scene after Culling.\nPossible cause: A Camera callback, such as OnPreRender, "
    "called Graphics.DrawMesh.\nSolution: If this is the cause, move the callback to earlier in the frame, to in "
    "OnPreCull, for example.";

IntermediateRenderers* g_SceneIntermediateRenderers = nullptr;
std::map<InstanceID, std::unique_ptr<IntermediateRenderers>>* g_PerCameraIntermediateRenderers = nullptr;

RegisterRuntimeInitializeAndCleanup g_IntermediateRenderersLifetime(
    [](void*)
    {
        g_SceneIntermediateRenderers = new IntermediateRenderers();
        g_PerCameraIntermediateRenderers = new std::map<InstanceID, std::unique_ptr<IntermediateRenderers>>();
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateClearImmediateRenderers] =
            &ClearSceneIntermediateRenderers;
    },
    [](void*)
    {
        delete g_PerCameraIntermediateRenderers;
        g_PerCameraIntermediateRenderers = nullptr;
        delete g_SceneIntermediateRenderers;
        g_SceneIntermediateRenderers = nullptr;
    },
    0);
} // namespace

void ClearSceneIntermediateRenderers()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_SceneIntermediateRenderers != nullptr)
        g_SceneIntermediateRenderers->Clear(0);
}

IntermediateRenderers::IntermediateRenderers() : m_Entries(MemLabelId(kMemRenderer)), m_Bounds(MemLabelId(kMemRenderer))
{
}

IntermediateRenderers::~IntermediateRenderers() { Clear(0); }

// Copies the layer, shadow mode and world bounds, so later changes to the renderer do not reach
// its entry. On false the caller still owns the renderer.
bool IntermediateRenderers::Add(BaseRenderer& renderer, uint64_t handleWord)
{
    VORUN_ASSERT_MAIN_THREAD();
    // While the list is locked its arrays must not grow, so the renderer is refused with an error.
    if (m_LockCount != 0)
    {
        ErrorString(kAddAfterCullingError);
        return false;
    }
    SceneNode& entry = m_Entries.emplace_back();
    entry.sceneCullingMask = handleWord;
    entry.renderer = &renderer;
    entry.layer = renderer.GetNodeUserValue();
    // The shadow mode is shifted down from its place in the renderer's flags, then up to its place
    // in the entry's flags.
    const uint32_t shadowCasting = (renderer.GetFlags() & kRendererShadowCastingMask) >> kRendererShadowCastingShift;
    entry.flags = shadowCasting << kSceneNodeShadowCastingShift;
    m_Bounds.push_back(renderer.GetWorldBoundsUnchecked());
    return true;
}

// Keeps the first start entries and deletes the rest: with five entries, Clear(2) deletes entries
// 2 to 4, and Clear(5) does nothing.
void IntermediateRenderers::Clear(size_t start)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (start >= m_Entries.size())
        return;
    // A renderer's destructor may not add to the list it is cleared from, so the arrays stay put.
    for (size_t i = start; i < m_Entries.size(); ++i)
        delete m_Entries[i].renderer;
    // Both arrays are cut to the same length, so index i still means the same renderer in each.
    m_Entries.resize_uninitialized(start);
    m_Bounds.resize_uninitialized(start);
}

IntermediateRenderers* GetSceneIntermediateRenderers() { return g_SceneIntermediateRenderers; }

IntermediateRenderers& GetPerCameraIntermediateRenderers(InstanceID camera)
{
    VORUN_ASSERT_MAIN_THREAD();
    // The map's operator[] inserts a null pointer for an unknown camera, which the next step
    // replaces with a new list.
    std::unique_ptr<IntermediateRenderers>& list = (*g_PerCameraIntermediateRenderers)[camera];
    if (list == nullptr)
        list = std::make_unique<IntermediateRenderers>();
    return *list;
}

// Looks up without creating: a camera that never had a list gives null, as does a call before
// start-up or after shutdown.
IntermediateRenderers* FindPerCameraIntermediateRenderers(InstanceID camera)
{
    if (g_PerCameraIntermediateRenderers == nullptr)
        return nullptr;
    const auto found = g_PerCameraIntermediateRenderers->find(camera);
    return found != g_PerCameraIntermediateRenderers->end() ? found->second.get() : nullptr;
}

// Erasing the entry destroys the list, whose destructor deletes the renderers in it. An unknown
// camera is ignored.
void DeletePerCameraIntermediateRenderers(InstanceID camera)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_PerCameraIntermediateRenderers != nullptr)
        g_PerCameraIntermediateRenderers->erase(camera);
}
