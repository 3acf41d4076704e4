/*
 * Converts light data into the values shaders read: vectors and matrices in the device's built-in
 * block, plus keywords and the light texture in the pass context. PrecalcLightGPUData builds a
 * per-light record with colour, attenuation and spot values, and the setup functions read that
 * record from the light, so it has to be filled before they run. Forward passes write one main or
 * additional light, with up to four more packed into the base pass; the vertex-lit path writes up
 * to eight in view space. All of them share the device's block, so a later setup overwrites an
 * earlier one.
 */
#include "Runtime/Lighting/LightShaderData.h"

#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// The base pass packs its vertex lights into four-component vectors, one component per light,
// which sets this limit.
constexpr int32_t kShaderDataMaxVertexLights = 4;
constexpr int32_t kShaderDataMaxVertexLitLights = 8;

// Positions of the light values in the device's built-in block, looked up once by name.
struct LightBuiltins
{
    // A negative index means there is no slot to write. SetVector skips it, and code that touches
    // the matrices must test for it itself.
    int32_t worldSpaceLightPos0 = -1;
    int32_t lightColor0 = -1;
    int32_t fourLightPos[3] = {-1, -1, -1};
    int32_t fourLightAtten0 = -1;
    int32_t vertexLightColor[kShaderDataMaxVertexLitLights];
    int32_t vertexLightPosition[kShaderDataMaxVertexLitLights];
    int32_t spotDirection[kShaderDataMaxVertexLitLights];
    int32_t vertexLightAtten[kShaderDataMaxVertexLitLights];
    int32_t vertexLightParams = -1;
    int32_t worldToLight = -1;
    int32_t matrixV = -1;

    LightBuiltins()
    {
        FindBuiltinVector("_WorldSpaceLightPos0", worldSpaceLightPos0);
        FindBuiltinVector("_LightColor0", lightColor0);
        FindBuiltinVector("vorun_4LightPosX0", fourLightPos[0]);
        FindBuiltinVector("vorun_4LightPosY0", fourLightPos[1]);
        FindBuiltinVector("vorun_4LightPosZ0", fourLightPos[2]);
        FindBuiltinVector("vorun_4LightAtten0", fourLightAtten0);
        FindBuiltinVector("vorun_VertexLightParams", vertexLightParams);
        FindBuiltinMatrix("vorun_WorldToLight", worldToLight);
        FindBuiltinMatrix("vorun_MatrixV", matrixV);
        for (int32_t i = 0; i < kShaderDataMaxVertexLitLights; ++i)
        {
            const std::string digit = std::to_string(i);
            FindBuiltinVector(("vorun_LightColor" + digit).c_str(), vertexLightColor[i]);
            FindBuiltinVector(("vorun_LightPosition" + digit).c_str(), vertexLightPosition[i]);
            FindBuiltinVector(("vorun_SpotDirection" + digit).c_str(), spotDirection[i]);
            FindBuiltinVector(("vorun_LightAtten" + digit).c_str(), vertexLightAtten[i]);
        }
    }
};

const LightBuiltins& GetLightBuiltins()
{
    // Built on the first call, so the name lookup does not run during static initialisation.
    static const LightBuiltins builtins;
    return builtins;
}

BuiltinParamValues& DeviceValues()
{
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    // Raised on every fetch, before anything is written, so callers need not report their own
    // writes.
    values.changed = 1;
    return values;
}

void SetVector(BuiltinParamValues& values, int32_t index, const Vector4f& value)
{
    if (index >= 0)
        values.vectors[index] = value;
}

Vector4f ToVector4(const Vector3f& v, float w) { return Vector4f(v.x, v.y, v.z, w); }

const FastPropertyName& LightTexturePropertyName()
{
    static const FastPropertyName name("_LightTexture0");
    return name;
}

void BindLightTexture(ShaderPassContext& context, const TextureBindingInfo& info)
{
    TextureBinding binding{};
    binding.textureID = int32_t(info.textureID);
    binding.dimension = info.dimension;
    binding.word = info.textureWord;
    binding.multisampled = uint8_t(info.bindMultisampled);
    // The first two components are the size of one texel, the last two the texture's width and
    // height.
    binding.texelSize = Vector4f(info.texelSizeX, info.texelSizeY, float(info.width), float(info.height));
    binding.hdrDecode = info.hdrDecodeValues;
    context.properties.SetTextureFromBinding(TexturePropertyName(LightTexturePropertyName()), &binding);
}

// Area lights keep their range in a field of their own.
float RangeOf(const SharedLightData& light) { return light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range; }

Vector4f GPUColor(const ColorRGBAf& linear)
{
    if (GetActiveColorSpace() == kLinearColorSpace)
        return Vector4f(linear.r, linear.g, linear.b, linear.a);
    // The input is linear, so in gamma space the three colour channels are converted; alpha is
    // passed through.
    return Vector4f(LinearToGammaSpace(linear.r), LinearToGammaSpace(linear.g), LinearToGammaSpace(linear.b), linear.a);
}
} // namespace

void PrecalcLightGPUData(const SharedLightData& light, LightGPUData& out)
{
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    const Vector3f forward = light.m_LocalToWorld.GetAxisZ();
    const float range = RangeOf(light);
    switch (light.m_Type)
    {
    case kLightSpot:
    case kLightPoint:
        out.position = ToVector4(position, 1.0f);
        out.direction = light.m_Type == kLightSpot ? ToVector4(forward, 0.0f) : Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        // Falls with the square of the range: 10 gives 25 / 100 = 0.25. The range must not be
        // zero.
        out.attenuationScale = 25.0f / (range * range);
        // A negative angle marks a light without a cone; SetupVertexLitLights tests for an angle
        // above zero.
        out.spotAngle = light.m_Type == kLightSpot ? light.m_SpotAngle : -1.0f;
        break;
    case kLightDirectional:
        // A directional light has no position, so its forward axis is stored here with w 0.
        // SetupVertexLitLights negates it to point towards the light.
        out.position = ToVector4(forward, 0.0f);
        out.direction = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        out.attenuationScale = 0.0f;
        out.spotAngle = -1.0f;
        break;
    // Area lights get only the colour, range and type set below; the other fields of out keep
    // their earlier values.
    case kLightArea: break;
    default: ErrorStringObject("Unsupported light type", light.m_OwnerInstanceID); break;
    }
    out.color = GPUColor(light.m_FinalColor);
    out.range = range;
    out.type = float(light.m_Type);
}

void SetupLightTypeKeywords(const SharedLightData& light, ShaderPassContext& context)
{
    ShaderKeywordSet& keywords = context.keywords;
    // Clears the keyword of the previous light first, so at most one stays on. The loop relies on
    // the light keywords being consecutive from spot to point cookie.
    for (int32_t k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
        keywords.Disable(k);
    const bool cookie = light.m_HasCookie;
    switch (light.m_Type)
    {
    case kLightPoint: keywords.Enable(cookie ? kKeywordPointCookie : kKeywordPoint); break;
    case kLightDirectional: keywords.Enable(cookie ? kKeywordDirectionalCookie : kKeywordDirectional); break;
    // Spot lights use one keyword with or without a cookie; only the bound texture differs.
    case kLightSpot: keywords.Enable(kKeywordSpot); break;
    default: break;
    }
}

// Builds a matrix from world space to the light's texture space. For area lights and for
// directional lights without a cookie it returns early and leaves out untouched.
void CalculateWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    Matrix4x4f scale;
    switch (light.m_Type)
    {
    case kLightPoint:
    {
        // Scales the range to length 1: with range 10, a point 5 units away ends up at length 0.5.
        const float s = 1.0f / light.m_Range;
        scale.SetScale(Vector3f(s, s, s));
        break;
    }
    case kLightSpot:
    {
        const float s = 1.0f / light.m_Range;
        Matrix4x4f uniform;
        uniform.SetScale(Vector3f(s, s, s));
        Matrix4x4f projection;
        projection.SetIdentity();
        // Puts 2z / cotangent into w, so dividing by w gives x * cotangent / (2z). A point where x
        // / z equals 1 / cotangent lands at 0.5.
        projection.Get(3, 2) = 2.0f / light.m_SpotCotangent;
        projection.Get(3, 3) = 0.0f;
        scale = projection;
        // The right-hand matrix applies first, so the range scale comes before the projection.
        scale *= uniform;
        break;
    }
    case kLightDirectional:
    {
        if (!light.m_HasCookie)
            return;
        const float s = 1.0f / light.m_CookieSize;
        Matrix4x4f translate, cookieScale;
        // Moves the light's axis to the middle of the cookie. With size 10, a local x of 5 becomes
        // 5 / 10 + 0.5 = 1, and -5 becomes 0. The scale also flattens z to 0.
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        cookieScale.SetScale(Vector3f(s, s, 0.0f));
        scale = translate;
        scale *= cookieScale;
        break;
    }
    default: return;
    }
    out = scale;
    // World positions go into the light's local space first, then through the scaling built above.
    out *= light.m_WorldToLocal;
}

void SetLightColorAndTexture(const SharedLightData& light, ShaderPassContext& context, const TextureBindingInfo& cookie,
                             const TextureBindingInfo& defaultSpot, const TextureBindingInfo& defaultPoint,
                             float factor)
{
    // The factor scales all four components, alpha included, and the colour is already in the
    // active colour space.
    SetVector(DeviceValues(), GetLightBuiltins().lightColor0, light.m_GPUData.color * factor);
    const bool hasCookie = light.m_HasCookie;
    switch (light.m_Type)
    {
    case kLightPoint: BindLightTexture(context, hasCookie ? cookie : defaultPoint); break;
    case kLightDirectional:
        // Without a cookie nothing is bound, so the previous light texture stays in the
        // properties.
        if (hasCookie)
            BindLightTexture(context, cookie);
        break;
    case kLightSpot: BindLightTexture(context, hasCookie ? cookie : defaultSpot); break;
    default: break;
    }
}

void SetupForwardAddLight(const SharedLightData& light, ShaderPassContext& context, const TextureBindingInfo& cookie,
                          const TextureBindingInfo& defaultSpot, const TextureBindingInfo& defaultPoint, float factor)
{
    BuiltinParamValues& values = DeviceValues();
    const LightBuiltins& builtins = GetLightBuiltins();
    // For a directional light this is the direction towards the light with w 0; other types give
    // their position with w 1.
    const Vector4f position = light.m_Type == kLightDirectional ? ToVector4(-light.m_LocalToWorld.GetAxisZ(), 0.0f)
                                                                : ToVector4(light.m_LocalToWorld.GetPosition(), 1.0f);
    SetVector(values, builtins.worldSpaceLightPos0, position);
    // The matrix is written straight into the block, so a missing slot must be ruled out before
    // indexing.
    if (builtins.worldToLight >= 0)
        CalculateWorldToLightMatrix(light, values.matrices[builtins.worldToLight]);
    SetupLightTypeKeywords(light, context);
    SetLightColorAndTexture(light, context, cookie, defaultSpot, defaultPoint, factor);
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context,
                            const TextureBindingInfo& defaultSpot, const TextureBindingInfo& defaultPoint)
{
    BuiltinParamValues& values = DeviceValues();
    const LightBuiltins& builtins = GetLightBuiltins();
    const int32_t pixelCount = block.additionalLightCount;
    // Vertex lights beyond the fourth are dropped.
    const int32_t vertexCount = std::min(block.vertexLightCount, kShaderDataMaxVertexLights);
    const VisibleLight* const* lights = block.GetLights();
    const float* occlusion = block.GetLightOcclusions();
    // Stored by axis, not by light: lanes[0] holds the x of all four lights, lanes[1] the y and
    // lanes[2] the z.
    Vector4f lanes[3] = {};
    // Unused slots keep an attenuation of 1 and a position of zero; their black colour is what
    // makes them add nothing.
    Vector4f atten(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < kShaderDataMaxVertexLights; ++i)
    {
        Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
        if (i < vertexCount)
        {
            // The additional lights come first in the array, so vertex lights start at pixelCount.
            // The occlusion array uses the same index.
            const SharedLightData& light = *lights[pixelCount + i]->light;
            float weight = 1.0f;
            // The first vertex light takes the part of the fade that the last additional light
            // gives up: a fade of 0.3 there leaves 0.7 here. The last one uses its own fade. With
            // a single vertex light only one of the two applies, and the first has priority.
            if (i == 0 && block.lastAddLightBlendFade != 1.0f)
                weight = 1.0f - block.lastAddLightBlendFade;
            else if (i == vertexCount - 1)
                weight = block.lastVertexLightBlendFade;
            weight *= occlusion[pixelCount + i];
            const Vector3f position = light.m_LocalToWorld.GetPosition();
            for (int axis = 0; axis < 3; ++axis)
                lanes[axis][i] = position[axis];
            const float range = RangeOf(light);
            atten[i] = 25.0f / (range * range);
            color = light.m_GPUData.color * weight;
        }
        SetVector(values, builtins.vertexLightColor[i], color);
    }
    for (int axis = 0; axis < 3; ++axis)
        SetVector(values, builtins.fourLightPos[axis], lanes[axis]);
    SetVector(values, builtins.fourLightAtten0, atten);
    if (vertexCount >= 1)
        context.keywords.Enable(kKeywordVertexLightOn);
    else
        context.keywords.Disable(kKeywordVertexLightOn);

    if (block.mainLight != nullptr)
    {
        const SharedLightData& main = *block.mainLight->light;
        SetVector(values, builtins.worldSpaceLightPos0, ToVector4(-main.m_LocalToWorld.GetAxisZ(), 0.0f));
        if (builtins.worldToLight >= 0)
            CalculateWorldToLightMatrix(main, values.matrices[builtins.worldToLight]);
        SetupLightTypeKeywords(main, context);
        SetLightColorAndTexture(main, context, main.m_CookieBinding, defaultSpot, defaultPoint,
                                block.mainLightOcclusion);
    }
    else
    {
        // Overwrites the main light that an earlier pass may have left in the block.
        SetVector(values, builtins.worldSpaceLightPos0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        SetVector(values, builtins.lightColor0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

void SetupVertexLitLightsFromBlock(const ForwardLightsBlock& block, ShaderPassContext& context)
{
    LightGPUData records[kShaderDataMaxVertexLitLights];
    for (LightGPUData& record : records)
    {
        record.position = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
        record.direction = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
        record.color = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
        record.range = 0.0f;
        record.attenuationScale = 0.0f;
        record.spotAngle = 0.0f;
        record.type = float(kLightDirectional);
    }
    const int32_t count = std::min(block.vertexLightCount, kShaderDataMaxVertexLitLights);
    const int32_t pixelCount = block.additionalLightCount;
    for (int32_t k = 0; k < count; ++k)
    {
        const VisibleLight& visible = *block.GetLights()[pixelCount + k];
        // A copy, so that the scaling below does not alter the light's shared record.
        records[k] = visible.light->m_GPUData;
        const float e = visible.fade * block.GetLightOcclusions()[pixelCount + k];
        const Vector4f& c = records[k].color;
        // Fade and occlusion dim only the colour channels; alpha is set to 1.
        records[k].color = Vector4f(c.x * e, c.y * e, c.z * e, 1.0f);
    }
    SetupVertexLitLights(count, records, context);
}

void SetupVertexLitLights(int32_t count, const LightGPUData* lights, ShaderPassContext& context)
{
    BuiltinParamValues& values = DeviceValues();
    const LightBuiltins& builtins = GetLightBuiltins();
    // The view matrix is read from the block, so it must be set before this call. Without a slot
    // for it, identity leaves the lights in world space.
    const Matrix4x4f view = builtins.matrixV >= 0 ? values.matrices[builtins.matrixV] : Matrix4x4f::identity;
    count = std::clamp(count, 0, kShaderDataMaxVertexLitLights);
    bool anySpot = false;
    bool anyNonDirectional = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const LightGPUData& light = lights[i];
        SetVector(values, builtins.vertexLightColor[i], light.color);
        const Vector3f stored(light.position.x, light.position.y, light.position.z);
        const bool directional = int32_t(light.type) == kLightDirectional;
        anyNonDirectional |= !directional;
        // Directions are only rotated, since the camera's position must not affect them, and
        // negated to point towards the light. Positions take the full transform.
        SetVector(values, builtins.vertexLightPosition[i],
                  directional ? ToVector4(-view.MultiplyVector3(stored), 0.0f)
                              : ToVector4(view.MultiplyPoint3(stored), 1.0f));
        const float rangeSquared = light.range * light.range;
        if (light.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f spot(light.direction.x, light.direction.y, light.direction.z);
            SetVector(values, builtins.spotDirection[i], ToVector4(-view.MultiplyVector3(spot), 0.0f));
            const float radians = light.spotAngle / 360.0f * 2.0f * 3.1415927f;
            // The angle is the full cone, so half of it bounds the cone and a quarter marks the
            // inner edge. For 60 degrees, cosHalf is cos 30 = 0.866 and the difference to cos 15 =
            // 0.966 is about 0.1, giving a scale near 10. A very narrow cone can make the
            // difference zero, in which case the scale is 1.
            const float cosHalf = std::cos(radians * 0.5f);
            const float difference = std::cos(radians * 0.25f) - cosHalf;
            SetVector(
                values, builtins.vertexLightAtten[i],
                Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, light.attenuationScale, rangeSquared));
        }
        else
        {
            SetVector(values, builtins.spotDirection[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            // A cosine bound of -1 is one that no direction falls below, so lights without a cone
            // are not cut off.
            SetVector(values, builtins.vertexLightAtten[i],
                      Vector4f(-1.0f, 1.0f, light.attenuationScale, rangeSquared));
        }
    }
    // Blanks the slots above count, which may still hold lights from an earlier call.
    for (int32_t i = count; i < kShaderDataMaxVertexLitLights; ++i)
    {
        SetVector(values, builtins.vertexLightColor[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        SetVector(values, builtins.vertexLightPosition[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
    SetVector(values, builtins.vertexLightParams, Vector4f(float(count), 0.0f, 1.0f, 0.0f));
    ShaderKeywordSet& keywords = context.keywords;
    for (int32_t k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
        keywords.Disable(k);
    // One keyword serves the whole set, and a single spot light is enough to select spot. With
    // directional lights only, or none, all of them stay off.
    if (anySpot)
        keywords.Enable(kKeywordSpot);
    else if (anyNonDirectional)
        keywords.Enable(kKeywordPoint);
}

void LightAttenuation4(const float squaredDistances[4], const float squaredRanges[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = 1.0f / (25.0f * squaredDistances[i] / squaredRanges[i] + 1.0f);
}

bool IsLightVolumeValid(const SharedLightData& light)
{
    // Written as "at least" tests, so a NaN range or angle fails as well. Types other than point
    // and spot are accepted without a check.
    if (light.m_Type == kLightPoint)
        return light.m_Range >= 1e-8f;
    if (light.m_Type == kLightSpot)
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    return true;
}
