#include "Classes/Vorun/DisplayManager.h"

DisplayManager& DisplayManager::Instance()
{
    static DisplayManager s_Instance;
    return s_Instance;
}

DisplayManager::DisplayManager() { m_Main.screen = &m_Main; }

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
        if (!display->renderingInitialised)
            display->InitRendering();
        *width = display->renderingWidth;
        *height = display->renderingHeight;
    }
}
