#pragma once
// Distributes a GLSL program's values block (GpuProgramParameters::PrepareValues): loose numeric
// uniforms into the program's loose-uniform cache, constant-buffer values into the device's
// uniform-buffer store, textures to the device. Small values are compared first, so setting
// the same values again leaves the cache stamps and the store's dirty flags alone.
#include <cstdint>

class GfxDevice;
class GlslGpuProgramGLES;
class GpuProgramParameters;
class UniformBufferStoreGLES;

// bindConstantBuffers gives the store entries the buffers' binding points.
void ApplyGlslParameterValues(GlslGpuProgramGLES& program, uint32_t stamp, const GpuProgramParameters& parameters,
                              const uint8_t* values, bool bindConstantBuffers, UniformBufferStoreGLES& store,
                              GfxDevice& device);
