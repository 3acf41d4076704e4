#pragma once
// The GLSL ES 3.00 program the end-to-end tests build on Mesa: "#ifdef VERTEX" and "#ifdef
// FRAGMENT" blocks, the instancing guard, a "VorunInstancing" uniform block with a struct array,
// a vectorised 4x4 matrix, a loose float4 and two samplers. Every uniform is used. The colour is
// _Tint * _MainTex + _Second + _BlockColor.
inline constexpr const char* kGlslEndToEndProgram = R"(#version 300 es
#ifndef VORUN_RUNTIME_INSTANCING_ARRAY_SIZE
#define VORUN_RUNTIME_INSTANCING_ARRAY_SIZE 2
#endif
struct Inst { vec4 a; vec4 b; };
layout(std140) uniform VorunInstancingProps { vec4 _BlockColor; Inst inst[VORUN_RUNTIME_INSTANCING_ARRAY_SIZE]; };
uniform vec4 hlslcc_mtx4x4_Object[4];
uniform vec4 _Tint;
#ifdef VERTEX
in vec3 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    mat4 m = mat4(hlslcc_mtx4x4_Object[0], hlslcc_mtx4x4_Object[1], hlslcc_mtx4x4_Object[2], hlslcc_mtx4x4_Object[3]);
    uv = in_TEXCOORD0;
    gl_Position = m * vec4(in_POSITION0, 1.0) + (inst[0].a + inst[1].b) * 0.0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _Second;
in vec2 uv;
out vec4 color;
void main()
{
    color = _Tint * texture(_MainTex, uv) + texture(_Second, uv) + _BlockColor + (inst[0].b + inst[1].a) * 0.0;
}
#endif
)";
