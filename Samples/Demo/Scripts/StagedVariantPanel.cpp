#include "Samples/Demo/Scripts/StagedVariantPanel.h"

#include "Managed/UI/UIScrollbar.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/AppNames.h"
#include "Samples/Demo/Scripts/AudioClipLibrary.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/TimerService.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"

namespace Managed::Demo
{
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
template <class Set> void ForMaterials(TorvicArrayOf<VorunEngine::Material*>* materials, Set set)
{
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(materials)); ++i)
        set(NotNull(TorvicArrayAt(materials, i)));
}
} // namespace

void StagedVariantPanel::Construct()
{
    duration = 0.5f;
    defaultColour = VorunEngine::Color{0.5f, 0.5f, 0.5f, 1.0f};
}

void StagedVariantPanel::Start()
{
    focusedIndex = -1;
    isOpen = false;
    NotNull(confirmButton)->SetActive(false);
    ResetMaterials();
}

void StagedVariantPanel::ResetMaterials()
{
    ForMaterials(tintedMaterials, [this](VorunEngine::Material* material) { material->set_color(defaultColour); });
    ForMaterials(texturedMaterials,
                 [this](VorunEngine::Material* material) { material->set_mainTexture(defaultTexture); });
}

void StagedVariantPanel::Show()
{
    PlayPresetOn(panel, kShowPreset, duration, 0.0f);
    isOpen = true;
}

void StagedVariantPanel::Hide()
{
    isOpen = false;
    PlayPresetOn(panel, kHidePreset, duration, 0.0f);
    Unfocus();
}

void StagedVariantPanel::ShowSecondary(float delay) { PlayPresetOn(secondaryTarget, kShowPreset, duration, delay); }
void StagedVariantPanel::HideSecondary(float delay) { PlayPresetOn(secondaryTarget, kHidePreset, duration, delay); }

void StagedVariantPanel::Choose(int32_t index)
{
    if (!isOpen)
        return;
    NotNull(AudioClipLibrary::Instance)->PlayClip(ScriptText(kClickClip));
    chosenIndex = index;
    ApplyVariant();
    Focus(index);
}

void StagedVariantPanel::ApplyVariant()
{
    if (chosenIndex == -1)
        return;
    const VorunEngine::Color colour = TorvicArrayAt(NotNull(optionColours), chosenIndex);
    ForMaterials(tintedMaterials, [colour](VorunEngine::Material* material) { material->set_color(colour); });
    VorunEngine::Texture* texture = TorvicArrayAt(NotNull(optionTextures), chosenIndex);
    ForMaterials(texturedMaterials, [texture](VorunEngine::Material* material) { material->set_mainTexture(texture); });
}

void StagedVariantPanel::Focus(int32_t index)
{
    if (!isOpen)
        return;
    float delay = 0.0f;
    if (focusedIndex != -1)
    {
        Unfocus();
        delay = duration;
    }
    focusedIndex = index;
    UiPresetAnimator* detail = TorvicArrayAt(NotNull(detailPanels), focusedIndex);
    if (auto* scrollbar = NotNull(detail)->GetComponentInChildren<VorunEngine::UI::Scrollbar>();
        VorunEngine::Object::op_Implicit(scrollbar))
        scrollbar->set_value(1.0f);
    After(delay, HandlerOn<System::Action, &StagedVariantPanel::ShowFocusedDetail>(this));
    UpdateButtons();
    NotNull(TorvicArrayAt(NotNull(optionButtons), focusedIndex))->set_interactable(false);
    NotNull(confirmButton)->SetActive(true);
}

void StagedVariantPanel::ShowFocusedDetail()
{
    if (focusedIndex != -1)
        PlayPresetOn(TorvicArrayAt(NotNull(detailPanels), focusedIndex), kShowPreset, duration, 0.0f);
}

void StagedVariantPanel::Unfocus()
{
    if (focusedIndex == -1)
        return;
    PlayPresetOn(TorvicArrayAt(NotNull(detailPanels), focusedIndex), kHidePreset, duration, 0.0f);
    UpdateButtons();
    focusedIndex = -1;
}

void StagedVariantPanel::UpdateButtons()
{
    for (int32_t i = 0; i < TorvicArrayLength(NotNull(optionButtons)); ++i)
        NotNull(TorvicArrayAt(optionButtons, i))->set_interactable(i != chosenIndex);
}

void StagedVariantPanel::Confirm()
{
    Unfocus();
    NotNull(PanelFocusController::get_Instance())->SelectIndex(chosenIndex);
}

TORVIC_CLASS(kDemoScriptAssembly, StagedVariantPanel, VorunEngine::MonoBehaviour, "Demo", "StagedVariantPanel",
             kTorvicTypePublic)
{
    using T = StagedVariantPanel;
    constexpr uint16_t kState = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("optionButtons", &T::optionButtons);
    Field("detailPanels", &T::detailPanels);
    Field("panel", &T::panel);
    Field("confirmButton", &T::confirmButton);
    Field("duration", &T::duration);
    Field("defaultColour", &T::defaultColour);
    Field("optionColours", &T::optionColours);
    Field("tintedMaterials", &T::tintedMaterials);
    Field("defaultTexture", &T::defaultTexture);
    Field("optionTextures", &T::optionTextures);
    Field("texturedMaterials", &T::texturedMaterials);
    Field("secondaryTarget", &T::secondaryTarget);
    Field("focusedIndex", &T::focusedIndex, kState);
    Field("chosenIndex", &T::chosenIndex, kState);
    Field("isOpen", &T::isOpen, kState);
    Constructor<&T::Construct>();
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::ResetMaterials>("ResetMaterials");
    Method<&T::Show>("Show");
    Method<&T::Hide>("Hide");
    Method<&T::ShowSecondary>("ShowSecondary");
    Method<&T::HideSecondary>("HideSecondary");
    Method<&T::Choose>("Choose");
    Method<&T::ApplyVariant>("ApplyVariant");
    Method<&T::Focus>("Focus");
    Method<&T::ShowFocusedDetail>("ShowFocusedDetail");
    Method<&T::Unfocus>("Unfocus");
    Method<&T::UpdateButtons>("UpdateButtons");
    Method<&T::Confirm>("Confirm");
}
} // namespace Managed::Demo
