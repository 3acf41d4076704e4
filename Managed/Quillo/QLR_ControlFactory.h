#pragma once
// Quillo.QLR_ControlFactory: builds the package's default controls as ready object trees
// (rectangles, images with the given sprites and colours, rich-text labels, the control wired to
// its parts): a scrollbar, an input field and a dropdown. Each builder returns a root without parent. The
// building steps and the rich-text-free parts of the dropdown are the UI control factory's.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/UI/UISelectable.h"
#include "Managed/UI/UIStandardControlFactory.h"

namespace Managed::Quillo
{
struct QLR_Text;

// Quillo.QLR_ControlFactory.Resources: the sprites the builders use; a null one leaves its
// images without sprite. No builder reads extraSprite.
struct QLR_ControlFactoryResources
{
    VorunEngine::Sprite* standard;
    VorunEngine::Sprite* background;
    VorunEngine::Sprite* inputField;
    VorunEngine::Sprite* extraSprite;
    VorunEngine::Sprite* checkmark;
    VorunEngine::Sprite* dropdownArrow;
    VorunEngine::Sprite* mask;

    // The same sprites in the UI factory's record, whose fields come in the same order.
    VorunEngine::UI::StandardControlResources ForUI() const;
};

struct QLR_ControlFactory : System::Object
{
    using Resources = QLR_ControlFactoryResources;
    using GameObject = VorunEngine::GameObject;

    static inline VorunEngine::Vector2 s_TallControlSize{};
    static inline VorunEngine::Vector2 s_ShortControlSize{};
    static inline VorunEngine::Color s_ControlColor{};
    static inline VorunEngine::Color s_DefaultTextColor{};
    static void StaticConstruct();

    static GameObject* CreateRoot(TorvicString* name, VorunEngine::Vector2 size);
    static GameObject* CreateChild(TorvicString* name, GameObject* parent);
    // Nothing for a null parent; else parented without keeping the world position, the child and
    // all below it on the parent's layer.
    static void SetParentAndLayer(GameObject* child, GameObject* parent);
    static void SetLayerRecursively(GameObject* object, int32_t layer);
    static void ApplyDefaultTextValues(QLR_Text* text);
    // Highlighted, pressed and disabled greys 0.882, 0.698 and 0.521.
    static void ApplyDefaultTransitionColors(VorunEngine::UI::Selectable* selectable);

    static GameObject* CreateScrollbar(Resources resources);
    // QLR_ControlFactoryInputField.cpp.
    static GameObject* CreateInputField(Resources resources);
    static GameObject* CreateDropdown(Resources resources);
};
} // namespace Managed::Quillo
