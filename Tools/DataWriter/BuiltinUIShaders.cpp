/*
 * Writes the JSON descriptions of the two UI shaders from shared pieces of text. Describe sets out
 * the properties and render state and calls Variant for the four combinations of the two keywords;
 * Variant pairs the keywords with matching defines and takes the code from GlslLines. The `etc1`
 * flag runs through all three, and the property, texture slot, sampler and sampling line it adds
 * have to agree. Both texts are built once and kept, so references to them, and pointers into
 * them, stay valid.
 */
#include "Tools/DataWriter/BuiltinUIShaders.h"

namespace
{
// JSON lines of one GLSL text; `defines` and the ETC1 alpha texture pick the variant's code.
std::string GlslLines(const std::string& defines, bool etc1)
{
    // GLSL requires the version line first, so the defines can only follow it. Each define brings
    // its own trailing comma, and an empty string adds nothing.
    std::string lines = "\"#version 300 es\",";
    lines += defines;
    // The tilde delimiter is needed because the text contains a bracket followed by a quote, as in
    // "void main()", which would end a plain raw string. The canvas position is passed on
    // untransformed, so the clip rectangle is compared in the mesh's own coordinates.
    lines += R"~("#ifdef VERTEX",
"uniform highp mat4 vorun_ObjectToWorld;",
"uniform highp mat4 vorun_MatrixVP;",
"uniform lowp vec4 _Color;",
"uniform highp vec4 _MainTex_ST;",
"in highp vec4 in_POSITION0;",
"in lowp vec4 in_COLOR0;",
"in highp vec2 in_TEXCOORD0;",
"out lowp vec4 vs_COLOR0;",
"out highp vec2 vs_TEXCOORD0;",
"out highp vec2 vs_CANVAS0;",
"void main()",
"{",
"    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));",
"    vs_COLOR0 = in_COLOR0 * _Color;",
"    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;",
"    vs_CANVAS0 = in_POSITION0.xy;",
"}",
"#endif",
"#ifdef FRAGMENT",
"precision mediump float;",
"uniform lowp sampler2D _MainTex;",)~";
    if (etc1)
        lines += R"~("uniform lowp sampler2D _AlphaTex;",)~";
    lines += R"~("uniform mediump vec4 _TextureSampleAdd;",
"uniform highp vec4 _ClipRect;",
"in lowp vec4 vs_COLOR0;",
"in highp vec2 vs_TEXCOORD0;",
"in highp vec2 vs_CANVAS0;",
"layout(location = 0) out mediump vec4 SV_Target0;",
"void main()",
"{",
"    mediump vec4 texel = texture(_MainTex, vs_TEXCOORD0);",)~";
    // ETC1 stores no alpha, so it is read from the red channel of a second texture. This must
    // precede the colour line, which uses texel.a.
    if (etc1)
        lines += R"~("    texel.a = texture(_AlphaTex, vs_TEXCOORD0).r;",)~";
    // With a _ClipRect of (0, 0, 100, 50) and a fragment at (120, 20), the steps give (1, 1) and
    // (0, 1), so alpha is multiplied by 0. Clipping comes before the alpha test, so with both
    // keywords such a fragment is discarded.
    lines += R"~("    mediump vec4 color = (texel + _TextureSampleAdd) * vs_COLOR0;",
"#ifdef VORUN_UI_CLIP_RECT",
"    highp vec2 inside = step(_ClipRect.xy, vs_CANVAS0) * step(vs_CANVAS0, _ClipRect.zw);",
"    color.a *= inside.x * inside.y;",
"#endif",
"#ifdef VORUN_UI_ALPHA_CLIP",
"    if (color.a < 0.001)",
"        discard;",
"#endif",
"    SV_Target0 = color;",
"}",
"#endif")~";
    return lines;
}

std::string Variant(bool clipRect, bool alphaClip, bool etc1)
{
    std::string keywords;
    std::string defines;
    if (clipRect)
    {
        keywords += "\"VORUN_UI_CLIP_RECT\"";
        defines += "\"#define VORUN_UI_CLIP_RECT 1\",";
    }
    if (alphaClip)
    {
        // The separator is written only when the first keyword is present, as a leading comma
        // would break the JSON list. The defines need no such care, since more lines follow them.
        keywords += std::string(clipRect ? ", " : "") + "\"VORUN_UI_ALPHA_CLIP\"";
        defines += "\"#define VORUN_UI_ALPHA_CLIP 1\",";
    }
    std::string textures = R"~({"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2})~";
    if (etc1)
        textures += R"~(, {"name": "_AlphaTex", "index": 1, "sampler": 1, "dim": 2})~";
    // The parameter names must match the uniforms in GlslLines. Their indices advance by 64 after
    // a matrix and by 16 after a vector, the sizes of sixteen and four floats, so the entries do
    // not overlap.
    return R"~({"keywords": [)~" + keywords + R"~(],
"channels": [[0, 0], [3, 3], [4, 4]],
"sourceMap": 25,
"parameters": [
  {"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
  {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64},
  {"name": "_Color", "index": 128},
  {"name": "_MainTex_ST", "index": 144},
  {"name": "_TextureSampleAdd", "index": 160},
  {"name": "_ClipRect", "index": 176}
],
"textures": [)~" +
           textures +
           R"~(],
"glsl": [)~" +
           GlslLines(defines, etc1) + "]}";
}

std::string Describe(bool etc1)
{
    std::string json = std::string(R"~({"name": ")~") + (etc1 ? "UI/DefaultETC1" : "UI/Default") + R"~(",
"properties": [
  {"name": "_MainTex", "description": "Texture", "type": "Texture",
   "texture": {"default": "white", "dimension": 2}},)~";
    if (etc1)
        json += R"~(
  {"name": "_AlphaTex", "description": "Alpha Texture", "type": "Texture",
   "texture": {"default": "white", "dimension": 2}},)~";
    json += R"~(
  {"name": "_Color", "description": "Tint", "type": "Color", "default": [1, 1, 1, 1]},
  {"name": "_StencilCompare", "description": "Stencil Compare", "type": "Float", "default": [8]},
  {"name": "_StencilRef", "description": "Stencil Reference", "type": "Float", "default": [0]},
  {"name": "_StencilOp", "description": "Stencil Operation", "type": "Float", "default": [0]},
  {"name": "_StencilWriteMask", "description": "Stencil Write Mask", "type": "Float", "default": [255]},
  {"name": "_StencilReadMask", "description": "Stencil Read Mask", "type": "Float", "default": [255]},
  {"name": "_ColorWriteMask", "description": "Colour Write Mask", "type": "Float", "default": [15]},
  {"name": "_UseAlphaClip", "description": "Use Alpha Clip", "type": "Float", "default": [0]}
],
"subShaders": [{
  "tags": {"Queue": "Transparent", "IgnoreProjector": "True", "RenderType": "Transparent"},
  "passes": [{
    "state": {
      "zWrite": 0,
      "zTest": "[vorun_GUIZTestMode]",
      "cull": 0,
      "lighting": false,
      "colorMask": "[_ColorWriteMask]",
      "blend": {"src": 5, "dst": 10},
      "stencil": {"ref": "[_StencilRef]", "readMask": "[_StencilReadMask]", "writeMask": "[_StencilWriteMask]",
                  "comp": "[_StencilCompare]", "pass": "[_StencilOp]"}
    },
    "variants": [)~";
    // The order is neither keyword, clip rectangle, alpha clip, then both.
    json += Variant(false, false, etc1) + ",\n" + Variant(true, false, etc1) + ",\n" + Variant(false, true, etc1) +
            ",\n" + Variant(true, true, etc1);
    json += "]}]}]}";
    return json;
}
} // namespace

// The first call builds both texts, whichever one it asks for.
const std::string& BuiltinUIShaderJson(bool etc1)
{
    static const std::string plain = Describe(false);
    static const std::string withAlphaTexture = Describe(true);
    return etc1 ? withAlphaTexture : plain;
}
