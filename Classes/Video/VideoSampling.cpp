/*
 * Turns decoded BGRA frames into textures that the renderer can sample. VideoSamplingInit gives
 * the record a texture cache, VideoSamplingTakeSample replaces the held image and texture with
 * those of a new sample, and VideoSamplingLastTexture returns the held one without further work.
 * An empty variant in cvTextureCacheTexture means no texture, reported as 0.
 */
#include "Classes/Video/VideoSampling.h"

#include "Classes/Services/RenderingAPI.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace
{
// The decoded frame as the image buffer of its sample.
CVImageBufferRef SampleImageBuffer(const AVMovieFrame& sample, uint32_t width, uint32_t height)
{
    CVPixelBufferAttributes attributes;
    attributes.width = width;
    attributes.height = height;
    CVPixelBufferRef buffer;
    // The pixels are copied as one block, so their size must equal the buffer's rows including any
    // padding; a mismatch gives null and not a partial copy.
    if (CVPixelBufferCreate(width, height, kCVPixelFormatType_32BGRA, attributes, &buffer) != kCVReturnSuccess ||
        sample.bgra.size() != buffer->BytesPerRow() * height)
        return nullptr;
    std::memcpy(buffer->BaseAddress(), sample.bgra.data(), sample.bgra.size());
    return buffer;
}

void SetVideoTextureSampling(GLuint texture)
{
    // The caller's binding is put back at the end, so the renderer's own GL state is not
    // disturbed.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}
} // namespace

void VideoSamplingInit(CMVideoSampling* sampling)
{
    sampling->cvTextureCache = CreateCVTextureCache();
    sampling->cvTextureCacheTexture = {};
    sampling->cvImageBuffer = nullptr;
}

void VideoSamplingRelease(CMVideoSampling* sampling)
{
    // Image and texture are let go before the cache that the texture came from.
    sampling->cvImageBuffer = nullptr;
    sampling->cvTextureCacheTexture = {};
    sampling->cvTextureCache = {};
}

intptr_t VideoSamplingTakeSample(CMVideoSampling* sampling, const AVMovieFrame& sample, uint32_t sampleWidth,
                                 uint32_t sampleHeight, uint32_t* outWidth, uint32_t* outHeight)
{
    sampling->cvImageBuffer = SampleImageBuffer(sample, sampleWidth, sampleHeight);
    const uint32_t width = CVPixelBufferGetWidth(sampling->cvImageBuffer);
    const uint32_t height = CVPixelBufferGetHeight(sampling->cvImageBuffer);
    *outWidth = width;
    *outHeight = height;
    // The old texture is dropped before the flush, since a cache can reclaim only what is no
    // longer in use.
    if (!std::holds_alternative<std::monostate>(sampling->cvTextureCacheTexture))
    {
        sampling->cvTextureCacheTexture = {};
        FlushCVTextureCache(sampling->cvTextureCache);
    }
    if (!sampling->cvImageBuffer)
        return 0;
    sampling->cvTextureCacheTexture =
        CreateTextureFromCVTextureCache(sampling->cvTextureCache, sampling->cvImageBuffer, width, height);
    if (std::holds_alternative<std::monostate>(sampling->cvTextureCacheTexture))
        return 0;
    const intptr_t texture = GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
    const int32_t api = VorunSelectedRenderingAPI();
    // The value is a GL texture name under these two APIs only; under another one the GL calls
    // would not apply.
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
        SetVideoTextureSampling(static_cast<GLuint>(texture));
    return texture;
}

intptr_t VideoSamplingLastTexture(const CMVideoSampling* sampling)
{
    if (std::holds_alternative<std::monostate>(sampling->cvTextureCacheTexture))
        return 0;
    return GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture);
}
