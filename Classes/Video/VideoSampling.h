#pragma once
// The video sampling record the texture output hands its frames through: it turns a BGRA sample
// into the native texture the renderer samples and keeps the last one. This host's stand-in for
// the shell's video sampling over the texture cache (not built): textures are numbered, one
// number an upload, and the last sample's pixels are kept for tests. Thread that renders.
#include "Platform/AVFoundation/AVMovieFile.h"

#include <cstdint>
#include <vector>

class VideoSampling
{
  public:
    void Init() { m_Initialised = true; }
    // The texture of the sample, with its size; 0 when not initialised.
    intptr_t TakeSample(const AVMovieFrame& sample, uint32_t width, uint32_t height, uint32_t& outWidth,
                        uint32_t& outHeight);
    // The last sample's texture; 0 before one or after the release.
    intptr_t LastTexture() const { return m_Texture; }
    void Release();

    bool Initialised() const { return m_Initialised; }
    int32_t Uploads() const { return m_Uploads; }
    const AVMovieFrame& LastSample() const { return m_LastSample; }

  private:
    bool m_Initialised = false;
    intptr_t m_Texture = 0;
    intptr_t m_NextTexture = 1;
    int32_t m_Uploads = 0;
    AVMovieFrame m_LastSample;
};
