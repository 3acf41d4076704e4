// QLR_Text's vertex writers: the stores that fill an element's four vertices while it is laid
// out, the fills that append its quad to its material's mesh buffers after alignment, the
// underline and highlight geometry written straight into mesh entry 0, the packing of two
// fractions into one float and the laid-out text. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextElement.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_ValueHelpers.h"
#include "Managed/Quillo/QuilloText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Color;
using VorunEngine::Color32;
using VorunEngine::Vector2;
using VorunEngine::Vector3;

// Kept as floats so that the divisions into texture coordinates are not cut to whole numbers.
struct Size
{
    float width;
    float height;
};

// A missing texture raises the managed null reference, so the callers can divide by the size
// without a check of their own.
Size TextureSize(VorunEngine::Texture* texture)
{
    if (texture == nullptr)
        TorvicRaiseNullReference();
    return {static_cast<float>(TorvicCallVirtual<&VorunEngine::Texture::get_width>(texture)),
            static_cast<float>(TorvicCallVirtual<&VorunEngine::Texture::get_height>(texture))};
}

// Either a missing font asset or a missing atlas raises the null reference; the atlas is checked
// by TextureSize.
Size AtlasSize(QLR_FontAsset* font)
{
    if (font == nullptr)
        TorvicRaiseNullReference();
    return TextureSize(font->m_Atlas);
}

// Multiplies as fractions and converts back to bytes, alpha included. A corner channel of 0.5 over
// a byte of 200 gives 100.
Color32 Scaled(Color corner, Color32 colour)
{
    return Color32::op_Implicit(Color::op_Multiply(corner, Color32::op_Implicit(colour)));
}

// The four corners of a gradient in vertex order: bottom-left, top-left, top-right, bottom-right.
template <class Gradient> std::array<Color, 4> GradientCorners(const Gradient& g)
{
    return {g.bottomLeft, g.topLeft, g.topRight, g.bottomRight};
}

// Same order as GradientCorners, so one index k pairs a vertex with its colour. The pointers lead
// into r and are valid only as long as it is.
std::array<QLR_Vertex*, 4> Vertices(QLR_CharacterInfo& r)
{
    return {&r.vertexBottomLeft, &r.vertexTopLeft, &r.vertexTopRight, &r.vertexBottomRight};
}

void StorePositions(QLR_CharacterInfo& r)
{
    r.vertexTopLeft.position = r.topLeft;
    r.vertexBottomLeft.position = r.bottomLeft;
    r.vertexTopRight.position = r.topRight;
    r.vertexBottomRight.position = r.bottomRight;
}

Vector3 AddVertex(Vector3 a, Vector3 b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// 9 bits of a fraction; truncated as a float so that no value is out of an integer's range.
float Bits9(float fraction) { return std::trunc(fraction * 511.0f); }

// Appends r's quad to its material's buffers; the box's back face follows when depth is given.
void AppendQuad(QLR_TextInfo* info, QLR_CharacterInfo& r, const Vector3* depth)
{
    // Taken by reference, because the new vertexCount has to land in the array's own entry. All
    // four arrays must already have room for the quad, or for two with depth: nothing is resized
    // here.
    QLR_MeshInfo& m = TorvicArrayAt(info->meshInfo, r.materialReferenceIndex);
    const int32_t v = m.vertexCount;
    // Records where the element's quad begins in its material's buffers, so the vertices can be
    // found again from the character.
    r.vertexIndex = v;
    const auto corners = Vertices(r);
    for (int32_t k = 0; k < 4; ++k)
    {
        TorvicArrayAt(m.vertices, v + k) = corners[k]->position;
        TorvicArrayAt(m.uvs0, v + k) = corners[k]->uv;
        TorvicArrayAt(m.uvs2, v + k) = corners[k]->uv2;
        TorvicArrayAt(m.colors32, v + k) = corners[k]->color;
    }
    if (depth == nullptr)
    {
        m.vertexCount = v + 4;
        return;
    }
    // The second face repeats the texture coordinates of the first, moved by depth and in one
    // fixed colour. Starting at vertex 8, the front takes 8 to 11, the back 12 to 15, and the
    // count becomes 16.
    for (int32_t k = 0; k < 4; ++k)
    {
        TorvicArrayAt(m.vertices, v + 4 + k) = AddVertex(corners[k]->position, *depth);
        TorvicArrayAt(m.uvs0, v + 4 + k) = corners[k]->uv;
        TorvicArrayAt(m.uvs2, v + 4 + k) = corners[k]->uv2;
        TorvicArrayAt(m.colors32, v + 4 + k) = Color32{255, 255, 128, 255};
    }
    m.vertexCount = v + 8;
}
} // namespace

// Fills the vertices of the element at characterCount, the one being laid out. Nothing reaches a
// mesh here; FillGlyphVertices copies them later.
void QLR_Text::StoreGlyphVertices(float glyphPadding, float stylePadding, Color32 vertexColor)
{
    QLR_CharacterInfo& r = TorvicArrayAt(textInfo->characterInfo, characterCount);
    StorePositions(r);
    // The text's own alpha is the ceiling: 255 under a text alpha of 128 becomes 128. It is
    // applied before the gradients, so they multiply the capped value.
    vertexColor.a = std::min(color32.a, vertexColor.a);

    std::array<Color32, 4> colours{vertexColor, vertexColor, vertexColor, vertexColor};
    // An open colour tag takes precedence over the text's vertex gradient, unless tags are
    // overridden. The stack counts as open from index 2, so its first entry is not a tag.
    const bool colourTagOpen = !colorTagsOverridden && colorStack.index > 1;
    if (useVertexGradient && !colourTagOpen)
    {
        // A gradient preset, when there is one, replaces the text's own four corner colours; the
        // two are not mixed.
        const auto corners = VorunEngine::Object::op_Implicit(gradientPreset) ? GradientCorners(*gradientPreset)
                                                                              : GradientCorners(vertexGradient);
        for (int32_t k = 0; k < 4; ++k)
            colours[k] = Scaled(corners[k], vertexColor);
    }
    // Multiplies onto whatever the first step left, so both gradients can apply together. An open
    // colour tag does not hold this one back.
    if (VorunEngine::Object::op_Implicit(colorGradientPreset))
    {
        const auto corners = GradientCorners(*colorGradientPreset);
        for (int32_t k = 0; k < 4; ++k)
            colours[k] = Scaled(corners[k], colours[k]);
    }
    const auto vertices = Vertices(r);
    for (int32_t k = 0; k < 4; ++k)
        vertices[k]->color = colours[k];

    if (cachedTextElement == nullptr)
        TorvicRaiseNullReference();
    const QLR_TextElement& g = *cachedTextElement;
    const Size atlas = AtlasSize(currentFontAsset);
    // The style padding widens the sampled area only for SDF materials; other materials get the
    // glyph padding alone.
    const float p = glyphPadding + (isSdfMaterial ? stylePadding : 0.0f);
    // With x 100, width 20, padding 5 and an atlas 500 wide, the glyph samples from 95 / 500 =
    // 0.19 to 125 / 500 = 0.25.
    const float u0 = (g.x - p) / atlas.width;
    const float u1 = (g.x + p + g.width) / atlas.width;
    // The glyph's y counts from the top of the atlas while v counts from the bottom, hence the
    // subtraction. For y 100, height 30, padding 5 and atlas height 500, v runs from 0.73 to 0.81.
    const float vBottom = 1.0f - (g.y + p + g.height) / atlas.height;
    const float vTop = 1.0f - (g.y - p) / atlas.height;
    r.vertexBottomLeft.uv = Vector2{u0, vBottom};
    r.vertexTopLeft.uv = Vector2{u0, vTop};
    r.vertexTopRight.uv = Vector2{u1, vTop};
    r.vertexBottomRight.uv = Vector2{u1, vBottom};
}

// The sprite counterpart of StoreGlyphVertices. Colours multiply only when the sprite is tinted;
// otherwise it keeps spriteColor apart from the alpha limit.
void QLR_Text::StoreSpriteVertices(Color32 vertexColor)
{
    QLR_CharacterInfo& r = TorvicArrayAt(textInfo->characterInfo, characterCount);
    StorePositions(r);

    Color32 s = spriteColor;
    if (tintSprites)
    {
        // Raises the member and not just a local, because the gradient steps below test it.
        tintSprite = true;
        s = QLR_ValueHelpers::MultiplyColor32(spriteColor, vertexColor);
    }
    else if (tintSprite)
        s = QLR_ValueHelpers::MultiplyColor32(s, vertexColor);
    // With a text alpha of 200, a sprite alpha of 150 and a vertex alpha of 100 give 100. A sprite
    // alpha of 255 gives 200, and the vertex alpha is not consulted.
    s.a = s.a < color32.a ? std::min(s.a, vertexColor.a) : color32.a;

    std::array<Color32, 4> colours{s, s, s, s};
    if (useVertexGradient && tintSprite)
    {
        const auto corners = VorunEngine::Object::op_Implicit(gradientPreset) ? GradientCorners(*gradientPreset)
                                                                              : GradientCorners(vertexGradient);
        for (int32_t k = 0; k < 4; ++k)
            colours[k] = QLR_ValueHelpers::MultiplyColor32(s, Color32::op_Implicit(corners[k]));
    }
    if (VorunEngine::Object::op_Implicit(colorGradientPreset) && tintSprite)
    {
        const auto corners = GradientCorners(*colorGradientPreset);
        for (int32_t k = 0; k < 4; ++k)
            colours[k] = QLR_ValueHelpers::MultiplyColor32(colours[k], Color32::op_Implicit(corners[k]));
    }
    const auto vertices = Vertices(r);
    for (int32_t k = 0; k < 4; ++k)
        vertices[k]->color = colours[k];

    // Both are needed below: the element for its rectangle, the sprite asset for the sheet it is
    // measured against.
    if (cachedTextElement == nullptr || currentSpriteAsset == nullptr)
        TorvicRaiseNullReference();
    const QLR_TextElement& e = *cachedTextElement;
    const Size sheet = TextureSize(currentSpriteAsset->m_SpriteSheet);
    // Unlike glyphs, sprites take no padding and their y already counts from the bottom, so v is
    // not flipped. For y 64 and height 64 on a sheet 256 high, v runs from 0.25 to 0.5.
    const float left = e.x / sheet.width;
    const float right = (e.x + e.width) / sheet.width;
    const float bottom = e.y / sheet.height;
    const float top = (e.y + e.height) / sheet.height;
    r.vertexBottomLeft.uv = Vector2{left, bottom};
    r.vertexTopLeft.uv = Vector2{left, top};
    r.vertexTopRight.uv = Vector2{right, top};
    r.vertexBottomRight.uv = Vector2{right, bottom};
}

// The quad goes to the end of its material's buffers, so the order of these calls is the order of
// the quads in the mesh.
void QLR_Text::FillGlyphVertices(int32_t index, int32_t vertexIndex)
{
    AppendQuad(textInfo, TorvicArrayAt(textInfo->characterInfo, index), nullptr);
}

void QLR_Text::FillGlyphVertices(int32_t index, int32_t vertexIndex, bool box)
{
    // The box reaches back along z by the scaled font size: 36 at a scale of 0.5 gives 18. Without
    // box the null depth makes AppendQuad write the front face only.
    const Vector3 depth{0.0f, 0.0f, fontSize * fontScale};
    AppendQuad(textInfo, TorvicArrayAt(textInfo->characterInfo, index), box ? &depth : nullptr);
}

void QLR_Text::FillSpriteVertices(int32_t index, int32_t vertexIndex)
{
    AppendQuad(textInfo, TorvicArrayAt(textInfo->characterInfo, index), nullptr);
}

namespace
{
// Entry 0 of the text's mesh buffers with room for the vertices from index on; null, with a
// warning unless silenced, when there is no glyph to sample, and null when the room would pass
// the buffers' quad cap.
QLR_MeshInfo* DecorationBuffers(QLR_Text& text, int32_t index, int32_t vertices)
{
    if (text.underlineElement == nullptr)
    {
        if (!QLR_Settings::get_suppressWarnings())
            VorunEngine::Debug::LogWarning(
                reinterpret_cast<System::Object*>(QuilloText(
                    "The font asset has no underscore glyph, so underlines, strikethroughs and highlights are not "
                    "drawn.")),
                &text);
        return nullptr;
    }
    // Added in 64 bits, so that a large index cannot overflow before it is compared with the cap.
    const int64_t needed = static_cast<int64_t>(index) + vertices;
    if (needed / 4 > kMaxMeshQuads)
        return nullptr;
    QLR_MeshInfo& m = TorvicArrayAt(text.textInfo->meshInfo, 0);
    // Resize counts quads: index 8 plus 12 vertices is 20, so 5 quads. The division is exact only
    // while index is a multiple of 4. Buffers that are large enough stay as they are.
    if (TorvicArrayLength(m.vertices) < needed)
        m.Resize(static_cast<int32_t>(needed / 4));
    return &m;
}

Color32 DecorationColour(Color32 colour, Color32 base)
{
    colour.a = std::min(base.a, colour.a);
    return colour;
}
} // namespace

// Draws the strip as three quads: a start cap, a stretched middle and an end cap, all cut from the
// underscore glyph. On success index moves on by 12; when no buffers are given, nothing is written
// and it stays.
void QLR_Text::DrawUnderline(Vector3 start, Vector3 end, int32_t& index, float startScale, float endScale,
                             float maxScale, float sdfScale, Color32 underlineColour)
{
    QLR_MeshInfo* m = DecorationBuffers(*this, index, 12);
    if (m == nullptr)
        return;
    const int32_t i = index;
    const QLR_TextElement& g = *underlineElement;
    const Size atlas = AtlasSize(fontAsset);
    const float s = maxScale;
    const float pad = padding;

    // The lower of the two heights is used for both ends, so the strip is level even when start
    // and end differ.
    const float yl = std::min(start.y, end.y);
    const float length = end.x - start.x;
    // Each cap is half the scaled glyph wide. A glyph of width 20 at scale 0.5 gives caps of 5; on
    // a strip only 6 long they shrink to 3 each, so they meet and do not overlap.
    const float sw = length < g.width * s ? length / 2.0f : g.width / 2.0f * s;
    const Vector3 up{0.0f, pad * s, 0.0f};
    const Vector3 down{0.0f, -(g.height + pad) * s, 0.0f};
    const Vector3 across{sw, 0.0f, 0.0f};
    const Vector3 S{start.x, yl, start.z};
    const Vector3 E{end.x, yl, end.z};
    // Each quad runs bottom-left, top-left, top-right, bottom-right. Positions on the inner edges
    // appear twice because the neighbouring quads need different texture coordinates there.
    const Vector3 positions[12] = {
        AddVertex(S, down),
        AddVertex(S, up),
        AddVertex(AddVertex(S, up), across),
        AddVertex(AddVertex(S, down), across),
        AddVertex(AddVertex(S, down), across),
        AddVertex(AddVertex(S, up), across),
        Sub(AddVertex(E, up), across),
        Sub(AddVertex(E, down), across),
        Sub(AddVertex(E, down), across),
        Sub(AddVertex(E, up), across),
        AddVertex(E, up),
        AddVertex(E, down),
    };

    // The end caps sample with the padding of their own scale relative to the strip's scale s.
    // This divides by maxScale, which must not be 0.
    const float sp = pad * startScale / s;
    const float ep = pad * endScale / s;
    const float u0 = (g.x - sp) / atlas.width;
    const float um = (g.x - sp + g.width / 2.0f) / atlas.width;
    const float un = (ep + g.x + g.width / 2.0f) / atlas.width;
    const float u3 = (ep + g.x + g.width) / atlas.width;
    const float vB = 1.0f - (g.y + pad + g.height) / atlas.height;
    const float vT = 1.0f - (g.y - pad) / atlas.height;
    // The middle quad samples a very narrow band around the glyph's centre column, so stretching
    // it does not smear the ends. For um 0.5 the band runs from 0.4995 to 0.5005.
    const float below = um - 0.001f * um;
    const float above = um + 0.001f * um;
    const Vector2 uvs[12] = {{u0, vB},    {u0, vT},    {um, vT}, {um, vB}, {below, vB}, {below, vT},
                             {above, vT}, {above, vB}, {un, vB}, {un, vT}, {u3, vT},    {u3, vB}};

    // The fraction along the strip; a strip of length 0 has none.
    const auto along = [&](int32_t k)
    { return length == 0.0f ? 0.0f : Bits9((positions[k].x - start.x) / length) * 4096.0f; };
    // Each value is the fraction along the strip times 4096, plus 511 on the top edge. The last
    // two are the far end written out: 511 * 4096 = 2093056, and 2093567 with the top edge.
    const float packed[12] = {
        0.0f,     511.0f,   along(2) + 511.0f, along(2),   along(4),  along(4) + 511.0f, along(6) + 511.0f,
        along(6), along(8), along(8) + 511.0f, 2093567.0f, 2093056.0f};

    const float sdf = std::fabs(sdfScale);
    const Color32 colour = DecorationColour(underlineColour, color32);
    for (int32_t k = 0; k < 12; ++k)
    {
        TorvicArrayAt(m->vertices, i + k) = positions[k];
        TorvicArrayAt(m->uvs0, i + k) = uvs[k];
        // The second coordinate carries the SDF scale without its sign, the same for all twelve
        // vertices.
        TorvicArrayAt(m->uvs2, i + k) = Vector2{packed[k], sdf};
        TorvicArrayAt(m->colors32, i + k) = colour;
    }
    index += 12;
}

// One quad spanned by two opposite corners, start and end. As with the underline, index advances
// only when the quad was written.
void QLR_Text::DrawHighlight(Vector3 start, Vector3 end, int32_t& index, Color32 highlightColour)
{
    QLR_MeshInfo* m = DecorationBuffers(*this, index, 4);
    if (m == nullptr)
        return;
    const int32_t i = index;
    const QLR_TextElement& g = *underlineElement;
    const Size atlas = AtlasSize(fontAsset);
    const Vector3 positions[4] = {start, {start.x, end.y, 0.0f}, end, {end.x, start.y, 0.0f}};
    // All four vertices sample the centre of the underscore glyph, which gives an even fill
    // without the glyph's edges. For x 100 and width 20 in an atlas 500 wide, u is 110 / 500 =
    // 0.22.
    const Vector2 centre{(g.x + g.width / 2.0f) / atlas.width, 1.0f - (g.y + g.height / 2.0f) / atlas.height};
    const Color32 colour = DecorationColour(highlightColour, color32);
    for (int32_t k = 0; k < 4; ++k)
    {
        TorvicArrayAt(m->vertices, i + k) = positions[k];
        TorvicArrayAt(m->uvs0, i + k) = centre;
        TorvicArrayAt(m->uvs2, i + k) = Vector2{0.0f, 1.0f};
        TorvicArrayAt(m->colors32, i + k) = colour;
    }
    index += 4;
}

// Puts x in the upper bits and y in the lower: 0.5 and 1 give 255 * 4096 + 511 = 1044991. Both
// must lie between 0 and 1, since nothing clamps them and a larger y would spill into x.
float QLR_Text::PackCoordinates(float x, float y)
{
    return static_cast<float>(static_cast<double>(Bits9(x)) * 4096.0 + static_cast<double>(Bits9(y)));
}

VorunEngine::Vector2 QLR_Text::PackCoordinates(float x, float y, float scale)
{
    // Float arithmetic is enough here: for fractions up to 1 the largest result is 2093567, below
    // the 16777216 up to which a float holds every whole number. The scale passes through
    // unchanged.
    return Vector2{Bits9(x) * 4096.0f + Bits9(y), scale};
}

TorvicString* QLR_Text::GetLaidOutText()
{
    if (textInfo == nullptr)
        return QuilloText("");
    // A negative count is treated as 0, since converting it to an unsigned size would ask for an
    // enormous buffer.
    std::vector<char16_t> units(static_cast<size_t>(std::max(characterCount, 0)));
    for (int32_t k = 0; k < characterCount; ++k)
        units[static_cast<size_t>(k)] = TorvicArrayAt(textInfo->characterInfo, k).character;
    // An empty vector may return a null data pointer, so an empty literal is passed in its place.
    return torvic_string_new_utf16(units.empty() ? u"" : units.data(), static_cast<int32_t>(units.size()));
}
} // namespace Managed::Quillo
