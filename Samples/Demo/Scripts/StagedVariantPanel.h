#pragma once
// Demo.StagedVariantPanel is the model view's main panel: option buttons that recolour and
// retexture the model's materials, play a click and open the option's detail panel; the confirm
// control hands the chosen option to the focus controller. A secondary element is shown and
// hidden on the controller's request. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::Demo
{
struct UiPresetAnimator;

struct StagedVariantPanel : VorunEngine::MonoBehaviour
{
    TorvicArrayOf<VorunEngine::UI::Selectable*>* optionButtons;
    TorvicArrayOf<UiPresetAnimator*>* detailPanels;
    UiPresetAnimator* panel;
    VorunEngine::GameObject* confirmButton;
    float duration;
    VorunEngine::Color defaultColour;
    TorvicArrayOf<VorunEngine::Color>* optionColours;
    TorvicArrayOf<VorunEngine::Material*>* tintedMaterials;
    VorunEngine::Texture* defaultTexture;
    TorvicArrayOf<VorunEngine::Texture*>* optionTextures;
    TorvicArrayOf<VorunEngine::Material*>* texturedMaterials;
    UiPresetAnimator* secondaryTarget;
    int32_t focusedIndex;
    int32_t chosenIndex;
    bool isOpen;

    void Construct();
    void Start();
    void ResetMaterials();
    void Show();
    void Hide();
    void ShowSecondary(float delay);
    void HideSecondary(float delay);
    // Nothing while the panel is hidden.
    void Choose(int32_t index);
    void ApplyVariant();
    void Focus(int32_t index);
    void ShowFocusedDetail();
    void Unfocus();
    void UpdateButtons();
    void Confirm();
};
} // namespace Managed::Demo
