#pragma once
// The four caches of render state objects, keyed by descriptor bytes; readers share a lock.
#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

template <typename Key, typename Value>
using MetalStateCache =
    GfxDoubleCache<Key, Value*, GfxGenericHash<Key>, MemCmpEqualTo<Key>, GfxDoubleCacheConcurrencyPolicy::LockedGet>;

struct GfxDeviceMetalBase::StateCaches
{
    ~StateCaches();
    MetalStateCache<GfxBlendState, DeviceBlendState> blend;
    MetalStateCache<GfxDepthState, DeviceDepthState> depth;
    MetalStateCache<GfxStencilState, DeviceStencilState> stencil;
    MetalStateCache<GfxRasterState, DeviceRasterState> raster;
};

// A new depth-stencil state for the key (+1).
MetalRef<MTLDepthStencilState> MakeMetalDepthStencilState(MTLDevice& device,
                                                          const GfxDeviceMetalBase::DepthStencilKey& key);
