#pragma once
// Opening a URL in the system: the shell asks the platform application object to open it.
// The host has no application object, so the request goes to the installed handler (the host
// shell's, or a test's) and is dropped without one. Main thread.

using OpenURLHandler = void (*)(const char* url);
// Null removes the handler.
void SetOpenURLHandler(OpenURLHandler handler);

// The UTF-8 URL text; null opens nothing.
void PlatformOpenURL(const char* text);
