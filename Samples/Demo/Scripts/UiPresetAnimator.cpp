/*
 * Moves a UI element to stored looks, either at once or through tweens. A tween travels as a
 * hashtable of boxed values: PresetTable or NewTable begins it, AnimateWith adds its two ends and
 * the name of its step, and the tween engine takes it together with the game object. Steps come
 * back by method name, so they depend on the class registration at the end and not on a C++ call.
 * Reading and writing opacity share one component lookup, so both act on the same component.
 */
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIRawImage.h"
#include "Managed/UI/UIText.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/AppNames.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::Demo
{
using VorunEngine::Vector2;
using VorunEngine::Vector3;
using VorunEngine::AR::IsNullOrEmpty;
using VorunEngine::AR::NewObject;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::SameText;
using VorunEngine::AR::ScriptText;

namespace
{
// The tween engine's QuadraticInOut.
constexpr auto kPresetEasing = static_cast<TweenEngine::EaseKind>(4);

// The table holds objects, so a plain value has to be boxed first. The box gets the class of T, so
// the C++ type of the argument decides which type is read back: 1 would box as an integer, 1.0f as
// a float.
template <class T> System::Object* BoxedValue(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

// Uses the indexer's setter, so a key set twice keeps its last value instead of raising as
// Hashtable's Add would.
void Set(System::Collections::Hashtable* table, const char* key, System::Object* value)
{
    table->set_Item(reinterpret_cast<System::Object*>(ScriptText(key)), value);
}

System::Collections::Hashtable* NewTable()
{
    auto* table = NewObject<System::Collections::Hashtable>();
    // Eight is room for the fullest table built here: three preset keys, three from AnimateWith
    // and "onfinish" make seven.
    table->Construct(8);
    return table;
}

// A table of the delay, the duration and the easing every preset tween takes.
System::Collections::Hashtable* PresetTable(float duration, float delay)
{
    System::Collections::Hashtable* table = NewTable();
    Set(table, "startdelay", BoxedValue(delay));
    Set(table, "duration", BoxedValue(duration));
    Set(table, "easing", BoxedValue(kPresetEasing));
    return table;
}

// Starts the value tween of the table from `from` to `to`, its steps calling `onStep` by name.
template <class T>
void AnimateWith(VorunEngine::GameObject* target, System::Collections::Hashtable* table, T from, T to,
                 const char* onStep)
{
    // Starting the tween comes last, so the caller's table must already hold its duration and any
    // delay, easing or finish. One T for both ends keeps their boxes the same type.
    Set(table, "startvalue", BoxedValue(from));
    Set(table, "toward", BoxedValue(to));
    Set(table, "onstep", reinterpret_cast<System::Object*>(ScriptText(onStep)));
    TweenEngine::AnimateValue(target, table);
}

template <class T> T* Find(VorunEngine::GameObject* element) { return NotNull(element)->GetComponent<T>(); }

// What carries an element's opacity: the first of an image, a raw image, a canvas group and a text,
// plain or rich (whose colour is its own, not the graphic's); all null when it has none.
struct OpacityHolder
{
    VorunEngine::UI::Graphic* graphic = nullptr;
    VorunEngine::CanvasGroup* group = nullptr;
    Quillo::QLR_Text* richText = nullptr;
};

// The order of the tests is the rule: an element with both an image and a canvas group answers the
// image, and its group's alpha is left alone. At most one pointer of the result is set, so callers
// may test them in whatever order they like.
OpacityHolder FindOpacityHolder(VorunEngine::GameObject* element)
{
    using VorunEngine::Object;
    if (auto* image = Find<VorunEngine::UI::Image>(element); Object::op_Implicit(image))
        return {image, nullptr, nullptr};
    if (auto* raw = Find<VorunEngine::UI::RawImage>(element); Object::op_Implicit(raw))
        return {raw, nullptr, nullptr};
    if (auto* group = Find<VorunEngine::CanvasGroup>(element); Object::op_Implicit(group))
        return {nullptr, group, nullptr};
    if (auto* text = Find<VorunEngine::UI::Text>(element); Object::op_Implicit(text))
        return {text, nullptr, nullptr};
    if (auto* rich = Find<Quillo::QLR_Text>(element); Object::op_Implicit(rich))
        return {nullptr, nullptr, rich};
    return {};
}
} // namespace

void SetElementOpacity(VorunEngine::GameObject* element, float alpha)
{
    const OpacityHolder holder = FindOpacityHolder(element);
    if (holder.group != nullptr)
        holder.group->set_alpha(alpha);
    else if (holder.richText != nullptr)
        holder.richText->set_alpha(alpha);
    else if (holder.graphic != nullptr)
    {
        // The colour is read, changed and written back whole, so red, green and blue stay as they
        // were.
        VorunEngine::Color color = holder.graphic->get_color();
        color.a = alpha;
        holder.graphic->set_color(color);
    }
}

float ElementOpacity(VorunEngine::GameObject* element)
{
    const OpacityHolder holder = FindOpacityHolder(element);
    if (holder.group != nullptr)
        return holder.group->get_alpha();
    if (holder.richText != nullptr)
        return holder.richText->get_alpha();
    // An element with nothing to fade counts as fully opaque.
    return holder.graphic != nullptr ? holder.graphic->get_color().a : 1.0f;
}

void AnimateFloat(VorunEngine::GameObject* target, float from, float to, float duration, const char* onStep)
{
    System::Collections::Hashtable* table = NewTable();
    Set(table, "duration", BoxedValue(duration));
    AnimateWith(target, table, from, to, onStep);
}

void AnimateFloatEased(VorunEngine::GameObject* target, float from, float to, float duration, const char* onStep,
                       float delay, const char* onFinish)
{
    System::Collections::Hashtable* table = PresetTable(duration, delay);
    // Without a finish the key is left out, not stored as null.
    if (onFinish != nullptr)
        Set(table, "onfinish", reinterpret_cast<System::Object*>(ScriptText(onFinish)));
    AnimateWith(target, table, from, to, onStep);
}

void PlayPresetOn(UiPresetAnimator* target, const char* presetName, float duration, float delay)
{
    NotNull(target)->PlayPreset(ScriptText(presetName), duration, delay);
}

void UiPreset::Construct()
{
    name = ScriptText("");
    // Scale and alpha start at full, so switching on just their flags does not shrink the element
    // to nothing or make it vanish.
    scale = Vector3{1, 1, 1};
    alpha = 1.0f;
}

void UiPresetAnimator::Construct()
{
    initialPreset = ScriptText("");
    // An empty array, not null, lets FindPreset run on a new animator and find nothing.
    presets = System::Collections::Generic::TorvicNewArrayOf<UiPreset*>(0);
}

UiPreset* UiPresetAnimator::FindPreset(TorvicString* presetName)
{
    TorvicArrayOf<UiPreset*>* all = NotNull(presets);
    // The search stops at the first match, so of two presets with one name the later cannot be
    // reached by name, and a null entry raises only when it comes before the match.
    for (int32_t i = 0; i < TorvicArrayLength(all); ++i)
    {
        UiPreset* preset = NotNull(TorvicArrayAt(all, i));
        if (SameText(preset->name, presetName))
            return preset;
    }
    return nullptr;
}

// Starts up to four separate tweens, one for each part whose flag is set. Each gets a table of its
// own, because the keys for its target differ, while duration and delay are the same for all.
void UiPresetAnimator::PlayPreset(TorvicString* presetName, float duration, float delay)
{
    UiPreset* preset = NotNull(FindPreset(presetName));
    VorunEngine::GameObject* element = get_gameObject();
    if (preset->usePosition)
    {
        // The start is read at this call, before the delay has run. The preset's z is dropped,
        // since an anchored position has two components.
        AnimateWith(element, PresetTable(duration, delay), GetAnchoredPosition(),
                    Vector2{preset->position.x, preset->position.y}, "SetAnchoredPosition");
    }
    // Adds the target to the given table and returns the same table, so it can wrap PresetTable
    // inside the call.
    const auto axes = [](System::Collections::Hashtable* table, Vector3 value)
    {
        Set(table, "xaxis", BoxedValue(value.x));
        Set(table, "yaxis", BoxedValue(value.y));
        Set(table, "zaxis", BoxedValue(value.z));
        return table;
    };
    // Rotation and scale name no start value and no step; their tables carry just the target axes.
    if (preset->useRotation)
        TweenEngine::TurnTo(element, axes(PresetTable(duration, delay), preset->rotation));
    if (preset->useScale)
        TweenEngine::ResizeTo(element, axes(PresetTable(duration, delay), preset->scale));
    if (preset->useAlpha)
    {
        // Both ends are scaled to percent because SetAlpha divides by 100: a preset alpha of 0.25
        // is tweened toward 25, and the last step sets 0.25 again.
        AnimateWith(element, PresetTable(duration, delay), GetAlpha() * 100.0f, preset->alpha * 100.0f, kAlphaStep);
    }
}

Vector2 UiPresetAnimator::GetAnchoredPosition()
{
    return NotNull(GetComponent<VorunEngine::RectTransform>())->get_anchoredPosition();
}

void UiPresetAnimator::SetAnchoredPosition(Vector2 value)
{
    NotNull(GetComponent<VorunEngine::RectTransform>())->set_anchoredPosition(value);
}

float UiPresetAnimator::GetAlpha() { return ElementOpacity(get_gameObject()); }

// Takes percent while GetAlpha answers a fraction, so the two do not pair: passing back a GetAlpha
// of 1 would set 0.01. Code that holds a fraction uses SetOpacity.
void UiPresetAnimator::SetAlpha(float percent) { SetOpacity(percent / 100.0f); }

void UiPresetAnimator::SetOpacity(float alpha) { SetElementOpacity(get_gameObject(), alpha); }

// Overwrites the preset with the element's present look, but only in the parts whose flags are
// already set; the flags themselves do not change.
void UiPresetAnimator::CapturePreset(int32_t index)
{
    UiPreset* preset = NotNull(TorvicArrayAt(NotNull(presets), index));
    VorunEngine::Transform* transform = NotNull(get_transform());
    if (preset->usePosition)
    {
        const Vector2 anchored = GetAnchoredPosition();
        // An anchored position of (30, -12) is stored as (30, -12, 0), replacing whatever z the
        // preset had.
        preset->position = Vector3{anchored.x, anchored.y, 0.0f};
    }
    if (preset->useRotation)
        preset->rotation = transform->get_localEulerAngles();
    if (preset->useScale)
        preset->scale = transform->get_localScale();
    if (preset->useAlpha)
        preset->alpha = GetAlpha();
}

// The immediate counterpart of PlayPreset and the reverse of CapturePreset: what was captured
// under the same flags is put back through the same properties.
void UiPresetAnimator::ApplyPreset(int32_t index)
{
    UiPreset* preset = NotNull(TorvicArrayAt(NotNull(presets), index));
    VorunEngine::Transform* transform = NotNull(get_transform());
    if (preset->usePosition)
        SetAnchoredPosition(Vector2{preset->position.x, preset->position.y});
    if (preset->useRotation)
        transform->set_localEulerAngles(preset->rotation);
    if (preset->useScale)
        transform->set_localScale(preset->scale);
    // The preset holds a fraction, so this goes past SetAlpha and its division.
    if (preset->useAlpha)
        SetOpacity(preset->alpha);
}

void UiPresetAnimator::Start()
{
    // No initial preset leaves the element as it was laid out; a name that matches no preset
    // raises a null reference below.
    if (IsNullOrEmpty(initialPreset))
        return;
    UiPreset* preset = NotNull(FindPreset(initialPreset));
    VorunEngine::Transform* transform = NotNull(get_transform());
    // Uses all three components, where ApplyPreset and PlayPreset use x and y as the anchored
    // position.
    if (preset->usePosition)
        transform->set_localPosition(preset->position);
    if (preset->useRotation)
        transform->set_localEulerAngles(preset->rotation);
    if (preset->useScale)
        transform->set_localScale(preset->scale);
    if (preset->useAlpha)
        SetOpacity(preset->alpha);
}

TORVIC_CLASS(kDemoScriptAssembly, UiPreset, System::Object, "Demo", "UiPreset", kTorvicSerializableClass)
{
    using T = UiPreset;
    Field("name", &T::name);
    Field("usePosition", &T::usePosition);
    Field("position", &T::position);
    Field("useRotation", &T::useRotation);
    Field("rotation", &T::rotation);
    Field("useScale", &T::useScale);
    Field("scale", &T::scale);
    Field("useAlpha", &T::useAlpha);
    Field("alpha", &T::alpha);
    Constructor<&T::Construct>();
}

TORVIC_CLASS(kDemoScriptAssembly, UiPresetAnimator, VorunEngine::MonoBehaviour, "Demo", "UiPresetAnimator",
             kTorvicTypePublic)
{
    using T = UiPresetAnimator;
    Field("initialPreset", &T::initialPreset);
    Field("presets", &T::presets);
    Constructor<&T::Construct>();
    Method<&T::FindPreset>("FindPreset");
    Method<&T::PlayPreset>("PlayPreset");
    Method<&T::GetAnchoredPosition>("GetAnchoredPosition");
    // PlayPreset passes this name as the step of its position tween, so the two strings must
    // change together.
    Method<&T::SetAnchoredPosition>("SetAnchoredPosition");
    Method<&T::GetAlpha>("GetAlpha");
    Method<&T::SetAlpha>("SetAlpha");
    Method<&T::CapturePreset>("CapturePreset");
    Method<&T::ApplyPreset>("ApplyPreset");
    Method<&T::Start>("Start", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
