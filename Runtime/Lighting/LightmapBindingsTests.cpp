/*
 * Checks how lightmap indices, mixed lighting modes and bake types turn into shader keywords,
 * texture ids and vector parameters, how a replacement shader's subshader is picked, and how soft
 * vegetation follows the quality settings. The binding tests write through one shader pass context
 * and a recording device, then read the keywords back from the context and the textures and
 * vectors from the device. Table rows within a test share that state, so a row also proves that
 * what the row before it switched on is switched off again.
 */
#include "Runtime/Lighting/LightmapBindings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightTestFixture.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each test gets a fresh recording device, pass context and lightmap settings, so keywords and
// bound textures carry over between the rows of one test but not between tests.
class LightmapBindingsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Comes first because the test bodies look up built-in parameters by name.
        BuildBuiltinParamNameIndex();
        // The ids in a record are lightmap, directional map and shadow mask, in that order. They
        // all differ, so a bound id tells both the record and the map it came from: 12 is the
        // directional map of baked record 0. The 0 in record 1 stands for a missing shadow mask,
        // which the white texture test relies on.
        m_Lighting.bakedIDs.push_back({11, 12, 13});
        m_Lighting.bakedIDs.push_back({21, 22, 0});
        m_Lighting.realtimeIDs.push_back({31, 32, 33});
    }

    // Finds the parameter's slot by name and copies the raw bytes stored there into an integer,
    // which can then be compared with the small ids from SetUp.
    int32_t BoundTexture(const char* name) const
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinTexture(name, index)) << name;
        int32_t id = 0;
        std::memcpy(&id, &m_Device->GetBuiltinParamValues().textures[index], sizeof(id));
        return id;
    }
    bool On(int32_t keyword) const { return m_Context.keywords.IsEnabled(keyword); }

    ScopedMainRecordingDevice m_Device;
    ShaderPassContext m_Context;
    SharedLightmapSettingsData m_Lighting{MemLabelId(kMemDefault)};
};

TEST_F(LightmapBindingsTest, LightmapKeywordsAndTextures)
{
    // A lightmap of -1 means the row makes no claim about the bound textures; the directional id
    // is then ignored too.
    struct Case
    {
        uint16_t staticIndex;
        uint16_t dynamicIndex;
        int32_t workflow;
        int32_t mode;
        bool lightmapOn;
        bool dynamicOn;
        bool combined;
        int32_t lightmap;
        int32_t directional;
    };
    // The combined keyword needs both mode 1 and workflow 1 in these rows: the second row loses it
    // through workflow 2, the fourth through mode 0. Index 0xfffe counts as no lightmap just as
    // 0xffff does, for the static index in rows three and four and for the dynamic one in row
    // five.
    const Case cases[] = {
        {0, 0xffff, 1, 1, true, false, true, 11, 12},
        {1, 0xffff, 2, 1, true, false, false, 21, 22},
        {0xfffe, 0, 1, 1, false, true, true, -1, -1},
        {0xfffe, 0, 1, 0, false, true, false, -1, -1},
        {0xffff, 0xfffe, 1, 1, false, false, false, -1, -1},
        // Past the end of the records: id 0 for both maps.
        {9, 0xffff, 1, 1, true, false, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.staticIndex << " " << c.dynamicIndex << " mode " << c.mode);
        m_Lighting.workflow = c.workflow;
        m_Lighting.m_LightmapsMode = c.mode;
        // The context is reused, so the third row, which expects the static lightmap keyword off,
        // also checks that the call clears what the second row had set.
        BindLightmaps(m_Lighting, c.staticIndex, c.dynamicIndex, m_Context);
        EXPECT_EQ(On(kShaderKeywordLightmapOn), c.lightmapOn);
        EXPECT_EQ(On(kShaderKeywordDynamicLightmapOn), c.dynamicOn);
        EXPECT_EQ(On(kShaderKeywordDirLightmapCombined), c.combined);
        if (c.lightmap >= 0)
        {
            EXPECT_EQ(BoundTexture("vorun_Lightmap"), c.lightmap);
            EXPECT_EQ(BoundTexture("vorun_LightmapInd"), c.directional);
        }
    }
    // Only a dynamic index is given here, so the ids must come from realtime record 0: 31 for the
    // lightmap and 32 for the directionality.
    m_Lighting.m_LightmapsMode = 1;
    BindLightmaps(m_Lighting, 0xffff, 0, m_Context);
    EXPECT_EQ(BoundTexture("vorun_DynamicLightmap"), 31);
    EXPECT_EQ(BoundTexture("vorun_DynamicDirectionality"), 32);
}

TEST_F(LightmapBindingsTest, ShadowMaskKeywordsPerBakeKind)
{
    // The baked flag is last and defaults to true, so only the rows about lights without baking
    // output have to spell it out.
    struct Case
    {
        int32_t type;
        int32_t bakeType;
        int32_t mixedMode;
        bool mixingFlag;
        bool shadowmask;
        bool mixing;
        bool baked = true;
    };
    // The first two rows differ only in the mixing flag, and the mixing keyword follows it while
    // the shadow mask stays on. With mixed mode 1 the shadow mask goes off and mixing is on
    // although the flag is false. The area light keeps mixing on even with bake type realtime, and
    // in the last row even without baking output.
    const Case cases[] = {
        {kLightPoint, kLightmapBakeMixed, 2, true, true, true},
        {kLightPoint, kLightmapBakeMixed, 2, false, true, false},
        {kLightPoint, kLightmapBakeMixed, 1, false, false, true},
        {kLightPoint, kLightmapBakeBaked, 2, false, false, true},
        {kLightArea, kLightmapBakeRealtime, 2, false, false, true},
        {kLightPoint, kLightmapBakeRealtime, 2, true, false, false},
        // Without baking output a light is realtime, whatever bake type its output names.
        {kLightPoint, kLightmapBakeMixed, 2, true, false, false, false},
        {kLightPoint, kLightmapBakeBaked, 2, false, false, false, false},
        {kLightArea, kLightmapBakeRealtime, 2, false, false, true, false},
    };
    int32_t selector = -1;
    // Asserted rather than expected, because the index is used below to read the device's vector
    // array.
    ASSERT_TRUE(FindBuiltinVector("vorun_OcclusionMaskSelector", selector));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " bake " << c.bakeType << " mode " << c.mixedMode);
        VisibleLight light;
        light.type = c.type;
        light.lightmapBakeType = c.bakeType;
        light.mixedLightingMode = c.mixedMode;
        light.isBaked = c.baked ? 1 : 0;
        light.occlusionMaskChannel = 2;
        SetupLightShadowMaskKeywords(c.mixingFlag, light, m_Context);
        EXPECT_EQ(On(kShaderKeywordShadowsShadowmask), c.shadowmask);
        EXPECT_EQ(On(kShaderKeywordLightmapShadowMixing), c.mixing);
        // Channel 2 selects the third component, giving (0, 0, 1, 0). Without a shadow mask the
        // selector must be (1, 0, 0, 0), although the light still names channel 2.
        const Vector4f expected = c.shadowmask ? Vector4f(0, 0, 1, 0) : Vector4f(1, 0, 0, 0);
        EXPECT_EQ(m_Device->GetBuiltinParamValues().vectors[selector], expected);
    }
}

TEST_F(LightmapBindingsTest, ShadowMaskFallsBackToTheWhiteTexture)
{
    // The white texture has to exist before the calls below, since its id is what they should fall
    // back to.
    InitializeBuiltinTextures();
    const int32_t white = GetBuiltinWhiteTexture() != nullptr ? GetBuiltinWhiteTexture()->GetTextureID() : 0;
    // An id of 0 would make the fallback checks meaningless: it could not be told apart from the 0
    // that record 1 holds for its missing shadow mask.
    EXPECT_NE(white, 0);
    VisibleLight light;
    light.lightmapBakeType = kLightmapBakeMixed;
    light.mixedLightingMode = 2;
    light.isBaked = 1;
    SetupMixedLight(false, light, m_Lighting, 0, 0xffff, m_Context);
    EXPECT_EQ(BoundTexture("vorun_ShadowMask"), 13);
    EXPECT_TRUE(On(kShaderKeywordShadowsShadowmask));
    // Record 1 has no shadow mask; index 0xffff means no lightmap at all.
    SetupMixedLight(false, light, m_Lighting, 1, 0xffff, m_Context);
    EXPECT_EQ(BoundTexture("vorun_ShadowMask"), white);
    // With no lightmap the keyword must go off as well, although the light itself is unchanged and
    // had the keyword on for record 0.
    SetupMixedLight(false, light, m_Lighting, 0xffff, 0xffff, m_Context);
    EXPECT_EQ(BoundTexture("vorun_ShadowMask"), white);
    EXPECT_FALSE(On(kShaderKeywordShadowsShadowmask));
    CleanupBuiltinTextures();
    // The built-in textures are engine objects: destroyed here.
    dynamic_array<Object*> textures(kMemTempAlloc);
    // The textures are gathered into an array first, so destroying them in the loop does not
    // disturb the search.
    Object::FindObjectsOfType(Texture::GetClassType(), textures, true);
    for (Object* object : textures)
    {
        object->CleanupOnMainThread();
        DestroySingleObject(object);
    }

    // Independent of the textures above: the two vectors differ in every component, so finding (5,
    // 6, 7, 8) under the dynamic name shows that the second argument went there and not the first.
    SetLightmapDecodeValues(Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8), m_Context);
    const int32_t index = m_Context.properties.FindVector(FastPropertyName("vorun_DynamicLightmap_HDR"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(m_Context.properties.GetVector(index), Vector4f(5, 6, 7, 8));
}
// Subshaders with one tag each (value 0: the tag is absent).
void AddSubShaders(Qarn::RuntimeShader& shader, int32_t tag, const std::vector<int32_t>& values)
{
    for (int32_t value : values)
    {
        auto* sub = VORUN_NEW(Qarn::SubShader, kMemShader)();
        if (value != 0)
            sub->m_Tags[tag] = value;
        // The order of the values is the order of the subshaders, so a position in the list is the
        // index the test expects back.
        shader.m_SubShaders.push_back(sub);
    }
}

TEST(FindReplacementSubShaderTest, MatchesTheObjectsTagValue)
{
    constexpr int32_t kTag = 40;
    constexpr int32_t kOpaque = 41;
    constexpr int32_t kCutout = 42;
    Qarn::RuntimeShader object;
    AddSubShaders(object, kTag, {kCutout, kOpaque});
    // Makes kOpaque the object's tag value; with index 0 it would be kCutout and the expected
    // matches would change.
    object.m_ActiveSubShaderIndex = 1;
    Qarn::RuntimeShader untagged;
    AddSubShaders(untagged, kTag, {0});
    Qarn::RuntimeShader replacement;
    // kOpaque appears twice, at 2 and 3, so the expected 2 proves that the first match wins. The
    // subshader without the tag at 1 must be passed over.
    AddSubShaders(replacement, kTag, {kCutout, 0, kOpaque, kOpaque});
    using Cache = std::vector<std::pair<int32_t, int32_t>>;
    struct Case
    {
        const char* name;
        const Qarn::RuntimeShader* objectShader;
        const Qarn::RuntimeShader* replacement;
        int32_t tag;
        Cache cache;
        int32_t expected;
    };
    // The cache holds pairs of tag and value. In the fourth row the entries for tags 3 and 50 must
    // be ignored and the kCutout cached for kTag leads to subshader 0, overriding the kOpaque of
    // the active subshader. In the sixth row the cached value belongs to another tag, so it does
    // not help the untagged object.
    const Case cases[] = {
        {"no replacement: the active subshader", &object, nullptr, kTag, {}, 1},
        {"no tag: subshader 0", &object, &replacement, 0, {}, 0},
        {"the active subshader's value, first match", &object, &replacement, kTag, {}, 2},
        {"the cached value first", &object, &replacement, kTag, {{3, 9}, {kTag, kCutout}, {50, 1}}, 0},
        {"a cached value of 0 falls back to the shader", &object, &replacement, kTag, {{kTag, 0}}, 2},
        {"the object has no value: not drawn", &untagged, &replacement, kTag, {{kTag + 1, kOpaque}}, -1},
        {"no subshader with the value: not drawn", &object, &replacement, kTag, {{kTag, 77}}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindReplacementSubShader(*c.objectShader, c.replacement, c.tag, c.cache), c.expected);
    }
}
using SoftVegetationTest = LightTest;

TEST_F(SoftVegetationTest, FollowsTheCurrentQualityLevel)
{
    EXPECT_FALSE(GetSoftVegetation());
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    quality.GetLevelsForWrite().push_back(QualitySetting());
    quality.GetLevelsForWrite().push_back(QualitySetting());
    // The flag is set on level 1 alone, so the answer has to change when the current index moves
    // there and not before.
    quality.GetLevelsForWrite()[1].softVegetation = true;
    SetManagerPtrInContext(kQualitySettings, &quality);
    EXPECT_FALSE(GetSoftVegetation());
    quality.SetCurrentIndexNoApply(1);
    EXPECT_TRUE(GetSoftVegetation());
    // The settings object lives on this function's stack, so the context must let go of the
    // pointer before the test returns.
    SetManagerPtrInContext(kQualitySettings, nullptr);
}
} // namespace
