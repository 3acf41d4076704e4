/*
 * Forwards URL text to one process-wide handler, which the latest SetOpenURLHandler call replaces.
 */
#include "Classes/Services/VorunOpenURL.h"

namespace
{
OpenURLHandler g_OpenURLHandler = nullptr;
}

void SetOpenURLHandler(OpenURLHandler handler) { g_OpenURLHandler = handler; }

void VorunOpenURL(const char* text)
{
    if (text != nullptr && g_OpenURLHandler != nullptr)
        g_OpenURLHandler(text);
}
