#include "Classes/VorunView.h"

#include "Classes/EAGLContextGuard.h"
#include "Classes/Vorun/DisplayManager.h"
#include "Classes/VorunAppController.h"
#include "Runtime/Graphics/ScreenManager/DisplayRecords.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

VorunView::VorunView(uint32_t widthPixels, uint32_t heightPixels) : m_Width(widthPixels), m_Height(heightPixels) {}

void VorunView::OnUpdateSurfaceSize(uint32_t widthPixels, uint32_t heightPixels)
{
    m_Width = widthPixels;
    m_Height = heightPixels;
    // The host's screen is upright; a wider than high surface reads as landscape.
    m_ContentOrientation = UpdateScreenSizeAndOrientation(widthPixels, heightPixels, kPortrait);
    // No notch and no home indicator: the whole surface is safe.
    SetSafeArea(0.0f, 0.0f, static_cast<float>(widthPixels), static_cast<float>(heightPixels));
}

void VorunView::RecreateRenderingSurfaceIfNeeded()
{
    int32_t width = 0;
    int32_t height = 0;
    GetRenderingResolution(&width, &height);
    if (m_SurfaceWidth != m_Width || m_SurfaceHeight != m_Height || width != m_RenderingWidth ||
        height != m_RenderingHeight)
        RecreateRenderingSurface();
}

void VorunView::RecreateRenderingSurface()
{
    const VorunAppController* controller = CurrentAppController();
    if (controller == nullptr || !controller->IsGfxInited())
        return;
    GetRenderingResolution(&m_RenderingWidth, &m_RenderingHeight);
    m_SurfaceWidth = m_Width;
    m_SurfaceHeight = m_Height;
    ++m_SurfaceRecreations;
    {
        EAGLContextGuard context(ShellMainDisplayEAGLContext());
        m_Layer.RenderbufferStorageFromDrawable(m_Width, m_Height);
    }
    UpdateSystemBuffersGLES(m_Surface);
    // The main display renders at the new size; the engine's record of it is filled again on
    // its next use.
    DisplayConnection& display = DisplayManager::Instance().mainDisplay();
    display.renderingWidth = m_RenderingWidth;
    display.renderingHeight = m_RenderingHeight;
    MarkDisplayForReactivation(display.screen);
    SetCurrentResolution(m_RenderingWidth, m_RenderingHeight);
}

bool VorunView::Present()
{
    PreparePresentGLES(m_Surface);
    return GLESSurfacePresent(m_Surface);
}
