/*
 * Takes one or two temporary textures from the render buffer pool and tracks them with an
 * allocated flag, so that a second Allocate or an unmatched Release logs an error and changes
 * nothing. The flag, not the pointers, decides whether there is anything to give back.
 */
#include "Runtime/Graphics/RenderTexture/StereoRenderTexture.h"

#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Utilities/LogAssert.h"

StereoRenderTexture::~StereoRenderTexture()
{
    if (m_Allocated)
        Release();
}

void StereoRenderTexture::Allocate(const RenderTextureDesc& desc)
{
    if (m_Allocated)
    {
        ErrorString("StereoRenderTexture already allocated.");
        return;
    }
    m_Allocated = true;
    // Each request gets its own copy, so the second one starts from the caller's description
    // whatever became of the first.
    RenderTextureDesc first = desc;
    m_First = GetRenderBufferManager().GetTempBuffer(first);
    if (desc.vrUsage == 1)
    {
        RenderTextureDesc second = desc;
        m_Second = GetRenderBufferManager().GetTempBuffer(second);
    }
    else
        m_Second = nullptr;
}

void StereoRenderTexture::Release()
{
    if (!m_Allocated)
    {
        ErrorString("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    RenderBufferManager& pool = GetRenderBufferManager();
    pool.ReleaseTempBuffer(m_First);
    if (m_Second != nullptr)
        pool.ReleaseTempBuffer(m_Second);
    m_First = m_Second = nullptr;
    m_Allocated = false;
}

RenderTexture* StereoRenderTexture::GetEyeTexture(int32_t eye) const
{
    if (m_Second != nullptr)
        return eye == 1 ? m_Second : m_First;
    return m_First;
}
