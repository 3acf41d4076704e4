#pragma once
// Renderers without a component that take part in one frame's culling and render loops: the
// renderer scene's list (cleared once a frame) and one list per camera (cleared after the camera
// renders). Entries use the renderer scene's node format so that culling walks them as it walks
// the scene. A list owns its renderers: clearing deletes them. While culling
// results that include a list are in use its lock count is raised and additions are refused.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class BaseRenderer;

class IntermediateRenderers
{
  public:
    IntermediateRenderers();
    // Deletes the renderers still listed.
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // False, with the error logged and nothing added, while the list is locked; the caller still
    // owns the renderer then. Otherwise the list owns it.
    bool Add(BaseRenderer& renderer, uint64_t handleWord);
    // Deletes the renderers from `start` on; entries 0..start-1 and their bounds stay.
    void Clear(size_t start);

    const AABB* GetBounds() const { return m_Bounds.data(); }
    const SceneNode* GetEntries() const { return m_Entries.data(); }
    size_t GetCount() const { return m_Entries.size(); }

    void SetLocked(bool locked) { m_LockCount += locked ? 1 : -1; }
    bool IsLocked() const { return m_LockCount != 0; }

  private:
    dynamic_array<SceneNode> m_Entries;
    dynamic_array<AABB> m_Bounds;
    int32_t m_LockCount = 0;
};

// Raises the list's lock count for a scope; a null list is ignored.
class IntermediateRenderersLock
{
  public:
    explicit IntermediateRenderersLock(IntermediateRenderers* list) : m_List(list)
    {
        if (m_List != nullptr)
            m_List->SetLocked(true);
    }
    ~IntermediateRenderersLock()
    {
        if (m_List != nullptr)
            m_List->SetLocked(false);
    }
    IntermediateRenderersLock(const IntermediateRenderersLock&) = delete;
    IntermediateRenderersLock& operator=(const IntermediateRenderersLock&) = delete;

  private:
    IntermediateRenderers* m_List;
};

// The renderer scene's list, null before start-up and after shutdown.
IntermediateRenderers* GetSceneIntermediateRenderers();
// Empties that list: the frame's end, and the end of play mode (exitPlayMode). Main thread.
void ClearSceneIntermediateRenderers();
// A camera's list by the camera's instance id, created on first use.
IntermediateRenderers& GetPerCameraIntermediateRenderers(InstanceID camera);
// Null when the camera has none.
IntermediateRenderers* FindPerCameraIntermediateRenderers(InstanceID camera);
// Deletes the camera's list and its renderers (the camera is destroyed).
void DeletePerCameraIntermediateRenderers(InstanceID camera);
