/*
 * Creates and destroys the texture and updater objects in memory from the kit's allocator. Both
 * are built by placement new, so Release runs the destructor and then frees the object's own
 * block, after which the pointer must not be used.
 */
#include "Runtime/GI/Enlighten/VorunGPUTexture.h"

#include "Platform/Enlighten/GeoMemory.h"

#include <new>

void VorunGPUTextureUpdater::Release()
{
    this->~VorunGPUTextureUpdater();
    Geo::AlignedFree(this, "VorunGPUTextureUpdater this");
}

void VorunGPUTexture::Release()
{
    // The updater goes first, while the field that names it still exists.
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~VorunGPUTexture();
    Geo::AlignedFree(this, "VorunGPUTexture this");
}

VorunGPUTexture* CreateGPUTexture(Enlighten::IGpuTextureUpdater* updater)
{
    if (updater == nullptr)
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(VorunGPUTexture), 8, "VorunGPUTexture");
    // When the allocation is refused the updater is not released and stays with the caller.
    return memory != nullptr ? new (memory) VorunGPUTexture(updater) : nullptr;
}

VorunGPUTextureUpdater* CreateGPUTextureUpdater(int32_t format, int32_t rowPitch, void* data, int32_t width,
                                                int32_t height, int32_t colourSpace, int32_t outputIndex)
{
    void* memory = Geo::AlignedMalloc(sizeof(VorunGPUTextureUpdater), 8, "VorunGPUTextureUpdater");
    return memory != nullptr
               ? new (memory) VorunGPUTextureUpdater(format, rowPitch, data, width, height, colourSpace, outputIndex)
               : nullptr;
}
