#include "Samples/Demo/Scripts/StaggeredOptionGroup.h"

#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/UI/UISelectable.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/AppNames.h"
#include "Samples/Demo/Scripts/AudioClipLibrary.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/TimerService.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

#include <cmath>

namespace Managed::Demo
{
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::NewObject;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
// The delays of the options shown by position when the menu returns.
constexpr float kReturnDelays[] = {0.0f, 0.15f, 0.3f};
constexpr float kHideAllDelays[] = {0.2f, 0.4f, 0.8f};

UiPresetAnimator* At(TorvicArrayOf<UiPresetAnimator*>* array, int32_t index)
{
    return TorvicArrayAt(NotNull(array), index);
}

void ForEach(TorvicArrayOf<UiPresetAnimator*>* array, const char* preset, float duration)
{
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(array)); ++i)
        PlayPresetOn(TorvicArrayAt(array, i), preset, duration, 0.0f);
}
} // namespace

void StaggeredOptionGroup::Construct() { duration = 0.6f; }

void StaggeredOptionGroup::Awake()
{
    Instance = this;
    selected = -1;
}

void StaggeredOptionGroup::Play(UiPresetAnimator* target, const char* preset, float delay)
{
    PlayPresetOn(target, preset, duration, delay);
}

void StaggeredOptionGroup::Reveal()
{
    PlayPresetOn(backButton, kHidePreset, 0.0f, 0.0f);
    const int32_t count = TorvicArrayLength(NotNull(options));
    Play(At(options, 0), kShowPreset, 0.0f);
    if (count >= 2)
        Play(At(options, 1), kShowPreset, 0.2f);
    if (count >= 3)
        Play(At(options, 2), kShowPreset, 0.4f);
}

void StaggeredOptionGroup::HideAll()
{
    Play(backButton, kHidePreset, 0.0f);
    for (int32_t i = 0; i < 3; ++i)
        Play(At(options, i), kHidePreset, kHideAllDelays[i]);
}

void StaggeredOptionGroup::Select(int32_t index)
{
    selected = index;
    RefreshOptions(-1);
    NotNull(focusController)->OpenItem(selected);
}

void StaggeredOptionGroup::Finish()
{
    if (locked)
        return;
    const int32_t previous = selected;
    selected = -1;
    RefreshOptions(previous);
    NotNull(focusController)->CloseItem();
}

void StaggeredOptionGroup::RefreshOptions(int32_t previous)
{
    const int32_t count = TorvicArrayLength(NotNull(options));
    if (selected == -1)
    {
        Play(backButton, kHidePreset, 0.0f);
        // With no option open before, every option comes back by its position.
        if (previous != -1)
            Play(At(options, previous), kShowPreset, 0.0f);
        for (int32_t i = 0; i < 3; ++i)
            if (i != previous)
                Play(At(options, i), kShowPreset, kReturnDelays[i]);
    }
    else
    {
        Play(backButton, kShowPreset, 1.2f);
        for (int32_t i = 0; i < count; ++i)
            Play(At(options, i), i == selected ? kSelectedPreset : kHidePreset,
                 i == selected ? 1.0f : static_cast<float>(i) * 0.15f);
    }
    for (int32_t i = 0; i < count; ++i)
        NotNull(NotNull(At(options, i))->GetComponent<VorunEngine::UI::Selectable>())->set_interactable(i != selected);
}

void PinchRevealItem::Awake()
{
    Instance = this;
    animator = GetComponentInChildren<VorunEngine::Animator>();
    selectedDetail = -1;
    get_gameObject()->SetActive(false);
}

void PinchRevealItem::Open()
{
    get_gameObject()->SetActive(true);
    startDistance = -1.0f;
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(anchors)); ++i)
    {
        VorunEngine::Transform* holder = NotNull(NotNull(TorvicArrayAt(NotNull(labels), i))->get_parent());
        holder->SetParent(TorvicArrayAt(anchors, i));
        holder->set_localPosition(VorunEngine::Vector3{0, 0, 0});
        holder->set_localScale(VorunEngine::Vector3{0.0001f, 0.0001f, 0.0001f});
    }
    After(0.5f, HandlerOn<System::Action, &PinchRevealItem::ShowSpreadHint>(this));
    spreadEnabled = true;
}

void PinchRevealItem::ShowSpreadHint()
{
    PlayPresetOn(spreadHint, kShowPreset, 0.5f, 0.0f);
    NotNull(AudioClipLibrary::Instance)->PlayClip(ScriptText(kHintClip));
}

void PinchRevealItem::OnSpread()
{
    PlayPresetOn(spreadHint, kHidePreset, 0.5f, 0.0f);
    NotNull(animator)->SetFloatByName(ScriptText(kDirectionParameter), 1.0f);
    animator->PlayByName(ScriptText(kSequenceState));
    After(5.0f, HandlerOn<System::Action, &PinchRevealItem::ShowLabels>(this));
}

void PinchRevealItem::ShowLabels()
{
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(labels)); ++i)
        PlayPresetOn(NotNull(TorvicArrayAt(labels, i))->GetComponent<UiPresetAnimator>(), kShowPreset, 1.0f, 0.0f);
    PlayPresetOn(pinchHint, kShowPreset, 1.0f, 0.0f);
    pinchEnabled = true;
}

void PinchRevealItem::OnPinch()
{
    NotNull(animator)->SetFloatByName(ScriptText(kDirectionParameter), -2.0f);
    animator->PlayByName(ScriptText(kSequenceState), 0, 1.0f);
    PlayPresetOn(pinchHint, kHidePreset, 1.0f, 0.0f);
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(labels)); ++i)
        PlayPresetOn(NotNull(TorvicArrayAt(labels, i))->GetComponent<UiPresetAnimator>(), kHidePreset, 1.0f, 0.0f);
    NotNull(NotNull(PanelFocusController::get_Instance())->staggeredGroup)->locked = true;
    if (s_Unlock == nullptr)
    {
        s_Unlock = NewObject<System::Action>();
        s_Unlock->method = TorvicMethodOf<&PinchRevealItem::Unlock>();
    }
    After(4.0f, s_Unlock);
}

void PinchRevealItem::Unlock()
{
    StaggeredOptionGroup* group = NotNull(NotNull(PanelFocusController::get_Instance())->staggeredGroup);
    group->locked = false;
    group->Finish();
}

void PinchRevealItem::SelectDetail(int32_t index)
{
    if (selectedDetail != -1)
        CloseDetail();
    PlayPresetOn(pinchHint, kHidePreset, 1.0f, 0.0f);
    selectedDetail = index;
    PlayPresetOn(TorvicArrayAt(NotNull(detailTitles), index), kShowPreset, 1.0f, 0.0f);
    PlayPresetOn(TorvicArrayAt(NotNull(detailBodies), index), kShowPreset, 1.0f, 0.0f);
    PlayPresetOn(detailCloseButton, kShowPreset, 1.0f, 0.0f);
}

void PinchRevealItem::CloseDetail()
{
    if (selectedDetail == -1)
        return;
    PlayPresetOn(detailCloseButton, kHidePreset, 1.0f, 0.0f);
    PlayPresetOn(TorvicArrayAt(NotNull(detailTitles), selectedDetail), kHidePreset, 1.0f, 0.0f);
    PlayPresetOn(TorvicArrayAt(NotNull(detailBodies), selectedDetail), kHidePreset, 1.0f, 0.0f);
    selectedDetail = -1;
}

void PinchRevealItem::Close()
{
    NotNull(animator)->PlayByName(ScriptText(kHidePreset));
    PlayPresetOn(pinchHint, kHidePreset, 1.0f, 0.0f);
    ForEach(detailTitles, kHidePreset, 0.0f);
    ForEach(detailBodies, kHidePreset, 0.0f);
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(labels)); ++i)
        PlayPresetOn(NotNull(TorvicArrayAt(labels, i))->GetComponent<UiPresetAnimator>(), kHidePreset, 0.0f, 0.0f);
    PlayPresetOn(detailCloseButton, kHidePreset, 0.0f, 0.0f);
    After(0.2f, HandlerOn<System::Action, &PinchRevealItem::Deactivate>(this));
    NotNull(AudioClipLibrary::Instance)->Stop();
}

void PinchRevealItem::Deactivate() { get_gameObject()->SetActive(false); }

float PinchRevealItem::DistanceRatio()
{
    if (VorunEngine::Input::get_touchCount() < 2)
    {
        startDistance = -1.0f;
        return -1.0f;
    }
    const VorunEngine::Vector2 a = VorunEngine::Input::GetTouch(0).get_position();
    const VorunEngine::Vector2 b = VorunEngine::Input::GetTouch(1).get_position();
    const float distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    if (startDistance == -1.0f)
    {
        startDistance = distance;
        return -1.0f;
    }
    return distance / startDistance;
}

void PinchRevealItem::Update()
{
    if (spreadEnabled)
    {
        if (DistanceRatio() > 1.5f)
        {
            spreadEnabled = false;
            startDistance = -1.0f;
            OnSpread();
        }
    }
    else if (pinchEnabled)
    {
        const float ratio = DistanceRatio();
        if (ratio >= 0.0f && ratio < 0.5f)
        {
            pinchEnabled = false;
            startDistance = -1.0f;
            OnPinch();
        }
    }
}

TORVIC_CLASS(kDemoScriptAssembly, StaggeredOptionGroup, VorunEngine::MonoBehaviour, "Demo", "StaggeredOptionGroup",
             kTorvicTypePublic)
{
    using T = StaggeredOptionGroup;
    StaticField("Instance", &T::Instance);
    Field("selected", &T::selected, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("focusController", &T::focusController);
    Field("backButton", &T::backButton);
    Field("options", &T::options);
    Field("duration", &T::duration);
    Field("locked", &T::locked);
    Constructor<&T::Construct>();
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::Reveal>("Reveal");
    Method<&T::HideAll>("HideAll");
    Method<&T::SelectOption0>("SelectOption0");
    Method<&T::SelectOption1>("SelectOption1");
    Method<&T::SelectOption2>("SelectOption2");
    Method<&T::Finish>("Finish");
}

TORVIC_CLASS(kDemoScriptAssembly, PinchRevealItem, ItemController, "Demo", "PinchRevealItem", kTorvicTypePublic)
{
    using T = PinchRevealItem;
    constexpr uint16_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    StaticField("Instance", &T::Instance);
    StaticField("s_Unlock", &T::s_Unlock, kTorvicFieldPrivate);
    Field("animator", &T::animator, kState);
    Field("anchors", &T::anchors);
    Field("labels", &T::labels);
    Field("detailTitles", &T::detailTitles);
    Field("detailBodies", &T::detailBodies);
    Field("detailCloseButton", &T::detailCloseButton);
    Field("pinchHint", &T::pinchHint);
    Field("spreadHint", &T::spreadHint);
    Field("selectedDetail", &T::selectedDetail, kState);
    Field("spreadEnabled", &T::spreadEnabled, kState);
    Field("pinchEnabled", &T::pinchEnabled, kState);
    Field("startDistance", &T::startDistance, kState);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Virtual<&T::Open>("Open");
    Method<&T::ShowSpreadHint>("ShowSpreadHint");
    Method<&T::OnSpread>("OnSpread");
    Method<&T::ShowLabels>("ShowLabels");
    Method<&T::OnPinch>("OnPinch");
    Method<&T::SelectDetail>("SelectDetail");
    Method<&T::CloseDetail>("CloseDetail");
    Virtual<&T::Close>("Close");
    Method<&T::Update>("Update", kTorvicMethodPrivate);
    Method<&T::Unlock>("Unlock", kTorvicMethodPrivate);
    Method<&T::Deactivate>("Deactivate", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
