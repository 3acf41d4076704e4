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
    gl_Position = vorun_MatrixVP * world;
}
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
    mediump vec3 light = ambient + _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
#ifdef VERTEXLIGHT_ON
    light += vs_VERTEXLIGHT;
#endif
    SV_Target0 = vec4(Albedo() * light, 1.0);
}
)glsl";

// A point light's falloff is the attenuation texture at the squared distance in light space; its one
// channel samples as alpha.
constexpr const char* kAddFragment = R"glsl(
#ifdef POINT
uniform highp mat4 vorun_WorldToLight;
uniform lowp sampler2D _LightTexture0;
#endif
void main()
{
    mediump vec3 n = normalize(vs_NORMAL);
#ifdef POINT
    highp vec3 lightCoord = (vorun_WorldToLight * vec4(vs_WORLDPOS, 1.0)).xyz;
    mediump float attenuation = texture(_LightTexture0, vec2(dot(lightCoord, lightCoord))).a;
    mediump vec3 direction = normalize(_WorldSpaceLightPos0.xyz - vs_WORLDPOS);
#else
    mediump float attenuation = 1.0;
    mediump vec3 direction = _WorldSpaceLightPos0.xyz;
#endif
    mediump vec3 light = _LightColor0.rgb * (max(0.0, dot(n, direction)) * attenuation);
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
    std::string textures;
    int unit = 0;
    for (const char* sampler : {textured ? "_MainTex" : "", HasKeyword(keywords, "POINT") ? "_LightTexture0" : ""})
    {
        if (*sampler == '\0')
            continue;
        textures += (textures.empty() ? "" : ", ") + std::string(R"({"name": ")") + sampler + R"(", "index": )" +
                    std::to_string(unit) + R"(, "sampler": )" + std::to_string(unit) + R"(, "dim": 2})";
        ++unit;
    }
    if (!textures.empty())
        textures = R"("textures": [)" + textures + "], ";
    return R"({"keywords": [)" + keywordList + R"(], "channels": [[0, 0], [1, 1], [4, 4]], "sourceMap": 19, )" +
           R"("parameters": [{"name": "_Color"}, {"name": "_MainTex_ST"}], )" + textures + R"("glsl": )" +
           Quoted(Program(Defines(defines), kLitVertex, std::string(kLitFragmentInputs) + fragment)) + "}";
}
} // namespace

std::string SampleLitShaderJson(const std::string& name, bool textured)
{
    const std::string base = LitVariant({"DIRECTIONAL"}, textured, kBaseFragment) + ", " +
                             LitVariant({"DIRECTIONAL", "VERTEXLIGHT_ON"}, textured, kBaseFragment);
    const std::string add =
        LitVariant({"DIRECTIONAL"}, textured, kAddFragment) + ", " + LitVariant({"POINT"}, textured, kAddFragment);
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
           add + R"(]}]}]})";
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
