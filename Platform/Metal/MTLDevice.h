#pragma once
// The Metal device of the stand-in, and the system it stands for. What the system offers is set
// by tests through MetalSystemConfiguration (device name, feature sets, sample counts, methods
// missing on older systems, creation failures); the default is a device with feature sets 1 and 4.
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLDepthStencilState.h"
#include "Platform/Metal/MTLPipelineState.h"
#include "Platform/Metal/MTLSamplerState.h"
#include "Platform/Metal/MTLTexture.h"

#include <set>
#include <string>

struct MetalSystemConfiguration
{
    bool metalAvailable = true;
    std::string deviceName = "Apple A9 GPU";
    std::set<int32_t> featureSets = {0, 1, 2, 3, 4};
    std::set<int32_t> sampleCounts = {1, 2, 4};
    // "Protocol selector" pairs the system lacks, e.g. "MTLRenderCommandEncoder setDepthClipMode:".
    std::set<std::string> missingMethods = {"MTLRenderCommandEncoder setDepthClipMode:"};
    bool failTextureCreation = false;
    bool failBufferCreation = false;
    uint64_t maxTextureSize = 16384;
    // What compute pipeline states answer for maxTotalThreadsPerThreadgroup.
    uint64_t maxTotalThreadsPerThreadgroup = 1024;
    // An implementation of supportsTextureSampleCount: the shell gave the device class where the
    // system lacked one; null otherwise.
    bool (*addedSupportsTextureSampleCount)(uint64_t count) = nullptr;
    // The texture descriptor's usage accessors the shell gave the class where the system lacked
    // the property ("MTLTextureDescriptor usage" and "MTLTextureDescriptor setUsage:" missing);
    // null otherwise.
    void (*addedSetUsage)(uint64_t usage) = nullptr;
    uint64_t (*addedUsage)() = nullptr;
};

// The configuration the next MTLCreateSystemDefaultDevice uses and the protocol look-ups answer.
MetalSystemConfiguration& GetMetalSystemConfiguration();
void ResetMetalSystemConfiguration();
// Whether objects of the protocol answer the selector on this system.
bool MetalRespondsToSelector(const char* protocol, const char* selector);
// The protocol's objects answer the selector from now on (an implementation was added).
void MetalAddMethod(const char* protocol, const char* selector);

class MTLDevice : public MetalObject
{
  public:
    explicit MTLDevice(const MetalSystemConfiguration& configuration) : m_Configuration(configuration) {}

    const std::string& name() const { return m_Configuration.deviceName; }
    bool supportsFeatureSet(int32_t featureSet) const { return m_Configuration.featureSets.count(featureSet) != 0; }
    // The added implementation when there is one, else the system's sample counts.
    bool supportsTextureSampleCount(uint64_t count) const;

    // Nil on failure (with a validation error for a bad descriptor).
    MetalRef<MTLBuffer> newBufferWithLength(uint64_t length, uint32_t options);
    MetalRef<MTLBuffer> newBufferWithBytes(const void* bytes, uint64_t length, uint32_t options);
    MetalRef<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor* descriptor);
    MetalRef<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor* descriptor);
    MetalRef<MTLDepthStencilState> newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* descriptor);
    MetalRef<MTLCommandQueue> newCommandQueue();
    // Nil with an error object on a failed compile; a library and an error object for warnings.
    MetalRef<MTLLibrary> newLibraryWithSource(const std::string& source, const MTLCompileOptions* options,
                                              MetalRef<NSError>& error);
    // Nil with an error object when the descriptor is refused.
    MetalRef<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor* descriptor,
                                                                          MetalRef<NSError>& error);
    MetalRef<MTLComputePipelineState>
    newComputePipelineStateWithDescriptor(const MTLComputePipelineDescriptor* descriptor, uint32_t options,
                                          void* reflection, MetalRef<NSError>& error);

    int32_t TexturesMade() const { return m_TexturesMade; }
    int32_t BuffersMade() const { return m_BuffersMade; }
    int32_t SamplerStatesMade() const { return m_SamplersMade; }
    int32_t DepthStencilStatesMade() const { return m_DepthStencilStatesMade; }
    int32_t LibrariesMade() const { return m_LibrariesMade; }
    int32_t RenderPipelineStatesMade() const { return m_RenderPipelinesMade; }
    int32_t ComputePipelineStatesMade() const { return m_ComputePipelinesMade; }

  private:
    MetalSystemConfiguration m_Configuration;
    int32_t m_TexturesMade = 0;
    int32_t m_BuffersMade = 0;
    int32_t m_SamplersMade = 0;
    int32_t m_DepthStencilStatesMade = 0;
    int32_t m_LibrariesMade = 0;
    int32_t m_RenderPipelinesMade = 0;
    int32_t m_ComputePipelinesMade = 0;
};

// The system's default device (+1), or nil where Metal is unavailable.
MetalRef<MTLDevice> MTLCreateSystemDefaultDevice();
