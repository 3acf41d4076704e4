// The tiled and filled geometries of the image: repeated middles with their borders, and partial
// quads or radial wedges cut from the four static fill corners.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Managed::VorunEngine::UI
{
namespace
{
// A double, because the tile estimates it is compared with are products of two counts that could
// overflow an integer.
constexpr double kMaxVertices = 65000.0;
constexpr int32_t kRepeatWrap = 0;
using ObjectChecks::Missing;

Color32 ImageColorOf(Image* image) { return Color32::op_Implicit(TorvicCallVirtual<&Graphic::get_color>(image)); }

// A tile count from a float or double; a count that is not finite or not positive is 0, so that axis
// draws nothing, and a count beyond 64 bits is held at the largest one.
template <class F> int64_t Count(F value)
{
    // A zero tile size or an infinite extent shows up here as infinity or NaN, which must not
    // reach the integer cast.
    if (!std::isfinite(value) || value <= 0)
        return 0;
    // The largest 64-bit value rounds up to 2^63 as a float or double, so the test needs >= : 2^63
    // itself no longer fits and casting it would be undefined.
    if (value >= static_cast<F>(std::numeric_limits<int64_t>::max()))
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

void LogTooManyTiles(Image* image)
{
    // The array's size includes the terminating zero, so one is subtracted for the length passed
    // on.
    static constexpr char kFormat[] = "Too many tiles on the image {0}; the tile size is raised so the mesh stays "
                                      "within 65000 vertices.";
    Image::LogErrorWith(image, torvic_string_new_utf8(kFormat, sizeof(kFormat) - 1), image->get_name());
}

// The rows (or columns) of one axis: where tile k starts and ends, and the uv end of the last one
// cut in proportion.
struct TileAxis
{
    // The region runs from min to max, tile is the length of one repeat, and uvMin to uvMax is the
    // uv span a whole tile shows.
    float min, max, tile, uvMin, uvMax;
    // Returns the tile's end; clipped takes the cut uv end for a tile past the region.
    float End(int64_t k, float start, float& clipped) const
    {
        // Example: min 0, max 25, tile 10, uv 0 to 1. Tile 2 starts at 20 and would end at 30, so
        // it ends at 25 with clipped = 5 / 10 = 0.5. A tile that fits leaves clipped untouched, so
        // the caller must preset it to the full uv end.
        float end = min + static_cast<float>(k + 1) * tile;
        if (end > max)
        {
            clipped = uvMin + ((max - start) * (uvMax - uvMin)) / (end - start);
            end = max;
        }
        return end;
    }
    float Start(int64_t k) const { return min + static_cast<float>(k) * tile; }
};
} // namespace

// Lowers only the larger of the two counts, in place, and leaves counts alone that already fit.
// With centre and borders, 200 columns by 100 rows estimate 202 * 102 * 4 = 82416 vertices;
// allowed is 16249 / 102 - 2, floored to 157, which gives 159 * 102 * 4 = 64872.
void Image::KeepWithinBudget(int64_t& columns, int64_t& rows, bool borders)
{
    const auto estimate = [&](double w, double h)
    { return m_DrawCenter ? (borders ? (w + 2.0) * (h + 2.0) * 4.0 : w * h * 4.0) : (h + w + 2.0) * 2.0 * 4.0; };
    if (estimate(static_cast<double>(columns), static_cast<double>(rows)) < kMaxVertices)
        return;
    // One quad below the limit, so the mesh can still be written.
    const double quads = kMaxVertices / 4.0 - 1.0;
    // A reference, so the assignment at the end writes straight into the caller's count; on a tie
    // the columns are reduced.
    int64_t& larger = columns >= rows ? columns : rows;
    const double smaller = static_cast<double>(columns >= rows ? rows : columns);
    double allowed = 0.0;
    if (!m_DrawCenter)
        allowed = quads / 2.0 - 2.0 - smaller;
    else if (borders)
        allowed = quads / (smaller + 2.0) - 2.0;
    else
        allowed = quads / smaller;
    // Dividing by smaller above cannot meet a zero: without borders a zero count makes the
    // estimate 0, and the method has already returned. A negative allowance becomes 0 through
    // Count.
    larger = std::min(larger, Count(std::floor(allowed)));
}

// Works in coordinates relative to the rectangle's own corner; emit adds the origin. Counts are
// settled first, then the middle is drawn tile by tile, then the edge strips, then the corners.
void Image::BuildTiled(VertexHelper* vh)
{
    Sprite* sprite = get_shownSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    const Vector4 border = sprite->get_border();
    const Rect spriteRect = sprite->get_rect();
    const Rect r = PixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    float tileWidth = (spriteRect.width - border.x - border.z) / ppu;
    float tileHeight = (spriteRect.height - border.y - border.w) / ppu;
    const Vector4 b = FitBorders(BordersInUnits(border, ppu), r);
    const Vector2 uvMin{inner.x, inner.y};
    const Vector2 uvMax{inner.z, inner.w};
    const float xMin = b.x, xMax = r.width - b.z, yMin = b.y, yMax = r.height - b.w;
    vh->Clear();
    // A sprite whose borders take up its whole width has no middle to repeat, so one tile spans
    // the region. The negated test also catches NaN.
    if (!(tileWidth > 0.0f))
        tileWidth = xMax - xMin;
    if (!(tileHeight > 0.0f))
        tileHeight = yMax - yMin;
    const bool borders = get_hasBorders();
    const Color32 color = ImageColorOf(this);
    const Vector2 at{r.x, r.y};
    auto emit = [&](float x0, float y0, float x1, float y1, Vector2 u0, Vector2 u1) {
        EmitQuad(vh, {x0 + at.x, y0 + at.y}, {x1 + at.x, y1 + at.y}, color, u0, u1);
    };

    Texture2D* texture = sprite->get_texture();
    // The texture's own repeat does the tiling with a single quad: a region 250 wide with tiles of
    // 100 scales the uv by 2.5. This needs a sprite outside an atlas, since wrapping repeats the
    // whole texture, and no borders, which must not repeat with the middle.
    if (!borders && !sprite->get_packed() && !Missing(texture) &&
        static_cast<int32_t>(texture->get_wrapMode()) == kRepeatWrap)
    {
        const Vector2 scale{(xMax - xMin) / tileWidth, (yMax - yMin) / tileHeight};
        if (m_DrawCenter)
            emit(xMin, yMin, xMax, yMax, {uvMin.x * scale.x, uvMin.y * scale.y},
                 {uvMax.x * scale.x, uvMax.y * scale.y});
        return;
    }
    // The helper was cleared above, so returning here leaves an empty mesh.
    if (!m_DrawCenter && !borders)
        return;
    // Rounded up so a partial tile counts too: 250 / 100 gives 3 tiles, the last one cut to half
    // by TileAxis::End.
    int64_t nW = Count(std::ceil((xMax - xMin) / tileWidth));
    int64_t nH = Count(std::ceil((yMax - yMin) / tileHeight));
    const double w = static_cast<double>(nW), h = static_cast<double>(nH);
    double tW = 0.0, tH = 0.0;
    bool reduce = false;
    if (m_DrawCenter)
    {
        // Borders add one column or row on each side, and every cell costs four vertices.
        const double estimate = borders ? (w + 2.0) * (h + 2.0) * 4.0 : w * h * 4.0;
        if (estimate > kMaxVertices)
        {
            reduce = true;
            const double ratio = borders ? (w + 2.0) / (h + 2.0) : w / h;
            tW = std::sqrt(kMaxVertices / 4.0 / ratio);
            tH = tW * ratio;
            if (borders)
            {
                tW -= 2.0;
                tH -= 2.0;
            }
        }
    }
    else if ((h + w + 2.0) * 2.0 * 4.0 > kMaxVertices)
    {
        // Without the centre there are two strips along each axis and four corners: 10 columns and
        // 5 rows make 20 + 10 + 4 = 34 quads, or 136 vertices.
        reduce = true;
        const double ratio = w / h;
        tW = (kMaxVertices / 4.0 - 4.0) / (2.0 * (ratio + 1.0));
        tH = tW * ratio;
    }
    if (reduce)
    {
        LogTooManyTiles(this);
        nW = Count(std::floor(tW));
        nH = Count(std::floor(tH));
        // Has to run before the tile size is recomputed, because the size is derived from the
        // final counts. The larger tiles then still span the whole region.
        KeepWithinBudget(nW, nH, borders);
        tileWidth = (xMax - xMin) / static_cast<float>(nW);
        tileHeight = (yMax - yMin) / static_cast<float>(nH);
    }
    // Without borders, a middle of no columns or no rows draws nothing: no loop over the other count.
    if (!borders && (nW == 0 || nH == 0))
        nW = nH = 0;
    const TileAxis columns{xMin, xMax, tileWidth, uvMin.x, uvMax.x};
    const TileAxis rows{yMin, yMax, tileHeight, uvMin.y, uvMax.y};
    if (m_DrawCenter)
    {
        Vector2 clipped = uvMax;
        for (int64_t j = 0; j < nH; ++j)
        {
            const float y1 = rows.Start(j);
            const float y2 = rows.End(j, y1, clipped.y);
            // The last column of the previous row may have cut the x end, so each row starts again
            // from the full one. The y end needs no reset, as only a tile reaching past the region
            // changes it.
            clipped.x = uvMax.x;
            for (int64_t i = 0; i < nW; ++i)
            {
                const float x1 = columns.Start(i);
                const float x2 = columns.End(i, x1, clipped.x);
                emit(x1, y1, x2, y2, uvMin, clipped);
            }
        }
    }
    if (!borders)
        return;
    Vector2 clipped = uvMax;
    for (int64_t j = 0; j < nH; ++j)
    {
        const float y1 = rows.Start(j);
        const float y2 = rows.End(j, y1, clipped.y);
        // The left and right strips take their width from the border and repeat only along the
        // rows, so just their upper uv end is cut.
        emit(0.0f, y1, xMin, y2, {outer.x, uvMin.y}, {uvMin.x, clipped.y});
        emit(xMax, y1, r.width, y2, {uvMax.x, uvMin.y}, {outer.z, clipped.y});
    }
    clipped = uvMax;
    for (int64_t i = 0; i < nW; ++i)
    {
        const float x1 = columns.Start(i);
        const float x2 = columns.End(i, x1, clipped.x);
        // The bottom and top strips likewise repeat along the columns and are cut only in x.
        emit(x1, 0.0f, x2, yMin, {uvMin.x, outer.y}, {clipped.x, uvMin.y});
        emit(x1, yMax, x2, r.height, {uvMin.x, uvMax.y}, {clipped.x, outer.w});
    }
    // The four corners are drawn once, whatever the tile counts, and with their full uv.
    emit(0.0f, 0.0f, xMin, yMin, {outer.x, outer.y}, {uvMin.x, uvMin.y});
    emit(xMax, 0.0f, r.width, yMin, {uvMax.x, outer.y}, {outer.z, uvMin.y});
    emit(0.0f, yMax, xMin, r.height, {outer.x, uvMax.y}, {uvMin.x, outer.w});
    emit(xMax, yMax, r.width, r.height, {uvMax.x, uvMax.y}, {outer.z, outer.w});
}

namespace
{
// The sub-quad of the rectangle (and of the uv rectangle) between the fractions.
void SubQuad(TorvicArrayOf<Vector3>* points, Vector4 bounds, float fx0, float fx1, float fy0, float fy1)
{
    const float x0 = Mathf::Lerp(bounds.x, bounds.z, fx0), x1 = Mathf::Lerp(bounds.x, bounds.z, fx1);
    const float y0 = Mathf::Lerp(bounds.y, bounds.w, fy0), y1 = Mathf::Lerp(bounds.y, bounds.w, fy1);
    TorvicArrayAt(points, 0) = {x0, y0, 0.0f};
    TorvicArrayAt(points, 1) = {x0, y1, 0.0f};
    TorvicArrayAt(points, 2) = {x1, y1, 0.0f};
    TorvicArrayAt(points, 3) = {x1, y0, 0.0f};
}

// Unclamped, and b may be less than a, as when the pivot is a high corner: Between(100, 0, 0.25)
// is 75.
float Between(float a, float b, float t) { return a + (b - a) * t; }

// Keeps the fraction of one axis, from its high end or its low end, in positions and uvs alike.
void CutLinear(float& low, float& high, float& uvLow, float& uvHigh, float fraction, bool fromHigh)
{
    // Taken before either uv end moves. Example: 0 to 200 with uv 0 to 1 and fraction 0.25 from
    // the high end keeps 150 to 200 and uv 0.75 to 1.
    const float fill = (uvHigh - uvLow) * fraction;
    if (fromHigh)
    {
        low = high - (high - low) * fraction;
        uvLow = uvHigh - fill;
    }
    else
    {
        high = low + (high - low) * fraction;
        uvHigh = uvLow + fill;
    }
}
} // namespace

// The position and uv arrays are static scratch space, refilled for every wedge, so each quad must
// be emitted before the next SubQuad call.
void Image::BuildFilled(VertexHelper* vh, bool keepAspect)
{
    vh->Clear();
    const float fraction = m_FillFraction;
    // Clearing comes first, so an almost empty fill yields an empty mesh rather than the previous
    // one.
    if (fraction < 0.001f)
        return;
    Vector4 v = ContentBounds(keepAspect);
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(get_shownSprite());
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    if (m_FillKind == FillKind::Horizontal)
        CutLinear(v.x, v.z, tx0, tx1, fraction, m_FillStart == 1);
    else if (m_FillKind == FillKind::Vertical)
        CutLinear(v.y, v.w, ty0, ty1, fraction, m_FillStart == 1);
    const Vector4 uvBounds{tx0, ty0, tx1, ty1};
    SubQuad(s_FillPositions, v, 0.0f, 1.0f, 0.0f, 1.0f);
    SubQuad(s_FillUVs, uvBounds, 0.0f, 1.0f, 0.0f, 1.0f);
    const Color32 color = ImageColorOf(this);
    // The linear kinds were already cut through v and the uv bounds, and a full fill of any kind
    // is simply the whole quad.
    if (fraction >= 1.0f || m_FillKind == FillKind::Horizontal || m_FillKind == FillKind::Vertical)
    {
        EmitQuad(vh, s_FillPositions, color, s_FillUVs);
        return;
    }
    if (m_FillKind == FillKind::Radial90)
    {
        if (CutRadial(s_FillPositions, s_FillUVs, fraction, m_Clockwise, m_FillStart))
            EmitQuad(vh, s_FillPositions, color, s_FillUVs);
        return;
    }
    if (m_FillKind == FillKind::Radial180)
    {
        // Each half is a quarter turn around the middle of one edge. At fraction 0.75 clockwise,
        // side 0 gets 1.5 clamped to 1 and side 1 gets 0.5; counterclockwise the two values swap.
        for (int32_t side = 0; side < 2; ++side)
        {
            // Starts 2 and 3 swap which half is side 0, so that side 0 stays the first half in
            // clockwise order around the pivot.
            const int32_t even = m_FillStart > 1 ? 1 : 0;
            float fx0 = 0.0f, fx1 = 1.0f, fy0 = 0.0f, fy1 = 1.0f;
            if (m_FillStart == 0 || m_FillStart == 2)
            {
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            SubQuad(s_FillPositions, v, fx0, fx1, fy0, fy1);
            SubQuad(s_FillUVs, uvBounds, fx0, fx1, fy0, fy1);
            const float value = Mathf::Clamp01(m_Clockwise ? fraction * 2.0f - static_cast<float>(side)
                                                           : fraction * 2.0f - static_cast<float>(1 - side));
            // Picks the corner of this half that lies on the shared pivot: for start 0 that is
            // corner 3 of the left half and corner 0 of the right, both at the middle of the
            // bottom edge.
            if (CutRadial(s_FillPositions, s_FillUVs, value, m_Clockwise, (side + m_FillStart + 3) % 4))
                EmitQuad(vh, s_FillPositions, color, s_FillUVs);
        }
        return;
    }
    if (m_FillKind == FillKind::Radial360)
        for (int32_t q = 0; q < 4; ++q)
        {
            // Quadrants run clockwise from the lower left: lower left, upper left, upper right,
            // lower right.
            const float fx0 = q < 2 ? 0.0f : 0.5f, fx1 = q < 2 ? 0.5f : 1.0f;
            const float fy0 = q == 0 || q == 3 ? 0.0f : 0.5f, fy1 = q == 0 || q == 3 ? 0.5f : 1.0f;
            SubQuad(s_FillPositions, v, fx0, fx1, fy0, fy1);
            SubQuad(s_FillUVs, uvBounds, fx0, fx1, fy0, fy1);
            // k is the quadrant's place in the clockwise order. With start 0, clockwise, fraction
            // 0.6, the values are 1, 1, 0.4 and 0, and the last quadrant is skipped.
            const int32_t k = (q + m_FillStart) % 4;
            const float value = Mathf::Clamp01(m_Clockwise ? fraction * 4.0f - static_cast<float>(k)
                                                           : fraction * 4.0f - static_cast<float>(3 - k));
            // Corner q + 2 of each quadrant is the one touching the centre of the full rectangle,
            // the pivot of the sweep.
            if (CutRadial(s_FillPositions, s_FillUVs, value, m_Clockwise, (q + 2) % 4))
                EmitQuad(vh, s_FillPositions, color, s_FillUVs);
        }
}

// Cuts a quad in place to a wedge around the given corner, with fill as the share of a quarter
// turn. Returns false when nothing is left to draw, and then the arrays are unchanged.
bool Image::CutRadial(TorvicArrayOf<Vector3>* positions, TorvicArrayOf<Vector3>* uvs, float fill, bool invert,
                      int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // At odd corners the two edges leaving the pivot swap axes, so the same turning direction
    // needs the opposite flag.
    if ((corner & 1) == 1)
        invert = !invert;
    // Leaves the quad whole. An inverted full fill goes on instead with angle 0, for which the cut
    // moves no corner.
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    if (invert)
        angle = 1.0f - angle;
    // Turns the share into radians of a quarter turn: a fill of 1/3 becomes 30 degrees, or 60 when
    // inverted.
    angle *= 1.5707964f;
    const float cos = std::cos(angle);
    const float sin = std::sin(angle);
    // Positions and uvs get the same sine and cosine, so the texture stays in place while the
    // shape is cut.
    CutCorner(positions, cos, sin, invert, corner);
    CutCorner(uvs, cos, sin, invert, corner);
    return true;
}

// Moves corners onto the ray from the pivot p0, which itself never changes. Dividing by the larger
// of sine and cosine stretches the ray to the quad's edge, in proportions of width and height
// rather than true angles.
void Image::CutCorner(TorvicArrayOf<Vector3>* points, float cos, float sin, bool invert, int32_t corner)
{
    Vector3& p0 = TorvicArrayAt(points, corner);
    Vector3& p1 = TorvicArrayAt(points, (corner + 1) % 4);
    Vector3& p2 = TorvicArrayAt(points, (corner + 2) % 4);
    Vector3& p3 = TorvicArrayAt(points, (corner + 3) % 4);
    // For an odd corner p1 shares its y with the pivot and p3 its x; for an even corner it is the
    // other way round. The two halves of the method mirror each other for that reason.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p1.x = Between(p0.x, p2.x, cos);
                p2.x = p1.x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p2.y = Between(p0.y, p2.y, sin);
                p3.y = p2.y;
            }
        }
        else
        {
            // Along the diagonal the ray ends exactly at p2, so only one neighbour has to move
            // there, which leaves a triangle.
            cos = 1.0f;
            sin = 1.0f;
        }
        if (!invert)
            p3.x = Between(p0.x, p2.x, cos);
        else
            p1.y = Between(p0.y, p2.y, sin);
        return;
    }
    if (cos > sin)
    {
        sin /= cos;
        cos = 1.0f;
        if (!invert)
        {
            // Example: corner 0 of a 100 by 100 quad at 30 degrees has sine / cosine = 0.577, so
            // p1 and p2 both end at (100, 57.7) and the wedge is a triangle with p3. p2.y must be
            // read here before the next line overwrites it.
            p1.y = Between(p0.y, p2.y, sin);
            p2.y = p1.y;
        }
    }
    else if (sin > cos)
    {
        cos /= sin;
        sin = 1.0f;
        if (invert)
        {
            // Only p2.x changes in this branch, while the closing step for invert reads p2.y, so
            // it still sees the uncut height.
            p2.x = Between(p0.x, p2.x, cos);
            p3.x = p2.x;
        }
    }
    else
    {
        cos = 1.0f;
        sin = 1.0f;
    }
    // Above 45 degrees without invert this is the only move: at 60 degrees p1.x goes to 57.7
    // percent of the width and the shape keeps four corners.
    if (invert)
        p3.y = Between(p0.y, p2.y, sin);
    else
        p1.x = Between(p0.x, p2.x, cos);
}
} // namespace Managed::VorunEngine::UI
