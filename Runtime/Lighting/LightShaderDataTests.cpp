/*
 * Drives the light setup functions against a recording device and reads the resulting built-in
 * shader values back by name. Most tests either fill light data directly or build visible lights,
 * run the forward light selection over them and hand the resulting block to a setup function. The
 * device values, the keywords and the property sheet live in the fixture, so a second setup call
 * within one test shows what is overwritten and what is left alone. The active colour space is
 * global state: a test that checks colours sets it before any light data is filled, and the
 * teardown resets it.
 */
#include "Runtime/Lighting/LightShaderData.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/LightDataTestSupport.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The tolerance is absolute, 1e-5 for each component, so values that went through a cosine or a
// power need not match bit for bit.
void ExpectVector(const Vector4f& actual, const Vector4f& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

class LightShaderDataTest : public testing::Test
{
  protected:
    // The name index has to exist before a test runs, because `Vector` and `WorldToLight` find
    // their values by name.
    void SetUp() override { BuildBuiltinParamNameIndex(); }
    void TearDown() override
    {
        // `AddLight` stores the raw pointer it gets from `MakeLightData`, so the reference is
        // given back here. Lights a test makes for itself are not in this list and are released in
        // the test.
        for (VisibleLight& light : m_Visible.lights)
            light.light->Release();
        SetActiveColorSpace(kUninitializedColorSpace);
    }

    const Vector4f& Vector(const char* name) const
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        return m_Device->GetBuiltinParamValues().vectors[index];
    }
    // Writable, so that a test can plant a matrix and then see whether a setup call replaced it.
    Matrix4x4f& WorldToLight()
    {
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinMatrix("vorun_WorldToLight", index));
        return m_Device->GetBuiltinParamValuesForWrite().matrices[index];
    }

    VisibleLight& AddLight(int32_t type, const Vector3f& position, float range, float score)
    {
        VisibleLight& light = m_Visible.lights.emplace_back();
        light.light = LightTestSupport::MakeLightData(type, position, range);
        light.light->m_FinalColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        light.light->Precompute();
        // Set again after `Precompute`, so that the GPU data below is filled from exactly this
        // colour whatever `Precompute` leaves in the field. The fill also depends on the active
        // colour space, which is why a test picks the space before adding lights.
        light.light->m_FinalColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        PrecalcLightGPUData(*light.light, light.light->m_GPUData);
        light.type = type;
        light.cullingMask = 0xffffffffu;
        light.fade = 1.0f;
        // The index is the list's size before the push. Both lists grow by one entry per call, so
        // it equals the light's index in `m_Visible.lights`. The tests add their lights from the
        // highest score to the lowest.
        m_List.push_back({int32_t(m_List.size()), score});
        return light;
    }

    // Runs the real selection on everything added so far. The block lies inside `m_Buffer` at the
    // returned byte offset, so the reference holds only as long as the buffer's storage stays
    // where it is.
    const ForwardLightsBlock& Select(uint32_t flags, int32_t limit)
    {
        ForwardLightSelectFlags select;
        select.flags = flags;
        select.pixelLightLimit = limit;
        const size_t offset = ComputeForwardLightsBlock(m_Buffer, m_List.data(), uint32_t(m_List.size()), m_Visible,
                                                        m_Node, {}, nullptr, false, select, 0.0f);
        return *reinterpret_cast<ForwardLightsBlock*>(m_Buffer.data() + offset);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    ScopedMainRecordingDevice m_Device;
    ShaderPassContext m_Context;
    VisibleLights m_Visible;
    std::vector<LightImportance> m_List;
    RenderNode m_Node{};
    dynamic_array<uint8_t> m_Buffer{MemLabelId(kMemDefault)};
    // Stands for the default textures wherever a test does not look at the bound texture.
    TextureBindingInfo m_NoTexture;
};

TEST_F(LightShaderDataTest, GPUDataPerLightType)
{
    SetActiveColorSpace(kLinearColorSpace);
    // Expected values for one light type. `position.w` is 1 for a light with a place and 0 for a
    // directional light, whose `position` holds its forward axis instead. Range 5 gives an
    // attenuation scale of 25 / (5 * 5) = 1, while a directional light has 0. Only the spot light
    // carries its angle; the others hold -1.
    struct Case
    {
        int32_t type;
        Vector4f position;
        Vector4f direction;
        float attenuationScale;
        float spotAngle;
    };
    // Lights sit at (1, 2, 3) looking down +z; range 5.
    const Case cases[] = {
        {kLightSpot, Vector4f(1, 2, 3, 1), Vector4f(0, 0, 1, 0), 1.0f, 30.0f},
        {kLightDirectional, Vector4f(0, 0, 1, 0), Vector4f(1, 0, 0, 0), 0.0f, -1.0f},
        {kLightPoint, Vector4f(1, 2, 3, 1), Vector4f(1, 0, 0, 0), 1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SharedLightData* light = LightTestSupport::MakeLightData(c.type, Vector3f(1, 2, 3), 5.0f);
        light->m_FinalColor = ColorRGBAf(0.5f, 0.25f, 2.0f, 0.75f);
        LightGPUData data{};
        PrecalcLightGPUData(*light, data);
        ExpectVector(data.position, c.position);
        ExpectVector(data.direction, c.direction);
        // In linear space the colour passes through unchanged, including blue above 1 and the
        // alpha.
        ExpectVector(data.color, Vector4f(0.5f, 0.25f, 2.0f, 0.75f));
        EXPECT_EQ(data.range, 5.0f);
        EXPECT_FLOAT_EQ(data.attenuationScale, c.attenuationScale);
        EXPECT_EQ(data.spotAngle, c.spotAngle);
        EXPECT_EQ(data.type, float(c.type));
        light->Release();
    }
}

TEST_F(LightShaderDataTest, GammaColoursAndUnsupportedTypes)
{
    SetActiveColorSpace(kGammaColorSpace);
    SharedLightData* light = LightTestSupport::MakeLightData(kLightPoint, Vector3f(1, 2, 3), 5.0f);
    // The id is what ties the error logged further down to this light.
    light->m_OwnerInstanceID = InstanceID(42);
    light->m_FinalColor = ColorRGBAf(2.0f, 0.002f, 1.0f, 0.5f);
    LightGPUData data{};
    PrecalcLightGPUData(*light, data);
    // The three channels take different branches of the gamma curve. Red 2 is above 1 and uses the
    // plain power, about 1.37; green 0.002 lies on the straight part near black, 0.002 * 12.92 =
    // 0.02584; blue 1 stays 1. Alpha is not converted.
    EXPECT_FLOAT_EQ(data.color.x, std::pow(2.0f, 0.45454547f));
    EXPECT_NEAR(data.color.y, 0.02584f, 1e-6f);
    EXPECT_EQ(data.color.z, 1.0f);
    EXPECT_EQ(data.color.w, 0.5f);

    LogCapture log;
    light->m_Type = 7;
    // The nines are a marker. Type 7 has no placement of its own, so they must survive the call,
    // while the type float still changes to 7.
    data.position = Vector4f(9, 9, 9, 9);
    PrecalcLightGPUData(*light, data);
    ASSERT_EQ(log.CountMessage("Unsupported light type"), 1u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, 42);
    ExpectVector(data.position, Vector4f(9, 9, 9, 9));
    EXPECT_EQ(data.type, 7.0f);
    EXPECT_EQ(data.range, 5.0f);
    light->Release();
}

TEST_F(LightShaderDataTest, BasePassFillsFourVertexLanesAndTheMainLight)
{
    SetActiveColorSpace(kLinearColorSpace);
    AddLight(kLightDirectional, Vector3f(0, 0, 0), 10.0f, 30.0f);
    AddLight(kLightPoint, Vector3f(1, 2, 3), 5.0f, 10.0f);
    AddLight(kLightPoint, Vector3f(4, 5, 6), 2.0f, 8.0f);
    AddLight(kLightPoint, Vector3f(7, 8, 9), 1.0f, 7.9f);
    // Limit 1: light 1 is the pixel light; lights 1 (faded in), 2 and 3 the vertex lights.
    ForwardLightsBlock& block = const_cast<ForwardLightsBlock&>(Select(0, 1));
    ASSERT_EQ(block.mainLight, &m_Visible.lights[0]);
    ASSERT_EQ(block.additionalLightCount, 1);
    ASSERT_EQ(block.vertexLightCount, 3);
    // The two fades differ so that each can be traced to its lane. Light 1 is both the added pixel
    // light and vertex lane 0, so its vertex share is the remainder, 1 - 0.25 = 0.75. The last
    // vertex light, lane 2, is scaled by its fade of 0.5 directly, and lane 1 keeps its full
    // colour.
    block.lastAddLightBlendFade = 0.25f;
    block.lastVertexLightBlendFade = 0.5f;
    SetupForwardBaseLights(block, m_Context, m_NoTexture, m_NoTexture);
    ExpectVector(Vector("vorun_4LightPosX0"), Vector4f(1, 4, 7, 0));
    ExpectVector(Vector("vorun_4LightPosY0"), Vector4f(2, 5, 8, 0));
    ExpectVector(Vector("vorun_4LightPosZ0"), Vector4f(3, 6, 9, 0));
    // Each used lane holds 25 / range²: ranges 5, 2 and 1 give 1, 6.25 and 25. The empty fourth
    // lane gets 1 here, with a zero position and a black colour, so it adds no light.
    ExpectVector(Vector("vorun_4LightAtten0"), Vector4f(1.0f, 25.0f / 4.0f, 25.0f, 1.0f));
    ExpectVector(Vector("vorun_LightColor0"), Vector4f(0.5f, 0.25f, 1.0f, 1.0f) * 0.75f);
    ExpectVector(Vector("vorun_LightColor1"), Vector4f(0.5f, 0.25f, 1.0f, 1.0f));
    ExpectVector(Vector("vorun_LightColor2"), Vector4f(0.5f, 0.25f, 1.0f, 1.0f) * 0.5f);
    ExpectVector(Vector("vorun_LightColor3"), Vector4f(0, 0, 0, 0));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kKeywordVertexLightOn));
    // The light looks down +z and shaders get the direction towards the light, so the axis is
    // negated; w = 0 marks it as a direction.
    ExpectVector(Vector("_WorldSpaceLightPos0"), Vector4f(0, 0, -1, 0));
    ExpectVector(Vector("_LightColor0"), Vector4f(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kKeywordDirectional));
    EXPECT_TRUE(m_Device->GetBuiltinParamValues().changed != 0);

    // No vertex lights and no main light.
    block.vertexLightCount = 0;
    // The same block is edited in place and set up again, so the values of the first call are
    // still on the device and must be overwritten.
    block.mainLight = nullptr;
    SetupForwardBaseLights(block, m_Context, m_NoTexture, m_NoTexture);
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kKeywordVertexLightOn));
    ExpectVector(Vector("vorun_4LightAtten0"), Vector4f(1, 1, 1, 1));
    ExpectVector(Vector("_WorldSpaceLightPos0"), Vector4f(0, 0, 0, 0));
    ExpectVector(Vector("_LightColor0"), Vector4f(0, 0, 0, 0));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kKeywordDirectional)) << "keywords are left as they are";
}

TEST_F(LightShaderDataTest, AdditionalLightMatricesKeywordsAndTextures)
{
    SharedLightData* light = LightTestSupport::MakeLightData(kLightDirectional, Vector3f(0, 0, 0), 10.0f);
    TextureBindingInfo cookie;
    cookie.textureID = 77;
    cookie.dimension = 2;
    Matrix4x4f& matrix = WorldToLight();
    matrix.SetScale(Vector3f(3, 3, 3));
    // A copy is needed because `matrix` refers to the live value, which would change along with
    // anything the call wrote.
    const Matrix4x4f before = matrix;
    SetupForwardAddLight(*light, m_Context, cookie, m_NoTexture, m_NoTexture, 1.0f);
    EXPECT_TRUE(CompareApproximately(WorldToLight(), before)) << "no cookie: untouched";
    EXPECT_FALSE(m_Context.properties.HasProperty(FastPropertyName("_LightTexture0")));
    ExpectVector(Vector("_WorldSpaceLightPos0"), Vector4f(0, 0, -1, 0));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kKeywordDirectional));

    light->m_HasCookie = true;
    light->m_CookieSize = 10.0f;
    SetupForwardAddLight(*light, m_Context, cookie, m_NoTexture, m_NoTexture, 0.5f);
    // The light sits at the origin with a cookie size of 10, so x = 5, half that size away, lands
    // on 1.
    EXPECT_NEAR(WorldToLight().MultiplyPoint3(Vector3f(5, 0, 0)).x, 1.0f, 1e-6f);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kKeywordDirectionalCookie));
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kKeywordDirectional));
    // The offset is kept for the point light below, which sets the same property and so replaces
    // the binding in the same slot.
    const int32_t offset = m_Context.properties.GetTextureValueOffset(FastPropertyName("_LightTexture0"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(m_Context.properties.GetTexEnv(offset).textureID, 77);

    // A point light binds the default point texture and scales by 1 / range.
    SharedLightData* point = LightTestSupport::MakeLightData(kLightPoint, Vector3f(2, 0, 0), 4.0f);
    TextureBindingInfo defaultPoint;
    defaultPoint.textureID = 5;
    // The cookie binding is passed here as well, but this light has no cookie, so the default's id
    // 5 must replace 77.
    SetupForwardAddLight(*point, m_Context, cookie, m_NoTexture, defaultPoint, 1.0f);
    EXPECT_EQ(m_Context.properties.GetTexEnv(offset).textureID, 5);
    // The light is at x = 2 with range 4, so x = 6 gives (6 - 2) / 4 = 1, the edge of its range.
    EXPECT_NEAR(WorldToLight().MultiplyPoint3(Vector3f(6, 0, 0)).x, 1.0f, 1e-6f);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kKeywordPoint));
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kKeywordDirectionalCookie));
    ExpectVector(Vector("_WorldSpaceLightPos0"), Vector4f(2, 0, 0, 1));
    light->Release();
    point->Release();
}

TEST_F(LightShaderDataTest, VertexLitLightsInViewSpace)
{
    SetActiveColorSpace(kLinearColorSpace);
    int32_t viewIndex = -1;
    ASSERT_TRUE(FindBuiltinMatrix("vorun_MatrixV", viewIndex));
    // The setup moves lights into view space with this matrix, so it has to be in place before the
    // call. The translation shifts only values with w = 1: directional lights are unaffected,
    // while the spot light below goes from z = 5 to 5 - 10 = -5.
    m_Device->GetBuiltinParamValuesForWrite().matrices[viewIndex].SetTranslate(Vector3f(0, 0, -10));
    AddLight(kLightDirectional, Vector3f(0, 0, 0), 10.0f, 2.0f);
    AddLight(kLightDirectional, Vector3f(0, 0, 0), 10.0f, 1.0f);
    const ForwardLightsBlock& block = Select(kForwardLightsVertexLit, 4);
    ASSERT_EQ(block.vertexLightCount, 2);
    // The second light fades out of view at half strength.
    m_Visible.lights[1].fade = 0.5f;
    // Switched on beforehand so the loop below proves that a set without spot or point lights
    // turns type keywords off, not merely that it leaves them alone.
    m_Context.keywords.Enable(kKeywordSpot);
    SetupVertexLitLightsFromBlock(block, m_Context);
    for (int32_t k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
        EXPECT_FALSE(m_Context.keywords.IsEnabled(k)) << k;
    ExpectVector(Vector("vorun_VertexLightParams"), Vector4f(2, 0, 1, 0));
    ExpectVector(Vector("vorun_LightPosition0"), Vector4f(0, 0, -1, 0));
    // The fade was changed after the selection, so it is read from the visible light during setup.
    // It halves red, green and blue but leaves alpha at 1.
    ExpectVector(Vector("vorun_LightColor1"), Vector4f(0.25f, 0.125f, 0.5f, 1.0f));
    // Slots past the light count are reset to black with a fixed direction, so nothing from an
    // earlier, larger set stays visible.
    ExpectVector(Vector("vorun_LightColor2"), Vector4f(0, 0, 0, 0));
    ExpectVector(Vector("vorun_LightPosition2"), Vector4f(0, 0, 1, 0));
    // Without a cone the first two values are -1 and 1. The third is the attenuation scale, 0 for
    // a directional light, and the fourth is the squared range, 10 * 10 = 100.
    ExpectVector(Vector("vorun_LightAtten0"), Vector4f(-1, 1, 0, 100));

    // A spot light in the set selects SPOT and its cone values.
    LightGPUData spot{};
    spot.position = Vector4f(0, 0, 5, 1);
    spot.direction = Vector4f(0, 0, 1, 0);
    spot.range = 2.0f;
    spot.attenuationScale = 6.25f;
    spot.spotAngle = 90.0f;
    spot.type = float(kLightSpot);
    SetupVertexLitLights(1, &spot, m_Context);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kKeywordSpot));
    ExpectVector(Vector("vorun_LightPosition0"), Vector4f(0, 0, -5, 1));
    ExpectVector(Vector("vorun_SpotDirection0"), Vector4f(0, 0, -1, 0));
    // For a 90 degree cone x is cos 45° = 0.7071 and y is 1 / (cos 22.5° - cos 45°) = 1 / 0.2168,
    // about 4.61, so the cone factor rises from 0 at the outer edge to 1 at half that angle. z is
    // 25 / 2² = 6.25 and w is 2² = 4.
    const float cosHalf = std::cos(3.1415927f / 4.0f);
    ExpectVector(Vector("vorun_LightAtten0"),
                 Vector4f(cosHalf, 1.0f / (std::cos(3.1415927f / 8.0f) - cosHalf), 6.25f, 4.0f));
}

TEST(LightHelpersTest, VolumeValidityAndAttenuation)
{
    struct Case
    {
        int32_t type;
        float range;
        float spotAngle;
        bool valid;
    };
    // The smallest accepted range depends on the type: 0.0005 is too small for a spot light, yet a
    // point light passes with 1e-7 and fails only at 1e-9. A spot light also needs a usable angle.
    // A directional light has no volume to check, so zeros pass.
    const Case cases[] = {{kLightSpot, 5.0f, 0.0005f, false}, {kLightSpot, 0.0005f, 30.0f, false},
                          {kLightSpot, 5.0f, 30.0f, true},    {kLightPoint, 1e-9f, 30.0f, false},
                          {kLightPoint, 1e-7f, 30.0f, true},  {kLightDirectional, 0.0f, 0.0f, true}};
    for (const Case& c : cases)
    {
        SharedLightData* light = LightTestSupport::MakeLightData(c.type, Vector3f(0, 0, 0), 1.0f);
        light->m_Range = c.range;
        light->m_SpotAngle = c.spotAngle;
        EXPECT_EQ(IsLightVolumeValid(*light), c.valid) << c.type << " " << c.range << " " << c.spotAngle;
        light->Release();
    }
    // With r2 = 25 the formula reduces to 1 / (d2 + 1), giving 1/2, 1/5 and 1/26. At the full
    // range, d2 = 25, the result is therefore small but not zero.
    const float d2[4] = {0.0f, 1.0f, 4.0f, 25.0f};
    const float r2[4] = {1.0f, 25.0f, 25.0f, 25.0f};
    float out[4];
    LightAttenuation4(d2, r2, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 1.0f / 5.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f / 26.0f);
}
} // namespace
