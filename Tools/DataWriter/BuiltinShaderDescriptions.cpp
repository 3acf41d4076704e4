// The built-in shaders' descriptions: the error shader draws the mesh in magenta, the clear
// shader's passes draw a full-screen quad given in clip space with the vertex colour.
#include "Tools/DataWriter/ShaderDescription.h"

#include <string>

namespace
{
constexpr const char* kErrorShader = R"json({
  "name": "Hidden/InternalErrorShader",
  "subShaders": [{
    "passes": [{
      "state": {"cull": 0},
      "variants": [{
        "channels": [[0, 0]], "sourceMap": 1,
        "parameters": [{"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
                       {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64}],
        "glsl": [
          "#version 300 es",
          "#ifdef VERTEX",
          "uniform highp mat4 vorun_ObjectToWorld;",
          "uniform highp mat4 vorun_MatrixVP;",
          "in highp vec4 in_POSITION0;",
          "void main()",
          "{",
          "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));",
          "}",
          "#endif",
          "#ifdef FRAGMENT",
          "precision mediump float;",
          "layout(location = 0) out mediump vec4 SV_Target0;",
          "void main()",
          "{",
          "    SV_Target0 = vec4(1.0, 0.0, 1.0, 1.0);",
          "}",
          "#endif"
        ]
      }]
    }]
  }]
})json";

constexpr const char* kClearVariant = R"json({
        "channels": [[0, 0], [3, 3]], "sourceMap": 9,
        "glsl": [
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
          "#endif",
          "#ifdef FRAGMENT",
          "precision mediump float;",
          "in lowp vec4 vs_COLOR0;",
          "layout(location = 0) out mediump vec4 SV_Target0;",
          "void main()",
          "{",
          "    SV_Target0 = vs_COLOR0;",
          "}",
          "#endif"
        ]
      })json";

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
        json += R"(}, "variants": [)" + std::string(kClearVariant) + "]}";
    }
    json += R"(]}], "properties": [{"name": "_Stencil", "description": "Stencil value", "type": "Float"}]})";
    return json;
}
} // namespace

const std::vector<BuiltinShaderDescription>& GetBuiltinShaderDescriptions()
{
    static const std::string clear = ClearShader();
    static const std::vector<BuiltinShaderDescription> descriptions = {
        {17, "Internal-ErrorShader.shader", kErrorShader},
        {68, "Internal-Clear.shader", clear.c_str()},
    };
    return descriptions;
}
