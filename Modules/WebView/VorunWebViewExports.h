#pragma once
// The web view's exported functions, which managed code binds by name. Booleans are 32-bit (0
// false). Main thread.
#include <cstdint>

extern "C"
{
    typedef void (*VorunWebViewCompletion)(void* context);

    // A hidden view on the application's main run loop; null outside the application's life.
    void* VorunWebViewCreate();
    void VorunWebViewDestroy(void* view);
    void VorunWebViewSetFrame(void* view, float x, float y, float width, float height);
    void VorunWebViewLoadURL(void* view, const char* url);
    // Fades in when `fade` or `direction` is not 0; `completion` (may be null) gets `context` at
    // the end. 0 when the view was already showing.
    int32_t VorunWebViewShow(void* view, int32_t fade, int32_t direction, float duration,
                             VorunWebViewCompletion completion, void* context);
    // Hides the view, or shows it again at once when it was shown before.
    void VorunWebViewSetVisible(void* view, int32_t visible);
}
