#pragma once
// A LOD group made in code: levels of renderers with their screen-relative transition heights
// and fade widths, its reference point, size and fade mode (its definition), registered with the
// LOD group manager, which picks per camera the level it shows. Every renderer a level lists
// learns the group, the group's record index and its own LOD mask, which its scene node carries
// to culling; a renderer that goes leaves every level. The stored files of this system hold no
// LOD groups. The group must outlive its registration. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/LOD/LODGroupDefinition.h"

#include <cstdint>

class Renderer;

class LODGroup
{
  public:
    LODGroup();
    // Unregisters.
    ~LODGroup();
    LODGroup(const LODGroup&) = delete;
    LODGroup& operator=(const LODGroup&) = delete;

    // Changes take effect at the next Register.
    LODGroupDefinition& GetDefinition() { return m_Definition; }
    const LODGroupDefinition& GetDefinition() const { return m_Definition; }
    int32_t GetRecordIndex() const { return m_Definition.recordIndex; }
    bool IsRegistered() const { return m_Definition.recordIndex != 0; }

    // Takes a record in the manager (or recomputes the one it has) and hands the listed renderers
    // their LOD information; renderers listed before and no longer lose it. A renderer id that
    // names no live renderer is skipped. Nothing without a manager.
    void Register();
    // Gives the record back; every renderer leaves the group.
    void Unregister();
    // The renderer leaves every level and the group.
    void RemoveRenderer(Renderer& renderer);

  private:
    void ReleaseAssignedRenderers();

    LODGroupDefinition m_Definition;
    // The renderers that were handed this group.
    dynamic_array<InstanceID> m_Assigned;
};
