#pragma once
// What a draw needs bound of baked lighting: an object's lightmaps and their keywords, a mixed
// light's shadow mask and shadow-mask keywords, and the lightmap decode values. They write only
// into a pass context and the device's built-in values. Also which subshader of a replacement
// shader draws an object, and the quality level's soft-vegetation switch. Main thread.
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Qarn
{
class RuntimeShader;
}

struct ShaderPassContext;
struct SharedLightmapSettingsData;
struct VisibleLight;

// Indices at or above this mean "no lightmap of that kind".
constexpr uint16_t kNoLightmapIndex = 0xfffe;

// `staticIndex` indexes the baked records, `dynamicIndex` the realtime ones; an index past the
// end reads texture id 0.
void BindLightmaps(const SharedLightmapSettingsData& lighting, uint16_t staticIndex, uint16_t dynamicIndex,
                   ShaderPassContext& context);
void SetupLightShadowMaskKeywords(bool shadowMixing, const VisibleLight& light, ShaderPassContext& context);
// The static record's shadow mask when `use` is set and it has one, else the built-in white texture.
void BindShadowMask(bool use, const SharedLightmapSettingsData& lighting, uint16_t staticIndex,
                    ShaderPassContext& context, bool setKeyword);
void SetupMixedLight(bool shadowMixing, const VisibleLight& light, const SharedLightmapSettingsData& lighting,
                     uint16_t staticIndex, uint16_t dynamicIndex, ShaderPassContext& context);
void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, ShaderPassContext& context);

// The subshader of `replacement` that draws an object of `objectShader`: the object shader's
// active one without a replacement shader, 0 for a tag id <= 0, else the first whose value of the
// tag equals the object's (from `tagCache`, a sorted tag id -> value list such as a material's
// tag overrides, else from the object shader's active subshader); -1 when the object has no value
// or no subshader matches (the object is not drawn).
int32_t FindReplacementSubShader(const Qarn::RuntimeShader& objectShader, const Qarn::RuntimeShader* replacement,
                                 int32_t replacementTag, const std::vector<std::pair<int32_t, int32_t>>& tagCache);
// The current quality level's "softVegetation"; false without quality settings.
bool GetSoftVegetation();
