#include "Tools/DataWriter/SampleSceneShaders.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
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

// Position, normal and texture coordinate 0 in; the world position and normal out.
constexpr const char* kLitVertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_WorldToObject;
uniform highp mat4 vorun_MatrixVP;
uniform highp vec4 _MainTex_ST;
in highp vec3 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec3 vs_WORLDPOS;
out mediump vec3 vs_NORMAL;
out highp vec2 vs_TEXCOORD0;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 vorun_4LightPosX0;
uniform highp vec4 vorun_4LightPosY0;
uniform highp vec4 vorun_4LightPosZ0;
uniform highp vec4 vorun_4LightAtten0;
uniform mediump vec4 vorun_LightColor[8];
out mediump vec3 vs_VERTEXLIGHT;
#endif
out highp vec4 vs_SCREENPOS;
void main()
{
    highp vec4 world = vorun_ObjectToWorld * vec4(in_POSITION0, 1.0);
    vs_WORLDPOS = world.xyz;
    vs_NORMAL = normalize((vec4(in_NORMAL0, 0.0) * vorun_WorldToObject).xyz);
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef VERTEXLIGHT_ON
    highp vec4 dx = vorun_4LightPosX0 - world.x;
    highp vec4 dy = vorun_4LightPosY0 - world.y;
    highp vec4 dz = vorun_4LightPosZ0 - world.z;
    highp vec4 lengthSq = max(dx * dx + dy * dy + dz * dz, vec4(1e-6));
    highp vec4 ndotl = max(vec4(0.0), (dx * vs_NORMAL.x + dy * vs_NORMAL.y + dz * vs_NORMAL.z) * inversesqrt(lengthSq));
    highp vec4 lit = ndotl / (1.0 + lengthSq * vorun_4LightAtten0);
    vs_VERTEXLIGHT = vorun_LightColor[0].rgb * lit.x + vorun_LightColor[1].rgb * lit.y +
                     vorun_LightColor[2].rgb * lit.z + vorun_LightColor[3].rgb * lit.w;
#endif
    highp vec4 clip = vorun_MatrixVP * world;
    vs_SCREENPOS = clip;
    gl_Position = clip;
}
)glsl";

// The received shadow at a pixel (its uv on the screen and its world position): the directional
// light's screen-space mask, a depth compare in the spot light's map, or one in the point light's
// depth cube at the depth the face projection (near and far from `_LightProjectionParams`) gives
// the distance along the dominant axis, shortened by the bias and scaled by its w.
constexpr const char* kShadowReceiver = R"glsl(
#if defined(SHADOWS_SCREEN)
uniform lowp sampler2D _ShadowMapTexture;
mediump float ReceivedShadow(highp vec2 screenUV, highp vec3 world)
{
    return texture(_ShadowMapTexture, screenUV).r;
}
#elif defined(SHADOWS_DEPTH)
uniform highp mat4 vorun_WorldToShadow0;
uniform mediump vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
mediump float ReceivedShadow(highp vec2 screenUV, highp vec3 world)
{
    highp vec4 coord = vorun_WorldToShadow0 * vec4(world, 1.0);
    return mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
}
#elif defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightProjectionParams;
uniform mediump vec4 _LightShadowData;
uniform highp samplerCubeShadow _ShadowMapTexture;
mediump float ReceivedShadow(highp vec2 screenUV, highp vec3 world)
{
    highp vec3 fromLight = world - _LightPositionRange.xyz;
    highp vec3 axes = abs(fromLight);
    highp float distance = max(max(axes.x, axes.y), axes.z);
    distance = max(distance - _LightProjectionParams.z, 1e-5) * _LightProjectionParams.w;
    highp float depth = -_LightProjectionParams.x + _LightProjectionParams.y / distance;
    return mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, vec4(fromLight, depth)));
}
#else
mediump float ReceivedShadow(highp vec2 screenUV, highp vec3 world)
{
    return 1.0;
}
#endif
)glsl";

constexpr const char* kLitFragmentInputs = R"glsl(
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
in highp vec3 vs_WORLDPOS;
in mediump vec3 vs_NORMAL;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
mediump vec3 Albedo()
{
#ifdef TEXTURED
    return texture(_MainTex, vs_TEXCOORD0).rgb * _Color.rgb;
#else
    return _Color.rgb;
#endif
}
in highp vec4 vs_SCREENPOS;
)glsl";

// After the received shadow: the light's shadow at the fragment.
constexpr const char* kLitShadow = R"glsl(
mediump float Shadow()
{
    return ReceivedShadow(vs_SCREENPOS.xy / vs_SCREENPOS.w * 0.5 + 0.5, vs_WORLDPOS);
}
)glsl";

constexpr const char* kBaseFragment = R"glsl(
uniform mediump vec4 vorun_AmbientSky;
uniform mediump vec4 vorun_AmbientEquator;
uniform mediump vec4 vorun_AmbientGround;
#ifdef VERTEXLIGHT_ON
in mediump vec3 vs_VERTEXLIGHT;
#endif
void main()
{
    mediump vec3 n = normalize(vs_NORMAL);
    mediump vec3 ambient = n.y >= 0.0 ? mix(vorun_AmbientEquator.rgb, vorun_AmbientSky.rgb, n.y)
                                      : mix(vorun_AmbientEquator.rgb, vorun_AmbientGround.rgb, -n.y);
    mediump vec3 light = ambient + _LightColor0.rgb * (max(0.0, dot(n, _WorldSpaceLightPos0.xyz)) * Shadow());
#ifdef VERTEXLIGHT_ON
    light += vs_VERTEXLIGHT;
#endif
    SV_Target0 = vec4(Albedo() * light, 1.0);
}
)glsl";

// A point light's falloff is the attenuation texture at the squared distance in light space; its one
// channel samples as alpha. A spot light's is its cookie at the projected position times the
// attenuation texture at the squared distance, nothing outside the cookie or behind the light.
constexpr const char* kAddFragment = R"glsl(
#if defined(POINT) || defined(SPOT)
uniform highp mat4 vorun_WorldToLight;
uniform lowp sampler2D _LightTexture0;
#endif
#ifdef SPOT
uniform lowp sampler2D _LightTextureB0;
#endif
void main()
{
    mediump vec3 n = normalize(vs_NORMAL);
#if defined(POINT)
    highp vec3 lightCoord = (vorun_WorldToLight * vec4(vs_WORLDPOS, 1.0)).xyz;
    mediump float attenuation = texture(_LightTexture0, vec2(dot(lightCoord, lightCoord))).a;
    mediump vec3 direction = normalize(_WorldSpaceLightPos0.xyz - vs_WORLDPOS);
#elif defined(SPOT)
    highp vec4 lightCoord = vorun_WorldToLight * vec4(vs_WORLDPOS, 1.0);
    highp vec2 cookieUV = lightCoord.xy / lightCoord.w + 0.5;
    bool inside = lightCoord.w > 0.0 && all(greaterThanEqual(cookieUV, vec2(0.0))) &&
                  all(lessThanEqual(cookieUV, vec2(1.0)));
    mediump float cookie = inside ? texture(_LightTexture0, cookieUV).a : 0.0;
    mediump float attenuation =
        cookie * texture(_LightTextureB0, vec2(dot(lightCoord.xyz, lightCoord.xyz))).a;
    mediump vec3 direction = normalize(_WorldSpaceLightPos0.xyz - vs_WORLDPOS);
#else
    mediump float attenuation = 1.0;
    mediump vec3 direction = _WorldSpaceLightPos0.xyz;
#endif
    mediump vec3 light = _LightColor0.rgb * (max(0.0, dot(n, direction)) * attenuation * Shadow());
    SV_Target0 = vec4(Albedo() * light, 1.0);
}
)glsl";

std::string Defines(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "#define " + name + " 1\n";
    return text;
}

std::string Program(const std::string& defines, const std::string& vertex, const std::string& fragment)
{
    return "#version 300 es\n" + defines + "#ifdef VERTEX" + vertex + "#endif\n#ifdef FRAGMENT" + fragment + "#endif\n";
}

bool HasKeyword(const std::vector<std::string>& keywords, const char* keyword)
{
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// One variant: its keywords, and the program text with them defined (and TEXTURED when the shader
// samples its texture).
std::string LitVariant(const std::vector<std::string>& keywords, bool textured, const char* fragment)
{
    std::vector<std::string> defines = keywords;
    if (textured)
        defines.push_back("TEXTURED");
    std::string keywordList;
    for (const std::string& keyword : keywords)
        keywordList += (keywordList.empty() ? "" : ", ") + Quoted(keyword);
    const bool spot = HasKeyword(keywords, "SPOT");
    const bool shadowMap = HasKeyword(keywords, "SHADOWS_SCREEN") || HasKeyword(keywords, "SHADOWS_DEPTH");
    const std::pair<const char*, int> samplers[] = {
        {textured ? "_MainTex" : "", 2},
        {HasKeyword(keywords, "POINT") || spot ? "_LightTexture0" : "", 2},
        {spot ? "_LightTextureB0" : "", 2},
        {shadowMap ? "_ShadowMapTexture" : "", 2},
        {HasKeyword(keywords, "SHADOWS_CUBE") ? "_ShadowMapTexture" : "", 4}};
    std::string textures;
    int unit = 0;
    for (const auto& [sampler, dimension] : samplers)
    {
        if (*sampler == '\0')
            continue;
        textures += (textures.empty() ? "" : ", ") + std::string(R"({"name": ")") + sampler + R"(", "index": )" +
                    std::to_string(unit) + R"(, "sampler": )" + std::to_string(unit) + R"(, "dim": )" +
                    std::to_string(dimension) + "}";
        ++unit;
    }
    if (!textures.empty())
        textures = R"("textures": [)" + textures + "], ";
    return R"({"keywords": [)" + keywordList + R"(], "channels": [[0, 0], [1, 1], [4, 4]], "sourceMap": 19, )" +
           R"("parameters": [{"name": "_Color"}, {"name": "_MainTex_ST"}], )" + textures + R"("glsl": )" +
           Quoted(Program(Defines(defines), kLitVertex,
                          std::string(kLitFragmentInputs) + kShadowReceiver + kLitShadow + fragment)) +
           "}";
}
// Casters draw depth clamped to the near plane. A directional light's bias is a depth offset in
// clip space; a spot light's (its position in `_WorldSpaceLightPos0`) moves the caster that far
// along its ray from the light, the same point of the perspective map at the depth a bias further
// away, whatever its distance. Into a point light's cube they write the distance from the light
// over its range.
constexpr const char* kCasterVertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
uniform highp vec4 vorun_LightShadowBias;
uniform highp vec4 _WorldSpaceLightPos0;
in highp vec3 in_POSITION0;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
out highp vec3 vs_FROMLIGHT;
#endif
void main()
{
    highp vec4 world = vorun_ObjectToWorld * vec4(in_POSITION0, 1.0);
#ifdef SHADOWS_CUBE
    highp vec4 clip = vorun_MatrixVP * world;
    vs_FROMLIGHT = world.xyz - _LightPositionRange.xyz;
#else
    highp float bias = vorun_LightShadowBias.x;
    if (_WorldSpaceLightPos0.w > 0.0)
    {
        highp vec3 ray = world.xyz - _WorldSpaceLightPos0.xyz;
        world.xyz += ray * (abs(bias) / max(length(ray), 1e-5));
        bias = 0.0;
    }
    highp vec4 clip = vorun_MatrixVP * world;
    clip.z = max(clip.z + bias * clip.w, -clip.w);
#endif
    gl_Position = clip;
}
)glsl";

constexpr const char* kCasterFragment = R"glsl(
precision highp float;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
uniform highp vec4 vorun_LightShadowBias;
in highp vec3 vs_FROMLIGHT;
#endif
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
#ifdef SHADOWS_CUBE
    SV_Target0 = vec4(length(vs_FROMLIGHT) * _LightPositionRange.w + vorun_LightShadowBias.x);
#else
    SV_Target0 = vec4(0.0);
#endif
}
)glsl";

std::string ShadowCasterPassJson()
{
    std::string variants;
    for (const char* keyword : {"SHADOWS_DEPTH", "SHADOWS_CUBE"})
        variants += (variants.empty() ? "" : ", ") + std::string(R"({"keywords": [")") + keyword +
                    R"("], "channels": [[0, 0]], "sourceMap": 1, "glsl": )" +
                    Quoted(Program(Defines({keyword}), kCasterVertex, kCasterFragment)) + "}";
    return R"({"name": "SHADOWCASTER", "tags": {"LIGHTMODE": "SHADOWCASTER"},
     "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15}, "variants": [)" +
           variants + "]}";
}
} // namespace

const char* SampleShadowReceiverGlsl() { return kShadowReceiver; }

std::string SampleLitShaderJson(const std::string& name, bool textured)
{
    std::string base;
    for (const std::vector<std::string>& keywords :
         std::vector<std::vector<std::string>>{{"DIRECTIONAL"},
                                               {"DIRECTIONAL", "VERTEXLIGHT_ON"},
                                               {"DIRECTIONAL", "SHADOWS_SCREEN"},
                                               {"DIRECTIONAL", "SHADOWS_SCREEN", "VERTEXLIGHT_ON"}})
        base += (base.empty() ? "" : ", ") + LitVariant(keywords, textured, kBaseFragment);
    std::string add;
    for (const std::vector<std::string>& keywords : std::vector<std::vector<std::string>>{
             {"DIRECTIONAL"}, {"POINT"}, {"POINT", "SHADOWS_CUBE"}, {"SPOT"}, {"SPOT", "SHADOWS_DEPTH"}})
        add += (add.empty() ? "" : ", ") + LitVariant(keywords, textured, kAddFragment);
    return R"({"name": )" + Quoted(name) + R"(, "platforms": [9],
  "properties": [{"name": "_Color", "description": "Color", "type": "Color", "default": [1, 1, 1, 1]},
                 {"name": "_MainTex", "description": "Albedo", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [{"tags": {"RenderType": "Opaque", "Queue": "Geometry"}, "passes": [
    {"name": "FORWARD", "tags": {"LIGHTMODE": "FORWARDBASE"}, "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15},
     "variants": [)" +
           base + R"(]},
    {"name": "FORWARD_DELTA", "tags": {"LIGHTMODE": "FORWARDADD"},
     "state": {"zTest": 4, "zWrite": 0, "cull": 0, "colorMask": 15, "blend": {"src": 1, "dst": 1}},
     "variants": [)" +
           add + R"(]},
    )" + ShadowCasterPassJson() +
           "]}]}";
}

std::string SampleSkyboxShaderJson()
{
    constexpr const char* vertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_DIRECTION;
void main()
{
    vs_DIRECTION = in_TEXCOORD0;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
)glsl";
    constexpr const char* fragment = R"glsl(
precision mediump float;
uniform lowp vec4 _SkyTint;
uniform lowp vec4 _GroundColor;
uniform mediump float _SunSize;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
in highp vec3 vs_DIRECTION;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec3 direction = normalize(vs_DIRECTION);
    mediump vec3 horizon = mix(_GroundColor.rgb, vec3(1.0), 0.6);
    mediump vec3 sky = direction.y >= 0.0 ? mix(horizon, _SkyTint.rgb, sqrt(direction.y))
                                          : mix(horizon, _GroundColor.rgb, min(1.0, -direction.y * 4.0));
    highp float sun = dot(direction, _WorldSpaceLightPos0.xyz);
    sky += _LightColor0.rgb * smoothstep(1.0 - _SunSize * 0.01, 1.0 - _SunSize * 0.005, sun);
    SV_Target0 = vec4(sky, 1.0);
}
)glsl";
    return R"({"name": "Skybox/Procedural", "platforms": [9],
  "properties": [{"name": "_SkyTint", "description": "Sky Tint", "type": "Color", "default": [0.3, 0.5, 0.85, 1]},
                 {"name": "_GroundColor", "description": "Ground", "type": "Color", "default": [0.37, 0.35, 0.34, 1]},
                 {"name": "_SunSize", "description": "Sun Size", "type": "Range", "default": [4]}],
  "subShaders": [{"tags": {"Queue": "Background", "RenderType": "Background", "PreviewType": "Skybox"}, "passes": [
    {"state": {"zTest": 4, "zWrite": 0, "cull": 0, "colorMask": 15},
     "variants": [{"channels": [[0, 0], [4, 4]], "sourceMap": 17,
                   "parameters": [{"name": "_SkyTint"}, {"name": "_GroundColor"}, {"name": "_SunSize"}], "glsl": )" +
           Quoted(Program("", vertex, fragment)) + "}]}]}]}";
}

std::string SampleBlitCopyShaderJson()
{
    constexpr const char* vertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
uniform highp vec4 _MainTex_ST;
in highp vec3 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
)glsl";
    constexpr const char* fragment = R"glsl(
precision mediump float;
uniform lowp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = texture(_MainTex, vs_TEXCOORD0);
}
)glsl";
    return R"({"name": "Hidden/BlitCopy", "platforms": [9],
  "properties": [{"name": "_MainTex", "description": "Texture", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [{"passes": [{"state": {"zTest": 8, "zWrite": 0, "cull": 0, "colorMask": 15},
    "variants": [{"channels": [[0, 0], [4, 4]], "sourceMap": 17, "parameters": [{"name": "_MainTex_ST"}],
                  "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}], "glsl": )" +
           Quoted(Program("", vertex, fragment)) + "}]}]}]}";
}

// The vertex stage of quads in the screen-quad layout (position, colour, one texture coordinate):
// colour and uv passed on.
constexpr const char* kScreenQuadVertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
)glsl";

std::string SampleGUITextureShaderJson()
{
    constexpr const char* fragment = R"glsl(
precision mediump float;
uniform lowp sampler2D _MainTex;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = 2.0 * vs_COLOR0 * texture(_MainTex, vs_TEXCOORD0);
}
)glsl";
    return R"({"name": "Hidden/Internal-GUITexture", "platforms": [9],
  "properties": [{"name": "_MainTex", "description": "Texture", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [{"passes": [{"state": {"zTest": 8, "zWrite": 0, "cull": 0, "colorMask": 15,
              "blend": {"src": 5, "dst": 10, "srcAlpha": 0, "dstAlpha": 1}},
    "variants": [{"channels": [[0, 0], [3, 3], [4, 4]], "sourceMap": 25,
                  "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}], "glsl": )" +
           Quoted(Program("", kScreenQuadVertex, fragment)) + "}]}]}]}";
}

std::string SampleHaloShaderJson()
{
    constexpr const char* fragment = R"glsl(
precision mediump float;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    float fade = clamp(1.0 - length(vs_TEXCOORD0 - vec2(0.5)) * 2.0, 0.0, 1.0);
    SV_Target0 = vs_COLOR0 * fade * fade;
}
)glsl";
    return R"({"name": "Hidden/Internal-Halo", "platforms": [9],
  "subShaders": [{"passes": [{"state": {"zTest": 4, "zWrite": 0, "cull": 0, "colorMask": 15,
              "blend": {"src": 1, "dst": 1}},
    "variants": [{"channels": [[0, 0], [3, 3], [4, 4]], "sourceMap": 25, "glsl": )" +
           Quoted(Program("", kScreenQuadVertex, fragment)) + "}]}]}]}";
}

std::string SampleScreenSpaceShadowsShaderJson()
{
    constexpr const char* vertex = R"glsl(
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in highp vec3 in_TEXCOORD1;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_RAY;
void main()
{
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_RAY = in_TEXCOORD1;
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
)glsl";
    // The camera-space position is the corner ray (to the far plane, z forward) scaled by the
    // linear depth; the cascade is the one whose view-depth range holds it.
    constexpr const char* fragment = R"glsl(
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 vorun_CameraToWorld;
uniform highp mat4 vorun_WorldToShadow0;
uniform highp mat4 vorun_WorldToShadow1;
uniform highp mat4 vorun_WorldToShadow2;
uniform highp mat4 vorun_WorldToShadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform mediump vec4 _LightShadowData;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_RAY;
layout(location = 0) out mediump vec4 SV_Target0;
highp vec3 ShadowCoord(highp vec4 world, highp float viewDepth)
{
#ifdef SHADOWS_SINGLE_CASCADE
    highp vec4 coord = vorun_WorldToShadow0 * world;
#else
    highp vec4 weights = vec4(greaterThanEqual(vec4(viewDepth), _LightSplitsNear)) *
                         vec4(lessThan(vec4(viewDepth), _LightSplitsFar));
    highp vec4 coord = (vorun_WorldToShadow0 * world) * weights.x + (vorun_WorldToShadow1 * world) * weights.y +
                       (vorun_WorldToShadow2 * world) * weights.z + (vorun_WorldToShadow3 * world) * weights.w;
#endif
    return coord.xyz / coord.w;
}
mediump float Sampled(highp vec3 coord)
{
#ifdef SOFT
    highp vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
    mediump float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(_ShadowMapTexture, vec3(coord.xy + vec2(x, y) * texel, coord.z));
    return sum / 9.0;
#else
    return texture(_ShadowMapTexture, coord);
#endif
}
void main()
{
    highp float depth = texture(_CameraDepthTexture, vs_TEXCOORD0).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = vs_RAY * linear01;
    highp vec4 world = vorun_CameraToWorld * vec4(view, 1.0);
    mediump float shadow = mix(_LightShadowData.x, 1.0, Sampled(ShadowCoord(world, view.z)));
    SV_Target0 = vec4(shadow);
}
)glsl";
    const char* const passes[2][2] = {{"HardShadow", ""}, {"PCF_SOFT", "SOFT"}};
    std::string passList;
    for (const auto& [filter, define] : passes)
    {
        std::string variants;
        for (const char* keyword : {"", "SHADOWS_SINGLE_CASCADE"})
        {
            std::vector<std::string> defines;
            if (*define != '\0')
                defines.emplace_back(define);
            if (*keyword != '\0')
                defines.emplace_back(keyword);
            variants += (variants.empty() ? "" : ", ") + std::string(R"({"keywords": [)") +
                        (*keyword != '\0' ? Quoted(keyword) : "") +
                        R"(], "channels": [[0, 0], [4, 4], [5, 5]], "sourceMap": 49, "textures": [)" +
                        R"({"name": "_CameraDepthTexture", "index": 0, "sampler": 0, "dim": 2}, )" +
                        R"({"name": "_ShadowMapTexture", "index": 1, "sampler": 1, "dim": 2}], "glsl": )" +
                        Quoted(Program(Defines(defines), vertex, fragment)) + "}";
        }
        passList += (passList.empty() ? "" : ",\n    ") + std::string(R"({"tags": {"ShadowmapFilter": ")") + filter +
                    R"("}, "state": {"zTest": 8, "zWrite": 0, "cull": 0, "colorMask": 15}, "variants": [)" + variants +
                    "]}";
    }
    return R"({"name": "Hidden/Internal-ScreenSpaceShadows", "platforms": [9],
  "properties": [{"name": "_ShadowMapTexture", "description": "Shadow map", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [{"passes": [
    )" + passList +
           "]}]}";
}
