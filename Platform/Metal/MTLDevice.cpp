#include "Platform/Metal/MTLDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
MetalSystemConfiguration g_Configuration;

bool ValidTextureDescriptor(const MTLTextureDescriptor& descriptor, const MetalSystemConfiguration& configuration,
                            std::string& problem)
{
    uint64_t fullChain = 1;
    for (uint64_t size = std::max(
             {descriptor.width, descriptor.height, descriptor.textureType == MTLTextureType3D ? descriptor.depth : 1});
         size > 1; size >>= 1)
        ++fullChain;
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
void ResetMetalSystemConfiguration() { g_Configuration = MetalSystemConfiguration(); }

bool MetalRespondsToSelector(const char* protocol, const char* selector)
{
    return g_Configuration.missingMethods.count(std::string(protocol) + " " + selector) == 0;
}

MetalRef<MTLBuffer> MTLDevice::newBufferWithLength(uint64_t length, uint32_t options)
{
    if (g_Configuration.failBufferCreation || length == 0)
        return nullptr;
    ++m_BuffersMade;
    return MetalNew<MTLBuffer>(length, options);
}

MetalRef<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, uint64_t length, uint32_t options)
{
    MetalRef<MTLBuffer> buffer = newBufferWithLength(length, options);
    if (buffer && bytes != nullptr)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MetalRef<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor* descriptor)
{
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

MetalRef<MTLCommandQueue> MTLDevice::newCommandQueue() { return MetalNew<MTLCommandQueue>(this); }

MetalRef<MTLDevice> MTLCreateSystemDefaultDevice()
{
    if (!g_Configuration.metalAvailable)
        return nullptr;
    return MetalNew<MTLDevice>(g_Configuration);
}
