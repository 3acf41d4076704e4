#pragma once
// Where the glyphs of a dynamic font go in its texture: square pages of `pageSize`, laid out row
// by row; inside the current page each glyph takes the first free corner it fits at, slid left
// and then up as far as it goes. Main thread.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace TextRendering
{
class FontTexturePacker
{
  public:
    FontTexturePacker();

    // The texture position of a width by height rectangle; false when no page has room.
    bool Place(int32_t width, int32_t height, int32_t& x, int32_t& y);
    // The current page emptied.
    void ResetPacking();
    // A texture reset: back to the first page, sized for at least 8 times the nominal size.
    void ResetPages(int32_t nominalSize);
    // One doubling (height for a square texture); pages grow for at least 4 times the size.
    void GrowTexture(int32_t size);

    uint32_t GetTextureWidth() const { return m_TextureWidth; }
    uint32_t GetTextureHeight() const { return m_TextureHeight; }
    void SetTextureSize(uint32_t width, uint32_t height);
    uint32_t GetPageSize() const { return m_PageSize; }
    uint32_t GetPageIndex() const { return m_PageIndex; }

  private:
    struct Rect
    {
        int32_t x, y, width, height;
    };
    struct CornerLess
    {
        bool operator()(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) const
        {
            const int64_t sumA = int64_t(a.first) + a.second;
            const int64_t sumB = int64_t(b.first) + b.second;
            return sumA != sumB ? sumA < sumB : a.first < b.first;
        }
    };
    using Corners = std::set<std::pair<int32_t, int32_t>, CornerLess>;

    bool RectFits(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Searches the current page from the corner; false when nothing from there fits.
    bool PlaceInPage(Corners::iterator from, int32_t width, int32_t height, int32_t& x, int32_t& y);

    uint32_t m_TextureWidth = 256;
    uint32_t m_TextureHeight = 256;
    uint32_t m_PageSize = 1;
    uint32_t m_PageIndex = 0;
    Corners m_FreeCorners;
    Corners::iterator m_Cursor;
    std::vector<Rect> m_UsedRects;
};
} // namespace TextRendering
