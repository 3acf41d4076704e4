#pragma once
// VorunEngine.UI.RawImage: draws a texture, or a rectangular window of it, as one quad. A texture
// change reaches both the geometry and the material; a uv change only the geometry. Main thread.
#include "Managed/UI/UIMaskAwareGraphic.h"

namespace Managed::VorunEngine::UI
{
struct RawImage : MaskAwareGraphic
{
    Texture* m_Texture;
    // In texture coordinates.
    Rect m_UvRegion;

    void Construct();
    Texture* get_texture() { return m_Texture; }
    void set_texture(Texture* value);
    Rect get_uvRegion() { return m_UvRegion; }
    void set_uvRegion(Rect value);
    // The texture; else the material's main texture; else the shared white texture.
    Texture* get_mainTexture();
    // Sizes the rectangle to the shown part of the texture, anchors collapsed to their minimum.
    void SizeToContent();
    void OnPopulateMesh(VertexHelper* vh);
};
} // namespace Managed::VorunEngine::UI
