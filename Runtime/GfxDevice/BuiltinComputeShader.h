#pragma once
// What the device base asks of a compute shader: GPU skinning sets its values and buffers and
// dispatches the built-in "internalskinning.compute". The compute shader implements it; the
// compute shader code installs the look-up of built-ins by name. Main or render-job thread.
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdint>

class GfxBuffer;
class ShaderPropertySheet;

class BuiltinComputeShader
{
  public:
    virtual bool SetValue(FastPropertyName name, int32_t byteCount, const void* source, bool fromPending) = 0;
    virtual bool SetBuffer(int32_t kernel, FastPropertyName name, GfxBuffer* buffer, bool fromPending) = 0;
    virtual bool Dispatch(int32_t kernel, int32_t x, int32_t y, int32_t z, const ShaderPropertySheet* properties) = 0;

  protected:
    ~BuiltinComputeShader() = default;
};

// The live compute shader of the built-in resource of that name, or null. Looked up at each use,
// so a shader destroyed since is never dispatched.
using BuiltinComputeShaderLookup = BuiltinComputeShader* (*)(const char* name);
// Returns the look-up it replaces.
BuiltinComputeShaderLookup SetBuiltinComputeShaderLookup(BuiltinComputeShaderLookup lookup);
BuiltinComputeShader* FindBuiltinComputeShader(const char* name);
