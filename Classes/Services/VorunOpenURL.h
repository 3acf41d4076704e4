#pragma once
// Opening a URL in the system: the request goes to the installed handler (the application
// controller's, which hands it to the application object, or a test's) and is dropped without
// one. Main thread.

using OpenURLHandler = void (*)(const char* url);
// Null removes the handler.
void SetOpenURLHandler(OpenURLHandler handler);

// The UTF-8 URL text; null opens nothing.
void VorunOpenURL(const char* text);
