#pragma once
// Test-only: a shader description using every part of the format, with GL ES texts the Mesa
// compile test builds and Metal texts that are only stored.
#include <string>

namespace ShaderWriterTest
{
// Two shader objects of one file, written as the entries of an object list: "Test/Base" (id 2)
// holds the SHADOW pass; "Test/Scene" (id 3) depends on it and falls back to it, its first
// subshader blends with a min/max operation and its second uses the SHADOW pass. Every variant
// has a GL ES text and Metal texts.
inline std::string FallbackAndUsePassShaders()
{
    const std::string variant = R"json([{"channels": [[0, 0]], "sourceMap": 1,
    "glsl": "#version 300 es\n#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
    "metal": {"vertex": "metal vertex", "fragment": "metal fragment"}}])json";
    return R"json({"class": "Shader", "id": 2, "shader": {"name": "Test/Base", "platforms": [9, 14],
          "subShaders": [{"passes": [{"name": "SHADOW", "state": {"zWrite": 0}, "variants": )json" +
           variant + R"json(}]}]}},
        {"class": "Shader", "id": 3, "fields": {"m_Dependencies": [{"ref": 2}]},
         "shader": {"name": "Test/Scene", "fallback": "Test/Base", "platforms": [9, 14],
          "subShaders": [
            {"passes": [{"name": "MINMAX", "state": {"blend": {"src": 1, "dst": 1, "op": 3}}, "variants": )json" +
           variant + R"json(}]},
            {"passes": [{"name": "MAIN", "state": {"zTest": 8}, "variants": )json" +
           variant + R"json(}, {"type": "use", "use": "Test/Base/SHADOW"}]}]}})json";
}

inline constexpr const char* kLitShader = R"json({
  "name": "Test/Lit",
  "fallback": "Legacy Shaders/Diffuse",
  "platforms": [9, 14],
  "properties": [{"name": "_Color", "description": "Main Color", "type": "Color", "default": [1, 0.5, 0, 1]},
                 {"name": "_MainTex", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
  "subShaders": [
    {"lod": 200, "tags": {"RenderType": "Opaque", "Queue": "Geometry+1"},
     "passes": [
       {"name": "FORWARD", "tags": {"LIGHTMODE": "FORWARDBASE"},
        "state": {"zTest": 4, "zWrite": "[_ZWrite]", "cull": 2, "colorMask": 15,
                  "blend": {"src": 5, "dst": 10}, "stencil": {"ref": 3, "comp": 8, "pass": 2}},
        "variants": [
          {"keywords": [], "channels": [[0, 0]], "sourceMap": 1,
           "parameters": [{"name": "_Color", "index": 0}],
           "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}],
           "glsl": ["#version 300 es", "#ifdef VERTEX", "in highp vec4 in_POSITION0;",
                    "void main() { gl_Position = in_POSITION0; }", "#endif", "#ifdef FRAGMENT",
                    "precision mediump float;", "uniform lowp vec4 _Color;", "uniform lowp sampler2D _MainTex;",
                    "layout(location = 0) out mediump vec4 SV_Target0;",
                    "void main() { SV_Target0 = _Color * texture(_MainTex, vec2(0.5)); }", "#endif"],
           "metal": {"vertex": "vertex main0", "fragment": "fragment main0"}},
          {"keywords": ["FOG_LINEAR"], "tier": 1, "requirements": 1, "plain": true,
           "glsl": "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n#ifdef FRAGMENT\nprecision mediump float;\nlayout(location = 0) out mediump vec4 SV_Target0;\nvoid main() { SV_Target0 = vec4(1.0); }\n#endif\n"}
        ]},
       {"type": "use", "use": "Legacy Shaders/VertexLit/SHADOWCASTER"},
       {"type": "grab", "texture": "_GrabTexture"}
     ]},
    {"lod": 100, "passes": [{"name": "UNLIT"}]}
  ]
})json";
} // namespace ShaderWriterTest
