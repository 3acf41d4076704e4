#pragma once
// Reads a linked GLSL program's interface through GL queries into its GpuProgramParameters:
// uniform blocks as constant buffers, loose numeric uniforms, struct arrays inside blocks,
// samplers (each given the next texture unit), images, atomic counters and storage buffers. The
// program must be current. A uniform that cannot be used is skipped with a log entry; reflection
// as a whole never fails.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <cstdint>

class CallLayerGLES;
struct GraphicsCaps;

// Flags in a reflected buffer parameter's index: a buffer texture, and one bound as an image.
inline constexpr int32_t kBufferTextureBit = int32_t(0x80000000u);
inline constexpr int32_t kBufferImageBit = 0x40000000;

// Active-uniform indices in the program that was reflected, for finding the same uniforms in
// other programs of the same text.
struct GlslUniformList
{
    // Per loose numeric parameter, in parameter order.
    dynamic_array<int32_t> looseParameters;
    int32_t builtinMatrices[kBuiltinMatrixNumberCount] = {-1, -1, -1, -1, -1, -1};
    // In texture-unit order.
    dynamic_array<int32_t> samplers;
};

// uniformList may be null; instanceId is the object id of the log entries.
void ReflectGlslProgram(CallLayerGLES& layer, const GraphicsCaps& caps, uint32_t program,
                        GpuProgramParameters& parameters, PropertyNameSet* names, GlslUniformList* uniformList,
                        int32_t instanceId);

// The name of a uniform with its "hlslcc_mtx" prefix taken apart: false (the error posted) when
// the type is not a vec4 or the dimensions are not 2 to 4. type and arraySize become the
// matrix's; name loses the prefix and, for a single matrix, its element suffix.
bool ParseVectorizedMatrixName(EngineString& name, GLenum& type, int32_t& arraySize, int32_t instanceId);
