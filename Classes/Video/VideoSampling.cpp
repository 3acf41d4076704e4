#include "Classes/Video/VideoSampling.h"

intptr_t VideoSampling::TakeSample(const AVMovieFrame& sample, uint32_t width, uint32_t height, uint32_t& outWidth,
                                   uint32_t& outHeight)
{
    if (!m_Initialised)
        return 0;
    m_LastSample = sample;
    m_Texture = m_NextTexture++;
    ++m_Uploads;
    outWidth = width;
    outHeight = height;
    return m_Texture;
}

void VideoSampling::Release()
{
    m_Texture = 0;
    m_LastSample = AVMovieFrame();
    m_Initialised = false;
}
