/*
 * Calculates and places the children of layout groups, one axis at a time, with shared routines
 * that reach the width or height fields through an Axis table. Calculation runs from the children
 * up and leaves the combined limits and stretch weights in the group; placement runs from the
 * group down and reads them back, so each axis must be calculated before it is placed. Widths are
 * placed before heights are calculated, because a child's height may depend on its width. The
 * scroll group wraps the same four steps, keeping the size of its content apart from the size it
 * requests and the size it is given.
 */
#include "Managed/EngineApi/imgui/IMGUIGUILayoutGroup.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUINewObject.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Managed::VorunEngine
{
namespace
{
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// The nearest integer, halves to the even one.
float Round(float v) { return std::nearbyint(v); }

// A space is known by the identity of its style object, not by the style's contents.
bool IsSpace(GUILayoutEntry* e) { return e->style == GUILayoutUtility::spacerStyle; }

// Which of the two placement axes a shared routine works along.
struct Axis
{
    // Pointers to members let one routine read and write either the width or the height fields of
    // whatever entry it is handed.
    float GUILayoutEntry::*min;
    float GUILayoutEntry::*max;
    int32_t GUILayoutEntry::*stretch;
    // The margin or padding on the side where placement begins, left or top; trail is the opposite
    // side.
    int32_t (RectOffset::*lead)();
    int32_t (RectOffset::*trail)();
    // Also chooses between the virtual calls and style properties that have no member pointer
    // here.
    bool horizontal;
};

constexpr Axis kAcross{&GUILayoutEntry::minWidth, &GUILayoutEntry::maxWidth, &GUILayoutEntry::stretchWidth,
                       &RectOffset::get_left,     &RectOffset::get_right,    true};
constexpr Axis kDown{&GUILayoutEntry::minHeight, &GUILayoutEntry::maxHeight, &GUILayoutEntry::stretchHeight,
                     &RectOffset::get_top,       &RectOffset::get_bottom,    false};

// The virtual call lets a nested group place its own children in turn, so one call at the root
// reaches the whole tree.
void Place(GUILayoutEntry* e, const Axis& axis, float position, float size)
{
    if (axis.horizontal)
        e->VirtualSetHorizontal(position, size);
    else
        e->VirtualSetVertical(position, size);
}

RectOffset* NewOffset()
{
    auto* offset = NewIMGUIObject<RectOffset>();
    offset->Construct();
    return offset;
}

// An entry without a style raises the managed null reference exception here instead of failing on
// a later access.
GUIStyle* StyleOf(GUILayoutEntry* e)
{
    if (e->style == nullptr)
        TorvicRaiseNullReference();
    return e->style;
}

// The sizes of the children stacked along the axis: margins between neighbours collapse to the
// larger one, spaces take no margin or spacing. Gives the outer margins of the first and last.
void StackedSizes(GUILayoutGroup* g, const Axis& axis, float& childMin, float& childMax, int32_t& stretchable,
                  int32_t& leadMargin, int32_t& trailMargin)
{
    const int32_t count = g->entries->get_Count();
    // The trailing margin of the last child that was not a space. A space leaves it alone, so
    // margins also collapse across a space.
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* e = g->entries->get_Item(i);
        // The child's own limits are results of this call, so it must come before they are read.
        // The margin values are read afterwards too, since a style-less child group rewrites its
        // margin while calculating.
        if (axis.horizontal)
            e->VirtualCalcWidth();
        else
            e->VirtualCalcHeight();
        RectOffset* em = e->Margin();
        if (IsSpace(e))
        {
            childMin += e->*axis.min;
            childMax += e->*axis.max;
        }
        else
        {
            // The first child's leading margin is left out of the sum and returned through
            // leadMargin. With spacing 2, minimum sizes 10 and 20, and facing margins 3 and 5, the
            // loop adds 12 and then 27; taking one spacing back leaves 37, which is 10 + 5 + 2 +
            // 20.
            const float gap = first ? 0.0f : static_cast<float>(std::max(lastMargin, (em->*axis.lead)()));
            childMin += e->*axis.min + g->spacing + gap;
            childMax += e->*axis.max + g->spacing + gap;
            lastMargin = (em->*axis.trail)();
            first = false;
        }
        stretchable += e->*axis.stretch;
    }
    // The loop added the spacing after every child that is not a space, the last one included, so
    // one is taken back.
    childMin -= g->spacing;
    childMax -= g->spacing;
    // Reading the first entry needs a list that is not empty; Calc returns early for an empty one.
    leadMargin = (g->entries->get_Item(0)->Margin()->*axis.lead)();
    trailMargin = lastMargin;
}

// The sizes of the children side by side across the axis: the widest child with its margins, or
// for heights the tallest without them. Gives the smallest outer margins.
void SharedSizes(GUILayoutGroup* g, const Axis& axis, float& childMin, float& childMax, int32_t& stretchable,
                 int32_t& leadMargin, int32_t& trailMargin)
{
    const int32_t count = g->entries->get_Count();
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* e = g->entries->get_Item(i);
        if (axis.horizontal)
            e->VirtualCalcWidth();
        else
            e->VirtualCalcHeight();
        RectOffset* em = e->Margin();
        // A space adds nothing to the shared size, but its stretch weight is still counted below.
        if (!IsSpace(e))
        {
            const int32_t lead = (em->*axis.lead)();
            const int32_t trail = (em->*axis.trail)();
            // The first real child sets the margins and later ones can only lower them. If there
            // are only spaces, both keep the zero that Calc passed in.
            leadMargin = first ? lead : std::min(lead, leadMargin);
            trailMargin = first ? trail : std::min(trail, trailMargin);
            first = false;
            const float outer = axis.horizontal ? static_cast<float>(lead + trail) : 0.0f;
            childMin = std::max(e->*axis.min + outer, childMin);
            childMax = std::max(e->*axis.max + outer, childMax);
        }
        stretchable += e->*axis.stretch;
    }
    // The smallest margins end up outside the group, so they are taken off the total. Minimum
    // widths 50 with margins of 4 and 40 with margins of 10 reach 58 and 60; less 4 + 4 this gives
    // 52, just enough for the second child and the rest of its margins.
    if (axis.horizontal)
    {
        childMin -= static_cast<float>(leadMargin + trailMargin);
        childMax -= static_cast<float>(leadMargin + trailMargin);
    }
}

// One axis of a group's calculation; the stacking axis sums, the other maximises.
void Calc(GUILayoutGroup* g, const Axis& axis, float& childMin, float& childMax, int32_t& stretchable, bool optionGiven)
{
    GUIStyle* style = StyleOf(g);
    RectOffset* padding = style->get_padding();
    float& min = g->*axis.min;
    float& max = g->*axis.max;
    int32_t& stretch = g->*axis.stretch;
    // An empty group is exactly as large as its padding, whatever limits were set before.
    // Returning here leaves the child totals and the stretch weight as they were.
    if (g->entries->get_Count() == 0)
    {
        min = max = static_cast<float>((padding->*axis.lead)() + (padding->*axis.trail)());
        return;
    }
    childMin = childMax = 0.0f;
    stretchable = 0;
    int32_t leadMargin = 0;
    int32_t trailMargin = 0;
    // The test is true for a row's widths and for a column's heights, the two cases in which
    // children follow one another along the axis.
    if (g->isVertical != axis.horizontal)
        StackedSizes(g, axis, childMin, childMax, stretchable, leadMargin, trailMargin);
    else
        SharedSizes(g, axis, childMin, childMax, stretchable, leadMargin, trailMargin);

    float leadPad = 0.0f;
    float trailPad = 0.0f;
    // With a style or an option the group keeps its children's margins inside itself. Padding and
    // margin overlap instead of adding up: padding 6 against a child margin of 10 takes 10.
    if (style != GUIStyle::get_none() || optionGiven)
    {
        leadPad = static_cast<float>(std::max((padding->*axis.lead)(), leadMargin));
        trailPad = static_cast<float>(std::max((padding->*axis.trail)(), trailMargin));
    }
    else if (axis.horizontal)
    {
        // A style-less group passes its children's outer margins on to its parent.
        g->ownMargin->set_left(leadMargin);
        g->ownMargin->set_right(trailMargin);
    }
    else
    {
        g->ownMargin->set_top(leadMargin);
        g->ownMargin->set_bottom(trailMargin);
    }
    // A minimum from options can only enlarge the group. With an option of 50 and children needing
    // 80 plus 5 on each side, the minimum is 90.
    min = std::max(min, childMin + leadPad + trailPad);
    // A zero maximum means that none was set. The group then takes the children's maximum and
    // stretches with the sum of their weights, plus one if its style stretches.
    if (max == 0.0f)
    {
        const bool styleStretches = axis.horizontal ? style->get_stretchWidth() : style->get_stretchHeight();
        stretch += stretchable + (styleStretches ? 1 : 0);
        max = childMax + leadPad + trailPad;
    }
    else
    {
        // An explicit maximum makes the group rigid.
        stretch = 0;
    }
    // Keeps the range in order when a given maximum is smaller than what the children need; the
    // minimum wins.
    max = std::max(max, min);
    const float fixed = axis.horizontal ? style->get_fixedWidth() : style->get_fixedHeight();
    // A fixed size in the style overrides both options and children, and the group no longer
    // stretches. Zero means no fixed size.
    if (fixed != 0.0f)
    {
        min = max = fixed;
        stretch = 0;
    }
}

// Children side by side across the axis each get the group's extent, less their margins.
void PlaceShared(GUILayoutGroup* g, const Axis& axis, float position, float size)
{
    GUIStyle* style = StyleOf(g);
    const int32_t count = g->entries->get_Count();
    // Such a group carries its children's smallest margins as its own, so the space is first
    // widened by them and each child then takes off its full margins. At position 4 with size 92
    // and own margins of 4, the base is 0 and 100 long: a child with margins of 10 lands at 10
    // with 80, one with margins of 4 at 4 with 92.
    if (style == GUIStyle::get_none())
    {
        RectOffset* own = g->Margin();
        const float base = position - static_cast<float>((own->*axis.lead)());
        const float baseSize = size + static_cast<float>((own->*axis.lead)() + (own->*axis.trail)());
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* e = g->entries->get_Item(i);
            RectOffset* em = e->Margin();
            const float lead = static_cast<float>((em->*axis.lead)());
            const float childSize = baseSize - lead - static_cast<float>((em->*axis.trail)());
            // A stretching child takes all the room, even beyond its maximum; any other is held
            // within its own limits.
            Place(e, axis, base + lead,
                  e->*axis.stretch != 0 ? childSize : LayoutClamp(childSize, e->*axis.min, e->*axis.max));
        }
        return;
    }
    RectOffset* padding = style->get_padding();
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* e = g->entries->get_Item(i);
        RectOffset* em = e->Margin();
        // On each side the larger of margin and padding applies, the rule Calc used for the
        // request. With size 100, padding 6 and child margins of 10, the child starts 10 in and is
        // 80 long.
        const float lead = static_cast<float>(std::max((em->*axis.lead)(), (padding->*axis.lead)()));
        const float childSize =
            size - static_cast<float>(std::max((em->*axis.trail)(), (padding->*axis.trail)())) - lead;
        Place(e, axis, position + lead,
              e->*axis.stretch != 0 ? childSize : LayoutClamp(childSize, e->*axis.min, e->*axis.max));
    }
}

// Children stacked along the axis share its length between their minimum and maximum; what is
// left over beyond the maxima goes to the stretching children by weight.
void PlaceStacked(GUILayoutGroup* g, const Axis& axis, float position, float size, float childMin, float childMax,
                  int32_t stretchable)
{
    GUIStyle* style = StyleOf(g);
    const int32_t count = g->entries->get_Count();
    if (style != GUIStyle::get_none())
    {
        RectOffset* padding = style->get_padding();
        float lead = static_cast<float>((padding->*axis.lead)());
        float trail = static_cast<float>((padding->*axis.trail)());
        // The horizontal placement also comes here for an empty group, which has no first or last
        // entry to ask.
        if (count > 0)
        {
            lead = std::max(lead, static_cast<float>((g->entries->get_Item(0)->Margin()->*axis.lead)()));
            trail = std::max(trail, static_cast<float>((g->entries->get_Item(count - 1)->Margin()->*axis.trail)()));
        }
        position += lead;
        size -= lead + trail;
    }
    const float avail = size - g->spacing * static_cast<float>(count - 1);
    // Margins and spacing count equally in both totals, so their difference is the children's own
    // range. With totals of 100 and 200 and 150 available, t is 0.5 and a child ranging from 20 to
    // 60 gets 40. Equal totals would divide by zero and use 0. If even the minimum does not fit,
    // children keep their minimum sizes and run past the end.
    const float t = childMax != childMin ? std::clamp((avail - childMin) / (childMax - childMin), 0.0f, 1.0f) : 0.0f;
    // With 260 available, a maximum total of 200 and a stretch weight of 3, each unit is worth 20,
    // so a child of weight 2 grows 40 beyond its maximum.
    const float extra =
        avail > childMax && stretchable > 0 ? (avail - childMax) / static_cast<float>(stretchable) : 0.0f;
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* e = g->entries->get_Item(i);
        const float childSize = Lerp(e->*axis.min, e->*axis.max, t) + extra * static_cast<float>(e->*axis.stretch);
        if (!IsSpace(e))
        {
            RectOffset* em = e->Margin();
            // Repeats the margin collapsing of StackedSizes, so the children take up the gaps that
            // were counted there. The first child's margin is already in the starting position or
            // outside the group.
            position += static_cast<float>(std::max(lastMargin, first ? 0 : (em->*axis.lead)()));
            lastMargin = (em->*axis.trail)();
            first = false;
        }
        // Only the values handed to the child are rounded. The running position keeps its fraction
        // so that errors do not add up: three children of 10.4 without gaps start at 0, 10 and 21.
        Place(e, axis, Round(position), Round(childSize));
        position += childSize + g->spacing;
    }
}
// The room a scroll bar takes beside the content: its fixed size and its margin towards it.
float VerticalBarWidth(GUIStyle* bar)
{
    if (bar == nullptr)
        TorvicRaiseNullReference();
    // Only the margin facing the content counts: a fixed width of 15 and a left margin of 1 take
    // 16.
    return bar->get_fixedWidth() + static_cast<float>(bar->get_margin()->get_left());
}

// The counterpart for a bar below the content, using its height and top margin.
float HorizontalBarHeight(GUIStyle* bar)
{
    if (bar == nullptr)
        TorvicRaiseNullReference();
    return bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
}

// What a scrolling axis asks of its parent: at most 32, unless options set the limits.
void LimitScrollingRequest(float& min, float& max, int32_t& stretch, float optionMin, float optionMax)
{
    if (min > 32.0f)
        min = 32.0f;
    if (optionMin != 0.0f)
        min = optionMin;
    if (optionMax != 0.0f)
    {
        max = optionMax;
        stretch = 0;
    }
}
} // namespace

float LayoutClamp(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

GUILayoutGroup* GUILayoutGroup::New()
{
    auto* group = NewIMGUIObject<GUILayoutGroup>();
    group->Construct();
    return group;
}

// The margin object has to exist before a style is applied, because ApplyStyleSettings writes into
// it.
void GUILayoutGroup::InitializeFields()
{
    entries = System::Collections::Generic::List<GUILayoutEntry*>::New();
    isVertical = true;
    windowID = -1;
    // Starting values that the first calculation replaces; an empty group keeps them, since Calc
    // returns before setting the totals.
    stretchableCountX = stretchableCountY = 100;
    childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100.0f;
    ownMargin = NewOffset();
}

void GUILayoutGroup::Construct()
{
    InitializeFields();
    // Zero sizes stand for limits not yet set, and the shared none style is the object that marks
    // a group as style-less.
    GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

void GUILayoutGroup::Add(GUILayoutEntry* e) { entries->Add(e); }

// Hands out entries in the order they were added, so later events must ask for their controls in
// the order of the Layout event. ResetCursor starts the walk again.
GUILayoutEntry* GUILayoutGroup::GetNext()
{
    if (cursor < entries->get_Count())
        return entries->get_Item(cursor++);
    // There may be no current event; the message then shows -1 as its type.
    Event* current = Event::get_current();
    const std::string message = "Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                                std::to_string(entries->get_Count()) + " controls when doing " +
                                std::to_string(current != nullptr ? static_cast<int32_t>(current->get_rawType()) : -1) +
                                ": the controls of the Layout event and of this event differ";
    TorvicThrow(TorvicClassOf<System::ArgumentException>(), message.c_str());
}

void GUILayoutGroup::ApplyOptions(TorvicArrayOf<GUILayoutOption*>* options)
{
    if (options == nullptr)
        return;
    GUILayoutEntry::ApplyOptions(options);
    const int32_t count = TorvicArrayLength(options);
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutOption* option = TorvicArrayAt(options, i);
        switch (static_cast<GUILayoutOptionType>(option->type))
        {
        case GUILayoutOptionType::fixedWidth:
        case GUILayoutOptionType::minWidth:
        // The flags reach Calc as optionGiven, which makes a group without a style keep its
        // children's margins inside.
        case GUILayoutOptionType::maxWidth: widthOptionGiven = true; break;
        case GUILayoutOptionType::fixedHeight:
        case GUILayoutOptionType::minHeight:
        case GUILayoutOptionType::maxHeight: heightOptionGiven = true; break;
        case GUILayoutOptionType::spacing: spacing = static_cast<float>(option->IntValue()); break;
        default: break;
        }
    }
}

void GUILayoutGroup::ApplyStyleSettings(GUIStyle* newStyle)
{
    GUILayoutEntry::ApplyStyleSettings(newStyle);
    RectOffset* margin = newStyle->get_margin();
    // The values are copied instead of sharing the style's margin object, because Calc writes to
    // ownMargin and would otherwise change the style for all its users.
    ownMargin->set_left(margin->get_left());
    ownMargin->set_right(margin->get_right());
    ownMargin->set_top(margin->get_top());
    ownMargin->set_bottom(margin->get_bottom());
}

// Leaves the children's totals in the fields that SetHorizontal later shares the width by.
void GUILayoutGroup::CalcWidth()
{
    Calc(this, kAcross, childMinWidth, childMaxWidth, stretchableCountX, heightOptionGiven);
}

void GUILayoutGroup::CalcHeight()
{
    Calc(this, kDown, childMinHeight, childMaxHeight, stretchableCountY, widthOptionGiven);
}

void GUILayoutGroup::SetHorizontal(float x, float width)
{
    GUILayoutEntry::SetHorizontal(x, width);
    // The group's own rectangle has already received the real position; only the children are
    // placed from zero, relative to the group.
    if (resetCoords)
        x = 0.0f;
    if (isVertical)
        PlaceShared(this, kAcross, x, width);
    else
        PlaceStacked(this, kAcross, x, width, childMinWidth, childMaxWidth, stretchableCountX);
}

void GUILayoutGroup::SetVertical(float y, float height)
{
    GUILayoutEntry::SetVertical(y, height);
    // Nothing to place, but the group's own rectangle has been set above.
    if (entries->get_Count() == 0)
        return;
    if (resetCoords)
        y = 0.0f;
    if (isVertical)
        PlaceStacked(this, kDown, y, height, childMinHeight, childMaxHeight, stretchableCountY);
    else
        PlaceShared(this, kDown, y, height);
}

TorvicString* GUILayoutGroup::ToString()
{
    const int32_t outer = indent;
    std::string text = DescribeEntry() + " childMinHeight: " + SizeText(childMinHeight) + " {\n";
    // The children read the shared indent while describing themselves, so nested groups move in
    // further. It is put back before the closing brace.
    indent += 4;
    const int32_t count = entries->get_Count();
    for (int32_t i = 0; i < count; ++i)
        text += TorvicStringToUtf8(TorvicCallVirtual<&System::Object::ToString>(entries->get_Item(i))) + "\n";
    indent = outer;
    // A negative indent would turn into a huge length when cast to size_t.
    text += std::string(static_cast<size_t>(std::max(outer, 0)), ' ') + "}";
    return torvic_string_new_utf8(text.c_str(), text.size());
}

GUIScrollGroup* GUIScrollGroup::New()
{
    auto* group = NewIMGUIObject<GUIScrollGroup>();
    group->Construct();
    return group;
}

void GUIScrollGroup::Construct()
{
    allowHorizontalScroll = allowVerticalScroll = true;
    GUILayoutGroup::Construct();
}

void GUIScrollGroup::CalcWidth()
{
    // The limits from options are saved first, because the calculation below overwrites the same
    // fields.
    const float optionMin = minWidth;
    const float optionMax = maxWidth;
    // Clearing the limits makes the base calculation measure the content alone, as if no options
    // were given.
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    GUILayoutGroup::CalcWidth();
    // The full content size is kept for the placement before the request to the parent is cut
    // down.
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
        LimitScrollingRequest(minWidth, maxWidth, stretchWidth, optionMin, optionMax);
}

void GUIScrollGroup::SetHorizontal(float x, float width)
{
    const float contentWidth = needsVerticalScrollbar ? width - VerticalBarWidth(verticalScrollbar) : width;
    // Content of at least 400 in a width of 300 is laid out at 400 and scrolls: clientWidth
    // becomes 400, while the rectangle goes back to the visible 300 that the base call overwrote.
    if (allowHorizontalScroll && contentWidth < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutGroup::SetHorizontal(x, calcMinWidth);
        rect.width = width;
        clientWidth = calcMinWidth;
        return;
    }
    // Decided anew at each placement. CalcHeight and SetVertical read the flag to allow for the
    // bar, so the width has to be placed before them.
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GUILayoutGroup::SetHorizontal(x, contentWidth);
    rect.width = width;
    clientWidth = contentWidth;
}

void GUIScrollGroup::CalcHeight()
{
    const float optionMin = minHeight;
    const float optionMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0f;
    GUILayoutGroup::CalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    // The bar is added after the content height was saved, so it enlarges only the request.
    // Content of 80 with a bar of 16 asks for 96, which is still cut to 32 if vertical scrolling
    // is allowed and no option sets a minimum.
    if (needsHorizontalScrollbar)
    {
        const float bar = HorizontalBarHeight(horizontalScrollbar);
        minHeight += bar;
        maxHeight += bar;
    }
    if (allowVerticalScroll)
        LimitScrollingRequest(minHeight, maxHeight, stretchHeight, optionMin, optionMax);
}

void GUIScrollGroup::SetVertical(float y, float height)
{
    const float contentHeight = needsHorizontalScrollbar ? height - HorizontalBarHeight(horizontalScrollbar) : height;
    if (allowVerticalScroll && contentHeight < calcMinHeight)
    {
        // Runs only if neither bar has taken room yet. With a width of 300, a bar of 16 and a
        // content minimum of 100, the content is laid out again at 284. The width never drops
        // below the content's minimum, so this step cannot bring up a horizontal bar.
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // The content scrolls down: lay its width out again beside the vertical bar.
            clientWidth = std::max(rect.width - VerticalBarWidth(verticalScrollbar), calcMinWidth);
            const float keptWidth = rect.width;
            VirtualSetHorizontal(rect.x, clientWidth);
            // Narrower content may wrap onto more lines, so the heights are calculated again and
            // calcMinHeight below can be larger than the one tested above.
            VirtualCalcHeight();
            // The new layout wrote the reduced width into the rectangle; the visible width
            // includes the bar.
            rect.width = keptWidth;
        }
        // The request is put back after placing, so the content's limits apply only during the
        // base call. It is read here because the calculation above may have changed it.
        const float keptMin = minHeight;
        const float keptMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutGroup::SetVertical(y, calcMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        rect.height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    // The content fits, so it receives all the height left beside the horizontal bar, and the
    // rectangle then gets the bar's share back.
    GUILayoutGroup::SetVertical(y, contentHeight);
    rect.height = height;
    clientHeight = contentHeight;
}

// Describes the group to the managed runtime: the strings are the names under which managed code
// finds the members, so they must match the managed class even if a C++ member is renamed.
TORVIC_CLASS(kIMGUIAssembly, GUILayoutGroup, GUILayoutEntry, "VorunEngine", "GUILayoutGroup", kIMGUIClass)
{
    using T = GUILayoutGroup;
    Field("entries", &T::entries);
    Field("isVertical", &T::isVertical);
    Field("resetCoords", &T::resetCoords);
    Field("spacing", &T::spacing);
    Field("isWindow", &T::isWindow);
    Field("windowID", &T::windowID);
    Field("cursor", &T::cursor, kTorvicFieldPrivate);
    Field("stretchableCountX", &T::stretchableCountX, kIMGUIInternalField);
    Field("stretchableCountY", &T::stretchableCountY, kIMGUIInternalField);
    Field("heightOptionGiven", &T::heightOptionGiven, kIMGUIInternalField);
    Field("widthOptionGiven", &T::widthOptionGiven, kIMGUIInternalField);
    Field("childMinWidth", &T::childMinWidth, kIMGUIInternalField);
    Field("childMaxWidth", &T::childMaxWidth, kIMGUIInternalField);
    Field("childMinHeight", &T::childMinHeight, kIMGUIInternalField);
    Field("childMaxHeight", &T::childMaxHeight, kIMGUIInternalField);
    Field("ownMargin", &T::ownMargin, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::Add>("Add");
    Method<&T::GetNext>("GetNext");
    Method<&T::ResetCursor>("ResetCursor");
    // Overrides the entry's margin, so a parent sees ownMargin, including the values that Calc
    // passes up from the children.
    Virtual<&T::get_margin>("get_margin", kIMGUIAccessor);
    Virtual<&T::ApplyOptions>("ApplyOptions");
    Virtual<&T::ApplyStyleSettings>("ApplyStyleSettings");
    Virtual<&T::CalcWidth>("CalcWidth");
    Virtual<&T::CalcHeight>("CalcHeight");
    Virtual<&T::SetHorizontal>("SetHorizontal");
    Virtual<&T::SetVertical>("SetVertical");
    Virtual<&T::ToString>("ToString");
}

// The scroll group is registered as a sealed class that is not public, with GUILayoutGroup as its
// base.
TORVIC_CLASS(kIMGUIAssembly, GUIScrollGroup, GUILayoutGroup, "VorunEngine", "GUIScrollGroup",
             kTorvicTypeNotPublic | kTorvicTypeSealed)
{
    using T = GUIScrollGroup;
    Field("calcMinWidth", &T::calcMinWidth);
    Field("calcMaxWidth", &T::calcMaxWidth);
    Field("calcMinHeight", &T::calcMinHeight);
    Field("calcMaxHeight", &T::calcMaxHeight);
    Field("clientWidth", &T::clientWidth);
    Field("clientHeight", &T::clientHeight);
    Field("allowHorizontalScroll", &T::allowHorizontalScroll);
    Field("allowVerticalScroll", &T::allowVerticalScroll);
    Field("needsHorizontalScrollbar", &T::needsHorizontalScrollbar);
    Field("needsVerticalScrollbar", &T::needsVerticalScrollbar);
    Field("horizontalScrollbar", &T::horizontalScrollbar);
    Field("verticalScrollbar", &T::verticalScrollbar);
    Constructor<&T::Construct>();
    // Parents calculate and place entries through virtual calls, so these overrides give a nested
    // scroll group its own behaviour; each calls the base version by its qualified name.
    Virtual<&T::CalcWidth>("CalcWidth");
    Virtual<&T::CalcHeight>("CalcHeight");
    Virtual<&T::SetHorizontal>("SetHorizontal");
    Virtual<&T::SetVertical>("SetVertical");
}
} // namespace Managed::VorunEngine
