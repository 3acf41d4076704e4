/*
 * Answers how large a rectangle wants to be by asking the size sources on its object and settling
 * on one value per property. A query turns away a null rectangle, fills a pooled component list,
 * runs ResolveAmong over it and gives the list back. The fixed queries read a getter chosen at
 * compile time, while ResolveSizeProperty calls a selector delegate passed in by its caller and
 * can also report which source won. The class constructor creates one selector per property, and
 * the tables at the end register the methods under their managed names.
 */
#include "Managed/UI/UILayoutSizeQuery.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIPooledLists.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <algorithm>
#include <limits>

namespace Managed::VorunEngine::UI
{
namespace
{
// Builds a delegate by filling in its method record directly; the functions used for F are static,
// so there is no receiver to bind. An allocation that yields null becomes a managed
// OutOfMemoryException instead of a null selector.
template <auto F> LayoutSizeSelector* NewSelector()
{
    auto* selector = reinterpret_cast<LayoutSizeSelector*>(torvic_object_new(TorvicClassOf<LayoutSizeSelector>()));
    if (selector == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    selector->method = TorvicMethodOf<F>();
    return selector;
}

// Makes sure the class constructor has run before a query goes on, although the compile-time
// getters do not use the selectors it creates.
void Initialize() { torvic_class_init(TorvicClassOf<LayoutSizeQuery>()); }

using Lists = PooledLists<Component*>;

// The value among the sources: skipping inactive behaviours, sources below the best priority so
// far and negative values; a higher priority or, at the same priority, a larger value wins.
template <class ReadValue>
float ResolveAmong(LayoutRebuildPass::ComponentList* list, float fallback, ILayoutSizeSource*& source,
                   const ReadValue& read)
{
    // Reset first, so a caller that reuses its variable does not see an earlier winner when no
    // source qualifies.
    source = nullptr;
    // Starting at the lowest int32 lets the first source of any higher priority win on priority
    // alone, even below the fallback: fallback 5 and a single source with value 3 at priority 1
    // give 3.
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    float result = fallback;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Component* component = list->get_Item(i);
        if (LayoutRebuildPass::IsInactiveBehaviour(component))
            continue;
        // Valid only because the callers fill the list by looking up ILayoutSizeSource; a list of
        // other components must not be passed.
        auto* candidate = reinterpret_cast<ILayoutSizeSource*>(component);
        const int32_t priority = TorvicCallVirtual<&ILayoutSizeSource::get_sizePriority>(candidate);
        // Checked before the read, so a source that is already outranked is not asked for its
        // value.
        if (priority < bestPriority)
            continue;
        const float value = read(candidate);
        // A negative value leaves before bestPriority is raised, so it does not shut out weaker
        // sources: 40 at priority 1 followed by -1 at priority 5 still gives 40.
        if (value < 0.0f)
            continue;
        // Value 10 at priority 2 replaces 40 at priority 1, but at equal priorities 40 stays. An
        // exact tie keeps the earlier source as the winner.
        if (priority > bestPriority || value > result)
        {
            bestPriority = priority;
            result = value;
            source = candidate;
        }
    }
    return result;
}

// A size property read straight from the source, as its selector reads it.
template <auto Getter> float Read(ILayoutSizeSource* source) { return TorvicCallVirtual<Getter>(source); }

// The property among the rectangle's sources, 0 when none has it; one look-up of the sources.
template <auto Getter> float Resolve(RectTransform* rect)
{
    Initialize();
    if (VorunEngine::Object::op_Equality(rect, nullptr))
        return 0.0f;
    LayoutRebuildPass::ComponentList* list = Lists::Get();
    LayoutRebuildPass::GetComponentsOf(rect, TypeOf<ILayoutSizeSource>(), list);
    // ResolveAmong needs somewhere to put the winner; this query drops it.
    ILayoutSizeSource* source = nullptr;
    const float result = ResolveAmong(list, 0.0f, source, Read<Getter>);
    Lists::Release(list);
    return result;
}
} // namespace

// Each selector wraps the function that makes the same virtual call as the compile-time read, so
// both routes see the same value for a source.
void LayoutSizeQuery::StaticConstruct()
{
    s_MinWidth = NewSelector<&LayoutSizeQuery::MinWidthOf>();
    s_PreferredWidth = NewSelector<&LayoutSizeQuery::PreferredWidthOf>();
    s_FlexibleWidth = NewSelector<&LayoutSizeQuery::FlexibleWidthOf>();
    s_MinHeight = NewSelector<&LayoutSizeQuery::MinHeightOf>();
    s_PreferredHeight = NewSelector<&LayoutSizeQuery::PreferredHeightOf>();
    s_FlexibleHeight = NewSelector<&LayoutSizeQuery::FlexibleHeightOf>();
}

float LayoutSizeQuery::MinWidthOf(ILayoutSizeSource* source)
{
    return TorvicCallVirtual<&ILayoutSizeSource::get_minWidth>(source);
}
float LayoutSizeQuery::PreferredWidthOf(ILayoutSizeSource* source)
{
    return TorvicCallVirtual<&ILayoutSizeSource::get_preferredWidth>(source);
}
float LayoutSizeQuery::FlexibleWidthOf(ILayoutSizeSource* source)
{
    return TorvicCallVirtual<&ILayoutSizeSource::get_flexibleWidth>(source);
}
float LayoutSizeQuery::MinHeightOf(ILayoutSizeSource* source)
{
    return TorvicCallVirtual<&ILayoutSizeSource::get_minHeight>(source);
}
float LayoutSizeQuery::PreferredHeightOf(ILayoutSizeSource* source)
{
    return TorvicCallVirtual<&ILayoutSizeSource::get_preferredHeight>(source);
}
float LayoutSizeQuery::FlexibleHeightOf(ILayoutSizeSource* source)
{
    return TorvicCallVirtual<&ILayoutSizeSource::get_flexibleHeight>(source);
}

float LayoutSizeQuery::GetMinSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}
float LayoutSizeQuery::GetPreferredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}
float LayoutSizeQuery::GetFlexibleSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutSizeQuery::GetMinWidth(RectTransform* rect) { return Resolve<&ILayoutSizeSource::get_minWidth>(rect); }
// The minimum is a floor: min 50 and preferred 30 give 50. The two are resolved apart, so they may
// come from different sources, at the price of two look-ups; GetSizes needs one.
float LayoutSizeQuery::GetPreferredWidth(RectTransform* rect)
{
    return std::max(Resolve<&ILayoutSizeSource::get_minWidth>(rect),
                    Resolve<&ILayoutSizeSource::get_preferredWidth>(rect));
}
// Unlike the preferred width, this is not raised to the minimum.
float LayoutSizeQuery::GetFlexibleWidth(RectTransform* rect)
{
    return Resolve<&ILayoutSizeSource::get_flexibleWidth>(rect);
}
float LayoutSizeQuery::GetMinHeight(RectTransform* rect) { return Resolve<&ILayoutSizeSource::get_minHeight>(rect); }
float LayoutSizeQuery::GetPreferredHeight(RectTransform* rect)
{
    return std::max(Resolve<&ILayoutSizeSource::get_minHeight>(rect),
                    Resolve<&ILayoutSizeSource::get_preferredHeight>(rect));
}
float LayoutSizeQuery::GetFlexibleHeight(RectTransform* rect)
{
    return Resolve<&ILayoutSizeSource::get_flexibleHeight>(rect);
}

// Has to stay in step with the single queries: the same fallback of 0 and the same floor under the
// preferred size, so that callers may use either.
void LayoutSizeQuery::GetSizes(RectTransform* rect, int32_t axis, float& min, float& preferred, float& flexible)
{
    Initialize();
    // Written before the null check, so all three outputs are defined on both return paths.
    min = preferred = flexible = 0.0f;
    if (VorunEngine::Object::op_Equality(rect, nullptr))
        return;
    LayoutRebuildPass::ComponentList* list = Lists::Get();
    LayoutRebuildPass::GetComponentsOf(rect, TypeOf<ILayoutSizeSource>(), list);
    ILayoutSizeSource* source = nullptr;
    if (axis == 0)
    {
        min = ResolveAmong(list, 0.0f, source, Read<&ILayoutSizeSource::get_minWidth>);
        // Sources with min and preferred {40, 20} and {10, 60} at equal priority give min 40 and
        // preferred 60, each from a different source.
        preferred = std::max(min, ResolveAmong(list, 0.0f, source, Read<&ILayoutSizeSource::get_preferredWidth>));
        flexible = ResolveAmong(list, 0.0f, source, Read<&ILayoutSizeSource::get_flexibleWidth>);
    }
    else
    {
        min = ResolveAmong(list, 0.0f, source, Read<&ILayoutSizeSource::get_minHeight>);
        preferred = std::max(min, ResolveAmong(list, 0.0f, source, Read<&ILayoutSizeSource::get_preferredHeight>));
        flexible = ResolveAmong(list, 0.0f, source, Read<&ILayoutSizeSource::get_flexibleHeight>);
    }
    Lists::Release(list);
}

float LayoutSizeQuery::ResolveSizeProperty(RectTransform* rect, LayoutSizeSelector* selector, float fallback)
{
    ILayoutSizeSource* source = nullptr;
    return ResolveSizeProperty(rect, selector, fallback, source);
}

float LayoutSizeQuery::ResolveSizeProperty(RectTransform* rect, LayoutSizeSelector* selector, float fallback,
                                           ILayoutSizeSource*& source)
{
    // Cleared here as well because a null rectangle returns before ResolveAmong would do it.
    source = nullptr;
    if (VorunEngine::Object::op_Equality(rect, nullptr))
        return 0.0f;
    LayoutRebuildPass::ComponentList* list = Lists::Get();
    LayoutRebuildPass::GetComponentsOf(rect, TypeOf<ILayoutSizeSource>(), list);
    // The selector runs once for each source that passes the activity and priority checks. A
    // selector that returns a negative value takes that source out of the choice.
    const float result = ResolveAmong(list, fallback, source,
                                      [selector](ILayoutSizeSource* candidate)
                                      { return System::TorvicInvokeDelegate<float>(selector, candidate); });
    Lists::Release(list);
    return result;
}

using ResolveWithSource = float (*)(RectTransform*, LayoutSizeSelector*, float, ILayoutSizeSource*&);
using ResolvePlain = float (*)(RectTransform*, LayoutSizeSelector*, float);

// The body is empty because the selector adds no members to its delegate base.
TORVIC_CLASS(kUIAssembly, LayoutSizeSelector, System::MulticastDelegate, "VorunEngine.UI", "LayoutSizeSelector",
             kUIClass | kTorvicTypeSealed)
{
}

// Abstract and sealed together is how CLI metadata marks a static class: it can be neither
// instantiated nor derived from.
TORVIC_CLASS(kUIAssembly, LayoutSizeQuery, System::Object, "VorunEngine.UI", "LayoutSizeQuery",
             kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    // The fields are registered by address under names that differ from the C++ ones;
    // StaticConstruct assigns these same variables.
    StaticField("minWidthSelector", &LayoutSizeQuery::s_MinWidth, kTorvicFieldPrivate);
    StaticField("preferredWidthSelector", &LayoutSizeQuery::s_PreferredWidth, kTorvicFieldPrivate);
    StaticField("flexibleWidthSelector", &LayoutSizeQuery::s_FlexibleWidth, kTorvicFieldPrivate);
    StaticField("minHeightSelector", &LayoutSizeQuery::s_MinHeight, kTorvicFieldPrivate);
    StaticField("preferredHeightSelector", &LayoutSizeQuery::s_PreferredHeight, kTorvicFieldPrivate);
    StaticField("flexibleHeightSelector", &LayoutSizeQuery::s_FlexibleHeight, kTorvicFieldPrivate);
    StaticConstructor<&LayoutSizeQuery::StaticConstruct>();
    Method<&LayoutSizeQuery::GetMinSize>("GetMinSize");
    Method<&LayoutSizeQuery::GetPreferredSize>("GetPreferredSize");
    Method<&LayoutSizeQuery::GetFlexibleSize>("GetFlexibleSize");
    Method<&LayoutSizeQuery::GetMinWidth>("GetMinWidth");
    Method<&LayoutSizeQuery::GetPreferredWidth>("GetPreferredWidth");
    Method<&LayoutSizeQuery::GetFlexibleWidth>("GetFlexibleWidth");
    Method<&LayoutSizeQuery::GetMinHeight>("GetMinHeight");
    Method<&LayoutSizeQuery::GetPreferredHeight>("GetPreferredHeight");
    Method<&LayoutSizeQuery::GetFlexibleHeight>("GetFlexibleHeight");
    // Both overloads share one managed name. The cast picks the overload, since the bare name
    // would be ambiguous as a template argument.
    Method<static_cast<ResolveWithSource>(&LayoutSizeQuery::ResolveSizeProperty)>("ResolveSizeProperty");
    Method<static_cast<ResolvePlain>(&LayoutSizeQuery::ResolveSizeProperty)>("ResolveSizeProperty");
    Method<&LayoutSizeQuery::MinWidthOf>("MinWidthOf", kTorvicMethodPrivate);
    Method<&LayoutSizeQuery::PreferredWidthOf>("PreferredWidthOf", kTorvicMethodPrivate);
    Method<&LayoutSizeQuery::FlexibleWidthOf>("FlexibleWidthOf", kTorvicMethodPrivate);
    Method<&LayoutSizeQuery::MinHeightOf>("MinHeightOf", kTorvicMethodPrivate);
    Method<&LayoutSizeQuery::PreferredHeightOf>("PreferredHeightOf", kTorvicMethodPrivate);
    Method<&LayoutSizeQuery::FlexibleHeightOf>("FlexibleHeightOf", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
