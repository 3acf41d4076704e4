#include "Runtime/GI/Engine/GIDebugTextures.h"

#include "Platform/Enlighten/EnlightenDebug.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GI/Engine/GISystemTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct DebugSource
{
    const EnlightenSystemInformation* system = nullptr;
    RadiosityData* data = nullptr;
};

bool FindSource(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, DebugSource& source)
{
    LightmapSettings* settings = GetLightmapSettings();
    source.system =
        settings != nullptr ? settings->GetEnlightenSceneMapping().FindSystemByHash(inputSystemHash) : nullptr;
    source.data =
        source.system != nullptr ? manager.GetDataStore().FindSystemData(source.system->radiositySystemHash) : nullptr;
    return source.data != nullptr;
}

Texture2D* LookUpTexture(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
    return object != nullptr && object->Is(Texture2D::GetClassType()) ? static_cast<Texture2D*>(object) : nullptr;
}

// The worker writes the atlas texels and the points' light: once flushed, it has finished
// everything queued and writes nothing until the next frame update queues a pass.
bool FlushWorker(EnlightenRuntimeManager& manager)
{
    if (manager.GetUpdateManager() == nullptr)
        return false;
    manager.GetUpdateManager()->Flush();
    return true;
}

// The system's rectangle of its atlas texture, texel by texel.
bool CopyAtlasRect(EnlightenRuntimeManager& manager, Texture2D& atlas, const EnlightenSystemInformation& system,
                   Texture2D& target)
{
    if (!FlushWorker(manager))
        return false;
    for (int32_t y = 0; y < target.GetDataHeight(); ++y)
    {
        for (int32_t x = 0; x < target.GetDataWidth(); ++x)
            target.SetPixel(0, x, y, atlas.GetPixel(0, system.atlasOffsetX + x, system.atlasOffsetY + y));
    }
    return true;
}

bool CopyBytes(const void* source, size_t bytes, Texture2D& target)
{
    SharedTextureData* pixels = target.GetWritableTextureData();
    if (source == nullptr || pixels == nullptr || pixels->data.size() < bytes)
        return false;
    std::memcpy(pixels->GetImageData(0), source, bytes);
    return true;
}

// Each input point's light of the last pass, clamped, in point order; the rest stays black.
bool FillInputPoints(EnlightenRuntimeManager& manager, const DebugSource& source, Texture2D& target)
{
    auto* system =
        static_cast<Enlighten::CpuSystem*>(manager.GetSystemByRadiosityHash(source.system->radiositySystemHash));
    if (system == nullptr || !FlushWorker(manager))
        return false;
    const int32_t count = Enlighten::GetNumberOfPointsInInputWorkspace(source.data->inputWorkspace);
    for (int32_t i = 0; i < count; ++i)
    {
        Enlighten::InputWorkspaceLitDebugPoint point;
        if (!Enlighten::GetInputWorkspaceLitDebugPoint(system, i, point))
            return false;
        const ColorRGBAf light(std::clamp(point.m_Light.r, 0.0f, 1.0f), std::clamp(point.m_Light.g, 0.0f, 1.0f),
                               std::clamp(point.m_Light.b, 0.0f, 1.0f), 1.0f);
        target.SetPixel(0, i % target.GetDataWidth(), i / target.GetDataWidth(), light);
    }
    return true;
}
} // namespace

void GetInputPointsTextureSize(int32_t pointCount, int32_t& width, int32_t& height)
{
    width = std::max(1, int32_t(std::sqrt(float(std::max(pointCount, 0)))));
    height = int32_t(float(pointCount) / float(width) + 1.0f);
}

bool GetDebugTextureSize(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type, int32_t& width,
                         int32_t& height)
{
    DebugSource source;
    if (!FindSource(manager, inputSystemHash, source) || source.data->systemCore == nullptr)
        return false;
    switch (type)
    {
    case kGITextureAlbedo:
    case kGITextureEmissive:
    case kGITextureCharting:
    case kGITextureIrradiance:
    case kGITextureDirectionality:
        if (type == kGITextureAlbedo && source.data->PeekAlbedoTextureData() == nullptr)
            return false;
        if (type == kGITextureEmissive && source.data->PeekEmissiveTextureData() == nullptr)
            return false;
        return source.data->GetTextureSize(width, height);
    case kGITextureInputWorkspace:
        GetInputPointsTextureSize(Enlighten::GetNumberOfPointsInInputWorkspace(source.data->inputWorkspace), width,
                                  height);
        return true;
    default: return false;
    }
}

InstanceID CreateDebugTexture(EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type)
{
    DebugSource source;
    int32_t width = 0, height = 0;
    if (!FindSource(manager, inputSystemHash, source) ||
        !GetDebugTextureSize(manager, inputSystemHash, type, width, height))
        return kInstanceIDNone;
    // Charting shows as the irradiance.
    if (type == kGITextureCharting)
        type = kGITextureIrradiance;
    Texture2D* texture = BuildSystemTexture(width, height, type, manager.IsIrradianceRGB9E5());
    if (texture == nullptr)
        return kInstanceIDNone;
    const size_t texels = size_t(width) * size_t(height);
    bool filled = false;
    switch (type)
    {
    case kGITextureAlbedo: filled = CopyBytes(source.data->PeekAlbedoTextureData(), texels * 4, *texture); break;
    case kGITextureEmissive: filled = CopyBytes(source.data->PeekEmissiveTextureData(), texels * 8, *texture); break;
    case kGITextureIrradiance:
    case kGITextureDirectionality:
        if (Texture2D* atlas = LookUpTexture(manager.GetAtlasTextureForSystem(source.system->radiositySystemHash,
                                                                              type == kGITextureIrradiance ? 0 : 1)))
            filled = CopyAtlasRect(manager, *atlas, *source.system, *texture);
        break;
    case kGITextureInputWorkspace: filled = FillInputPoints(manager, source, *texture); break;
    default: break;
    }
    if (!filled)
    {
        DestroySingleObject(texture);
        return kInstanceIDNone;
    }
    texture->Apply(false, false);
    return texture->GetInstanceID();
}

Hash128 DebugTextureKey(const EnlightenRuntimeManager& manager, const Hash128& inputSystemHash, int32_t type)
{
    uint64_t halves[2];
    std::memcpy(halves, inputSystemHash.bytes, sizeof(halves));
    auto chain = [&halves](int32_t value) { SpookyHash::Hash128(&value, sizeof(value), &halves[0], &halves[1]); };
    chain(type);
    switch (type)
    {
    case kGITextureAlbedo:
    case kGITextureEmissive: chain(manager.GetAlbedoOverrunCount()); break;
    case kGITextureIrradiance:
    case kGITextureDirectionality:
    case kGITextureInputWorkspace: chain(manager.GetPreviousAlbedoRenderQueueLength()); break;
    default: break;
    }
    Hash128 key;
    std::memcpy(key.bytes, halves, sizeof(halves));
    return key;
}
