/*
 * Reflects a linked compute program into a temporary parameter set, then distributes it over the
 * kernel's lists and the caller's uniform and constant buffer descriptions. The Add helpers share
 * one scheme: without merging they append what the program has, and with merging they look up
 * entries by name index and update their bindings in place. Constant buffers are the exception,
 * since the kernel's list of them is rebuilt in both modes.
 */
#include "Runtime/GfxDevice/opengles/ComputeReflectionGLES.h"

#include "Runtime/GfxDevice/ComputeShaderKernel.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
// The low 16 bits of an image binding word hold the unit; the bits above are kept when a merge
// changes the unit.
constexpr int32_t kImageUnitMask = 0xFFFF;

// Booleans are set as integers.
ComputeShaderParam ToComputeParam(const GpuProgramParameters::ValueParameter& value)
{
    return ComputeShaderParam{value.name.index,
                              value.type == kParamTypeBool ? kParamTypeInt : value.type,
                              value.index,
                              value.ElementCount(),
                              std::max<int32_t>(value.rowCount, 1),
                              std::max<int32_t>(value.columnCount, 1)};
}

// Linear search for the first entry with this name index, or null. The pointer refers into the
// vector and is invalid once the vector grows.
template <typename Entry> Entry* FindByName(std::vector<Entry>& entries, int32_t name)
{
    const auto found =
        std::find_if(entries.begin(), entries.end(), [name](const Entry& entry) { return entry.name == name; });
    return found == entries.end() ? nullptr : &*found;
}

// Block layouts go into buffers, which outlives one call and may already hold the block from an
// earlier kernel, while the kernel gets its own bind index. A block is therefore added at most
// once per name.
void AddConstantBuffers(const GpuProgramParameters& reflected, ComputeShaderKernel& kernel,
                        std::vector<ComputeShaderConstantBuffer>& buffers)
{
    for (const GpuProgramParameters::ConstantBuffer& block : reflected.GetConstantBuffers())
    {
        ComputeShaderConstantBuffer* buffer = FindByName(buffers, block.name.index);
        if (buffer == nullptr)
            buffer = &buffers.emplace_back(ComputeShaderConstantBuffer{block.name.index, block.size, {}});
        // A description that already has members keeps them; filling it again would duplicate
        // them.
        if (buffer->params.empty())
        {
            for (const GpuProgramParameters::ValueParameter& member : block.valueParams)
                buffer->params.push_back(ToComputeParam(member));
        }
        kernel.constantBuffers.push_back(
            ComputeShaderKernel::ConstantBuffer{block.name.index, block.bindIndex, block.size});
    }
}

// When merging, a texture the kernel does not name is skipped, so the kernel's list neither grows
// nor changes order.
void AddTextures(const GpuProgramParameters& reflected, ComputeShaderKernel& kernel, bool merge)
{
    for (const GpuProgramParameters::TextureParameter& texture : reflected.GetTextureParams())
    {
        // Any negative sampler index is stored as -1.
        const int32_t sampler = texture.samplerIndex < 0 ? -1 : texture.samplerIndex;
        if (!merge)
            kernel.textures.push_back(ComputeShaderKernel::Texture{texture.name.index, texture.index, sampler});
        else if (ComputeShaderKernel::Texture* known = FindByName(kernel.textures, texture.name.index))
        {
            known->unit = texture.index;
            known->sampler = sampler;
        }
    }
}

// Keeps images and imageBindings parallel: entry i of one belongs to entry i of the other. Without
// merging, the unit goes to imageBindings alone and the image's own binding stays -1 until a merge
// fills it.
void AddImages(const GpuProgramParameters& reflected, ComputeShaderKernel& kernel, bool merge)
{
    const std::vector<GpuProgramParameters::UAVParameter>& images = reflected.GetUAVParams();
    if (!merge)
    {
        for (const GpuProgramParameters::UAVParameter& image : images)
        {
            kernel.images.push_back(ComputeShaderKernel::Image{image.name.index, -1});
            kernel.imageBindings.push_back(image.index);
        }
        return;
    }
    // Makes the two lists equally long first, because the loop below indexes and erases both with
    // the same i.
    kernel.imageBindings.resize(kernel.images.size(), -1);
    // From the last entry to the first, so that removing one keeps the rest in place.
    for (size_t i = kernel.images.size(); i-- > 0;)
    {
        const auto found = std::find_if(images.begin(), images.end(),
                                        [&](const GpuProgramParameters::UAVParameter& p)
                                        { return p.name.index == kernel.images[i].name; });
        if (found == images.end())
        {
            kernel.images.erase(kernel.images.begin() + static_cast<std::ptrdiff_t>(i));
            kernel.imageBindings.erase(kernel.imageBindings.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const int32_t unit = found->index & kImageUnitMask;
        // An unset binding of -1 has all bits set, so it must count as 0 here or its upper bits
        // would end up in the result. For example, word 0x20003 with unit 5 gives 0x20005, and -1
        // with unit 5 gives 5.
        const int32_t word = kernel.images[i].binding < 0 ? 0 : kernel.images[i].binding;
        kernel.images[i].binding = (word & ~kImageUnitMask) | unit;
        kernel.imageBindings[i] = unit;
    }
}

void AddBuffers(const GpuProgramParameters& reflected, ComputeShaderKernel& kernel, bool merge)
{
    for (const GpuProgramParameters::BufferParameter& buffer : reflected.GetBufferParams())
    {
        // Buffer textures are read buffers; image buffers and storage blocks are storage buffers.
        const bool read = (buffer.index & kBufferTextureBit) != 0 && (buffer.index & kBufferImageBit) == 0;
        // Names are looked up within the chosen list, so a buffer is matched against entries of
        // its own kind.
        std::vector<ComputeShaderKernel::Buffer>& list = read ? kernel.buffers : kernel.storageBuffers;
        if (!merge)
        {
            list.push_back(ComputeShaderKernel::Buffer{buffer.name.index, buffer.index, buffer.extra0,
                                                       buffer.extra0 < 0 ? -1 : buffer.extra1});
            continue;
        }
        if (ComputeShaderKernel::Buffer* known = FindByName(list, buffer.name.index))
        {
            known->binding = buffer.index;
            known->counterBinding = -1;
            known->counterOffset = -1;
        }
    }
}
} // namespace

void ReflectComputeKernelGLES(CallLayerGLES& layer, uint32_t program, ComputeShaderKernel& kernel,
                              ComputeShaderKernelParameters& looseUniforms,
                              ComputeShaderKernelParameters& constantBuffers, bool merge)
{
    // The helpers append when not merging, so old entries have to go first.
    if (!merge)
    {
        kernel.textures.clear();
        kernel.images.clear();
        kernel.imageBindings.clear();
        kernel.buffers.clear();
        kernel.storageBuffers.clear();
    }
    kernel.constantBuffers.clear();

    GpuProgramParameters reflected;
    ReflectGlslProgram(layer, GetGraphicsCaps(), program, reflected, nullptr, nullptr, 0);
    // GL writes three integers for this query, one per dimension.
    GLint size[3] = {0, 0, 0};
    layer.GL().glGetProgramiv(program, GL_COMPUTE_WORK_GROUP_SIZE, size);
    std::copy(std::begin(size), std::end(size), kernel.threadGroupSize);

    // Appends to what the caller passed in; this list is not cleared here, even without merging.
    for (const GpuProgramParameters::ValueParameter& value : reflected.GetValueParams())
        looseUniforms.params.push_back(ToComputeParam(value));
    AddConstantBuffers(reflected, kernel, constantBuffers.constantBuffers);
    AddTextures(reflected, kernel, merge);
    AddImages(reflected, kernel, merge);
    AddBuffers(reflected, kernel, merge);
}
