/*
 * Keeps the single display connection and takes its Metal surface from creation to presentation.
 * Activating the display makes the layer and queue once; a drawable placed in the surface during a
 * frame is presented and dropped at the frame's end.
 */
#include "Classes/Vorun/DisplayManager.h"

#include "Classes/Vorun/VorunMetalShell.h"

DisplayManager& DisplayManager::Instance()
{
    static DisplayManager s_Instance;
    return s_Instance;
}

DisplayManager::DisplayManager() { m_Main.screen = &m_Main; }

void DisplayConnection::InitRendering()
{
    // Set before the device check, so without a Metal device VorunActivateDisplay does not try
    // again.
    renderingInitialised = true;
    MTLDevice* device = GetShellMetalDevice();
    if (device == nullptr || surface.layer)
        return;
    surface.layer = MetalNew<CAMetalLayer>();
    surface.layer->setDevice(device);
    // Each side falls back on its own: rendering width 0 with system width 640 gives 640, and 0
    // for both gives 1 below.
    const int32_t width = renderingWidth > 0 ? renderingWidth : systemWidth;
    const int32_t height = renderingHeight > 0 ? renderingHeight : systemHeight;
    surface.layer->setDrawableSize(
        {static_cast<double>(width > 0 ? width : 1), static_cast<double>(height > 0 ? height : 1)});
    surface.commandQueue = device->newCommandQueue();
}

void DisplayManager::endFrameRendering()
{
    VorunDisplaySurfaceMTL& surface = m_Main.surface;
    if (surface.drawable)
    {
        if (MTLCommandBuffer* commandBuffer = GetMetalFrameCommandBuffer())
            commandBuffer->presentDrawable(surface.drawable.get());
    }
    // Cleared even when there was no command buffer to present on, because
    // VorunAcquireDrawableTexture takes a new drawable only when this is empty.
    surface.drawable = nullptr;
    surface.drawableTexture = nullptr;
}

void DisplayManager::startFrameRendering() {}

DisplayConnection* DisplayManager::Find(const void* screen)
{
    return screen != nullptr && screen == m_Main.screen ? &m_Main : nullptr;
}

void VorunGetDisplaySystemExtents(const void* screen, int32_t* width, int32_t* height)
{
    if (DisplayConnection* display = DisplayManager::Instance().Find(screen))
    {
        *width = display->systemWidth;
        *height = display->systemHeight;
    }
}

void VorunActivateDisplay(const void* screen, int32_t* width, int32_t* height)
{
    if (DisplayConnection* display = DisplayManager::Instance().Find(screen))
    {
        // InitRendering does not change the rendering size, so 0 is written out if none has been
        // set yet.
        if (!display->renderingInitialised)
            display->InitRendering();
        *width = display->renderingWidth;
        *height = display->renderingHeight;
    }
}
