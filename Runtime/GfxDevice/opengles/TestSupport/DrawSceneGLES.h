#pragma once
// A small scene for draw tests and benchmarks on Mesa: a GLSL ES program that places its
// positions with "vorun_ObjectToWorld" and multiplies the vertex colour by "_Tint", made by the
// device and bound through SetShadersThreadable, and two vertex streams (float2 positions,
// 8-bit colours) with 16-bit indices.
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>

inline constexpr const char* kDrawSceneProgramGLES = R"(#version 300 es
uniform mat4 vorun_ObjectToWorld;
uniform vec4 _Tint;
#ifdef VERTEX
in vec2 in_POSITION0;
in vec4 in_COLOR0;
out vec4 color;
void main()
{
    color = in_COLOR0;
    gl_Position = vorun_ObjectToWorld * vec4(in_POSITION0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 color;
out vec4 fragment;
void main() { fragment = color * _Tint; }
#endif
)";

// A program of the scene and its parameters, bound with Bind.
struct DrawSceneProgramGLES
{
    GpuProgram* program = nullptr;
    GpuProgramCreationRecord record;
    dynamic_array<uint8_t> values{kMemTempAlloc};

    bool Make(GfxDeviceGLES& device)
    {
        dynamic_array<uint8_t> source;
        const auto* text = reinterpret_cast<const uint8_t*>(kDrawSceneProgramGLES);
        source.assign(text, text + std::strlen(kDrawSceneProgramGLES));
        program = device.CreateGpuProgram(4, source, record);
        return program != nullptr && program->IsSupported() && record.parameters != nullptr;
    }
    void Bind(GfxDeviceGLES& device, const ShaderPropertySheet& properties)
    {
        values.clear();
        record.parameters->PrepareValues(properties, values);
        const GpuProgram* programs[kShaderTypeCount] = {nullptr, program};
        const GpuProgramParameters* lists[kShaderTypeCount] = {nullptr, record.parameters};
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, values.data()};
        device.SetShadersThreadable(programs, lists, buffers);
    }
    void Destroy(GfxDeviceGLES& device)
    {
        device.DestroyGpuProgram(program);
        program = nullptr;
    }
};

// Channel layout of the scene's two streams: position in stream 0, colour in stream 1.
inline VertexChannelLayout DrawSceneLayoutGLES()
{
    VertexChannelLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 2};
    layout.channels[3] = ChannelInfo{1, 0, 3, 4};
    return layout;
}

inline GfxBuffer* MakeDrawSceneBufferGLES(GfxDevice& device, int32_t target, const void* data, uint64_t size)
{
    GfxBufferDesc desc{};
    desc.size = size;
    desc.target = target;
    desc.stride = target == kGfxBufferTargetIndex ? 2 : 0;
    return device.CreateBuffer(desc, data, 0);
}
