#pragma once
// The video sampling record the texture output hands its frames through: each BGRA sample becomes
// the native texture the renderer samples, made by the selected API's texture cache; the record
// holds the last sample's image and texture only. Thread that renders.
#include "Classes/Services/CVTextureCache.h"
#include "Platform/AVFoundation/AVMovieFile.h"

#include <cstdint>

struct CMVideoSampling
{
    CVTextureCacheRef cvTextureCache;
    CVTextureRef cvTextureCacheTexture;
    CVImageBufferRef cvImageBuffer;
};

void VideoSamplingInit(CMVideoSampling* sampling);
void VideoSamplingRelease(CMVideoSampling* sampling);
// The sample's texture, its image `sampleWidth` x `sampleHeight` BGRA texels, with the image's size
// written out; 0 when the texture cannot be made (no cache, or pixels that do not fit the size).
intptr_t VideoSamplingTakeSample(CMVideoSampling* sampling, const AVMovieFrame& sample, uint32_t sampleWidth,
                                 uint32_t sampleHeight, uint32_t* outWidth, uint32_t* outHeight);
// The last sample's texture; 0 before one.
intptr_t VideoSamplingLastTexture(const CMVideoSampling* sampling);
