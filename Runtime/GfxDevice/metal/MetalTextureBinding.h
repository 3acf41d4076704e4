#pragma once
// What each stage has bound: texture ids per slot and sampler keys per sampler slot, with the
// sampler states made on demand and kept forever by key, the redundancy checks that skip
// unchanged bindings, the re-binding of a new encoder, and the 4 x 4 zero texture that stands in
// for a missing one.
#include "Runtime/GfxDevice/metal/MetalTextureRecords.h"

#include <map>

class MTLComputeCommandEncoder;
class MTLRenderCommandEncoder;

enum MetalShaderStage : int32_t
{
    kMetalStageCompute = 0,
    kMetalStageVertex = 1,
    kMetalStageFragment = 2,
};

class TextureBindingStateMetal
{
  public:
    static constexpr int32_t kTextureSlots = 64;
    static constexpr int32_t kSamplerSlots = 16;

    explicit TextureBindingStateMetal(MTLDevice* device) : m_Device(device) {}
    ~TextureBindingStateMetal() { ClearSamplerCache(); }
    TextureBindingStateMetal(const TextureBindingStateMetal&) = delete;
    TextureBindingStateMetal& operator=(const TextureBindingStateMetal&) = delete;

    MTLSamplerState* GetSamplerState(const MetalSamplerKey& key);
    // False only for id 0 with no record. A negative sampler slot binds no sampler. The compute
    // stage binds on `computeEncoder`, the others on `renderEncoder` (nil is allowed).
    bool SetTextureForStage(int32_t stage, int32_t textureSlot, int32_t samplerSlot, TextureID id,
                            MTLRenderCommandEncoder* renderEncoder, MTLComputeCommandEncoder* computeEncoder);
    void BindAllForRenderEncoder(MTLRenderCommandEncoder* encoder);
    void BindAllForComputeEncoder(MTLComputeCommandEncoder* encoder, int32_t stage);
    const MetalTextureRecord& GetDefaultTextureRecord();
    void ClearSamplerCache();
    size_t SamplerCount() const { return m_Samplers.size(); }
    int32_t BoundTextureId(int32_t stage, int32_t slot) const { return m_TextureIds[stage][slot]; }

  private:
    template <typename Bind> void ForEachBoundTexture(int32_t stage, Bind&& bind);

    MetalRef<MTLDevice> m_Device;
    std::map<MetalSamplerKey, MetalRef<MTLSamplerState>> m_Samplers;
    int32_t m_TextureIds[3][kTextureSlots] = {};
    MetalSamplerKey m_SamplerKeys[3][kSamplerSlots] = {};
    MetalRef<MTLTexture> m_DefaultTexture;
    MetalTextureRecord m_DefaultRecord{};
};

// Writes a texture's sampler key from the sampling parameters; bit 1 of the flags stays.
void SetTextureSamplerParams(TextureID id, const GfxTextureSamplingParams& params, bool flag);
