#pragma once
// A material's built values, shared by reference count with render jobs and the render thread.
// A holder never writes to a block; the material writes only to a block it holds alone and
// copies it otherwise (copy on write).
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <cstdint>
#include <utility>
#include <vector>

class Shader;

class SharedMaterialData : public ThreadSharedObject<SharedMaterialData>
{
  public:
    enum Flags : uint8_t
    {
        kBuilt = 1u << 0,
        kInstancingEnabled = 1u << 1,
        kStateRefreshNeeded = 1u << 2,
    };

    explicit SharedMaterialData(MemLabelId label) : ThreadSharedObject(label), properties(label), disabledPasses(label)
    {
    }
    SharedMaterialData(const SharedMaterialData& other)
        : ThreadSharedObject(other.GetMemoryLabel()), shader(other.shader),
          properties(other.GetMemoryLabel(), other.properties), keywords(other.keywords),
          shadowCasterHash(other.shadowCasterHash), stateHash(other.stateHash), flags(other.flags),
          ownerInstanceID(other.ownerInstanceID), disabledPasses(other.disabledPasses), tagMap(other.tagMap)
    {
    }

    bool IsBuilt() const { return (flags & kBuilt) != 0; }
    bool NeedsRefresh() const { return (flags & kStateRefreshNeeded) != 0; }
    void SetFlag(uint8_t flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }

    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    uint32_t shadowCasterHash = 0;
    uint32_t stateHash = 0;
    uint8_t flags = 0;
    InstanceID ownerInstanceID = kInstanceIDNone;
    dynamic_array<int32_t> disabledPasses;
    // Sorted ascending by name id, one entry per name.
    std::vector<std::pair<int32_t, int32_t>> tagMap;
};
