#pragma once
// What the renderer scene asks of the occlusion system to mirror its static objects: the loaded
// occlusion data's runtime handle, its objects and their user indices, the instance ids of the
// static renderers the loaded scenes list for it, and the per-scene visibility buffer. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <cstdint>

class OcclusionCullingInterface
{
  public:
    virtual ~OcclusionCullingInterface() = default;

    // Null when no occlusion data is loaded.
    virtual const void* GetRuntimeHandle() = 0;
    virtual int32_t GetObjectCount(const void* handle) = 0;
    // The index of object i in the static renderer table.
    virtual int32_t GetUserIndex(const void* handle, int32_t object) = 0;
    // One slot per static renderer of the data, filled from the loaded scenes' settings (0 for
    // a renderer no loaded scene names).
    virtual void GetStaticRendererTable(const void* handle, dynamic_array<InstanceID>& table) = 0;
    virtual void* CreateVisibilityBuffer(const void* handle) = 0;
    virtual void FreeVisibilityBuffer(void* buffer) = 0;
};
