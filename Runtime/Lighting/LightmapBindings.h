#pragma once
// What a draw needs bound of baked lighting: an object's lightmaps and their keywords, a mixed
// light's shadow mask and shadow-mask keywords, and the lightmap decode values. They write only
// into a pass context and the device's built-in values. Main thread.
#include "Runtime/Math/Vector4.h"

#include <cstdint>

struct ShaderPassContext;
struct SharedLightmapSettingsData;
struct VisibleLight;

enum LightmapKeyword : int32_t
{
    kKeywordLightmapOn = 11,
    kKeywordDirLightmapCombined = 12,
    kKeywordDynamicLightmapOn = 13,
    kKeywordLightmapShadowMixing = 14,
    kKeywordShadowsShadowmask = 15,
};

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
