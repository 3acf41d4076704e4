#pragma once
// The two camera textures of the latest frame (luma and chroma) made through the selected API's
// texture cache, and the holds managed code takes on them. A handle is the API's native texture
// (a GL texture name or an MTLTexture). Each VorunARGetVideoTextures adds one counted hold per
// texture, given back by VorunARReleaseVideoTextures; a texture goes (its GL name deleted on the
// cache's context) once it is neither current nor held. Main thread.
#include "Modules/AR/Records/VorunARRecords.h"
#include "Platform/CoreVideo/CVTextureCacheVariant.h"

#include <map>
#include <memory>

struct VorunARVideoTexture
{
    CVTextureRef texture;
    void* handle = nullptr;
};
using VorunARVideoTextureRef = std::shared_ptr<const VorunARVideoTexture>;

// One plane of a "420f" buffer: plane 0 as R8, plane 1 as RG8, at the plane's size. Null when the
// cache cannot make it.
VorunARVideoTextureRef VorunARMakePlaneTexture(const CVTextureCacheRef& cache, const CVPixelBufferRef& buffer,
                                               size_t plane);

class VorunARVideoTextures
{
  public:
    // Replaces the current pair.
    void SetCurrent(VorunARVideoTextureRef y, VorunARVideoTextureRef cbcr);
    // The current handles (null before the first pair), each with one hold added.
    VorunARTextureHandles Hold();
    // Gives back one hold of each non-null handle; a handle without holds is ignored.
    void Release(const VorunARTextureHandles& handles);
    size_t HoldCount() const { return m_Holds.size(); }
    void Clear();

  private:
    void ReleaseOne(void* handle);

    VorunARVideoTextureRef m_Y;
    VorunARVideoTextureRef m_CbCr;
    std::multimap<void*, VorunARVideoTextureRef> m_Holds;
};

VorunARVideoTextures& GetVorunARVideoTextures();
