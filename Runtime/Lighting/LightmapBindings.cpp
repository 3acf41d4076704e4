/*
 * Sets shader keywords on a pass context and writes textures and vectors into the graphics
 * device's built-in values, so that a draw sees its baked lighting. Textures go through one helper
 * that edits the device's entry in place. For a mixed light, SetupMixedLight first derives the
 * keywords and the channel selector from the light, then binds the shadow mask, which decides the
 * shadow-mask keyword anew from the object's lightmap index as well. FindReplacementSubShader
 * stands apart and changes no state: it matches shader tags to pick a subshader.
 */
#include "Runtime/Lighting/LightmapBindings.h"

#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kTexture2D = 2;

LightmapTextureIDs RecordAt(const dynamic_array<LightmapTextureIDs>& records, uint16_t index)
{
    return index < records.size() ? records[index] : LightmapTextureIDs();
}

// Binds a two-dimensional texture id to the named built-in texture of the device.
void BindBuiltinTexture(const char* name, int32_t textureID)
{
    int32_t index = -1;
    if (!FindBuiltinTexture(name, index))
        return;
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    values.changed = 1;
    TexEnv env = MakeEmptyTexEnv();
    // The device's entry is edited as a TexEnv: its bytes are copied over the front of an empty
    // one, changed there and copied back, so BuiltinTextureEntry must match the start of TexEnv.
    std::memcpy(&env, &values.textures[index], sizeof(BuiltinTextureEntry));
    FastPropertyName tag;
    tag.index = FastPropertyName::kBuiltinTextureTag | index;
    env.SetTextureInfo(textureID, kTexture2D, 0, 0, tag);
    std::memcpy(&values.textures[index], &env, sizeof(BuiltinTextureEntry));
}

// Area lights are baked; a light without baking output is realtime.
int32_t EffectiveBakeType(const VisibleLight& light)
{
    // Tested before isBaked, so an area light counts as baked even when that flag is 0.
    if (light.type == kLightArea)
        return kLightmapBakeBaked;
    return light.isBaked != 0 ? light.lightmapBakeType : kLightmapBakeRealtime;
}

bool IsShadowMaskLight(const VisibleLight& light)
{
    return EffectiveBakeType(light) == kLightmapBakeMixed && light.mixedLightingMode == 2;
}
} // namespace

void BindLightmaps(const SharedLightmapSettingsData& lighting, uint16_t staticIndex, uint16_t dynamicIndex,
                   ShaderPassContext& context)
{
    // 0xfffe and 0xffff both mean none; 0xfffd is the last index that can name a record.
    const bool hasStatic = staticIndex < kNoLightmapIndex;
    const bool hasDynamic = dynamicIndex < kNoLightmapIndex;
    // The keywords are set to off as well as on, which clears what an earlier draw left in the
    // context. Textures are not unbound: when a lightmap is absent, the former binding stays.
    context.keywords.Set(kShaderKeywordDirLightmapCombined,
                         (hasStatic || hasDynamic) && lighting.m_LightmapsMode == 1 && lighting.workflow != 2);
    context.keywords.Set(kShaderKeywordLightmapOn, hasStatic);
    if (hasStatic)
    {
        const LightmapTextureIDs record = RecordAt(lighting.bakedIDs, staticIndex);
        BindBuiltinTexture("vorun_Lightmap", record.lightmap);
        BindBuiltinTexture("vorun_LightmapInd", record.directional);
    }
    context.keywords.Set(kShaderKeywordDynamicLightmapOn, hasDynamic);
    if (hasDynamic)
    {
        const LightmapTextureIDs record = RecordAt(lighting.realtimeIDs, dynamicIndex);
        BindBuiltinTexture("vorun_DynamicLightmap", record.lightmap);
        if (lighting.m_LightmapsMode != 0)
            BindBuiltinTexture("vorun_DynamicDirectionality", record.directional);
    }
}

void SetupLightShadowMaskKeywords(bool shadowMixing, const VisibleLight& light, ShaderPassContext& context)
{
    int32_t selector = -1;
    FindBuiltinVector("vorun_OcclusionMaskSelector", selector);
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    const int32_t channel = light.occlusionMaskChannel;
    // Channel 2 gives the selector (0, 0, 1, 0). A channel outside 0 to 3 writes nothing here.
    if (channel >= 0 && channel < 4 && selector >= 0)
    {
        Vector4f unit(0.0f, 0.0f, 0.0f, 0.0f);
        unit[channel] = 1.0f;
        values.vectors[selector] = unit;
        values.changed = 1;
    }
    // Returning here keeps the selector just written; for other lights the code below replaces it
    // with the first channel.
    if (IsShadowMaskLight(light))
    {
        context.keywords.Set(kShaderKeywordShadowsShadowmask, true);
        context.keywords.Set(kShaderKeywordLightmapShadowMixing, shadowMixing);
        return;
    }
    if (selector >= 0)
    {
        values.vectors[selector] = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        values.changed = 1;
    }
    context.keywords.Set(kShaderKeywordShadowsShadowmask, false);
    const int32_t bakeType = EffectiveBakeType(light);
    // For these lights shadowMixing has no say: baked lights and mixed lights of mode 1 turn the
    // keyword on, realtime ones turn it off.
    context.keywords.Set(kShaderKeywordLightmapShadowMixing,
                         bakeType == kLightmapBakeBaked ||
                             (bakeType == kLightmapBakeMixed && light.mixedLightingMode == 1));
}

void BindShadowMask(bool use, const SharedLightmapSettingsData& lighting, uint16_t staticIndex,
                    ShaderPassContext& context, bool setKeyword)
{
    int32_t textureID = use ? RecordAt(lighting.bakedIDs, staticIndex).shadowMask : 0;
    // Covers both a caller that wants no mask and a record without one. The keyword below follows
    // `use` alone, so in the second case it is on while white is bound.
    if (textureID == 0)
    {
        const Texture2D* white = GetBuiltinWhiteTexture();
        textureID = white != nullptr ? white->GetTextureID() : 0;
    }
    BindBuiltinTexture("vorun_ShadowMask", textureID);
    if (setKeyword)
        context.keywords.Set(kShaderKeywordShadowsShadowmask, use);
}

void SetupMixedLight(bool shadowMixing, const VisibleLight& light, const SharedLightmapSettingsData& lighting,
                     uint16_t staticIndex, uint16_t dynamicIndex, ShaderPassContext& context)
{
    // The order matters: both calls set the shadow-mask keyword and the second must win, so an
    // object with index 0xffff ends with it off even under a shadow-mask light.
    SetupLightShadowMaskKeywords(shadowMixing, light, context);
    BindShadowMask(staticIndex != 0xffff && IsShadowMaskLight(light), lighting, staticIndex, context, true);
}

void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, ShaderPassContext& context)
{
    static const FastPropertyName kStaticName("vorun_Lightmap_HDR");
    static const FastPropertyName kDynamicName("vorun_DynamicLightmap_HDR");
    context.properties.SetVector(kStaticName, staticDecode);
    context.properties.SetVector(kDynamicName, dynamicDecode);
}

namespace
{
int32_t ActiveSubShaderTagValue(const Qarn::RuntimeShader& shader, int32_t tag)
{
    // The sign is tested before the cast, since a negative index would become a huge size_t. 0
    // stands for no value, which the caller treats like any value <= 0.
    const int32_t active = shader.m_ActiveSubShaderIndex;
    if (active < 0 || size_t(active) >= shader.m_SubShaders.size())
        return 0;
    const ShaderTagMap& tags = shader.m_SubShaders[size_t(active)]->m_Tags;
    const auto found = tags.find(tag);
    return found != tags.end() ? found->second : 0;
}
} // namespace

int32_t FindReplacementSubShader(const Qarn::RuntimeShader& objectShader, const Qarn::RuntimeShader* replacement,
                                 int32_t replacementTag, const std::vector<std::pair<int32_t, int32_t>>& tagCache)
{
    if (replacement == nullptr)
        return objectShader.m_ActiveSubShaderIndex;
    if (replacementTag <= 0)
        return 0;
    // lower_bound needs the cache in ascending tag order and gives the first entry not below the
    // tag, so equality is checked as well. With entries for 3 and 9, a search for 5 lands on 9 and
    // counts as not found.
    const auto cached =
        std::lower_bound(tagCache.begin(), tagCache.end(), replacementTag,
                         [](const std::pair<int32_t, int32_t>& entry, int32_t key) { return entry.first < key; });
    int32_t value = cached != tagCache.end() && cached->first == replacementTag ? cached->second : 0;
    if (value <= 0)
        value = ActiveSubShaderTagValue(objectShader, replacementTag);
    if (value <= 0)
        return -1;
    for (size_t i = 0; i < replacement->m_SubShaders.size(); ++i)
    {
        const ShaderTagMap& tags = replacement->m_SubShaders[i]->m_Tags;
        const auto found = tags.find(replacementTag);
        if (found != tags.end() && found->second == value)
            return int32_t(i);
    }
    return -1;
}

bool GetSoftVegetation()
{
    const QualitySettings* settings = GetQualitySettingsIfExists();
    return settings != nullptr && settings->GetCurrent().softVegetation;
}
