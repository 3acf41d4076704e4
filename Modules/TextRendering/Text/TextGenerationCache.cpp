/*
 * Lays text out into meshes and keeps the results in one shared list, handing the same entry back
 * while the request stays the same. AcquireCachedText settles font, size, style and alignment,
 * searches the list and, on a miss, fills a new entry that GenerateCachedText and
 * BuildCachedTextMesh turn into vertices, bounds and carets. The list owns its entries, so a
 * returned pointer lasts only until PurgeCachedText or FlushCachedText destroys the entry. The
 * caret functions start from a finished entry and convert between its own coordinates and the
 * caller's rectangle.
 */
#include "Modules/TextRendering/Text/TextGenerationCache.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FontFaces.h"
#include "Modules/TextRendering/Text/TextMeshGenerator.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace TextRendering
{
namespace
{
constexpr int32_t kCachedMeshHideFlags = 61;
// A multiple of four, so a cut falls between quads: 65532 / 4 = 16383 quads. The highest vertex
// index, 65531, still fits the uint16_t indices.
constexpr uint32_t kMaxCachedVertices = 65532;

dynamic_array<CachedTextMesh*>& Cache()
{
    static dynamic_array<CachedTextMesh*> s_Cache(kMemFont);
    return s_Cache;
}

// The entry's mesh while it exists; null, and forgotten, once destroyed elsewhere.
Mesh* LiveMesh(CachedTextMesh& entry)
{
    // The lookup goes by id and the pointer is only compared, never followed, so a stale pointer
    // does no harm here.
    if (entry.mesh != nullptr && LookUpRegistered(entry.meshID) != entry.mesh)
        entry.mesh = nullptr;
    return entry.mesh;
}

// Leaves the list alone: the caller must drop the pointer from Cache() as well.
void DestroyEntry(CachedTextMesh* entry)
{
    if (Mesh* mesh = LiveMesh(*entry))
        DestroySingleObject(mesh);
    VORUN_DELETE(entry, kMemFont);
}

// Takes size, style and alignment as resolved by AcquireCachedText, not as they stand in the
// request. The frames to keep are not compared, so a hit keeps the value the entry was created
// with. Lengths are compared before characters, which keeps std::equal inside the entry's text.
bool Matches(const CachedTextMesh& entry, const char16_t* text, size_t length, const CachedTextRequest& request,
             InstanceID font, int32_t fontSize, int32_t style, int32_t alignment)
{
    return entry.font == font && entry.wrapWidth == request.wrapWidth && entry.lineSpacing == request.lineSpacing &&
           entry.tabSize == request.tabSize && entry.fontSize == fontSize && entry.renderScale == request.renderScale &&
           entry.style == style && entry.richText == request.richText &&
           entry.pixelRounding == (request.pixelRounding ? 1 : 0) &&
           std::memcmp(&entry.colour, &request.colour, sizeof(ColorRGBA32)) == 0 &&
           (request.anchor == kAnyTextAnchor || (entry.anchor == request.anchor && entry.alignment == alignment)) &&
           entry.text.size() == length && std::equal(text, text + length, entry.text.begin());
}

// Needs entry.textRect to be set already, since the bounds come from it.
void BuildCachedTextMesh(CachedTextMesh& entry, const TextMeshGenerator& generator,
                         const dynamic_array<Managed::VorunEngine::UIVertex>& vertices)
{
    if (LiveMesh(entry) == nullptr)
    {
        Object* object =
            Object::Produce(Mesh::GetClassType(), Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        entry.mesh = static_cast<Mesh*>(object);
        entry.meshID = object->GetInstanceID();
        entry.mesh->Reset();
        entry.mesh->OnCreatedOrLoaded(4);
        entry.mesh->SetHideFlags(kCachedMeshHideFlags);
    }
    else
        entry.mesh->Clear(true);
    const uint32_t count = std::min(static_cast<uint32_t>(vertices.size()), kMaxCachedVertices);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colours(kMemTempAlloc);
    dynamic_array<float> uvs(kMemTempAlloc);
    for (uint32_t v = 0; v < count; ++v)
    {
        const Managed::VorunEngine::UIVertex& vertex = vertices[v];
        positions.push_back(Vector3f(vertex.position.x, vertex.position.y, vertex.position.z));
        colours.push_back(ColorRGBA32(vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a));
        uvs.push_back(vertex.uv0.x);
        uvs.push_back(vertex.uv0.y);
    }
    entry.mesh->SetVertices(positions.data(), count);
    entry.mesh->SetColors(colours.data(), count);
    entry.mesh->SetUV(0, uvs.data(), 2, count);
    // Each material is its own submesh, so the count has to be set before indices are assigned. A
    // material without indices keeps its empty slot, and the later ones keep their numbers.
    entry.mesh->SetSubMeshCount(static_cast<uint32_t>(generator.GetMaterialCount()), false);
    for (int32_t material = 0; material < generator.GetMaterialCount(); ++material)
    {
        const dynamic_array<uint16_t>& indices = generator.GetIndices(material);
        if (!indices.empty())
            entry.mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()),
                                   static_cast<uint32_t>(material), kPrimitiveTriangles, 0, 0);
    }
    const Rectf& r = entry.textRect;
    // Centre and half size: a text rectangle at 0, 0 of 18 by 22 gives centre (9, 11, 0) and
    // extents (9, 11, 0). The text is flat, so the depth is zero.
    entry.mesh->SetBounds(AABB(Vector3f(r.x + r.width / 2.0f, r.y + r.height / 2.0f, 0.0f),
                               Vector3f(r.width / 2.0f, r.height / 2.0f, 0.0f)));
    // The generator is a local of GenerateCachedText, so the entry needs carets of its own.
    entry.carets = generator.GetCaretPositions();
}

// Every input field of the entry must be filled in before this runs. The generator works in order:
// Prepare, Layout, and only then the rectangle and the count of written vertices.
void GenerateCachedText(CachedTextMesh& entry, Font& font)
{
    // Zeroed: fields the generator leaves alone stay invisible and defined.
    dynamic_array<Managed::VorunEngine::UIVertex> vertices(kMemTempAlloc);
    // Four vertices for each character and four more for the end of the text: 6 characters take 4
    // * 7 = 28.
    vertices.resize_initialized(4 * (entry.text.size() + 1), Managed::VorunEngine::UIVertex{});
    TextMeshGenerator::Settings settings;
    settings.colour = entry.colour;
    settings.size = entry.fontSize;
    settings.widthLimit = entry.wrapWidth;
    settings.heightLimit = FLT_MAX;
    settings.richText = entry.richText;
    settings.style = entry.style;
    settings.lineSpacing = entry.lineSpacing;
    settings.renderScale = entry.renderScale;
    settings.alignment = entry.alignment;
    // 2147483520 is the largest float below 2^31. A limit of 2147483647 would round up to 2^31 as
    // a float and no longer fit an int32_t.
    settings.tabSize = SaturatingTruncate(std::clamp(entry.tabSize, -2147483648.0f, 2147483520.0f));
    settings.pixelRounding = entry.pixelRounding != 0;
    TextMeshGenerator generator(entry.text.data(), entry.text.size(), font.GetCore(), settings, vertices,
                                kMemTempAlloc);
    generator.Prepare();
    generator.Layout();
    entry.textRect = generator.ComputeTextRect();
    vertices.resize_uninitialized(static_cast<size_t>(generator.GetVerticesWritten()));
    BuildCachedTextMesh(entry, generator, vertices);
}
} // namespace

// Anchors 0 to 8 run row by row through a 3 by 3 grid: anchor 5 is column 2, row 1. The text's
// height is taken into account but its width is not, so x is simply the left edge, middle or right
// edge of the rectangle. An anchor outside the grid gives no offset.
Vector2f CachedTextMesh::TextOffset(const Rectf& rect) const
{
    if (anchor < 0 || anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const float h = textRect.height;
    const int32_t column = anchor % 3;
    const int32_t row = anchor / 3;
    float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width / 2.0f : rect.x + rect.width;
    float y = row == 0 ? rect.y : row == 1 ? (rect.y + (rect.y + rect.height) - h) / 2.0f : rect.y + rect.height - h;
    if (pixelRounding != 0)
    {
        // Halves go up, for negative values too: -2.5 becomes -2, where std::round would give -3.
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

// A linear search, then a generation on a miss. A hit renews lastUsedFrame, which is what keeps
// text that is drawn every frame out of PurgeCachedText's reach.
CachedTextMesh* AcquireCachedText(const char16_t* text, size_t length, const CachedTextRequest& request)
{
    Font* font = request.font != nullptr ? request.font : GetDefaultFont();
    if (font == nullptr)
        return nullptr;
    // A font that is not dynamic has its size and style forced to 0, so requests differing only in
    // those share one entry. For dynamic fonts, sizes above the cap share the capped entry.
    const bool dynamic = font->GetCore().IsDynamic();
    const int32_t fontSize = dynamic ? std::min(request.fontSize, kMaxCharacterQuerySize) : 0;
    const int32_t style = dynamic ? request.style : 0;
    int32_t alignment = request.alignment;
    // Anchor 5 gives alignment 5 % 3 = 2. With kAnyTextAnchor there is no column to take, and the
    // alignment stays as requested.
    if (alignment == kAlignmentFromAnchor && request.anchor >= 0 && request.anchor <= 8)
        alignment = request.anchor % 3;
    const int32_t frame = GetTimeSource().GetFrameCount();
    for (CachedTextMesh* entry : Cache())
    {
        if (Matches(*entry, text, length, request, font->GetInstanceID(), fontSize, style, alignment))
        {
            entry->lastUsedFrame = frame;
            return entry;
        }
    }
    // Placed after the search, so the warning comes with a new generation and not with every hit.
    if (!dynamic && (request.fontSize != 0 || request.style != 0))
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    CachedTextMesh* entry = VORUN_NEW(CachedTextMesh, kMemFont)();
    entry->font = font->GetInstanceID();
    // kAnyTextAnchor is a wish of the search, not a position: stored as 9 it would make TextOffset
    // return zero for every rectangle.
    entry->anchor = request.anchor == kAnyTextAnchor ? 0 : request.anchor;
    entry->pixelRounding = request.pixelRounding ? 1 : 0;
    entry->wrapWidth = request.wrapWidth;
    entry->alignment = alignment;
    entry->lineSpacing = request.lineSpacing;
    entry->tabSize = request.tabSize;
    entry->richText = request.richText;
    entry->fontSize = fontSize;
    entry->renderScale = request.renderScale;
    entry->style = style;
    entry->colour = request.colour;
    entry->text.assign(text, text + length);
    entry->framesToKeep = request.framesToKeep;
    // Reads the fields set above, so it must come after them all.
    GenerateCachedText(*entry, *font);
    entry->lastUsedFrame = frame;
    Cache().push_back(entry);
    return entry;
}

// Accepts any index: negative ones count as 0, and those past the text as its length, the caret
// after the last character.
Vector2f CaretPositionForIndex(const CachedTextMesh& entry, const Rectf& rect, int32_t index)
{
    int64_t i = index < 0 ? 0 : std::min<int64_t>(index, static_cast<int64_t>(entry.text.size()));
    // Holds from index 16383 on: 4 * 16383 + 4 = 65536. The 64-bit i keeps the product from
    // overflowing.
    if (4 * i + 4 > 65535)
        i = kMaxTextMeshCharacters;
    // Carets past a height cut or the cut-off end are not there: the last one stands in.
    if (entry.carets.empty())
        return entry.TextOffset(rect);
    i = std::min<int64_t>(i, static_cast<int64_t>(entry.carets.size()) - 1);
    Vector2f caret = entry.carets[static_cast<size_t>(i)];
    caret += entry.TextOffset(rect);
    return caret;
}

// Binary search over the carets, which must run line by line and left to right. Take carets at x
// 0, 6, 12 and 18 on a first line, three more on the next, and a point at x 8 on the first: mid 3
// is rejected because 8 is below 15, halfway between 12 and 18; mid 1 is accepted because 8 lies
// between the halfway marks 3 and 9.
int32_t CharacterIndexAtPoint(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point)
{
    const Vector2f o = entry.TextOffset(rect);
    const float px = point.x - o.x;
    const float py = point.y - o.y;
    float lh = 0.0f;
    Object* fontObject = ResolvePPtr(entry.font);
    if (fontObject != nullptr && fontObject->Is(Font::GetClassType()))
    {
        const Font& font = *static_cast<Font*>(fontObject);
        lh = font.GetLineSpacing();
        const int32_t nominal = font.GetFontSize();
        // The font's spacing belongs to its nominal size and is scaled to the entry's: spacing 20
        // at size 16 becomes 40 at size 32. An entry size of 0 means no scaling, and a nominal
        // size of 0 must not be divided by.
        if (entry.fontSize != 0 && nominal != 0)
            lh =
                lh * static_cast<float>(std::min(entry.fontSize, kMaxCharacterQuerySize)) / static_cast<float>(nominal);
    }
    if (entry.pixelRounding != 0)
        lh = std::floor(lh + 0.5f);
    const dynamic_array<Vector2f>& carets = entry.carets;
    const int32_t n = static_cast<int32_t>(carets.size());
    int32_t lo = 0;
    int32_t hi = n - 1;
    while (lo <= hi)
    {
        const int32_t mid = (lo + hi) / 2;
        const Vector2f& caret = carets[static_cast<size_t>(mid)];
        // The point is below this caret's whole line, so the answer lies further on.
        if (py - lh >= caret.y)
        {
            lo = mid + 1;
            if (mid >= hi)
                break;
            continue;
        }
        if (py >= caret.y)
        {
            // Without a neighbour on the same line, a far-off value stands in, so the last caret
            // of a line also takes points well to its right. The first caret does the same on the
            // left.
            const float next = mid + 1 < n && carets[static_cast<size_t>(mid + 1)].y == caret.y
                                   ? carets[static_cast<size_t>(mid + 1)].x
                                   : 10000.0f;
            if (px > (caret.x + next) / 2.0f)
            {
                lo = mid + 1;
                if (mid >= hi)
                    break;
                continue;
            }
            const float previous = mid > 0 && carets[static_cast<size_t>(mid - 1)].y == caret.y
                                       ? carets[static_cast<size_t>(mid - 1)].x
                                       : -10000.0f;
            if (px >= (caret.x + previous) / 2.0f)
                return mid;
        }
        hi = mid - 1;
        if (lo >= mid)
            break;
    }
    // When no caret is hit exactly, hi is the last one not ruled out as lying after the point. It
    // is -1 if the point is before them all or there are no carets, which becomes 0.
    return std::max(hi, 0);
}

void PurgeCachedText()
{
    dynamic_array<CachedTextMesh*>& cache = Cache();
    const int32_t frame = GetTimeSource().GetFrameCount();
    // From the back, so that erasing an entry moves only those already looked at.
    for (size_t i = cache.size(); i-- > 0;)
    {
        CachedTextMesh* entry = cache[i];
        // With 5 frames to keep, an entry used in frame 10 survives frame 15 and goes in frame 16.
        if (static_cast<int64_t>(entry->framesToKeep) < static_cast<int64_t>(frame) - entry->lastUsedFrame)
        {
            DestroyEntry(entry);
            cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Every pointer handed out by AcquireCachedText is dangling after this, whatever its frames to
// keep.
void FlushCachedText()
{
    dynamic_array<CachedTextMesh*>& cache = Cache();
    for (size_t i = cache.size(); i-- > 0;)
        DestroyEntry(cache[i]);
    cache.clear();
}

size_t GetCachedTextCount() { return Cache().size(); }
} // namespace TextRendering
