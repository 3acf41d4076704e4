#pragma once
// A camera's image-filter chain: the post-processing callbacks that script behaviours register,
// kept in two lists ordered by kind and then by the component's place on its game object. The
// opaque list runs after opaque geometry, the main list at the end of the camera's rendering; each
// filter reads the previous result and writes the next. The render-loop context holds the lists.
// Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

class Object;
class RenderTexture;
class Shader;
class SharedMaterialData;
class Material;
class Texture;
struct ShaderPassContext;

// Renders the filter's effect from source into destination; null is the back buffer.
using ImageFilterCallback = void (*)(Object* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    enum Kind : int32_t
    {
        kOpaque = 0,
        kNormal = 1,
        kAfterScale = 2,
    };

    // Compared by identity.
    Object* component = nullptr;
    ImageFilterCallback renderCallback = nullptr;
    bool transformsToLDR = false;
    int32_t kind = kNormal;
};

// The position of the component in its game object's component list; -1 for no game object or
// when the object is no component of it.
int32_t GetComponentIndexInGameObject(const Object* component);

class ImageFilters
{
  public:
    // Blit flags.
    static constexpr int32_t kBlitSetTarget = 1;
    static constexpr int32_t kBlitBindMainTex = 2;
    static constexpr int32_t kBlitSetActiveFlag = 4;

    ImageFilters();

    // Removes the filter first, then inserts it at its sorted place: after every entry whose
    // (kind, component index) is not greater, so equal keys keep the earlier entry first.
    void AddImageFilter(const ImageFilter& filter);
    // Every entry of both lists with the filter's component and callback.
    void RemoveImageFilter(const ImageFilter& filter);

    const dynamic_array<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const dynamic_array<ImageFilter>& GetFilters() const { return m_Filters; }
    bool IsEmpty() const { return m_OpaqueFilters.empty() && m_Filters.empty(); }

    // A copy with the built-in copy materials (the depth copy for a depth source). A null source
    // grabs the active target into the destination; a source equal to the destination does
    // nothing.
    static void Blit(ShaderPassContext& context, Texture* source, RenderTexture* destination, int32_t depthSlice,
                     const Vector2f& scale, const Vector2f& offset, bool setTarget);
    // A full-target quad through the material's pass (-1: every pass of its first subshader).
    static void BlitWithMaterial(ShaderPassContext& context, Texture* source, RenderTexture* destination,
                                 int32_t depthSlice, Material& material, int32_t pass, int32_t flags, int32_t face,
                                 const Vector2f& scale, const Vector2f& offset);

  private:
    dynamic_array<ImageFilter> m_OpaqueFilters;
    dynamic_array<ImageFilter> m_Filters;
};
