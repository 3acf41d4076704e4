#pragma once
// The Metal texture record behind each texture id: the texture, its resolve texture and the
// sampler key that binding uses. Records come from a pool of 255-record blocks made at start-up;
// the texture-id map holds the record's address. Device thread only.
#include "Platform/Metal/MTLDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstring>

// 12 bytes: compared as bytes for redundancy, ordered as three words with the last most
// significant.
struct MetalSamplerKey
{
    uint32_t reserved = 0;
    uint8_t filter = 0; // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrapS = 0;  // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    uint8_t wrapT = 0;
    uint8_t wrapR = 0;
    uint8_t anisotropy = 0;
    uint8_t flags = 0; // bit 0 from the texture parameters, bit 1 natively registered
    uint8_t zero[2] = {0, 0};

    bool operator==(const MetalSamplerKey& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
    bool operator<(const MetalSamplerKey& other) const
    {
        uint32_t a[3], b[3];
        std::memcpy(a, this, 12);
        std::memcpy(b, &other, 12);
        for (int i = 2; i >= 0; --i)
            if (a[i] != b[i])
                return a[i] < b[i];
        return false;
    }
};
static_assert(sizeof(MetalSamplerKey) == 12);

struct MetalTextureRecord
{
    MTLTexture* texture;
    MTLTexture* resolveTexture;
    MetalSamplerKey samplerKey;
    uint32_t reserved;
};
static_assert(sizeof(MetalTextureRecord) == 32);

// Start-up and shutdown of the record pool (registered with the runtime's initialisers).
void CreateMetalTextureRecordPool();
void DestroyMetalTextureRecordPool();
int32_t MetalTextureRecordBlockCount();

MetalTextureRecord* GetMetalTextureRecord(TextureID id);
void SetTextureForId(TextureID id, MTLTexture* texture, bool nativeFlag);
void SetResolveTextureForId(TextureID id, MTLTexture* texture);
void RemoveTextureId(TextureID id);
MTLTexture* GetNativeTextureForId(TextureID id);
