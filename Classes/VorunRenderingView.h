#pragma once
// The base of the engine's view: its class answers which layer class backs its views, chosen at
// launch for the rendering API before the first view is made. Main thread.
#include "Platform/QuartzCore/CALayerClass.h"
#include "Platform/UIKit/Views/UIView.h"

#include <cstdint>

class VorunRenderingView : public UIView
{
  public:
    using UIView::UIView;

    // Null until InitializeForAPI installed an answer for a known API.
    static const CALayerClass* LayerClass();
    // Installs the class's answer: the GL layer for apiOpenGLES2 and apiOpenGLES3; for apiMetal,
    // the class named "CAMetalLayer" in the QuartzCore framework's bundle, looked up on every
    // call. Any other API installs nothing, so an earlier answer stays.
    static void InitializeForAPI(int32_t api);

    // Test support: the class as a fresh process has it.
    static void ResetLayerClass();
};
