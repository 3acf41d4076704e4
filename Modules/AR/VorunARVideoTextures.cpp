/*
 * Wraps the planes of a captured image as Metal or OpenGL ES textures and keeps them alive while
 * they are in use. A new pair becomes current through SetCurrent; Hold hands out the current
 * handles and keeps their textures until Release, even if a newer pair has replaced them.
 */
#include "Modules/AR/VorunARVideoTextures.h"

#include "Platform/Metal/MTLPixelFormat.h"

#include <GLES3/gl3.h>

#include <cstdint>

// Returns null if the cache is of neither kind or the texture cannot be made. The size is the
// plane's own: for 1280 by 720 video, plane 1 is 640 by 360 with two channels.
VorunARVideoTextureRef VorunARMakePlaneTexture(const CVTextureCacheRef& cache, const CVPixelBufferRef& buffer,
                                               size_t plane)
{
    const uint32_t width = CVPixelBufferGetWidthOfPlane(buffer, plane);
    const uint32_t height = CVPixelBufferGetHeightOfPlane(buffer, plane);
    auto made = std::make_shared<VorunARVideoTexture>();
    if (const auto* metal = std::get_if<CVMetalTextureCacheRef>(&cache))
    {
        CVMetalTextureRef texture;
        const MTLPixelFormat format = plane == 0 ? MTLPixelFormatR8Unorm : MTLPixelFormatRG8Unorm;
        if (CVMetalTextureCacheCreateTextureFromImage(*metal, buffer, format, width, height, plane, &texture) !=
            kCVReturnSuccess)
            return nullptr;
        made->handle = CVMetalTextureGetTexture(texture);
        // Kept beside the handle, which is valid only while this texture object lives.
        made->texture = texture;
    }
    else if (const auto* gles = std::get_if<CVOpenGLESTextureCacheRef>(&cache))
    {
        CVOpenGLESTextureRef texture;
        const int32_t internalFormat = plane == 0 ? GL_R8 : GL_RG8;
        const uint32_t format = plane == 0 ? GL_RED : GL_RG;
        if (CVOpenGLESTextureCacheCreateTextureFromImage(*gles, buffer, GL_TEXTURE_2D, internalFormat, width, height,
                                                         format, GL_UNSIGNED_BYTE, plane, &texture) != kCVReturnSuccess)
            return nullptr;
        // The GL name is carried as a pointer value, so name 7 becomes address 7; it must never be
        // dereferenced.
        made->handle = reinterpret_cast<void*>(static_cast<uintptr_t>(CVOpenGLESTextureGetName(texture)));
        made->texture = texture;
    }
    else
        return nullptr;
    return made;
}

void VorunARVideoTextures::SetCurrent(VorunARVideoTextureRef y, VorunARVideoTextureRef cbcr)
{
    m_Y = std::move(y);
    m_CbCr = std::move(cbcr);
}

VorunARTextureHandles VorunARVideoTextures::Hold()
{
    VorunARTextureHandles handles{nullptr, nullptr};
    if (m_Y)
    {
        m_Holds.emplace(m_Y->handle, m_Y);
        handles.textureY = m_Y->handle;
    }
    if (m_CbCr)
    {
        m_Holds.emplace(m_CbCr->handle, m_CbCr);
        handles.textureCbCr = m_CbCr->handle;
    }
    return handles;
}

void VorunARVideoTextures::ReleaseOne(void* handle)
{
    if (handle == nullptr)
        return;
    const auto found = m_Holds.find(handle);
    // Erases through the iterator, so one call gives up a single entry; an unknown handle is
    // ignored.
    if (found != m_Holds.end())
        m_Holds.erase(found);
}

void VorunARVideoTextures::Release(const VorunARTextureHandles& handles)
{
    ReleaseOne(handles.textureY);
    ReleaseOne(handles.textureCbCr);
}

// Drops the holds as well as the current pair, so handles given out earlier are no longer kept
// alive here.
void VorunARVideoTextures::Clear()
{
    m_Holds.clear();
    m_Y.reset();
    m_CbCr.reset();
}

VorunARVideoTextures& GetVorunARVideoTextures()
{
    static VorunARVideoTextures textures;
    return textures;
}
