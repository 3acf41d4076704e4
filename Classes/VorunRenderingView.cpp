/*
 * Keeps one process-wide function pointer, which InitializeForAPI picks from the API number and
 * LayerClass calls at each query, so the class is worked out when asked for and not stored.
 */
#include "Classes/VorunRenderingView.h"

#include "Classes/Services/RenderingAPI.h"

namespace
{
using LayerClassImplementation = const CALayerClass* (*)();

LayerClassImplementation g_LayerClassImplementation = nullptr;

const CALayerClass* GLESLayerClass() { return CAEAGLLayerClass(); }

const CALayerClass* MetalLayerClass()
{
    QuartzCoreFrameworkBundle* bundle = QuartzCoreFrameworkBundle::bundleWithPath(kQuartzCoreFrameworkPath);
    // A missing bundle gives a null class, so LayerClass() can answer null even with Metal
    // installed.
    return bundle != nullptr ? bundle->classNamed("CAMetalLayer") : nullptr;
}
} // namespace

const CALayerClass* VorunRenderingView::LayerClass()
{
    return g_LayerClassImplementation != nullptr ? g_LayerClassImplementation() : nullptr;
}

void VorunRenderingView::InitializeForAPI(int32_t api)
{
    switch (api)
    {
    case apiOpenGLES2:
    case apiOpenGLES3: g_LayerClassImplementation = &GLESLayerClass; break;
    case apiMetal: g_LayerClassImplementation = &MetalLayerClass; break;
    default: break;
    }
}

void VorunRenderingView::ResetLayerClass() { g_LayerClassImplementation = nullptr; }
