#pragma once
// The engine's view: it reports its surface size, content orientation and safe area to the
// engine when its layout changes, recreates the rendering surface when the size or the rendering
// settings differ from the surface's (not before graphics exist), follows rotations, and hands
// its touches to the touch input. Its layer's storage is a GL renderbuffer of the view's size in
// pixels, in the main display's context; presenting hands the frame to the layer. Main thread.
#include "Classes/VorunDisplaySurfaceGLES.h"
#include "Classes/VorunRenderingView.h"
#include "Platform/QuartzCore/CAMetalLayer.h"
#include "Platform/QuartzCore/GL/CAEAGLLayer.h"

#include <cstdint>
#include <string>

// A subview that wants to hear of the engine view's layout passes.
class VorunViewLayoutListener
{
  public:
    virtual ~VorunViewLayoutListener() = default;
    virtual void OnVorunUpdateViewLayout() = 0;
};

class VorunView : public VorunRenderingView
{
  public:
    // The frame in points at the screen's scale: touches on (multiple and exclusive), the content
    // orientation the screen's, and the first size report. Its layer is of the class's layer
    // class at that time.
    VorunView(const CGRect& frame, double scaleFactor);

    // The size in points: the engine's screen report and the safe area.
    void OnUpdateSurfaceSize(const CGSize& size);
    void LayoutSubviews() override;
    void SafeAreaInsetsDidChange() override { ReportSafeArea(); }
    void RecreateRenderingSurfaceIfNeeded();
    // The rendering size from the engine, as the current resolution; nothing before graphics.
    void RecreateRenderingSurface();
    int32_t ContentOrientation() const { return m_CurOrientation; }
    void WillRotateToOrientation(int32_t to, int32_t from);
    void DidRotate();
    bool IsRotating() const { return m_ViewIsRotating; }
    // The size changed since the surface was made.
    bool ShouldRecreateView() const { return m_ShouldRecreateView; }

    void TouchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void TouchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void TouchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    void TouchesCancelled(const UITouchSet& touches, const UIEvent& event) override;

    // The surface in pixels.
    uint32_t GetWidth() const { return PixelsOf(m_SurfaceSize.width); }
    uint32_t GetHeight() const { return PixelsOf(m_SurfaceSize.height); }
    int32_t GetContentOrientation() const { return m_CurOrientation; }
    // The size the engine draws at (the requested rendering size, else the surface's).
    int32_t GetRenderingWidth() const { return static_cast<int32_t>(m_Surface.targetWidth); }
    int32_t GetRenderingHeight() const { return static_cast<int32_t>(m_Surface.targetHeight); }
    int32_t GetSurfaceRecreations() const { return m_SurfaceRecreations; }

    // Null when the view was made before the rendering API was known.
    const CALayerClass* GetLayerClass() const { return m_LayerClass; }
    // The view's Metal layer when its layer class is "CAMetalLayer" (drawables of the surface's
    // size in pixels, readable), else null.
    CAMetalLayer* GetMetalLayer() const { return m_MetalLayer.get(); }
    CAEAGLLayer& GetLayer() { return m_Layer; }
    // Each frame the screen shows becomes the next PNG file in the folder, whichever of the view's
    // layers presents it (the GL layer, or the Metal layer when the view has one). The first frame
    // that cannot be written is reported to `report`.
    void WriteFramesTo(const std::string& folder, const PNGFrameWriter::FailureReport& report = {});
    // Graphics exist: the main display's surface takes its context and this view's layer.
    void InitRendering(EAGLContext* context);
    const VorunDisplaySurfaceGLES& GetSurface() const { return m_Surface; }
    VorunDisplaySurfaceBase& GetSurfaceRecord() { return m_Surface; }
    // The surface's steps before a present, then its present.
    bool Present();
    // Before the engine shuts down: the engine's surfaces for the view's buffers go first.
    void DestroyEngineBuffers() { GLESSurfaceDestroyEngineBuffers(m_Surface); }
    // What the surface was last made from.
    const RenderingSurfaceParams& GetSurfaceRequest() const { return m_Request; }

  private:
    uint32_t PixelsOf(double points) const { return static_cast<uint32_t>(points * contentScaleFactor); }
    void ReportSafeArea();
    RenderingSurfaceParams WantedSurfaceParams() const;

    int32_t m_CurOrientation = 0;
    bool m_ShouldRecreateView = false;
    bool m_ViewIsRotating = false;
    CGSize m_SurfaceSize;
    int32_t m_SurfaceRecreations = 0;
    const CALayerClass* m_LayerClass = nullptr;
    MetalRef<CAMetalLayer> m_MetalLayer;
    CAEAGLLayer m_Layer;
    VorunDisplaySurfaceGLES m_Surface;
    RenderingSurfaceParams m_Request;
};

// The view's safe area, in pixels from its bottom-left corner, to the engine.
void ReportViewSafeArea(const UIView& view);
