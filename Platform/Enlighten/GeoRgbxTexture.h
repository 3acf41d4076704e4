#pragma once
// The kit's RGBX texture and its chunked container: a "FORM" chunk of form type "RTEX" holding a
// "VERS" chunk (4-byte version) and then blocks to the form's end. Every chunk header is a
// 4-character identifier and a uint32 length. A "BODY" block holds int32 width, int32 height,
// two further int32 values, then width x height texels of 4 bytes. Other blocks are reported
// on the standard output and skipped.
#include "Platform/Enlighten/GeoStream.h"

#include <cstdint>

namespace Geo
{
class RgbxTexture
{
  public:
    // Through the kit's allocator; null when it refuses.
    static RgbxTexture* Create();
    void Release();

    // False when the container is cut short, malformed or its sizes do not fit its bytes; the
    // texture is then empty.
    bool Read(IGeoStream& stream);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetValue(int i) const { return m_Values[i]; }
    const uint8_t* GetTexels() const { return m_Texels; }

  private:
    RgbxTexture() = default;
    ~RgbxTexture();
    void Clear();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Values[2] = {};
    uint8_t* m_Texels = nullptr;
};
} // namespace Geo
