/*
 * Creates Metal objects for a simulated device, checking descriptors and counting what it makes.
 * One process-wide configuration says what the system offers, and a device copies it at creation.
 * Texture limits and compute thread limits come from that copy, while creation failures, the added
 * sample-count function and the render pipeline's sample counts are read live. Tests therefore set
 * limits before creating the device but can switch failures on later. Bad textures are reported as
 * validation errors, refused pipelines through an error object.
 */
#include "Platform/Metal/MTLDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
// Shared by every device and by the selector look-ups, so a change lasts until
// ResetMetalSystemConfiguration.
MetalSystemConfiguration g_Configuration;

bool ValidTextureDescriptor(const MTLTextureDescriptor& descriptor, const MetalSystemConfiguration& configuration,
                            std::string& problem)
{
    // Length of the mip chain down to one texel: 256 by 64 halves eight times from 256 to 1,
    // giving 9 levels. Depth shrinks with the levels only in 3D textures, so it is left out for
    // other types.
    uint64_t fullChain = 1;
    for (uint64_t size = std::max(
             {descriptor.width, descriptor.height, descriptor.textureType == MTLTextureType3D ? descriptor.depth : 1});
         size > 1; size >>= 1)
        ++fullChain;
    // The first failed check names the problem, and the later ones are skipped. An empty problem
    // means the descriptor is valid, so the caller has to pass in an empty string.
    if (MTLPixelFormatGetLayout(descriptor.pixelFormat).bytesPerBlock == 0)
        problem = "invalid pixel format";
    else if (descriptor.width == 0 || descriptor.height == 0 || descriptor.depth == 0 ||
             descriptor.width > configuration.maxTextureSize || descriptor.height > configuration.maxTextureSize)
        problem = "size out of range";
    else if (descriptor.mipmapLevelCount == 0 || descriptor.mipmapLevelCount > fullChain)
        problem = "mipmap level count out of range";
    else if (configuration.sampleCounts.count(static_cast<int32_t>(descriptor.sampleCount)) == 0)
        problem = "unsupported sample count";
    else if (descriptor.sampleCount > 1 && descriptor.textureType != MTLTextureType2DMultisample)
        problem = "a multisample texture needs the multisample type";
    else if (descriptor.textureType == MTLTextureType2DMultisample && descriptor.mipmapLevelCount != 1)
        problem = "a multisample texture has one level";
    return problem.empty();
}
} // namespace

MetalSystemConfiguration& GetMetalSystemConfiguration() { return g_Configuration; }
// Assigns in place, so references from GetMetalSystemConfiguration stay valid and see the defaults
// again.
void ResetMetalSystemConfiguration() { g_Configuration = MetalSystemConfiguration(); }

bool MetalRespondsToSelector(const char* protocol, const char* selector)
{
    // Only listed pairs are missing, so a misspelt protocol or selector counts as present. The key
    // has exactly one space between the two, and MetalAddMethod has to build it the same way.
    return g_Configuration.missingMethods.count(std::string(protocol) + " " + selector) == 0;
}

void MetalAddMethod(const char* protocol, const char* selector)
{
    g_Configuration.missingMethods.erase(std::string(protocol) + " " + selector);
}

bool MTLDevice::supportsTextureSampleCount(uint64_t count) const
{
    // The added function is read live, so it also takes effect on a device that already exists.
    if (g_Configuration.addedSupportsTextureSampleCount != nullptr)
        return g_Configuration.addedSupportsTextureSampleCount(count);
    return m_Configuration.sampleCounts.count(static_cast<int32_t>(count)) != 0;
}

MetalRef<MTLBuffer> MTLDevice::newBufferWithLength(uint64_t length, uint32_t options)
{
    // A zero length gives null without a validation error, the same as a forced failure.
    if (g_Configuration.failBufferCreation || length == 0)
        return nullptr;
    ++m_BuffersMade;
    return MetalNew<MTLBuffer>(length, options);
}

MetalRef<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, uint64_t length, uint32_t options)
{
    MetalRef<MTLBuffer> buffer = newBufferWithLength(length, options);
    // Null bytes still give a buffer, just without the copy. The buffer check covers a zero length
    // and forced failures.
    if (buffer && bytes != nullptr)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MetalRef<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor* descriptor)
{
    // A null descriptor or a forced failure returns quietly; just a descriptor that fails
    // validation is reported.
    if (descriptor == nullptr || g_Configuration.failTextureCreation)
        return nullptr;
    std::string problem;
    if (!ValidTextureDescriptor(*descriptor, m_Configuration, problem))
    {
        MetalReportValidationError("newTextureWithDescriptor: " + problem);
        return nullptr;
    }
    ++m_TexturesMade;
    return MetalNew<MTLTexture>(*descriptor);
}

MetalRef<MTLSamplerState> MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return nullptr;
    ++m_SamplersMade;
    return MetalNew<MTLSamplerState>(*descriptor);
}

MetalRef<MTLDepthStencilState>
MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return nullptr;
    ++m_DepthStencilStatesMade;
    return MetalNew<MTLDepthStencilState>(*descriptor);
}

MetalRef<MTLLibrary> MTLDevice::newLibraryWithSource(const std::string& source, const MTLCompileOptions* options,
                                                     MetalRef<NSError>& error)
{
    // Cleared first because Compile writes the error only for a failure or a warning, and a stale
    // one would look like a result of this call.
    error = nullptr;
    // Counted before compiling, so sources that fail to compile are included.
    ++m_LibrariesMade;
    return MTLLibrary::Compile(source, options, error);
}

namespace
{
// What the platform's pipeline compiler refuses, or empty.
std::string RenderPipelineProblem(const MTLRenderPipelineDescriptor& descriptor)
{
    // Has to come first, since the next check dereferences the vertex function.
    if (!descriptor.vertexFunction)
        return "No vertex function was set";
    if (descriptor.vertexFunction->functionType() != MTLFunctionTypeVertex)
        return "The vertex function is not a vertex function";
    // The fragment function is optional, as in a depth-only pass; its type is checked only when
    // there is one.
    if (descriptor.fragmentFunction && descriptor.fragmentFunction->functionType() != MTLFunctionTypeFragment)
        return "The fragment function is not a fragment function";
    if (descriptor.sampleCount == 0 ||
        g_Configuration.sampleCounts.count(static_cast<int32_t>(descriptor.sampleCount)) == 0)
        return "Unsupported sample count";
    // Attributes with an invalid format count as unused. The index is checked against the layout
    // count before it is used, and a stride of 0 marks a layout nobody set: an attribute reading
    // buffer 3 is refused while layouts[3].stride is 0.
    if (descriptor.vertexDescriptor)
        for (const MTLVertexAttributeDescriptor& attribute : descriptor.vertexDescriptor->attributes)
            if (attribute.format != MTLVertexFormatInvalid &&
                (attribute.bufferIndex >= MTLVertexDescriptor::kMaxBufferLayouts ||
                 descriptor.vertexDescriptor->layouts[attribute.bufferIndex].stride == 0))
                return "A vertex attribute reads a buffer without a layout";
    return std::string();
}
} // namespace

MetalRef<MTLRenderPipelineState>
MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor* descriptor, MetalRef<NSError>& error)
{
    error = nullptr;
    // A null descriptor becomes a problem text too, so every refusal leaves through the same error
    // path.
    const std::string problem =
        descriptor == nullptr ? std::string("No descriptor") : RenderPipelineProblem(*descriptor);
    if (!problem.empty())
    {
        error = MetalNew<NSError>("Render pipeline creation failed", problem);
        return nullptr;
    }
    ++m_RenderPipelinesMade;
    return MetalNew<MTLRenderPipelineState>(*descriptor);
}

MetalRef<MTLComputePipelineState>
MTLDevice::newComputePipelineStateWithDescriptor(const MTLComputePipelineDescriptor* descriptor, uint32_t, void*,
                                                 MetalRef<NSError>& error)
{
    error = nullptr;
    // The order protects the dereferences. A null descriptor, an absent function and one of
    // another type share the same message, and the options and reflection arguments are ignored.
    if (descriptor == nullptr || !descriptor->computeFunction ||
        descriptor->computeFunction->functionType() != MTLFunctionTypeKernel)
    {
        error = MetalNew<NSError>("Compute pipeline creation failed", "The function is not a kernel function");
        return nullptr;
    }
    ++m_ComputePipelinesMade;
    // The thread limit is handed over from the device's copy, so the state reports what was
    // configured when the device was created.
    return MetalNew<MTLComputePipelineState>(*descriptor, m_Configuration.maxTotalThreadsPerThreadgroup);
}

MetalRef<MTLCommandQueue> MTLDevice::newCommandQueue() { return MetalNew<MTLCommandQueue>(this); }

MetalRef<MTLDevice> MTLCreateSystemDefaultDevice()
{
    if (!g_Configuration.metalAvailable)
        return nullptr;
    // The constructor copies the configuration here, so limits changed afterwards reach only
    // devices created later.
    return MetalNew<MTLDevice>(g_Configuration);
}
