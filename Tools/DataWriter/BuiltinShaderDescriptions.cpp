// The built-in shaders' descriptions: the error shader draws the mesh in magenta, the clear
// shader's passes draw a full-screen quad given in clip space with the vertex colour, the coloured
// shader draws vertex colours tinted by "_Color" with its blend, depth and cull state taken from
// properties, and the font shader draws glyphs: the alpha of "_MainTex" times the vertex colour
// and "_Color", blended over what is there.
#include "Tools/DataWriter/ShaderDescription.h"

#include <string>

namespace
{
// Pieces the shaders share: the object and view-projection matrices (their parameters, their
// uniforms and the transformed position) and the fragment program that writes the vertex colour.
constexpr const char* kMatrixParameters =
    R"json({"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
           {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64})json";
constexpr const char* kMatrixUniforms = R"json(
          "uniform highp mat4 vorun_ObjectToWorld;",
          "uniform highp mat4 vorun_MatrixVP;",)json";
constexpr const char* kObjectPosition = R"json(
          "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));",)json";
constexpr const char* kVertexColorFragment = R"json(
          "#ifdef FRAGMENT",
          "precision mediump float;",
          "in lowp vec4 vs_COLOR0;",
          "layout(location = 0) out mediump vec4 SV_Target0;",
          "void main()",
          "{",
          "    SV_Target0 = vs_COLOR0;",
          "}",
          "#endif")json";

// One pass of one variant in a single subshader; `subShaderKeys` and `passKeys` lead their objects.
std::string OnePassShader(const std::string& head, const std::string& subShaderKeys, const std::string& passKeys,
                          const std::string& variant)
{
    return "{" + head + R"(, "subShaders": [{)" + subShaderKeys + R"("passes": [{)" + passKeys + R"("variants": [)" +
           variant + "]}]}]}";
}

std::string ErrorShader()
{
    return OnePassShader(R"("name": "Hidden/InternalErrorShader")", "", R"("state": {"cull": 0}, )",
                         std::string(R"({"channels": [[0, 0]], "sourceMap": 1, "parameters": [)") + kMatrixParameters +
                             R"json(], "glsl": [
          "#version 300 es",
          "#ifdef VERTEX",)json" +
                             kMatrixUniforms +
                             R"json(
          "in highp vec4 in_POSITION0;",
          "void main()",
          "{",)json" + kObjectPosition +
                             R"json(
          "}",
          "#endif",
          "#ifdef FRAGMENT",
          "precision mediump float;",
          "layout(location = 0) out mediump vec4 SV_Target0;",
          "void main()",
          "{",
          "    SV_Target0 = vec4(1.0, 0.0, 1.0, 1.0);",
          "}",
          "#endif"]})json");
}

std::string ClearVariant()
{
    return std::string(R"json({"channels": [[0, 0], [3, 3]], "sourceMap": 9, "glsl": [
          "#version 300 es",
          "#ifdef VERTEX",
          "in highp vec4 in_POSITION0;",
          "in lowp vec4 in_COLOR0;",
          "out lowp vec4 vs_COLOR0;",
          "void main()",
          "{",
          "    gl_Position = vec4(in_POSITION0.xyz, 1.0);",
          "    vs_COLOR0 = in_COLOR0;",
          "}",
          "#endif",)json") +
           kVertexColorFragment + "]}";
}

constexpr const char* kTransparentTags =
    R"("tags": {"Queue": "Transparent", "IgnoreProjector": "True", "RenderType": "Transparent"}, )";

std::string ColoredShader()
{
    return OnePassShader(
        R"json("name": "Hidden/Internal-Colored",
  "properties": [{"name": "_Color", "description": "Color", "type": "Color", "default": [1, 1, 1, 1]},
                 {"name": "_SrcBlend", "description": "SrcBlend", "type": "Float", "default": [5]},
                 {"name": "_DstBlend", "description": "DstBlend", "type": "Float", "default": [10]},
                 {"name": "_ZWrite", "description": "ZWrite", "type": "Float", "default": [1]},
                 {"name": "_ZTest", "description": "ZTest", "type": "Float", "default": [4]},
                 {"name": "_Cull", "description": "Cull", "type": "Float", "default": [2]}])json",
        kTransparentTags,
        R"json("state": {"zWrite": "[_ZWrite]", "zTest": "[_ZTest]", "cull": "[_Cull]",
                "blend": {"src": "[_SrcBlend]", "dst": "[_DstBlend]"}}, )json",
        std::string(R"({"channels": [[0, 0], [3, 3]], "sourceMap": 9, "parameters": [)") + kMatrixParameters +
            R"json(, {"name": "_Color", "index": 128}], "glsl": [
          "#version 300 es",
          "#ifdef VERTEX",)json" +
            kMatrixUniforms +
            R"json(
          "uniform lowp vec4 _Color;",
          "in highp vec4 in_POSITION0;",
          "in lowp vec4 in_COLOR0;",
          "out lowp vec4 vs_COLOR0;",
          "void main()",
          "{",)json" +
            kObjectPosition +
            R"json(
          "    vs_COLOR0 = in_COLOR0 * _Color;",
          "}",
          "#endif",)json" +
            kVertexColorFragment + "]}");
}

std::string FontShader()
{
    return OnePassShader(
        R"json("name": "GUI/Text Shader",
  "properties": [{"name": "_MainTex", "description": "Font Texture", "type": "Texture",
                  "texture": {"default": "white", "dimension": 2}},
                 {"name": "_Color", "description": "Text Color", "type": "Color", "default": [1, 1, 1, 1]}])json",
        kTransparentTags, R"("state": {"zWrite": 0, "zTest": 4, "cull": 0, "blend": {"src": 5, "dst": 10}}, )",
        std::string(R"({"channels": [[0, 0], [3, 3], [4, 4]], "sourceMap": 25, "parameters": [)") + kMatrixParameters +
            R"json(, {"name": "_Color", "index": 128}, {"name": "_MainTex_ST", "index": 144}],
        "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}],
        "glsl": [
          "#version 300 es",
          "#ifdef VERTEX",)json" +
            kMatrixUniforms +
            R"json(
          "uniform lowp vec4 _Color;",
          "uniform highp vec4 _MainTex_ST;",
          "in highp vec4 in_POSITION0;",
          "in lowp vec4 in_COLOR0;",
          "in highp vec2 in_TEXCOORD0;",
          "out lowp vec4 vs_COLOR0;",
          "out highp vec2 vs_TEXCOORD0;",
          "void main()",
          "{",)json" +
            kObjectPosition +
            R"json(
          "    vs_COLOR0 = in_COLOR0 * _Color;",
          "    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;",
          "}",
          "#endif",
          "#ifdef FRAGMENT",
          "precision mediump float;",
          "uniform lowp sampler2D _MainTex;",
          "in lowp vec4 vs_COLOR0;",
          "in highp vec2 vs_TEXCOORD0;",
          "layout(location = 0) out mediump vec4 SV_Target0;",
          "void main()",
          "{",
          "    SV_Target0 = vec4(vs_COLOR0.rgb, vs_COLOR0.a * texture(_MainTex, vs_TEXCOORD0).a);",
          "}",
          "#endif"]})json");
}

// Pass i: bit 0 writes colour, bit 1 depth, bit 2 replaces the stencil with the reference.
std::string ClearShader()
{
    std::string json = R"({"name": "Hidden/InternalClear", "subShaders": [{"passes": [)";
    for (int pass = 0; pass < 8; ++pass)
    {
        json += pass == 0 ? "" : ",";
        json += R"({"state": {"cull": 0, "zTest": 8, "zWrite": )" + std::to_string((pass & 2) != 0 ? 1 : 0) +
                R"(, "colorMask": )" + std::to_string((pass & 1) != 0 ? 15 : 0);
        if ((pass & 4) != 0)
            json += R"(, "stencil": {"ref": "[_Stencil]", "readMask": 255, "writeMask": 255, "comp": 8, "pass": 2})";
        json += R"(}, "variants": [)" + ClearVariant() + "]}";
    }
    json += R"(]}], "properties": [{"name": "_Stencil", "description": "Stencil value", "type": "Float"}]})";
    return json;
}
} // namespace

const std::vector<BuiltinShaderDescription>& GetBuiltinShaderDescriptions()
{
    static const std::string error = ErrorShader();
    static const std::string clear = ClearShader();
    static const std::string colored = ColoredShader();
    static const std::string font = FontShader();
    static const std::vector<BuiltinShaderDescription> descriptions = {
        {17, "Internal-ErrorShader.shader", error.c_str()},
        {68, "Internal-Clear.shader", clear.c_str()},
        {69, "Internal-Colored.shader", colored.c_str()},
        {10101, "Font.shader", font.c_str()},
    };
    return descriptions;
}
