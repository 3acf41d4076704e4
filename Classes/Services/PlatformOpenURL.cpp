/*
 * Passes a URL text to the installed handler, dropping it when either is null.
 */
#include "Classes/Services/PlatformOpenURL.h"

namespace
{
OpenURLHandler g_OpenURLHandler = nullptr;
}

void SetOpenURLHandler(OpenURLHandler handler) { g_OpenURLHandler = handler; }

void PlatformOpenURL(const char* text)
{
    if (text != nullptr && g_OpenURLHandler != nullptr)
        g_OpenURLHandler(text);
}
