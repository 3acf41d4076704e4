/*
 * Binds textures and samplers to Metal encoders and remembers, per stage and slot, which texture
 * id and sampler key were last set. SetTextureForStage uses that memory to skip render-encoder
 * calls that would change nothing, and the BindAll methods replay it onto another encoder. The
 * memory must match the encoder in use, so a new render encoder needs BindAllForRenderEncoder
 * before the skipping can be relied on. Sampler states are built once per key and shared;
 * SetTextureSamplerParams edits only the key in the texture's record, which reaches an encoder at
 * a later bind.
 */
#include "Runtime/GfxDevice/metal/MetalTextureBinding.h"

#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
MTLSamplerAddressMode AddressModeFor(uint8_t wrap)
{
    switch (wrap)
    {
    case 0: return MTLSamplerAddressModeRepeat;
    case 1: return MTLSamplerAddressModeClampToEdge;
    default: return MTLSamplerAddressModeMirrorRepeat;
    }
}
} // namespace

// The cache owns the state and keeps the returned raw pointer alive until ClearSamplerCache. The
// key's flags play no part in the descriptor built here.
MTLSamplerState* TextureBindingStateMetal::GetSamplerState(const MetalSamplerKey& key)
{
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second.get();
    MetalRef<MTLSamplerDescriptor> descriptor = MetalNew<MTLSamplerDescriptor>();
    // Filter 0 is nearest throughout, 1 is linear within a mip level but nearest between levels,
    // and 2 is linear in both.
    const MTLSamplerMinMagFilter filter =
        key.filter == 0 ? MTLSamplerMinMagFilterNearest : MTLSamplerMinMagFilterLinear;
    descriptor->setMinFilter(filter);
    descriptor->setMagFilter(filter);
    descriptor->setMipFilter(key.filter == 2 ? MTLSamplerMipFilterLinear : MTLSamplerMipFilterNearest);
    // Metal accepts 1 to 16 here, so 0 leaves the descriptor's default and larger values are
    // capped.
    if (key.anisotropy != 0)
        descriptor->setMaxAnisotropy(std::min<uint64_t>(key.anisotropy, 16));
    descriptor->setSAddressMode(AddressModeFor(key.wrapS));
    descriptor->setTAddressMode(AddressModeFor(key.wrapT));
    descriptor->setRAddressMode(AddressModeFor(key.wrapR));
    char label[48];
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i%i%i", key.filter, key.wrapS, key.wrapT, key.wrapR);
    descriptor->setLabel(label);
    MetalRef<MTLSamplerState> state = m_Device->newSamplerStateWithDescriptor(descriptor.get());
    MTLSamplerState* result = state.get();
    m_Samplers.emplace(key, std::move(state));
    return result;
}

bool TextureBindingStateMetal::SetTextureForStage(int32_t stage, int32_t textureSlot, int32_t samplerSlot, TextureID id,
                                                  MTLRenderCommandEncoder* renderEncoder,
                                                  MTLComputeCommandEncoder* computeEncoder)
{
    VORUN_ASSERT_RENDER_THREAD();
    const MetalTextureRecord* record = GetMetalTextureRecord(id);
    if (record == nullptr)
    {
        // An invalid id without a record binds nothing and reports false; a valid one gets the
        // default texture, so the shader still has something to sample.
        if (!id.IsValid())
            return false;
        record = &GetDefaultTextureRecord();
    }
    if (stage == kMetalStageCompute)
    {
        // Compute calls are sent without comparing against the stored ids and keys, which are
        // still updated so that BindAllForComputeEncoder can replay them.
        MetalMessage(computeEncoder, &MTLComputeCommandEncoder::setTexture, record->texture, textureSlot);
        m_TextureIds[stage][textureSlot] = id.m_ID;
        if (samplerSlot >= 0)
        {
            MetalMessage(computeEncoder, &MTLComputeCommandEncoder::setSamplerState,
                         GetSamplerState(record->samplerKey), samplerSlot);
            m_SamplerKeys[stage][samplerSlot] = record->samplerKey;
        }
        return true;
    }
    const bool fragment = stage == kMetalStageFragment;
    if (m_TextureIds[stage][textureSlot] != id.m_ID)
    {
        MetalMessage(renderEncoder,
                     fragment ? &MTLRenderCommandEncoder::setFragmentTexture
                              : &MTLRenderCommandEncoder::setVertexTexture,
                     record->texture, textureSlot);
        m_TextureIds[stage][textureSlot] = id.m_ID;
    }
    // Samplers are compared apart from textures: SetTextureSamplerParams can change the key while
    // the id stays the same, and a check of the id alone would miss it. A negative slot means that
    // no sampler is wanted.
    if (samplerSlot >= 0 && !(m_SamplerKeys[stage][samplerSlot] == record->samplerKey))
    {
        MetalMessage(renderEncoder,
                     fragment ? &MTLRenderCommandEncoder::setFragmentSamplerState
                              : &MTLRenderCommandEncoder::setVertexSamplerState,
                     GetSamplerState(record->samplerKey), samplerSlot);
        // The stored key keeps the first ten bytes; the last two are always zero.
        m_SamplerKeys[stage][samplerSlot] = record->samplerKey;
    }
    return true;
}

template <typename Bind> void TextureBindingStateMetal::ForEachBoundTexture(int32_t stage, Bind&& bind)
{
    for (int32_t slot = 0; slot < kTextureSlots; ++slot)
    {
        // Taken by reference, so that writing 0 below empties the stored slot.
        int32_t& id = m_TextureIds[stage][slot];
        if (id == 0)
            continue;
        // An id that left the texture map is forgotten.
        const MetalTextureRecord* record = GetMetalTextureRecord(TextureID(id));
        if (record == nullptr)
            id = 0;
        else
            bind(record->texture, slot);
    }
}

// A new Metal encoder starts with no bindings, while SetTextureForStage would skip whatever it
// believes is set. Textures go only to slots in use; samplers have no empty mark, so each slot is
// bound from its stored key.
void TextureBindingStateMetal::BindAllForRenderEncoder(MTLRenderCommandEncoder* encoder)
{
    VORUN_ASSERT_RENDER_THREAD();
    ForEachBoundTexture(kMetalStageVertex, [encoder](MTLTexture* texture, int32_t slot)
                        { MetalMessage(encoder, &MTLRenderCommandEncoder::setVertexTexture, texture, slot); });
    ForEachBoundTexture(kMetalStageFragment, [encoder](MTLTexture* texture, int32_t slot)
                        { MetalMessage(encoder, &MTLRenderCommandEncoder::setFragmentTexture, texture, slot); });
    for (int32_t slot = 0; slot < kSamplerSlots; ++slot)
    {
        MetalMessage(encoder, &MTLRenderCommandEncoder::setVertexSamplerState,
                     GetSamplerState(m_SamplerKeys[kMetalStageVertex][slot]), slot);
        MetalMessage(encoder, &MTLRenderCommandEncoder::setFragmentSamplerState,
                     GetSamplerState(m_SamplerKeys[kMetalStageFragment][slot]), slot);
    }
}

// The stage picks which stored table is replayed; the calls are compute calls whichever it is.
void TextureBindingStateMetal::BindAllForComputeEncoder(MTLComputeCommandEncoder* encoder, int32_t stage)
{
    VORUN_ASSERT_RENDER_THREAD();
    ForEachBoundTexture(stage, [encoder](MTLTexture* texture, int32_t slot)
                        { MetalMessage(encoder, &MTLComputeCommandEncoder::setTexture, texture, slot); });
    for (int32_t slot = 0; slot < kSamplerSlots; ++slot)
        MetalMessage(encoder, &MTLComputeCommandEncoder::setSamplerState, GetSamplerState(m_SamplerKeys[stage][slot]),
                     slot);
}

const MetalTextureRecord& TextureBindingStateMetal::GetDefaultTextureRecord()
{
    if (!m_DefaultTexture)
    {
        MetalRef<MTLTextureDescriptor> descriptor =
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 4, 4, false);
        m_DefaultTexture = m_Device->newTextureWithDescriptor(descriptor.get());
        // Four texels of 4 bytes make the 16 bytes of a row, and four rows make the 64 of the
        // whole image.
        const uint8_t zeros[64] = {};
        MetalMessage(
            m_DefaultTexture,
            static_cast<void (MTLTexture::*)(const MTLRegion&, uint64_t, uint64_t, const void*, uint64_t, uint64_t)>(
                &MTLTexture::replaceRegion),
            MTLRegion{{0, 0, 0}, {4, 4, 1}}, 0, 0, zeros, 16, 64);
        // The record has a plain pointer; m_DefaultTexture holds the reference that keeps it
        // valid.
        m_DefaultRecord.texture = m_DefaultTexture.get();
        m_DefaultRecord.samplerKey = MetalSamplerKey();
        m_DefaultRecord.samplerKey.wrapS = m_DefaultRecord.samplerKey.wrapT = m_DefaultRecord.samplerKey.wrapR = 1;
    }
    return m_DefaultRecord;
}

// The stored sampler keys stay, so the next BindAll call rebuilds the states it needs.
void TextureBindingStateMetal::ClearSamplerCache() { m_Samplers.clear(); }

void SetTextureSamplerParams(TextureID id, const GfxTextureSamplingParams& params, bool flag)
{
    VORUN_ASSERT_RENDER_THREAD();
    MetalTextureRecord* record = GetMetalTextureRecord(id);
    if (record == nullptr)
        return;
    MetalSamplerKey& key = record->samplerKey;
    key.filter = static_cast<uint8_t>(params.filterMode);
    key.wrapS = static_cast<uint8_t>(params.wrapU);
    key.wrapT = static_cast<uint8_t>(params.wrapV);
    key.wrapR = static_cast<uint8_t>(params.wrapW);
    key.anisotropy = static_cast<uint8_t>(params.anisoLevel);
    // Bit 1 is kept, bit 0 is replaced and the rest are cleared: flags 3 with a false flag become
    // 2.
    key.flags = static_cast<uint8_t>((key.flags & 2) | (flag ? 1 : 0));
}
