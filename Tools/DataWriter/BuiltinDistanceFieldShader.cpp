/*
 * Assembles the JSON description of a distance-field text shader by joining strings, and keeps the
 * result for later calls. Describe writes the properties from kProperties, then one variant for
 * each keyword and one without. Each variant carries a parameter table and a GLSL text, both
 * generated from kUniforms, so offsets and declarations can't drift apart. Nothing is escaped on
 * the way, so names and shader lines must be free of characters that JSON would need escaped.
 */
#include "Tools/DataWriter/BuiltinDistanceFieldShader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
enum class Kind
{
    Float,
    Color,
    Vector,
    Texture,
};

// PropertyJson reads value for floats alone; the other kinds get a fixed default there. The name
// must start with a character that can be dropped for the description.
struct Property
{
    const char* name;
    Kind kind;
    float value; // default of a float
};

// The rich-text package's 48 property slots in slot order; "_EnvironmentMatrix" (slot 30) is a
// matrix the package sets, a uniform without a property.
const Property kProperties[] = {
    {"_MainTex", Kind::Texture, 0},
    {"_FaceTex", Kind::Texture, 0},
    {"_FaceColor", Kind::Color, 0},
    {"_FaceDilate", Kind::Float, 0},
    {"_FaceShininess", Kind::Float, 0},
    {"_UnderlayColor", Kind::Color, 0},
    {"_UnderlayOffsetX", Kind::Float, 0},
    {"_UnderlayOffsetY", Kind::Float, 0},
    {"_UnderlayDilate", Kind::Float, 0},
    {"_UnderlaySoftness", Kind::Float, 0},
    {"_WeightNormal", Kind::Float, 0},
    {"_WeightBold", Kind::Float, 0.5f},
    {"_OutlineTex", Kind::Texture, 0},
    {"_OutlineWidth", Kind::Float, 0},
    {"_OutlineSoftness", Kind::Float, 0},
    {"_OutlineColor", Kind::Color, 0},
    {"_BitmapPadding", Kind::Float, 0},
    {"_GradientScale", Kind::Float, 5},
    {"_ScaleX", Kind::Float, 1},
    {"_ScaleY", Kind::Float, 1},
    {"_PerspectiveFilter", Kind::Float, 0.875f},
    {"_TextureWidth", Kind::Float, 512},
    {"_TextureHeight", Kind::Float, 512},
    {"_BevelAmount", Kind::Float, 0},
    {"_GlowColor", Kind::Color, 0},
    {"_GlowOffset", Kind::Float, 0},
    {"_GlowLevel", Kind::Float, 0},
    {"_GlowOuter", Kind::Float, 0.05f},
    {"_GlowInner", Kind::Float, 0.05f},
    {"_EnvironmentMap", Kind::Texture, 0},
    {"_EnvironmentRotation", Kind::Vector, 0},
    {"_MaskTex", Kind::Texture, 0},
    {"_ClipRect", Kind::Vector, 0},
    {"_MaskSoftnessX", Kind::Float, 0},
    {"_MaskSoftnessY", Kind::Float, 0},
    {"_VertexOffsetX", Kind::Float, 0},
    {"_VertexOffsetY", Kind::Float, 0},
    {"_UseClipRect", Kind::Float, 0},
    {"_StencilRef", Kind::Float, 0},
    {"_StencilOp", Kind::Float, 0},
    {"_StencilCompare", Kind::Float, 8},
    {"_StencilReadMask", Kind::Float, 255},
    {"_StencilWriteMask", Kind::Float, 255},
    {"_ColorWriteMask", Kind::Float, 15},
    {"_FaceRatio", Kind::Float, 1},
    {"_GlowRatio", Kind::Float, 1},
    {"_UnderlayRatio", Kind::Float, 1},
    {"_ShaderFlags", Kind::Float, 0},
    {"_DepthTest", Kind::Float, 4},
    {"_CullMode", Kind::Float, 0},
};

// The uniforms the programs read, in constant-buffer order: (name, GLSL type).
const std::pair<const char*, const char*> kUniforms[] = {
    {"vorun_ObjectToWorld", "mat4"}, {"vorun_MatrixVP", "mat4"},   {"_FaceColor", "vec4"},
    {"_OutlineColor", "vec4"},       {"_UnderlayColor", "vec4"},   {"_GlowColor", "vec4"},
    {"_ClipRect", "vec4"},           {"_FaceDilate", "float"},     {"_OutlineWidth", "float"},
    {"_OutlineSoftness", "float"},   {"_GradientScale", "float"},  {"_FaceRatio", "float"},
    {"_WeightNormal", "float"},      {"_WeightBold", "float"},     {"_UnderlayOffsetX", "float"},
    {"_UnderlayOffsetY", "float"},   {"_UnderlayDilate", "float"}, {"_UnderlaySoftness", "float"},
    {"_UnderlayRatio", "float"},     {"_GlowOffset", "float"},     {"_GlowOuter", "float"},
    {"_GlowInner", "float"},         {"_GlowRatio", "float"},      {"_TextureWidth", "float"},
    {"_TextureHeight", "float"},     {"_MaskSoftnessX", "float"},  {"_MaskSoftnessY", "float"},
};

// One uniform per line; a vertex text and a fragment text declare the same ones.
std::string UniformLines()
{
    // Each uniform becomes a JSON string with a trailing comma, so another array element has to
    // follow the result. Precision is spelled out because GLSL ES wants a uniform shared by both
    // stages declared with the same precision in each.
    std::string lines;
    for (const auto& [name, type] : kUniforms)
        lines += std::string("\"uniform highp ") + type + " " + name + ";\",\n";
    return lines;
}

std::string ParameterTable()
{
    std::string table;
    // A matrix moves the offset on by 64 and anything else by 16, a single float included. The two
    // matrices sit at 0 and 64, _FaceColor at 128, _ClipRect at 192 and _FaceDilate at 208. Moving
    // an entry in kUniforms therefore shifts the ones after it.
    uint32_t offset = 0;
    for (const auto& [name, type] : kUniforms)
    {
        const bool matrix = std::string(type) == "mat4";
        const bool vector = std::string(type) == "vec4";
        table += std::string(table.empty() ? "" : ",\n") + R"~(  {"name": ")~" + name + R"~(")~" +
                 (matrix   ? R"~(, "rows": 4, "columns": 4)~"
                  : vector ? ""
                           : R"~(, "columns": 1)~") +
                 R"~(, "index": )~" + std::to_string(offset) + "}";
        offset += matrix ? 64 : 16;
    }
    return table;
}

// The atlas holds the distance to the outline over the gradient scale, 0.5 on the outline. The
// vertex's second texture coordinate is negative in y for bold. The edges are sharp at any size,
// on a canvas or in perspective: a unit of the atlas's distance spans the gradient scale's atlas
// texels, measured on the screen from the texture coordinates' derivatives. The vertex colour tints
// the face; its opacity fades the whole glyph, outline, underlay and glow too, so a text faded out
// draws nothing.
std::string GlslLines(const std::string& defines)
{
    // One text holds both stages, split by VERTEX and FRAGMENT; defines goes after "#version",
    // which GLSL wants first. Distances grow inwards, so a lower edge makes a thicker glyph: with
    // the default properties bold gives a weight of 0.5 * 0.25 = 0.125 and moves the face edge
    // from 0.5 to 0.4375. At a gradient scale of 5 and one texel per pixel, scale is 5, and
    // Coverage ramps over 0.2 of distance, which is one pixel. The max with 1.0 keeps softness
    // from making that ramp any narrower.
    return R"~("#version 300 es",
)~" + defines +
           R"~("#ifdef VERTEX",
)~" + UniformLines() +
           R"~("in highp vec4 in_POSITION0;",
"in lowp vec4 in_COLOR0;",
"in highp vec2 in_TEXCOORD0;",
"in highp vec2 in_TEXCOORD1;",
"out lowp vec4 vs_COLOR0;",
"out highp vec2 vs_TEXCOORD0;",
"out highp vec2 vs_CANVAS0;",
"out highp float vs_WEIGHT0;",
"void main()",
"{",
"    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));",
"    vs_COLOR0 = in_COLOR0;",
"    vs_TEXCOORD0 = in_TEXCOORD0;",
"    vs_CANVAS0 = in_POSITION0.xy;",
"    highp float bold = step(in_TEXCOORD1.y, 0.0);",
"    vs_WEIGHT0 = mix(_WeightNormal, _WeightBold, bold) * 0.25 + _FaceDilate;",
"}",
"#endif",
"#ifdef FRAGMENT",
"precision highp float;",
"uniform lowp sampler2D _MainTex;",
)~" + UniformLines() +
           R"~("in lowp vec4 vs_COLOR0;",
"in highp vec2 vs_TEXCOORD0;",
"in highp vec2 vs_CANVAS0;",
"in highp float vs_WEIGHT0;",
"layout(location = 0) out mediump vec4 SV_Target0;",
"float scale;",
"float Coverage(float distance, float edge, float softness)",
"{",
"    return clamp((distance - edge) * scale / max(1.0, softness * scale) + 0.5, 0.0, 1.0);",
"}",
"void main()",
"{",
"    vec2 texels = vs_TEXCOORD0 * vec2(textureSize(_MainTex, 0));",
"    float texelsPerPixel = length(vec2(length(dFdx(texels)), length(dFdy(texels)))) * 0.70710678;",
"    scale = _GradientScale / max(texelsPerPixel, 0.0001);",
"    float d = texture(_MainTex, vs_TEXCOORD0).a;",
"    float face = 0.5 - vs_WEIGHT0 * _FaceRatio * 0.5;",
"    float outline = face - _OutlineWidth * _FaceRatio * 0.5;",
"    float softness = _OutlineSoftness * _FaceRatio;",
"    vec4 faceColor = _FaceColor * vec4(vs_COLOR0.rgb, 1.0);",
"    vec4 color = mix(_OutlineColor, faceColor, Coverage(d, face, softness));",
"    color.a *= Coverage(d, outline, softness);",
"#ifdef QUILLO_UNDERLAY",
"    vec2 shift = vec2(_UnderlayOffsetX / _TextureWidth, _UnderlayOffsetY / _TextureHeight) * _GradientScale;",
"    float u = texture(_MainTex, vs_TEXCOORD0 - shift).a;",
"    float underlay = Coverage(u, 0.5 - _UnderlayDilate * _UnderlayRatio * 0.5, _UnderlaySoftness * _UnderlayRatio);",
"    color = color + _UnderlayColor * underlay * (1.0 - color.a);",
"#endif",
"#ifdef QUILLO_GLOW",
"    float glow = 1.0 - clamp(abs(d - 0.5 - _GlowOffset * _GlowRatio * 0.5) / max(_GlowOuter * _GlowRatio, 0.0001), 0.0, 1.0);",
"    color.rgb += _GlowColor.rgb * _GlowColor.a * glow * (1.0 - color.a);",
"    color.a = max(color.a, glow * _GlowColor.a);",
"#endif",
"#if defined(QUILLO_MASK_SOFT) || defined(QUILLO_MASK_HARD)",
"    vec2 inside = step(_ClipRect.xy, vs_CANVAS0) * step(vs_CANVAS0, _ClipRect.zw);",
"#ifdef QUILLO_MASK_SOFT",
"    vec2 edge = min(vs_CANVAS0 - _ClipRect.xy, _ClipRect.zw - vs_CANVAS0);",
"    inside = clamp(edge / max(vec2(_MaskSoftnessX, _MaskSoftnessY), vec2(0.0001)), 0.0, 1.0);",
"#endif",
"    color *= inside.x * inside.y;",
"#endif",
"    color.a *= vs_COLOR0.a;",
"    SV_Target0 = color;",
"}",
"#endif")~";
}

std::string Variant(const char* keyword)
{
    // A null keyword gives an empty keyword list and no define, which is the plain program.
    // Otherwise the same word goes into the list and the #define, and it must match an #ifdef in
    // GlslLines, or the variant would compile to the plain program without any error.
    const std::string keywords = keyword != nullptr ? std::string("\"") + keyword + "\"" : std::string();
    const std::string defines = keyword != nullptr ? std::string("\"#define ") + keyword + " 1\",\n" : std::string();
    return R"~({"keywords": [)~" + keywords + R"~(],
"channels": [[0, 0], [3, 3], [4, 4], [5, 5]],
"sourceMap": 57,
"parameters": [
)~" + ParameterTable() +
           R"~(],
"textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}],
"glsl": [)~" +
           GlslLines(defines) + "]}";
}

std::string PropertyJson(const Property& property)
{
    // Skipping the first character drops the underscore, so "_FaceColor" is described as
    // "FaceColor".
    const std::string head = std::string(R"~(  {"name": ")~") + property.name + R"~(", "description": ")~" +
                             (property.name + 1) + R"~(", )~";
    switch (property.kind)
    {
    case Kind::Texture: return head + R"~("type": "Texture", "texture": {"default": "white", "dimension": 2}})~";
    case Kind::Color: return head + R"~("type": "Color", "default": [1, 1, 1, 1]})~";
    case Kind::Vector: return head + R"~("type": "Vector", "default": [0, 0, 0, 0]})~";
    case Kind::Float: break;
    }
    // Floats leave the switch and end here. std::to_string writes six decimals, so 0.875 becomes
    // 0.875000.
    return head + R"~("type": "Float", "default": [)~" + std::to_string(property.value) + "]}";
}

std::string Describe()
{
    std::string properties;
    for (const Property& property : kProperties)
        properties += (properties.empty() ? "" : ",\n") + PropertyJson(property);
    std::string variants;
    // The cast gives the list a single element type; a bare nullptr beside string literals would
    // not deduce. A variant has at most one keyword, so effects are not combined. The hard mask is
    // either in or out at _ClipRect, while the soft one ramps inwards: with a softness of 10, a
    // point 4 units inside the edge gets 0.4.
    for (const char* keyword :
         {static_cast<const char*>(nullptr), "QUILLO_UNDERLAY", "QUILLO_GLOW", "QUILLO_MASK_SOFT", "QUILLO_MASK_HARD"})
        variants += (variants.empty() ? "" : ",\n") + Variant(keyword);
    // The bracketed names in the state refer to properties, so each of them needs its entry in
    // kProperties under exactly that name.
    return R"~({"name": "Quillo/Distance Field",
"properties": [
)~" + properties +
           R"~(],
"subShaders": [{
  "tags": {"Queue": "Transparent", "IgnoreProjector": "True", "RenderType": "Transparent"},
  "passes": [{
    "state": {
      "zWrite": 0,
      "zTest": "[_DepthTest]",
      "cull": "[_CullMode]",
      "lighting": false,
      "colorMask": "[_ColorWriteMask]",
      "blend": {"src": 5, "dst": 10},
      "stencil": {"ref": "[_StencilRef]", "readMask": "[_StencilReadMask]", "writeMask": "[_StencilWriteMask]",
                  "comp": "[_StencilCompare]", "pass": "[_StencilOp]"}
    },
    "variants": [)~" +
           variants + "]}]}]}";
}
} // namespace

const std::string& BuiltinDistanceFieldShaderJson()
{
    // Built on the first call; C++ makes the initialisation of a local static run once even with
    // several threads. Callers get a reference to that one string, so later calls cost no
    // assembly.
    static const std::string json = Describe();
    return json;
}
