#include "Tools/DataWriter/SampleSceneDeferredShaders.h"

#include "Tools/DataWriter/SampleSceneShaders.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

namespace
{
std::string Quoted(const std::string& text)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

std::string Program(const std::string& defines, const char* vertex, const std::string& fragment)
{
    return "#version 300 es\n" + defines + "#ifdef VERTEX" + vertex + "#endif\n#ifdef FRAGMENT" + fragment + "#endif\n";
}

constexpr const char* kGBufferVertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_WorldToObject;
uniform highp mat4 vorun_MatrixVP;
uniform highp vec4 _MainTex_ST;
in highp vec3 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out mediump vec3 vs_NORMAL;
out highp vec2 vs_TEXCOORD0;
void main()
{
    vs_NORMAL = normalize((vec4(in_NORMAL0, 0.0) * vorun_WorldToObject).xyz);
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
)glsl";

constexpr const char* kGBufferFragment = R"glsl(
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _MainTex;
uniform mediump vec4 vorun_AmbientSky;
uniform mediump vec4 vorun_AmbientEquator;
uniform mediump vec4 vorun_AmbientGround;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
layout(location = 1) out mediump vec4 SV_Target1;
layout(location = 2) out mediump vec4 SV_Target2;
layout(location = 3) out mediump vec4 SV_Target3;
void main()
{
#ifdef TEXTURED
    mediump vec3 albedo = texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb;
#else
    mediump vec3 albedo = _Color.rgb;
#endif
    mediump vec3 n = normalize(vs_NORMAL);
    mediump vec3 ambient = n.y >= 0.0 ? mix(vorun_AmbientEquator.rgb, vorun_AmbientSky.rgb, n.y)
                                      : mix(vorun_AmbientEquator.rgb, vorun_AmbientGround.rgb, -n.y);
    SV_Target0 = vec4(albedo, 1.0);
    SV_Target1 = vec4(0.0);
    SV_Target2 = vec4(n * 0.5 + 0.5, 1.0);
#ifdef VORUN_HDR_ON
    SV_Target3 = vec4(albedo * ambient, 1.0);
#else
    SV_Target3 = vec4(exp2(-(albedo * ambient)), 1.0);
#endif
}
)glsl";

// The quad's and the volume's vertices in view space give the ray through the pixel; the depth
// texture's eye depth along it gives the lit point.
constexpr const char* kLightVertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixV;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
out highp vec3 vs_VIEWRAY;
void main()
{
    highp vec4 world = vorun_ObjectToWorld * vec4(in_POSITION0, 1.0);
    vs_VIEWRAY = (vorun_MatrixV * world).xyz;
    gl_Position = vorun_MatrixVP * world;
}
)glsl";

// A point light falls off with the attenuation texture at the squared distance over the squared
// range; a spot light also by its cookie at the projected position, nothing outside it or behind
// the light (against its direction). The received shadow follows the inputs.
constexpr const char* kLightFragmentInputs = R"glsl(
precision mediump float;
uniform highp sampler2D _CameraDepthTexture;
#ifdef PREPASS
uniform lowp sampler2D _CameraNormalsTexture;
#else
uniform lowp sampler2D _CameraGBufferTexture0;
uniform lowp sampler2D _CameraGBufferTexture2;
#endif
uniform lowp sampler2D _LightTextureB0;
uniform highp vec4 _LightPos;
uniform mediump vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ScreenParams;
uniform highp mat4 vorun_MatrixInvV;
#ifdef SPOT
uniform highp mat4 vorun_WorldToLight;
uniform lowp sampler2D _LightTexture0;
#endif
)glsl";

constexpr const char* kLightFragmentMain = R"glsl(
in highp vec3 vs_VIEWRAY;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
#ifdef PREPASS
    mediump vec3 albedo = vec3(1.0);
    mediump vec3 n = normalize(texture(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
#else
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 n = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#endif
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = vs_VIEWRAY * (eyeDepth / max(abs(vs_VIEWRAY.z), 1e-5));
    highp vec3 world = (vorun_MatrixInvV * vec4(view, 1.0)).xyz;
#if defined(POINT) || defined(SPOT)
    highp vec3 toLight = _LightPos.xyz - world;
    highp float distanceSq = dot(toLight, toLight);
    mediump float attenuation = texture(_LightTextureB0, vec2(distanceSq * _LightPos.w)).a;
    mediump vec3 direction = toLight * inversesqrt(max(distanceSq, 1e-6));
#else
    mediump float attenuation = 1.0;
    mediump vec3 direction = -_LightDir.xyz;
#endif
#ifdef SPOT
    highp vec4 lightCoord = vorun_WorldToLight * vec4(world, 1.0);
    highp vec2 cookieUV = lightCoord.xy / lightCoord.w;
    bool inside = dot(toLight, _LightDir.xyz) < 0.0 && all(greaterThanEqual(cookieUV, vec2(0.0))) &&
                  all(lessThanEqual(cookieUV, vec2(1.0)));
    attenuation *= inside ? texture(_LightTexture0, cookieUV).a : 0.0;
#endif
    mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(n, direction)) * attenuation * ReceivedShadow(uv, world));
#if defined(ADDITIVE) || defined(VORUN_HDR_ON)
    SV_Target0 = vec4(light, 1.0);
#else
    SV_Target0 = vec4(exp2(-light), 1.0);
#endif
}
)glsl";

constexpr const char* kPrePassBaseFragment = R"glsl(
precision mediump float;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(normalize(vs_NORMAL) * 0.5 + 0.5, 0.0);
}
)glsl";

constexpr const char* kPrePassFinalFragment = R"glsl(
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _MainTex;
uniform mediump sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform mediump vec4 vorun_AmbientSky;
uniform mediump vec4 vorun_AmbientEquator;
uniform mediump vec4 vorun_AmbientGround;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
#ifdef TEXTURED
    mediump vec3 albedo = texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb;
#else
    mediump vec3 albedo = _Color.rgb;
#endif
    mediump vec3 n = normalize(vs_NORMAL);
    mediump vec3 ambient = n.y >= 0.0 ? mix(vorun_AmbientEquator.rgb, vorun_AmbientSky.rgb, n.y)
                                      : mix(vorun_AmbientEquator.rgb, vorun_AmbientGround.rgb, -n.y);
    mediump vec3 encoded = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
#ifdef VORUN_HDR_ON
    mediump vec3 light = encoded;
#else
    mediump vec3 light = -log2(max(encoded, vec3(1.0 / 1024.0)));
#endif
    SV_Target0 = vec4(albedo * (ambient + light), 1.0);
}
)glsl";

constexpr const char* kFinalVertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    vs_TEXCOORD0 = in_TEXCOORD0;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
)glsl";

constexpr const char* kFinalFragment = R"glsl(
precision mediump float;
uniform lowp sampler2D _LightBuffer;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(-log2(max(texture(_LightBuffer, vs_TEXCOORD0).rgb, vec3(1.0 / 1024.0))), 1.0);
}
)glsl";

// `dimension` 2 for a 2D texture, 4 for a cube.
std::string Texture(const char* name, int unit, int dimension = 2)
{
    return R"({"name": ")" + std::string(name) + R"(", "index": )" + std::to_string(unit) + R"(, "sampler": )" +
           std::to_string(unit) + R"(, "dim": )" + std::to_string(dimension) + "}";
}

// A lit pass's variant, without and with VORUN_HDR_ON (the camera's own high dynamic range target
// holds the light, unencoded).
std::string LitPassVariant(bool hdr, const std::string& textures, const std::string& defines, const char* fragment)
{
    return std::string(R"({"keywords": [)") + (hdr ? R"("VORUN_HDR_ON")" : "") +
           R"(], "channels": [[0, 0], [1, 1], [4, 4]], "sourceMap": 19,
                   "parameters": [{"name": "_Color"}, {"name": "_MainTex_ST"}], )" +
           textures + R"("glsl": )" +
           Quoted(Program((hdr ? "#define VORUN_HDR_ON 1\n" : "") + defines, kGBufferVertex, fragment)) + "}";
}

std::string LitPass(const char* lightMode, const std::string& textures, bool textured, const char* fragment)
{
    const std::string defines = textured ? "#define TEXTURED 1\n" : "";
    return R"({"name": ")" + std::string(lightMode) + R"(", "tags": {"LIGHTMODE": ")" + lightMode + R"("},
     "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15},
     "variants": [)" +
           LitPassVariant(false, textures, defines, fragment) + ", " +
           LitPassVariant(true, textures, defines, fragment) + "]}";
}

std::string GBufferPass(bool textured)
{
    const std::string textures = textured ? R"("textures": [)" + Texture("_MainTex", 0) + "], " : std::string();
    return LitPass("DEFERRED", textures, textured, kGBufferFragment);
}

// The light pass's variants: each light type, unshadowed and with the shadow keyword the loop sets
// for it.
const std::vector<std::vector<const char*>> kLightKeywordSets = {{"DIRECTIONAL"}, {"DIRECTIONAL", "SHADOWS_SCREEN"},
                                                                 {"POINT"},       {"POINT", "SHADOWS_CUBE"},
                                                                 {"SPOT"},        {"SPOT", "SHADOWS_DEPTH"}};

bool Has(const std::vector<const char*>& keywords, const std::string& keyword)
{
    for (const char* each : keywords)
        if (keyword == each)
            return true;
    return false;
}

// `defines` picks the pre-pass inputs (PREPASS) and the additive output (ADDITIVE).
std::string LightVariant(const std::vector<const char*>& keywords, const std::string& defines)
{
    const bool prePass = defines.find("PREPASS") != std::string::npos;
    std::vector<const char*> inputs = {"_CameraDepthTexture"};
    if (prePass)
        inputs.push_back("_CameraNormalsTexture");
    else
        inputs.insert(inputs.end(), {"_CameraGBufferTexture0", "_CameraGBufferTexture2"});
    inputs.push_back("_LightTextureB0");
    if (Has(keywords, "SPOT"))
        inputs.push_back("_LightTexture0");
    std::string textures;
    for (size_t unit = 0; unit < inputs.size(); ++unit)
        textures += (unit == 0 ? "" : ", ") + Texture(inputs[unit], int(unit));
    const bool shadowed =
        Has(keywords, "SHADOWS_SCREEN") || Has(keywords, "SHADOWS_DEPTH") || Has(keywords, "SHADOWS_CUBE");
    if (shadowed)
        textures += ", " + Texture("_ShadowMapTexture", int(inputs.size()), Has(keywords, "SHADOWS_CUBE") ? 4 : 2);
    std::string keywordList;
    std::string keywordDefines;
    for (const char* keyword : keywords)
    {
        keywordList += (keywordList.empty() ? "" : ", ") + Quoted(keyword);
        keywordDefines += "#define " + std::string(keyword) + " 1\n";
    }
    return R"({"keywords": [)" + keywordList + R"(], "channels": [[0, 0]], "sourceMap": 1,
       "parameters": [{"name": "_LightPos"}, {"name": "_LightDir"}, {"name": "_LightColor"}, {"name": "_LightShadowData"}],
       "textures": [)" +
           textures + R"(], "glsl": )" +
           Quoted(Program(keywordDefines + defines, kLightVertex,
                          std::string(kLightFragmentInputs) + SampleShadowReceiverGlsl() + kLightFragmentMain)) +
           "}";
}

// With `hdr` also each with VORUN_HDR_ON, adding the light unencoded.
std::string LightVariants(const std::string& defines, bool hdr)
{
    std::string variants;
    for (const std::vector<const char*>& keywords : kLightKeywordSets)
    {
        variants += (variants.empty() ? "" : ", ") + LightVariant(keywords, defines);
        if (!hdr)
            continue;
        std::vector<const char*> withHDR = keywords;
        withHDR.push_back("VORUN_HDR_ON");
        variants += ", " + LightVariant(withHDR, defines);
    }
    return variants;
}

std::string PrePassPass(const char* lightMode, bool textured, const char* fragment)
{
    std::string textures = textured ? Texture("_MainTex", 0) : std::string();
    if (std::string(lightMode) == "PREPASSFINAL")
        textures += (textures.empty() ? "" : ", ") + Texture("_LightBuffer", textured ? 1 : 0);
    if (!textures.empty())
        textures = R"("textures": [)" + textures + "], ";
    return LitPass(lightMode, textures, textured, fragment);
}

std::string WithPasses(const std::string& shaderJson, const std::vector<std::string>& passes)
{
    rapidjson::Document shader;
    shader.Parse(shaderJson.c_str());
    for (const std::string& passJson : passes)
    {
        rapidjson::Document pass(&shader.GetAllocator());
        pass.Parse(passJson.c_str());
        shader["subShaders"][0]["passes"].PushBack(rapidjson::Value(pass, shader.GetAllocator()),
                                                   shader.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    shader.Accept(writer);
    return buffer.GetString();
}
} // namespace

std::string SampleDeferredLitShaderJson(const std::string& name, bool textured)
{
    return WithPasses(SampleLitShaderJson(name, textured), {GBufferPass(textured)});
}

std::string SampleLightPrePassLitShaderJson(const std::string& name, bool textured)
{
    return WithPasses(SampleLitShaderJson(name, textured),
                      {PrePassPass("PREPASSBASE", false, kPrePassBaseFragment),
                       PrePassPass("PREPASSFINAL", textured, kPrePassFinalFragment)});
}

std::string SampleLightPrePassLightingShaderJson()
{
    const auto pass = [](const char* blend, const std::string& defines)
    {
        return R"({"state": {"zTest": 4, "zWrite": 0, "cull": 0, "colorMask": 15, "blend": )" + std::string(blend) +
               R"(}, "variants": [)" + LightVariants(defines, false) + "]}";
    };
    return R"({"name": "Hidden/Internal-PrePassLighting", "platforms": [9],
  "properties": [{"name": "_LightTextureB0", "description": "", "type": "Texture", "texture": {"default": "white", "dimension": 2}},
                 {"name": "_LightTexture0", "description": "", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [{"passes": [)" +
           pass(R"({"src": 2, "dst": 0})", "#define PREPASS 1\n") + ",\n" +
           pass(R"({"src": 1, "dst": 1})", "#define PREPASS 1\n#define ADDITIVE 1\n") + "]}]}";
}

std::string SampleDeferredShadingShaderJson()
{
    // The stencil compare of the final pass: equal, on the geometry bit the loop gives.
    return R"({"name": "Hidden/Internal-DeferredShading", "platforms": [9],
  "properties": [{"name": "_LightTextureB0", "description": "", "type": "Texture", "texture": {"default": "white", "dimension": 2}},
                 {"name": "_LightTexture0", "description": "", "type": "Texture", "texture": {"default": "white", "dimension": 2}},
                 {"name": "_SrcBlend", "description": "", "type": "Float", "default": [1]},
                 {"name": "_DstBlend", "description": "", "type": "Float", "default": [1]}],
  "subShaders": [{"passes": [
    {"state": {"zTest": 4, "zWrite": 0, "cull": 0, "colorMask": 15,
               "blend": {"src": "[_SrcBlend]", "dst": "[_DstBlend]"}},
     "variants": [)" +
           LightVariants(std::string(), true) + R"(]},
    {"state": {"zTest": 8, "zWrite": 0, "cull": 0, "colorMask": 15,
               "stencil": {"ref": "[_StencilNonBackground]", "readMask": "[_StencilNonBackground]", "writeMask": 0,
                           "comp": 3, "pass": 0, "fail": 0, "zFail": 0}},
     "variants": [{"channels": [[0, 0], [4, 4]], "sourceMap": 17,
                   "textures": [)" +
           Texture("_LightBuffer", 0) + R"(], "glsl": )" + Quoted(Program("", kFinalVertex, kFinalFragment)) +
           "}]}]}]}";
}
