#pragma once
// The GL layer of the engine's view: its storage is a real GL renderbuffer of the layer's size in
// the current context, attached to the layer's framebuffer, which the system framebuffer of the
// display surface renders into. Presenting reads the renderbuffer back and hands the pixels to
// the layer's frame writer (a PNG per frame). Main thread, with the context current that made
// the storage.
#include "Platform/QuartzCore/PNGFrameWriter.h"

#include <cstdint>
#include <memory>

class CAEAGLLayer
{
  public:
    CAEAGLLayer() = default;
    ~CAEAGLLayer();
    CAEAGLLayer(const CAEAGLLayer&) = delete;
    CAEAGLLayer& operator=(const CAEAGLLayer&) = delete;

    // Replaces the storage by a new one of the size, cleared to opaque black; false when the
    // context refuses (no context current, a size the GL cannot make).
    bool RenderbufferStorageFromDrawable(uint32_t width, uint32_t height);
    uint32_t GetFramebuffer() const { return m_Framebuffer; }
    uint32_t GetRenderbuffer() const { return m_Renderbuffer; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

    // Null writes nothing.
    void SetFrameWriter(std::unique_ptr<PNGFrameWriter> writer) { m_Writer = std::move(writer); }
    PNGFrameWriter* GetFrameWriter() const { return m_Writer.get(); }
    // False without storage, or when the frame cannot be read or written.
    bool PresentRenderbuffer();

  private:
    void Release();

    uint32_t m_Framebuffer = 0;
    uint32_t m_Renderbuffer = 0;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    std::unique_ptr<PNGFrameWriter> m_Writer;
};
