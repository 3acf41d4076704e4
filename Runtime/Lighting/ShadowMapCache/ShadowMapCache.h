#pragma once
// Per camera: the shadow maps already rendered this camera render, by light instance id, so a
// light's map is rendered once and reused. Clearing hands every map back to the temporary
// render-texture pool. Nodes live under the Shadow label. Main thread; one cache per camera.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

class RenderTexture;

// A shadow map and the cascade values stored with it.
struct CachedShadowData
{
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    Vector4f splitSphere{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t cascadeCount = 0;
    Vector4f cascadeValues[4] = {};
    int32_t cascadeFlags = 0;
};

// Serves a standard container's nodes from the memory manager under the Shadow label.
template <typename T> struct ShadowLabelAllocator
{
    using value_type = T;
    ShadowLabelAllocator() = default;
    template <typename U> ShadowLabelAllocator(const ShadowLabelAllocator<U>&) {}
    T* allocate(size_t count)
    {
        return static_cast<T*>(GetMemoryManager().Allocate(count * sizeof(T), alignof(T), MemLabelId(kMemShadow)));
    }
    void deallocate(T* pointer, size_t) { GetMemoryManager().Deallocate(pointer, MemLabelId(kMemShadow)); }
    template <typename U> bool operator==(const ShadowLabelAllocator<U>&) const { return true; }
};

class ShadowMapCache
{
  public:
    ShadowMapCache() = default;
    // Frees the nodes; the maps are not released (clear first).
    ~ShadowMapCache() = default;
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;

    // Returns each cached map to the temporary pool once and empties the cache.
    void Clear();
    // The stored value, or null.
    const CachedShadowData* Find(int32_t lightInstanceID) const;
    // Keeps the first value of a key; a second value's map goes back to the pool.
    void Insert(int32_t lightInstanceID, const CachedShadowData& value);
    size_t GetSize() const { return m_Entries.size(); }

  private:
    using Map = std::map<int32_t, CachedShadowData, std::less<int32_t>,
                         ShadowLabelAllocator<std::pair<const int32_t, CachedShadowData>>>;
    Map m_Entries;
};
