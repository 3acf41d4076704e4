#pragma once
// The GL layer of an engine view. Its drawable has the layer's size in pixels (bounds times the
// contents scale, which the view sets); giving a renderbuffer storage from the drawable allocates
// the renderbuffer bound in the current context at that size, cleared to opaque black, and the
// layer shows that renderbuffer from then on. Presenting reads the renderbuffer back and hands
// the pixels to the layer's frame writer (a PNG per frame). Main thread, with the context current
// that made the storage (or one of its share group).
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"

#include <cstdint>
#include <memory>

class CAEAGLLayer
{
  public:
    // The layer's colour format of its drawable properties.
    static constexpr uint32_t kColorFormatRGBA8 = 0x8058;

    CAEAGLLayer() = default;
    CAEAGLLayer(const CAEAGLLayer&) = delete;
    CAEAGLLayer& operator=(const CAEAGLLayer&) = delete;

    void SetDrawableSize(uint32_t width, uint32_t height);
    uint32_t GetDrawableWidth() const { return m_DrawableWidth; }
    uint32_t GetDrawableHeight() const { return m_DrawableHeight; }
    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    bool IsOpaque() const { return m_Opaque; }
    void SetDrawableProperties(bool retainedBacking, uint32_t colorFormat);
    bool GetRetainedBacking() const { return m_RetainedBacking; }
    uint32_t GetColorFormat() const { return m_ColorFormat; }

    // Storage of the drawable's size for the bound renderbuffer; false when none is bound, the
    // drawable has no size or the GL refuses (then the layer shows nothing).
    bool RenderbufferStorageFromDrawable();
    // The renderbuffer gives its storage back (an empty one); the layer shows nothing.
    void ReleaseDrawableStorage();
    // The renderbuffer the layer shows and its storage size; 0 without storage.
    uint32_t GetRenderbuffer() const { return m_Renderbuffer; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

    // Null writes nothing.
    void SetFrameWriter(std::unique_ptr<PNGFrameWriter> writer) { m_Writer = std::move(writer); }
    PNGFrameWriter* GetFrameWriter() const { return m_Writer.get(); }
    // False without storage, or when the frame cannot be read or written.
    bool PresentRenderbuffer();
    uint64_t GetFramesPresented() const { return m_FramesPresented; }

  private:
    uint32_t m_DrawableWidth = 0;
    uint32_t m_DrawableHeight = 0;
    bool m_Opaque = false;
    bool m_RetainedBacking = false;
    uint32_t m_ColorFormat = kColorFormatRGBA8;
    uint32_t m_Renderbuffer = 0;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint64_t m_FramesPresented = 0;
    std::unique_ptr<PNGFrameWriter> m_Writer;
};
