#pragma once
// The engine's view: it reports its surface size, safe area and orientation to the engine when
// its layout changes, and recreates the rendering surface when the size changed since the last
// one (not before graphics exist). Its layer's storage is a GL renderbuffer of the view's size in
// the main display's context; presenting hands the frame to the layer. Main thread.
#include "Classes/VorunDisplaySurfaceGLES.h"
#include "Platform/QuartzCore/CAEAGLLayer.h"

#include <cstdint>

class VorunView
{
  public:
    VorunView(uint32_t widthPixels, uint32_t heightPixels);

    // The layout's new size in pixels: the engine's screen report and safe area.
    void OnUpdateSurfaceSize(uint32_t widthPixels, uint32_t heightPixels);
    void RecreateRenderingSurfaceIfNeeded();
    // The rendering size from the engine, as the current resolution; nothing before graphics.
    void RecreateRenderingSurface();

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    int32_t GetContentOrientation() const { return m_ContentOrientation; }
    int32_t GetRenderingWidth() const { return m_RenderingWidth; }
    int32_t GetRenderingHeight() const { return m_RenderingHeight; }
    int32_t GetSurfaceRecreations() const { return m_SurfaceRecreations; }

    CAEAGLLayer& GetLayer() { return m_Layer; }
    // Graphics exist: the main display's surface takes its context and this view's layer.
    void InitRendering(EAGLContext* context) { InitRenderingGLES(m_Surface, context, m_Layer); }
    const VorunDisplaySurfaceGLES& GetSurface() const { return m_Surface; }
    // The surface's steps before a present, then its present.
    bool Present();

  private:
    uint32_t m_Width;
    uint32_t m_Height;
    int32_t m_ContentOrientation = 0;
    int32_t m_RenderingWidth = 0;
    int32_t m_RenderingHeight = 0;
    uint32_t m_SurfaceWidth = 0;
    uint32_t m_SurfaceHeight = 0;
    int32_t m_SurfaceRecreations = 0;
    CAEAGLLayer m_Layer;
    VorunDisplaySurfaceGLES m_Surface;
};
