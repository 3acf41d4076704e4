#pragma once
// A compute program's parameters, constant buffers and bindings as the device reflects them
// (GfxDevice::ReflectComputeProgram), below the compute shader that keeps them per kernel.
#include <cstdint>
#include <vector>

// One parameter of a constant buffer (or a loose parameter of a kernel).
struct ComputeShaderParam
{
    int32_t name;
    // 0 float, 1 int, 4 int, 5 unsigned (the integer types convert pending floats).
    int32_t type;
    int32_t offset;
    int32_t arraySize;
    int32_t rowCount;
    int32_t columnCount;
};
static_assert(sizeof(ComputeShaderParam) == 24);

struct ComputeShaderConstantBuffer
{
    int32_t name;
    int32_t byteSize;
    std::vector<ComputeShaderParam> params;
};

// A compute program's interface as the device reflects it (GfxDevice::ReflectComputeProgram).
// Names are property-name indices.
struct ComputeShaderKernel
{
    struct Texture
    {
        int32_t name;
        int32_t unit;
        // -1 for none.
        int32_t sampler;
    };
    struct Image
    {
        int32_t name;
        // The image unit in the low 16 bits; -1 until it is known.
        int32_t binding;
    };
    struct Buffer
    {
        int32_t name;
        // The storage binding, or for a buffer read through a buffer texture bit 31 and the unit.
        int32_t binding;
        // Both -1 without an atomic counter.
        int32_t counterBinding;
        int32_t counterOffset;
    };
    struct ConstantBuffer
    {
        int32_t name;
        int32_t binding;
        int32_t size;
    };

    std::vector<Texture> textures;
    std::vector<Image> images;
    // The image units, one per image.
    std::vector<int32_t> imageBindings;
    std::vector<Buffer> buffers;
    std::vector<Buffer> storageBuffers;
    std::vector<ConstantBuffer> constantBuffers;
    int32_t threadGroupSize[3] = {0, 0, 0};
};

// Values of a kernel as the device reflects them: loose uniforms (offset is the location), or
// uniform blocks with their members (offset is the byte offset).
struct ComputeShaderKernelParameters
{
    std::vector<ComputeShaderParam> params;
    std::vector<ComputeShaderConstantBuffer> constantBuffers;
};
