// The hit tests over a text's laid-out characters, lines, words and links.
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Transform;
using VorunEngine::Vector2;
using VorunEngine::Vector3;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kPageMode = 5;

QLR_TextInfo* InfoOf(QLR_Text* text)
{
    if (text == nullptr || text->textInfo == nullptr)
        TorvicRaiseNullReference();
    return text->textInfo;
}

Vector3 WorldPoint(Transform* transform, Vector3 screenPoint, VorunEngine::Camera* camera)
{
    Vector3 world{};
    QLR_TextQueries::ScreenToRectPlane(transform, Vector2{screenPoint.x, screenPoint.y}, camera, world);
    return world;
}

// What every query starts from: the text's records, the transform its boxes are in and the
// point on that transform's plane.
struct Query
{
    QLR_TextInfo* info;
    Transform* transform;
    Vector3 world;

    // The text's rect transform, or its transform as LinkAt has it (the same component when the
    // text has a rect transform).
    static Query Of(QLR_Text* text, Vector3 screenPoint, VorunEngine::Camera* camera, bool ownTransform = false)
    {
        QLR_TextInfo* info = InfoOf(text);
        Transform* transform = ownTransform ? text->get_transform() : text->get_rectTransform();
        return {info, transform, WorldPoint(transform, screenPoint, camera)};
    }
};

// The nearest of the candidates offered in order: only a strictly smaller distance replaces the
// result, so on a tie the first offered stays.
struct Nearest
{
    int32_t result;
    float best = kInfinity;

    void Offer(int32_t index, float distance)
    {
        if (distance < best)
        {
            best = distance;
            result = index;
        }
    }
};

// A box in world space, corners in the order the quad test reads them.
struct WorldBox
{
    Vector3 bl, tl, tr, br;

    // The local box from bottom-left (left, bottom) to top-right (right, top).
    static WorldBox Of(Transform* transform, Vector3 bottomLeft, Vector3 topLeft, Vector3 topRight, Vector3 bottomRight)
    {
        return {transform->TransformPoint(bottomLeft), transform->TransformPoint(topLeft),
                transform->TransformPoint(topRight), transform->TransformPoint(bottomRight)};
    }
    static WorldBox OfCharacter(Transform* transform, const QLR_CharacterInfo& c)
    {
        return Of(transform, c.bottomLeft, Vector3{c.bottomLeft.x, c.topRight.y, 0.0f}, c.topRight,
                  Vector3{c.topRight.x, c.bottomLeft.y, 0.0f});
    }
    bool Holds(Vector3 point) const { return QLR_TextQueries::PointInQuad(point, bl, tl, tr, br); }
    float EdgeDistance(Vector3 point) const
    {
        return std::min({QLR_TextQueries::SquaredDistanceToSegment(bl, tl, point),
                         QLR_TextQueries::SquaredDistanceToSegment(tl, tr, point),
                         QLR_TextQueries::SquaredDistanceToSegment(tr, br, point),
                         QLR_TextQueries::SquaredDistanceToSegment(br, bl, point)});
    }
};

// The character of [first, end) holding the point, else the one of smallest edge distance (the
// first on a tie), else `result` when none is examined.
int32_t NearestAmong(QLR_TextInfo* info, Transform* transform, Vector3 world, int32_t first, int32_t end,
                     bool visibleOnly, int32_t result)
{
    Nearest nearest{result};
    for (int32_t i = first; i < end; ++i)
    {
        const QLR_CharacterInfo& c = TorvicArrayAt(info->characterInfo, i);
        if (visibleOnly && !c.isVisible)
            continue;
        const WorldBox box = WorldBox::OfCharacter(transform, c);
        if (box.Holds(world))
            return i;
        nearest.Offer(i, box.EdgeDistance(world));
    }
    return nearest.result;
}

// Whether the point lies on the right half of the character's world box.
bool OnRightHalf(Transform* transform, const QLR_CharacterInfo& c, Vector3 world)
{
    const Vector3 bl = transform->TransformPoint(c.bottomLeft);
    const Vector3 tr = transform->TransformPoint(c.topRight);
    return !((world.x - bl.x) / (tr.x - bl.x) < 0.5f);
}

struct LineBand
{
    float top, bottom;
    static LineBand Of(Transform* transform, const QLR_LineInfo& line)
    {
        return {transform->TransformPoint(Vector3{0.0f, line.ascender, 0.0f}).y,
                transform->TransformPoint(Vector3{0.0f, line.descender, 0.0f}).y};
    }
    bool Holds(float y) const { return bottom < y && y < top; }
    float Distance(float y) const { return std::min(std::fabs(top - y), std::fabs(bottom - y)); }
};

// How a word or link is cut into one region per line, and which corners its regions get.
struct RegionRules
{
    bool visibleOpensOnly; // words: only visible characters open a region
    bool extremesOfLine;   // WordAt: bottom and top over every character of the line's part
    int32_t shownPageOnly; // links in page mode: the shown page, else -1
};

// Calls visit(box) for each region of the characters [first, first + count) until it answers
// true; answers whether one did.
template <class Visit>
bool ForEachRegion(QLR_TextInfo* info, Transform* transform, int32_t first, int32_t count, RegionRules rules,
                   Visit visit)
{
    bool open = false;
    float openLeft = 0.0f, openBottom = 0.0f, openTop = 0.0f;
    float lowest = kInfinity, highest = -kInfinity;
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t index = first + k;
        const QLR_CharacterInfo& c = TorvicArrayAt(info->characterInfo, index);
        if (rules.shownPageOnly >= 0 && c.pageNumber + 1 != rules.shownPageOnly)
            continue;
        lowest = std::min(lowest, c.descender);
        highest = std::max(highest, c.ascender);
        if (!open && (c.isVisible || !rules.visibleOpensOnly))
        {
            open = true;
            openLeft = c.bottomLeft.x;
            openBottom = c.descender;
            openTop = c.ascender;
        }
        const bool last = k == count - 1;
        const bool lineEnds = !last && TorvicArrayAt(info->characterInfo, index + 1).lineNumber != c.lineNumber;
        if (!last && !lineEnds)
            continue;
        if (open)
        {
            const float leftBottom = rules.extremesOfLine ? lowest : openBottom;
            const float leftTop = rules.extremesOfLine ? highest : openTop;
            const float rightBottom = rules.extremesOfLine ? lowest : c.descender;
            const float rightTop = rules.extremesOfLine ? highest : c.ascender;
            const WorldBox box =
                WorldBox::Of(transform, Vector3{openLeft, leftBottom, 0.0f}, Vector3{openLeft, leftTop, 0.0f},
                             Vector3{c.topRight.x, rightTop, 0.0f}, Vector3{c.topRight.x, rightBottom, 0.0f});
            open = false;
            if (visit(box))
                return true;
        }
        lowest = kInfinity;
        highest = -kInfinity;
    }
    return false;
}

RegionRules WordRules(bool extremesOfLine) { return {true, extremesOfLine, -1}; }
RegionRules LinkRules(QLR_Text* text) { return {false, false, text->overflowMode == kPageMode ? text->shownPage : -1}; }

// The first record whose regions hold the point, else -1.
template <class RangeOf>
int32_t RecordAt(QLR_TextInfo* info, Transform* transform, Vector3 world, int32_t count, RegionRules rules,
                 RangeOf rangeOf)
{
    for (int32_t r = 0; r < count; ++r)
    {
        const auto [first, length] = rangeOf(r);
        if (ForEachRegion(info, transform, first, length, rules, [&](const WorldBox& box) { return box.Holds(world); }))
            return r;
    }
    return -1;
}

// The record whose regions hold the point, else the one of smallest region edge distance; 0
// when there are none.
template <class RangeOf>
int32_t NearestRecord(QLR_TextInfo* info, Transform* transform, Vector3 world, int32_t count, RegionRules rules,
                      RangeOf rangeOf)
{
    Nearest nearest{0};
    for (int32_t r = 0; r < count; ++r)
    {
        const auto [first, length] = rangeOf(r);
        const bool inside = ForEachRegion(info, transform, first, length, rules,
                                          [&](const WorldBox& box)
                                          {
                                              if (box.Holds(world))
                                                  return true;
                                              nearest.Offer(r, box.EdgeDistance(world));
                                              return false;
                                          });
        if (inside)
            return r;
    }
    return nearest.result;
}

struct Range
{
    int32_t first, length;
};
auto WordRange(QLR_TextInfo* info)
{
    return [info](int32_t w)
    {
        const QLR_WordInfo& word = TorvicArrayAt(info->wordInfo, w);
        return Range{word.firstCharacterIndex, word.characterCount};
    };
}
auto LinkRange(QLR_TextInfo* info)
{
    return [info](int32_t l)
    {
        const QLR_LinkInfo& link = TorvicArrayAt(info->linkInfo, l);
        return Range{link.linkTextFirstCharacterIndex, link.linkTextLength};
    };
}
} // namespace

int32_t QLR_TextQueries::NearestCharacter(QLR_Text* text, Vector3 screenPoint, Camera* camera, bool visibleOnly)
{
    const auto [info, transform, world] = Query::Of(text, screenPoint, camera);
    return NearestAmong(info, transform, world, 0, info->characterCount, visibleOnly, 0);
}

int32_t QLR_TextQueries::NearestCharacterOnLine(QLR_Text* text, Vector3 screenPoint, int32_t line, Camera* camera,
                                                bool visibleOnly)
{
    QLR_TextInfo* info = InfoOf(text);
    const QLR_LineInfo& record = TorvicArrayAt(info->lineInfo, line);
    const int32_t first = record.firstCharacterIndex;
    const int32_t last = record.lastCharacterIndex;
    if (first >= last)
        return last;
    Transform* transform = text->get_rectTransform();
    const Vector3 world = WorldPoint(transform, screenPoint, camera);
    return NearestAmong(info, transform, world, first, last, visibleOnly, last);
}

int32_t QLR_TextQueries::CaretIndexAt(QLR_Text* text, Vector3 screenPoint, Camera* camera)
{
    const int32_t index = NearestCharacter(text, screenPoint, camera, false);
    Transform* transform = text->get_rectTransform();
    const Vector3 world = WorldPoint(transform, screenPoint, camera);
    return OnRightHalf(transform, TorvicArrayAt(text->textInfo->characterInfo, index), world) ? index + 1 : index;
}

int32_t QLR_TextQueries::CaretIndexAt(QLR_Text* text, Vector3 screenPoint, Camera* camera, QLR_CaretSide& side)
{
    const int32_t line = NearestLine(text, screenPoint, camera);
    side = QLR_CaretSide::Left;
    // No line to stand on: before the first character.
    if (line < 0)
        return 0;
    const int32_t index = NearestCharacterOnLine(text, screenPoint, line, camera, false);
    if (TorvicArrayAt(text->textInfo->lineInfo, line).characterCount == 1)
        return index;
    Transform* transform = text->get_rectTransform();
    const Vector3 world = WorldPoint(transform, screenPoint, camera);
    if (OnRightHalf(transform, TorvicArrayAt(text->textInfo->characterInfo, index), world))
        side = QLR_CaretSide::Right;
    return index;
}

int32_t QLR_TextQueries::NearestLine(QLR_Text* text, Vector3 screenPoint, Camera* camera)
{
    const auto [info, transform, world] = Query::Of(text, screenPoint, camera);
    const float y = world.y;
    Nearest nearest{-1};
    for (int32_t i = 0; i < info->lineCount; ++i)
    {
        const LineBand band = LineBand::Of(transform, TorvicArrayAt(info->lineInfo, i));
        if (band.Holds(y))
            return i;
        nearest.Offer(i, band.Distance(y));
    }
    return nearest.result;
}

int32_t QLR_TextQueries::LineAt(QLR_Text* text, Vector3 screenPoint, Camera* camera)
{
    const auto [info, transform, world] = Query::Of(text, screenPoint, camera);
    const float y = world.y;
    for (int32_t i = 0; i < info->lineCount; ++i)
        if (LineBand::Of(transform, TorvicArrayAt(info->lineInfo, i)).Holds(y))
            return i;
    return -1;
}

int32_t QLR_TextQueries::CharacterAt(QLR_Text* text, Vector3 screenPoint, Camera* camera, bool visibleOnly)
{
    const auto [info, transform, world] = Query::Of(text, screenPoint, camera);
    for (int32_t i = 0; i < info->characterCount; ++i)
    {
        const QLR_CharacterInfo& c = TorvicArrayAt(info->characterInfo, i);
        if (visibleOnly && !c.isVisible)
            continue;
        if (WorldBox::OfCharacter(transform, c).Holds(world))
            return i;
    }
    return -1;
}

int32_t QLR_TextQueries::WordAt(QLR_Text* text, Vector3 screenPoint, Camera* camera)
{
    const auto [info, transform, world] = Query::Of(text, screenPoint, camera);
    return RecordAt(info, transform, world, info->wordCount, WordRules(true), WordRange(info));
}

int32_t QLR_TextQueries::NearestWord(QLR_Text* text, Vector3 screenPoint, Camera* camera)
{
    const auto [info, transform, world] = Query::Of(text, screenPoint, camera);
    return NearestRecord(info, transform, world, info->wordCount, WordRules(false), WordRange(info));
}

int32_t QLR_TextQueries::LinkAt(QLR_Text* text, Vector3 screenPoint, Camera* camera)
{
    const auto [info, transform, world] = Query::Of(text, screenPoint, camera, true);
    return RecordAt(info, transform, world, info->linkCount, LinkRules(text), LinkRange(info));
}

int32_t QLR_TextQueries::NearestLink(QLR_Text* text, Vector3 screenPoint, Camera* camera)
{
    const auto [info, transform, world] = Query::Of(text, screenPoint, camera);
    return NearestRecord(info, transform, world, info->linkCount, LinkRules(text), LinkRange(info));
}
} // namespace Managed::Quillo
