/*
 * Hands out places for glyph rectangles in a texture split into square pages. Place searches the
 * current page from a cursor over its free corners, then from the first corner, and moves to the
 * next page when both fail; a page that has been left is not searched again until ResetPages.
 * Positions are found relative to the page, and the page's own offset is added at the end. Page
 * sizes are powers of two, so they divide a power-of-two texture width evenly.
 */
#include "Modules/TextRendering/Text/FontTexturePacker.h"

#include <algorithm>

namespace TextRendering
{
namespace
{
// The smallest power of two not below the value (1 for values up to 1).
uint32_t PowerOfTwoAtLeast(int64_t value)
{
    uint64_t power = 1;
    // The bound stops the doubling at 2^31, which still fits the 32-bit result; 40 gives 64.
    while (static_cast<int64_t>(power) < value && power < (1ull << 31))
        power <<= 1;
    return static_cast<uint32_t>(power);
}
} // namespace

FontTexturePacker::FontTexturePacker() { ResetPacking(); }

void FontTexturePacker::SetTextureSize(uint32_t width, uint32_t height)
{
    m_TextureWidth = width;
    m_TextureHeight = height;
}

void FontTexturePacker::ResetPacking()
{
    m_FreeCorners.clear();
    m_FreeCorners.insert({0, 0});
    m_Cursor = m_FreeCorners.begin();
    m_UsedRects.clear();
}

void FontTexturePacker::ResetPages(int32_t nominalSize)
{
    ResetPacking();
    m_PageIndex = 0;
    // Pages never shrink here unless the texture width caps them: a nominal size of 16 asks for
    // 128, but a page of 512 stays 512.
    m_PageSize = std::min(m_TextureWidth, std::max(m_PageSize, PowerOfTwoAtLeast(int64_t(8) * nominalSize)));
}

void FontTexturePacker::GrowTexture(int32_t size)
{
    // Growth from a square alternates, 256x256 to 256x512 to 512x512, so the width stays the
    // smaller side and can cap the page. Used rectangles and the page index are left as they are.
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    m_PageSize = std::min(m_TextureWidth, std::max(m_PageSize, PowerOfTwoAtLeast(int64_t(4) * size)));
}

bool FontTexturePacker::RectFits(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    const int64_t page = m_PageSize;
    if (x < 0 || y < 0 || int64_t(x) + width > page || int64_t(y) + height > page)
        return false;
    for (const Rect& used : m_UsedRects)
    {
        // Strict comparisons let rectangles share an edge without counting as overlapping.
        if (x < used.x + used.width && used.x < x + width && y < used.y + used.height && used.y < y + height)
            return false;
    }
    return true;
}

bool FontTexturePacker::PlaceInPage(Corners::iterator from, int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    for (Corners::iterator corner = from; corner != m_FreeCorners.end(); ++corner)
    {
        if (!RectFits(corner->first, corner->second, width, height))
            continue;
        x = corner->first;
        y = corner->second;
        // Ends at the page edge at the latest, because RectFits rejects negative positions.
        while (RectFits(x - 1, y, width, height))
            --x;
        while (RectFits(x, y - 1, width, height))
            --y;
        m_UsedRects.push_back({x, y, width, height});
        // The cursor goes to the corner after the used one. The corners inserted below may sort
        // before it, which is why Place also searches from the beginning.
        m_Cursor = m_FreeCorners.erase(corner);
        if (int64_t(x) + width < m_PageSize)
            m_FreeCorners.insert({x + width, y});
        if (int64_t(y) + height < m_PageSize)
            m_FreeCorners.insert({x, y + height});
        return true;
    }
    return false;
}

bool FontTexturePacker::Place(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    for (;;)
    {
        const bool fromFirst = m_Cursor == m_FreeCorners.begin();
        if (PlaceInPage(m_Cursor, width, height, x, y) ||
            (!fromFirst && PlaceInPage(m_FreeCorners.begin(), width, height, x, y)))
            break;
        const uint64_t pages = uint64_t(m_TextureHeight / m_PageSize) * (m_TextureWidth / m_PageSize);
        // On failure the packer stays on the last page with that page's contents kept.
        if (uint64_t(m_PageIndex) + 1 >= pages)
            return false;
        ++m_PageIndex;
        ResetPacking();
    }
    // With pages of 64 in a width of 256, page 5 has offset 320: 64 to the right and one row of 64
    // down.
    const uint64_t offset = uint64_t(m_PageSize) * m_PageIndex;
    x += static_cast<int32_t>(offset % m_TextureWidth);
    y += static_cast<int32_t>(m_PageSize * (offset / m_TextureWidth));
    return true;
}
} // namespace TextRendering
