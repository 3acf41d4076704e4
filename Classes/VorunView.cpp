/*
 * Keeps the engine's record of the screen and the main display's rendering surface in step with
 * the view's layout. A layout pass reports size, orientation and safe area at once but only flags
 * a changed size; the costly rebuild happens later, in RecreateRenderingSurfaceIfNeeded or at the
 * end of a rotation. The rebuild waits for the render thread, replaces the buffers, hands them to
 * the engine and then draws a frame into them. InitRendering has to fill the GL surface record
 * before a rebuild can use it.
 */
#include "Classes/VorunView.h"

#include "Classes/EAGLContextGuard.h"
#include "Classes/Metal/VorunDisplaySurfaceMTL.h"
#include "Classes/OrientationSupport.h"
#include "Classes/RenderThreadWait.h"
#include "Classes/Services/DisplayManager.h"
#include "Classes/Services/RenderPluginDelegate.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/Touches/TouchInput.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunPlayerLoop.h"
#include "Platform/QuartzCore/GL/CAMetalLayerFrames.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <algorithm>
#include <string_view>

VorunView::VorunView(const CGRect& frame, double scaleFactor) : VorunRenderingView(frame), m_LayerClass(LayerClass())
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    // Set before the first size report below, because PixelsOf multiplies by it: 80 points at
    // scale 2 become 160 pixels.
    contentScaleFactor = scaleFactor;
    accessibilityTraits |= UIAccessibilityTraitAllowsDirectInteraction;
    if (m_LayerClass != nullptr && std::string_view(m_LayerClass->name()) == "CAMetalLayer")
    {
        m_MetalLayer = MetalNew<CAMetalLayer>();
        // Metal does not let the texture of a framebuffer-only drawable be read back, so the
        // restriction is lifted here.
        m_MetalLayer->setFramebufferOnly(false);
    }
    m_CurOrientation = ViewControllerOrientation(UIScreen::MainScreen());
    OnUpdateSurfaceSize(frame.size);
}

void VorunView::OnUpdateSurfaceSize(const CGSize& size)
{
    // Stored first because GetWidth and GetHeight derive from it. PixelsOf truncates, so 100.3
    // points at scale 2 give 200 pixels.
    m_SurfaceSize = size;
    m_CurOrientation = UpdateScreenSizeAndOrientation(PixelsOf(size.width), PixelsOf(size.height), m_CurOrientation);
    ReportSafeArea();
    if (m_MetalLayer)
        m_MetalLayer->setDrawableSize(
            {static_cast<double>(PixelsOf(size.width)), static_cast<double>(PixelsOf(size.height))});
}

void VorunView::ReportSafeArea() { ReportViewSafeArea(*this); }

void VorunView::WriteFramesTo(const std::string& folder, const PNGFrameWriter::FailureReport& report)
{
    m_Layer.SetFrameWriter(std::make_unique<PNGFrameWriter>(folder, report));
    if (m_MetalLayer)
        AttachMetalLayerFrameWriter(*m_MetalLayer, std::make_shared<PNGFrameWriter>(folder, report));
}

void ReportViewSafeArea(const UIView& view)
{
    const CGRect& bounds = view.GetBounds();
    const UIEdgeInsets& insets = view.GetSafeAreaInsets();
    const float scale = static_cast<float>(view.contentScaleFactor);
    // Insets are subtracted in points, then scaled. The origin is at the bottom left, so y is the
    // bottom inset: 400 x 800 points at scale 2 with insets of 40 at the top and 20 at the bottom
    // give x 0, y 40, width 800, height 1480.
    SetSafeArea(static_cast<float>(insets.left) * scale, static_cast<float>(insets.bottom) * scale,
                static_cast<float>(bounds.size.width - insets.left - insets.right) * scale,
                static_cast<float>(bounds.size.height - insets.top - insets.bottom) * scale);
}

void VorunView::LayoutSubviews()
{
    const CGSize size = GetBounds().size;
    // Has to be compared before OnUpdateSurfaceSize overwrites m_SurfaceSize, or a change would
    // never be seen.
    if (!(size == m_SurfaceSize))
        m_ShouldRecreateView = true;
    OnUpdateSurfaceSize(size);
    // Listeners are called after the size report, so they can read the new size from the view.
    // Only direct subviews are asked.
    for (UIView* subview : GetSubviews())
        if (auto* listener = dynamic_cast<VorunViewLayoutListener*>(subview))
            listener->OnVorunUpdateViewLayout();
    UIView::LayoutSubviews();
}

void VorunView::WillRotateToOrientation(int32_t to, int32_t from)
{
    to = ClampScreenOrientation(to);
    from = ClampScreenOrientation(from);
    // With no known starting orientation the target is taken as it is. Otherwise the turn is
    // applied to the current content orientation, which may differ from `from`.
    if (from == 0)
        m_CurOrientation = to;
    else
        m_CurOrientation = OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(from, to));
    m_ViewIsRotating = true;
}

void VorunView::DidRotate()
{
    // Runs while m_ViewIsRotating is still true, which makes the rebuild draw its second frame.
    if (m_ShouldRecreateView)
        RecreateRenderingSurface();
    m_ViewIsRotating = false;
}

RenderingSurfaceParams VorunView::WantedSurfaceParams() const
{
    RenderingSurfaceParams params;
    GetRenderingResolution(&params.renderWidth, &params.renderHeight);
    params.sampleCount = QuerySurfaceMSAASamples(0);
    params.useSRGB = QuerySurfaceSRGB() ? 1 : 0;
    params.useWideColor = QuerySurfaceWideColor() ? 1 : 0;
    params.framebufferOnly = QuerySurfaceFramebufferOnly() ? 1 : 0;
    params.noDepthStencil = QuerySurfaceNoDepth() ? 1 : 0;
    return params;
}

void VorunView::InitRendering(EAGLContext* context)
{
    m_Surface.api = VorunSelectedRenderingAPI();
    m_Surface.context = context;
    // The record points into this view, so it must not be used after the view is gone.
    m_Surface.layer = &m_Layer;
    // The main screen's surface may be captured once graphics exist.
    m_Surface.captureAllowed = 1;
}

void VorunView::RecreateRenderingSurfaceIfNeeded()
{
    const RenderingSurfaceParams wanted = WantedSurfaceParams();
    const RenderingSurfaceParams& current = m_Request;
    // m_Request holds what the last rebuild asked for, so a changed engine setting triggers a
    // rebuild even when the view's size stayed the same.
    const bool same = current.renderWidth == wanted.renderWidth && current.renderHeight == wanted.renderHeight &&
                      current.noDepthStencil == wanted.noDepthStencil && current.useSRGB == wanted.useSRGB &&
                      current.useWideColor == wanted.useWideColor && current.sampleCount == wanted.sampleCount &&
                      current.useTextureCache == wanted.useTextureCache;
    if (m_ShouldRecreateView || !same)
        RecreateRenderingSurface();
    m_ShouldRecreateView = false;
}

void VorunView::RecreateRenderingSurface()
{
    VorunAppController* controller = CurrentAppController();
    if (controller == nullptr || !controller->IsGfxInited())
    {
        // m_Request stays untouched here, so a later check still compares against the last real
        // rebuild.
        m_ShouldRecreateView = false;
        return;
    }
    m_Request = WantedSurfaceParams();
    ++m_SurfaceRecreations;
    // A present in flight on the render thread still reads the buffers about to be replaced (and
    // the layer's storage).
    WaitForRenderThread();
    RenderPluginDelegate* delegate = GetRenderDelegate();
    if (delegate != nullptr)
        delegate->OnBeforeMainDisplaySurfaceRecreate(m_Request);
    DisplayConnection& display = DisplayManager::Instance().mainDisplay();
    // The display's step table decides the path. On the GLES path the layer takes the view's pixel
    // size, while m_Request carries the rendering size, which may differ.
    if (display.surfaceSteps == &GetDisplaySurfaceStepsMTL())
        RecreateDisplayConnectionSurfaceMTL(display, m_Request);
    else
    {
        m_Layer.SetDrawableSize(GetWidth(), GetHeight());
        RecreateDisplaySurfaceBetweenFrames(m_Surface, m_Request, GetWidth(), GetHeight(),
                                            GetDisplaySurfaceStepsGLES());
    }
    // Read after the rebuild, so that the engine gets the new buffers before the delegate is told
    // they are ready.
    const VorunDisplaySurfaceBase& surface = *display.displaySurface;
    VorunUpdateMainDisplaySurface(surface.engineColorBuffer, surface.engineDepthBuffer);
    if (delegate != nullptr)
        delegate->OnAfterMainDisplaySurfaceRecreate();
    // The main display renders at the new size; the engine's record of it is filled again on
    // its next use.
    display.renderingWidth = m_Request.renderWidth;
    display.renderingHeight = m_Request.renderHeight;
    // A size asked for through the connection now reads as the surface's target size.
    if (display.requestedRenderingWidth >= 0.0)
    {
        display.requestedRenderingWidth = surface.targetWidth;
        display.requestedRenderingHeight = surface.targetHeight;
    }
    MarkDisplayForReactivation(display.screen);
    SetCurrentResolution(m_Request.renderWidth, m_Request.renderHeight);
    if (IsEngineStarted())
    {
        // The flag surrounds the forced frames and is cleared even when a paused controller skips
        // them.
        SetInsideForcedFrame(true);
        if (!controller->IsPaused())
        {
            VorunRunFrame();
            if (m_ViewIsRotating)
                VorunRunFrame();
        }
        SetInsideForcedFrame(false);
    }
    m_ShouldRecreateView = false;
}

void VorunView::TouchesBegan(const UITouchSet& touches, const UIEvent& event) { VorunSendTouchesBegin(touches, event); }
void VorunView::TouchesMoved(const UITouchSet& touches, const UIEvent& event) { VorunSendTouchesMoved(touches, event); }
void VorunView::TouchesEnded(const UITouchSet& touches, const UIEvent& event) { VorunSendTouchesEnded(touches, event); }
void VorunView::TouchesCancelled(const UITouchSet& touches, const UIEvent& event)
{
    VorunSendTouchesCancelled(touches, event);
}

bool VorunView::Present()
{
    PreparePresentGLES(m_Surface);
    return GLESSurfacePresent(m_Surface);
}
