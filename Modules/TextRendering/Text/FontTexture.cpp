// The glyph texture of dynamic fonts: glyphs rendered on request, packed and uploaded to the
// device as one-byte alpha sub-images (or written into the texture's CPU image and applied once
// per request, when the device asks for that); a full texture grows from the squared-size
// estimate and is rebuilt.
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/GlyphBitmap.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Modules/TextRendering/TextRenderingScriptingClasses.h"
#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace TextRendering
{
namespace
{
// An upper bound on either side of the texture, applied even when the device allows more.
constexpr int32_t kMaxFontTextureSize = 4096;

// Gives null both for a missing texture and for one of another class, so callers need a single
// check before they write pixels.
Texture2D* FontTexture2D(const Font& font)
{
    Texture* texture = font.GetFontTexture();
    return texture != nullptr && texture->Is(Texture2D::GetClassType()) ? static_cast<Texture2D*>(texture) : nullptr;
}

bool UpdatesThroughCPUImage() { return GetGraphicsCaps().updatesTexturesThroughCPUImage; }

// Writes one-byte alpha pixels at (x, y): straight to the device, or into the CPU image, which
// the caller applies once its updates are done.
void Upload(Texture2D& texture, const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!UpdatesThroughCPUImage())
    {
        GetGfxDevice().UploadTextureSubData2D(texture.GetDeviceTextureID(), pixels, 0, RectInt(x, y, width, height),
                                              kTexFormatAlpha8);
        return;
    }
    ImageReference image;
    // Without a writable one-byte alpha image the pixels are dropped, and the caller is not told.
    if (!texture.GetWriteImageReference(image, 0, 0) || image.format != kTexFormatAlpha8)
        return;
    // The cast only satisfies the constructor; this image is just read from. Its row stride equals
    // the width, so the pixels must be tightly packed.
    const ImageReference source(width, height, width, kTexFormatAlpha8, const_cast<uint8_t*>(pixels));
    image.ClipRect(x, y, width, height).CopyFrom(source, 0);
}

// On these renderers a reset initializes the texture again even when its size has not changed.
bool RecreatedOnEveryReset(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererMetal || renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Collects the distinct characters of a request, with the figures needed to estimate the texture
// area they take.
struct NeededKeys
{
    std::set<CharacterInfo, bool (*)(const CharacterInfo&, const CharacterInfo&)> keys{&CharacterKeyLess};
    int32_t largestSize = 0;
    double sumOfSquares = 0.0;

    void Add(const CharacterInfo& key)
    {
        // Repeats must not count towards the area: "aab" at size 20 adds 2 * 400 = 800, not 1200.
        if (!keys.insert(key).second)
            return;
        largestSize = std::max(largestSize, key.size);
        sumOfSquares += static_cast<double>(key.size) * key.size;
    }
};
} // namespace

// Static fonts pass through the reset unchanged. The text meshes come last because their texture
// coordinates point into the textures that were just emptied.
void RebuildAllDynamicFonts()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(Font::GetClassType(), fonts, false);
    for (Object* font : fonts)
        static_cast<Font*>(font)->GetCore().ResetCachedTexture();
    TextRenderingPrivate::RegenerateAllTextMeshes();
}

void FontCore::NotifyTextureRebuilt()
{
    if (ScriptingObjectPtr wrapper = m_Owner.GetGCHandle().Resolve())
        InvokeFontTextureRebuilt(wrapper);
}

// Empties the texture, the records and the packing together, so that no record can refer to pixels
// that are gone. Returns false when the packing has outgrown the limit or there is no texture to
// fill; for a static font it does nothing and returns true.
bool FontCore::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    const uint32_t maximum = static_cast<uint32_t>(std::min(GetGraphicsCaps().maxTextureSize, kMaxFontTextureSize));
    // Checked before anything is cleared, so the existing records outlive this failure.
    if (m_Packing.GetTextureWidth() > maximum || m_Packing.GetTextureHeight() > maximum)
    {
        ErrorString(FormatString("Failed to update dynamic font (%s) texture; all the needed characters do not fit "
                                 "onto a single texture (max size %i). Try using less text or a smaller font size.",
                                 m_Owner.GetName(), static_cast<int>(maximum))
                        .c_str());
        // Brings the size back to the limit, so that the next reset passes the check above.
        m_Packing.SetTextureSize(maximum, maximum);
        return false;
    }
    m_CharacterRects.clear();
    m_Lookup.clear();
    Texture2D* texture = FontTexture2D(m_Owner);
    if (texture == nullptr)
        return false;
    const int32_t width = static_cast<int32_t>(m_Packing.GetTextureWidth());
    const int32_t height = static_cast<int32_t>(m_Packing.GetTextureHeight());
    // The CPU image stays only when glyphs are written into it.
    const bool cpuImage = UpdatesThroughCPUImage();
    texture->SetIsReadable(cpuImage);
    // A texture of the right size that still has its data is reused and only overwritten with
    // zeros.
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height ||
        texture->GetTextureData() == nullptr || RecreatedOnEveryReset(GetGfxDevice().GetRenderer()))
    {
        if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0))
            return false;
        // The CPU image is cleared before its first apply, so the device never shows its fill.
        if (!cpuImage)
            texture->Apply(false, false);
    }
    // The zeros come from the stack for a small texture, else from temporary memory.
    const size_t zeroBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    FreeTempMemory zeroMemory(zeroBytes);
    uint8_t* zeros = zeroMemory.As<uint8_t>();
    std::memset(zeros, 0, zeroBytes);
    Upload(*texture, zeros, 0, 0, width, height);
    if (cpuImage)
        texture->Apply(false, false);
    // The packing starts over only once the texture is blank, since it will hand out the same
    // places again.
    m_Packing.ResetPages(m_Owner.GetFontSize());
    return true;
}

// Returns false only when the packing has no room, which tells the caller to grow the texture. A
// glyph without pixels still gets a record, so it is not rendered again at each request.
bool FontCore::AddCharacterToTexture(uint32_t code, int32_t size, int32_t style, float renderScale)
{
    // The default style affects only the drawing. The record below keeps the requested style,
    // because that is what later lookups ask for.
    GlyphBitmap glyph = RenderGlyphBitmap(*this, code, size, renderScale, style | static_cast<int32_t>(m_DefaultStyle));
    if (m_ShouldRoundAdvanceValue)
        glyph.advance = std::floor(glyph.advance + 0.5f);
    // A glyph without pixels, such as a space, keeps its advance. One whose rows are shorter than
    // its width is dropped, advance included.
    if (glyph.pixels == nullptr || glyph.pitch < glyph.width)
    {
        glyph.width = glyph.rows = 0;
        if (glyph.pixels != nullptr)
            glyph.advance = 0.0f;
        glyph.pixels = nullptr;
    }

    // Wide glyphs are stored rotated, so that rows stay short.
    const bool flipped = glyph.rows < glyph.width;
    const int32_t w = flipped ? glyph.rows : glyph.width;
    const int32_t h = flipped ? glyph.width : glyph.rows;
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    if (glyph.pixels != nullptr)
    {
        stored.resize_uninitialized(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int32_t v = 0; v < h; ++v)
            for (int32_t u = 0; u < w; ++u)
            {
                // For a glyph 3 wide and 2 high, the stored image is 2 wide and 3 high. Its first
                // pixel comes from row 1, column 2, and the next from row 0, column 2, so each
                // stored row is a source column read from the bottom up, starting at the right.
                const int32_t row = flipped ? glyph.rows - 1 - u : v;
                const int32_t column = flipped ? glyph.width - 1 - v : u;
                stored[static_cast<size_t>(v * w + u)] = glyph.pixels[row * glyph.pitch + column];
            }
    }

    // Padding and spacing come from the asset; negative ones would reach outside the rectangle.
    const int32_t padding = std::max(m_CharacterPadding, 0);
    const int32_t spacing = std::max(m_CharacterSpacing, 0);
    // Padding is counted in texture pixels but the quad is not scaled, so it is divided by the
    // render scale.
    const float p = static_cast<float>(padding) / renderScale;
    Rectf vert = glyph.vert;
    // The height is negative, so subtracting makes the quad taller: with p = 1, a height of -10
    // becomes -12 while the top edge rises by 1.
    vert = Rectf(vert.x - p, vert.y + p, vert.width + 2.0f * p, vert.height - 2.0f * p);

    int32_t x = 0, y = 0;
    // Padding belongs to the drawn rectangle, spacing only keeps neighbours apart. With w = 10 and
    // both set to 1, 13 pixels are reserved, the glyph starts at x + 1 and the uv covers 12.
    if (!m_Packing.Place(w + spacing + 2 * padding, h + spacing + 2 * padding, x, y))
        return false;
    if (glyph.pixels != nullptr)
    {
        if (Texture2D* texture = FontTexture2D(m_Owner))
            Upload(*texture, stored.data(), x + padding, y + padding, w, h);
    }

    const float textureWidth = static_cast<float>(m_Packing.GetTextureWidth());
    const float textureHeight = static_cast<float>(m_Packing.GetTextureHeight());
    CharacterInfo record;
    record.index = code - static_cast<uint32_t>(m_AsciiStartOffset);
    // The uv starts at the far edge in v and has a negative height, matching the downward quad.
    record.uv =
        Rectf(static_cast<float>(x) / textureWidth, static_cast<float>(y + h + 2 * padding) / textureHeight,
              static_cast<float>(w + 2 * padding) / textureWidth, -static_cast<float>(h + 2 * padding) / textureHeight);
    record.vert = vert;
    record.advance = glyph.advance;
    // The lookup compares real sizes, so a 0 must be resolved before the record is added.
    record.size = size != 0 ? size : m_Owner.GetFontSize();
    record.style = style;
    record.scale = renderScale;
    record.flipped = flipped;
    AddCharacterInfo(record);
    return true;
}

// Gathers the distinct characters first and then loops until they are all in the texture. A false
// result means that the texture could not be reset, for example because it would exceed the limit.
bool FontCore::RequestCharacters(const char16_t* text, size_t length, int32_t size, int32_t style,
                                 const dynamic_array<TextFormatChange>* changes, float renderScale)
{
    if (!IsDynamic())
        return true;
    if (FontTexture2D(m_Owner) == nullptr)
    {
        if (!ResetCachedTexture())
            return false;
    }

    NeededKeys needed;
    dynamic_array<TextFormatState> stack(kMemTempAlloc);
    TextFormatState bottom;
    bottom.style = style;
    bottom.size = size;
    stack.push_back(bottom);
    size_t nextChange = 0;
    for (size_t i = 0; i < length; ++i)
    {
        // The changes must be sorted by start. Each one moves i past its own markup, and the loop
        // then tests the new position, so adjacent tags are applied in a row: one at 0 with length
        // 3 leads straight to one at 3.
        while (changes != nullptr && nextChange < changes->size() && (*changes)[nextChange].start <= int64_t(i))
        {
            ApplyFormatChange(stack, (*changes)[nextChange]);
            i += static_cast<size_t>(std::max((*changes)[nextChange].length, 0));
            ++nextChange;
        }
        // Markup at the end of the text can carry i past the last character.
        if (i >= length)
            break;
        CharacterInfo key;
        key.index = static_cast<uint32_t>(ConvertCharacter(text[i]));
        // The same resolution of 0 as in the stored records, so that key and record compare equal.
        key.size = std::min(stack.back().size != 0 ? stack.back().size : m_Owner.GetFontSize(), kMaxCharacterQuerySize);
        key.style = stack.back().style;
        key.scale = renderScale;
        needed.Add(key);
    }

    bool rebuilt = false;
    bool added = false;
    bool failedBefore = false;
    const int32_t frame = GetTimeSource().GetFrameCount();
    // A pass that runs out of room empties the texture, so the next one starts over with the full
    // set of keys. This ends because growth beyond the limit makes the reset fail.
    for (;;)
    {
        bool failed = false;
        for (const CharacterInfo& key : needed.keys)
        {
            // Adds back the offset in wrapping unsigned arithmetic, so an index of -22 with an
            // offset of 32 gives code 10 again.
            const uint32_t code = static_cast<uint16_t>(key.index + static_cast<uint32_t>(m_AsciiStartOffset));
            if (code < 32 || MarkCharacterUsed(static_cast<int32_t>(code), key.size, key.style, key.scale))
                continue;
            if (!AddCharacterToTexture(code, key.size, key.style, key.scale))
            {
                failed = true;
                break;
            }
            added = true;
        }
        if (!failed)
            break;
        const int32_t growSize = SaturatingTruncate(std::floor(needed.largestSize * renderScale + 0.5f));
        if (!failedBefore)
        {
            failedBefore = true;
            double fill = 2.0;
            if (!m_Lookup.empty())
            {
                double sum = 0.0;
                for (const CharacterInfo& record : m_Lookup)
                {
                    sum += static_cast<double>(record.size) * record.size;
                    // Characters used earlier in this frame may belong to text already laid out,
                    // so they join the request and return after the rebuild.
                    if (record.lastUsedFrame == frame)
                        needed.Add(record);
                }
                const double area = double(m_Packing.GetTextureWidth()) * m_Packing.GetTextureHeight();
                // The fill is the sum of squared sizes per texture pixel so far. A sum of 131072
                // in 256 x 256 pixels gives 2, which is also the guess when there is nothing to
                // measure; this keeps the division below away from zero.
                fill = sum < 1.0 ? 2.0 : sum / area;
            }
            // Ten percent is added on top: a sum of 300000 at a fill of 2 asks for 165000 pixels.
            // If the present area is already enough, nothing grows and the reset merely drops
            // stale characters; it then takes a second failure to force growth.
            const double neededArea = std::floor(needed.sumOfSquares / fill * 1.1 + 0.5);
            // Stops the growth loop somewhat beyond the largest texture size, where the reset
            // below reports the failure.
            const uint32_t limit = 2 * static_cast<uint32_t>(kMaxFontTextureSize);
            while (double(m_Packing.GetTextureWidth()) * m_Packing.GetTextureHeight() < neededArea &&
                   m_Packing.GetTextureWidth() <= limit && m_Packing.GetTextureHeight() <= limit)
                m_Packing.GrowTexture(growSize);
        }
        else
            m_Packing.GrowTexture(growSize);
        if (!ResetCachedTexture())
            return false;
        rebuilt = true;
    }
    // The CPU image is sent to the device once for the whole request, not once for each glyph.
    if (added && UpdatesThroughCPUImage())
    {
        if (Texture2D* texture = FontTexture2D(m_Owner))
            texture->Apply(false, false);
    }
    if (rebuilt)
    {
        // Regenerating text meshes can request characters again; only the outermost rebuild
        // tells scripts.
        ++m_RebuildDepth;
        // A rebuild moves glyphs, so meshes made before it hold outdated texture coordinates.
        TextRenderingPrivate::RegenerateAllTextMeshes();
        if (--m_RebuildDepth == 0)
            NotifyTextureRebuilt();
    }
    return true;
}
} // namespace TextRendering
