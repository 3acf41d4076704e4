#pragma once
// The interface of a linked compute program copied into the engine's kernel description: loose
// uniforms, uniform blocks with their members, samplers, images, buffer textures and storage
// buffers with their atomic counters, and the work-group size. Without merging the kernel's lists
// are rebuilt; with it the entries the kernel already names get the program's bindings (images
// the program lacks are dropped). The program must be current; the device's thread.
#include <cstdint>

class CallLayerGLES;
struct ComputeShaderKernel;
struct ComputeShaderKernelParameters;

void ReflectComputeKernelGLES(CallLayerGLES& layer, uint32_t program, ComputeShaderKernel& kernel,
                              ComputeShaderKernelParameters& looseUniforms,
                              ComputeShaderKernelParameters& constantBuffers, bool merge);
