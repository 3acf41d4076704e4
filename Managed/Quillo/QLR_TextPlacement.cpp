// QLR_Text's placement of one laid-out element: the second texture coordinates of a visible glyph
// from the mapping modes, packed with the glyph's scale; the visibility limits; the element's quad
// moved by its offset and handed to its writer; its corners and metrics moved; and each line
// record completed once its last element has moved. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_GenerationPhase2State.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloText.h"

#include <cmath>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Vector2;
using VorunEngine::Vector3;

// Used for both axes. kKeepAspect derives one axis from the other, so the order in which the axes
// are mapped matters.
enum Mapping : int32_t
{
    kCharacter = 0,
    kLine = 1,
    kWholeText = 2,
    kKeepAspect = 3,
};

// A term over an empty extent or a zero ratio is 0, so that no coordinate becomes infinite.
float Fraction(float numerator, float denominator) { return denominator == 0.0f ? 0.0f : numerator / denominator; }

Vector3 Add(Vector3 a, Vector3 b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }

// The u and v of each corner, worked on before they are packed.
struct Corners
{
    Vector2 bl, tl, tr, br;
};

// v of the bottom and top vertices; the right ones take them in the same order, or swapped.
void AssignV(Corners& c, float bottom, float top, bool swappedRight)
{
    c.bl.y = bottom;
    c.tl.y = top;
    c.tr.y = swappedRight ? bottom : top;
    c.br.y = swappedRight ? top : bottom;
}

// v of the bottom and top vertices across low to high, plus shift.
void SpanV(const QLR_CharacterInfo& e, float low, float high, float shift, Corners& c, bool swappedRight)
{
    // Vertex positions and the low and high bounds must be in the same space, here the one before
    // the element is moved. Between -20 and 80 a vertex at 30 gets 0.5.
    AssignV(c, shift + Fraction(e.vertexBottomLeft.position.y - low, high - low),
            shift + Fraction(e.vertexTopLeft.position.y - low, high - low), swappedRight);
}

void MapU(QLR_Text& text, const QLR_CharacterInfo& e, const QLR_LineInfo& line, float lineUV, float lineOffsetX,
          Corners& c)
{
    const Extents& mesh = text.meshExtents;
    // lineUV shifts the whole line, so the result may leave the range 0 to 1; MapTexture takes the
    // integer part off again.
    const auto across = [&](float x, float min, float max) { return lineUV + Fraction(x - min, max - min); };
    switch (text.uvMappingX)
    {
    case kCharacter:
        c.tl.x = c.bl.x = 0.0f;
        c.tr.x = c.br.x = 1.0f;
        break;
    case kLine:
        // Alignment 520 is the exception: its lines are mapped across the whole text, by falling
        // through.
        if (text.alignment != 520)
        {
            c.bl.x = across(e.vertexBottomLeft.position.x, line.lineExtents.min.x, line.lineExtents.max.x);
            c.tl.x = across(e.vertexTopLeft.position.x, line.lineExtents.min.x, line.lineExtents.max.x);
            c.tr.x = across(e.vertexTopRight.position.x, line.lineExtents.min.x, line.lineExtents.max.x);
            c.br.x = across(e.vertexBottomRight.position.x, line.lineExtents.min.x, line.lineExtents.max.x);
            break;
        }
        [[fallthrough]];
    case kWholeText:
        // The vertices have not been moved yet, so the line's horizontal offset is added before
        // they are compared with the mesh extents. In a mesh from 0 to 40, a glyph from 10 to 20
        // without offset gets 0.25 to 0.5.
        c.bl.x = across(e.vertexBottomLeft.position.x + lineOffsetX, mesh.min.x, mesh.max.x);
        c.tl.x = across(e.vertexTopLeft.position.x + lineOffsetX, mesh.min.x, mesh.max.x);
        c.tr.x = across(e.vertexTopRight.position.x + lineOffsetX, mesh.min.x, mesh.max.x);
        c.br.x = across(e.vertexBottomRight.position.x + lineOffsetX, mesh.min.x, mesh.max.x);
        break;
    case kKeepAspect:
    {
        // u is derived from v here, so v has to be filled in first. MapV then writes v again,
        // without the swap and the line shift.
        switch (text.uvMappingY)
        {
        case kCharacter: AssignV(c, 0.0f, 1.0f, true); break;
        case kLine: SpanV(e, line.lineExtents.min.y, line.lineExtents.max.y, lineUV, c, true); break;
        case kWholeText: SpanV(e, mesh.min.y, mesh.max.y, lineUV, c, true); break;
        case kKeepAspect:
            VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(QuilloText(
                "Texture mapping keeps the aspect on both axes; the glyph keeps its vertical coordinates.")));
            break;
        default: break;
        }
        const float a = e.aspectRatio;
        // Centres the glyph in the unit range. With v from 0 to 1 and a ratio of 0.1, o is 0.45
        // and u runs from 0.45 to 0.55.
        const float o = (1.0f - (c.bl.y + c.tl.y) * a) * 0.5f;
        c.tl.x = c.bl.x = lineUV + o + c.bl.y * a;
        c.tr.x = c.br.x = lineUV + o + c.tl.y * a;
        break;
    }
    default: break;
    }
}

// Has to run after MapU, because keeping the aspect reads the u of the bottom-left and top-right
// corners.
void MapV(QLR_Text& text, const QLR_CharacterInfo& e, const QLR_LineInfo& line, Corners& c)
{
    switch (text.uvMappingY)
    {
    case kCharacter: AssignV(c, 0.0f, 1.0f, false); break;
    case kLine: SpanV(e, line.descender, line.ascender, 0.0f, c, false); break;
    case kWholeText: SpanV(e, text.meshExtents.min.y, text.meshExtents.max.y, 0.0f, c, false); break;
    case kKeepAspect:
    {
        const float a = e.aspectRatio;
        // With u from 0 to 1 and a ratio of 2, o is 0.25 and v runs from 0.25 to 0.75. A ratio of
        // 0 puts every corner at 0.5.
        const float o = (1.0f - Fraction(c.bl.x + c.tr.x, a)) * 0.5f;
        c.bl.y = c.br.y = o + Fraction(c.bl.x, a);
        c.tl.y = c.tr.y = o + Fraction(c.tr.x, a);
        break;
    }
    default: break;
    }
}

void MapTexture(QLR_Text& text, QLR_CharacterInfo& e, const QLR_LineInfo& line, float lineOffsetX, float xScale)
{
    // Starts from the coordinates already in the record, so an axis whose mode matches no case
    // keeps them.
    Corners c{e.vertexBottomLeft.uv2, e.vertexTopLeft.uv2, e.vertexTopRight.uv2, e.vertexBottomRight.uv2};
    const float lineUV = std::fmod(text.uvLineOffset * static_cast<float>(e.lineNumber), 1.0f);
    MapU(text, e, line, lineUV, lineOffsetX, c);
    MapV(text, e, line, c);
    // The bottom-left corner's integer part is taken off all corners alike, which keeps their
    // distances: u from 1.25 to 1.5 becomes 0.25 to 0.5. The quad is packed as a rectangle from
    // its bottom-left and top-right corners.
    const float fx = std::trunc(c.bl.x);
    const float fy = std::trunc(c.bl.y);
    e.vertexBottomLeft.uv2 = Vector2{QLR_Text::PackCoordinates(c.bl.x - fx, c.bl.y - fy), xScale};
    e.vertexTopLeft.uv2 = Vector2{QLR_Text::PackCoordinates(c.bl.x - fx, c.tr.y - fy), xScale};
    e.vertexTopRight.uv2 = Vector2{QLR_Text::PackCoordinates(c.tr.x - fx, c.tr.y - fy), xScale};
    e.vertexBottomRight.uv2 = Vector2{QLR_Text::PackCoordinates(c.tr.x - fx, c.bl.y - fy), xScale};
}

// The scale packed into a glyph's second texture coordinates; synthetic bold is negative.
float GlyphScale(const QLR_Text& text, const QLR_CharacterInfo& e, const GenerationPhase2State& state)
{
    // A bold drawn with an alternate typeface needs no synthetic weight, so its scale stays
    // positive.
    const bool syntheticBold = !e.isUsingAlternateTypeface && (e.style & 1) != 0;
    // Both branches multiply the same factors, in a different order that can change the last bit
    // of the result. A scale of 2 with a width reduction of 0.25 and a factor of 1 gives 1.5, or
    // -1.5 for synthetic bold.
    if (state.canvas)
    {
        const float s = e.scale * (1.0f - text.widthReduction);
        return (syntheticBold ? -s : s) * state.scaleFactor;
    }
    const float s = state.scaleFactor * e.scale * (1.0f - text.widthReduction);
    return syntheticBold ? -s : s;
}

bool Shown(const QLR_Text& text, int32_t index, const QLR_CharacterInfo& e, const GenerationPhase2State& state)
{
    // The limits are counts, so a character limit of 3 shows elements 0 to 2. The page is compared
    // only in overflow mode 5.
    return index < text.visibleCharacterLimit && state.wordsSoFar < text.visibleWordLimit &&
           e.lineNumber < text.visibleLineLimit && (text.overflowMode != 5 || e.pageNumber == text.pageIndex);
}

// Moves a line record and takes its extents from its first and last visible elements, whose
// corners must have been moved already. It adds to the stored values, so a second call for the
// same line would move it twice.
void CompleteLine(QLR_TextInfo* info, int32_t lineNumber, float offsetY)
{
    QLR_LineInfo& line = TorvicArrayAt(info->lineInfo, lineNumber);
    line.baseline += offsetY;
    line.ascender += offsetY;
    line.descender += offsetY;
    const QLR_CharacterInfo& first = TorvicArrayAt(info->characterInfo, line.firstCharacterIndex);
    const QLR_CharacterInfo& last = TorvicArrayAt(info->characterInfo, line.lastVisibleCharacterIndex);
    line.lineExtents.min = Vector2{first.bottomLeft.x, line.descender};
    line.lineExtents.max = Vector2{last.topRight.x, line.ascender};
}
} // namespace

// Expects the elements in index order, since a line is completed when the first element of the
// next one arrives. The mapping comes before any move, because it compares the vertices with line
// and mesh bounds that are still unmoved.
void QLR_Text::PlaceElement(int32_t index, GenerationPhase2State& state)
{
    QLR_CharacterInfo& e = TorvicArrayAt(textInfo->characterInfo, index);
    const Vector3 offset = state.elementOffset;
    if (e.isVisible)
    {
        if (e.elementType == 0)
        {
            state.xScale = GlyphScale(*this, e, state);
            MapTexture(*this, e, TorvicArrayAt(textInfo->lineInfo, e.lineNumber), state.lineOffsetVector.x,
                       state.xScale);
        }
        if (Shown(*this, index, e, state))
        {
            e.vertexBottomLeft.position = Add(e.vertexBottomLeft.position, offset);
            e.vertexTopLeft.position = Add(e.vertexTopLeft.position, offset);
            e.vertexTopRight.position = Add(e.vertexTopRight.position, offset);
            e.vertexBottomRight.position = Add(e.vertexBottomRight.position, offset);
        }
        else
        {
            // A hidden element collapses to a point but still goes to its writer, so it keeps its
            // four vertices and the elements after it keep their places.
            e.vertexBottomLeft.position = Vector3{};
            e.vertexTopLeft.position = Vector3{};
            e.vertexTopRight.position = Vector3{};
            e.vertexBottomRight.position = Vector3{};
            e.isVisible = false;
        }
        using Fill = void (QLR_Text::*)(int32_t, int32_t);
        using FillBox = void (QLR_Text::*)(int32_t, int32_t, bool);
        // Canvas and world text use different overloads of the glyph writer; the casts choose
        // between them.
        if (e.elementType == 0 && state.canvas)
            TorvicCallVirtual<static_cast<Fill>(&QLR_Text::FillGlyphVertices)>(this, index, 0);
        else if (e.elementType == 0)
            TorvicCallVirtual<static_cast<FillBox>(&QLR_Text::FillGlyphVertices)>(this, index, 0, volumetric);
        else if (e.elementType == 1)
            TorvicCallVirtual<&QLR_Text::FillSpriteVertices>(this, index, 0);
    }

    // The corners and metrics move for invisible elements too, such as spaces, because line
    // records and later readers use them.
    e.bottomLeft = Add(e.bottomLeft, offset);
    e.topLeft = Add(e.topLeft, offset);
    e.topRight = Add(e.topRight, offset);
    e.bottomRight = Add(e.bottomRight, offset);
    e.origin += offset.x;
    e.xAdvance += offset.x;
    e.ascender += offset.y;
    e.descender += offset.y;
    e.baseLine += offset.y;

    // The line before is completed with this element's vertical offset, so that offset has to be
    // the same on both lines.
    if (e.lineNumber != state.previousLine)
        CompleteLine(textInfo, state.previousLine, offset.y);
    // The last element has no successor to complete its line. If it also starts that line, both
    // calls run, each for a different line.
    if (index == characterCount - 1)
        CompleteLine(textInfo, e.lineNumber, offset.y);
}
} // namespace Managed::Quillo
