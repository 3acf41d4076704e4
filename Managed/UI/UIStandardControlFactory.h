#pragma once
// VorunEngine.UI.StandardControlFactory: builds each standard control as a ready object tree:
// rectangles anchored to lay out inside any parent, images with the given sprites and colours,
// texts, and the control wired to its parts. Each builder returns a root without parent.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIScrollbar.h"
#include "Managed/UI/UISelectable.h"
#include "Managed/UI/UIText.h"

namespace Managed::VorunEngine::UI
{
// The sprites the builders use; a null one leaves its images without sprite.
struct StandardControlResources
{
    Sprite* standard;
    Sprite* background;
    Sprite* inputFrame;
    Sprite* knob;
    Sprite* checkmark;
    Sprite* dropdown;
    Sprite* mask;
};

// The parts of a dropdown that do not depend on the kind of its texts: the root, its label and
// arrow objects, the list template with its viewport, content and row (background, check, label
// objects) and the template's vertical scrollbar.
struct DropdownFrame
{
    GameObject* root;
    GameObject* label;
    GameObject* arrow;
    GameObject* listTemplate;
    GameObject* viewport;
    GameObject* content;
    GameObject* row;
    GameObject* rowBackground;
    GameObject* rowCheck;
    GameObject* rowLabel;
    Scrollbar* bar;
};

struct StandardControlFactory : System::Object
{
    using Resources = StandardControlResources;

    static inline Vector2 s_ThickSize{};
    static inline Vector2 s_ThinSize{};
    static inline Vector2 s_PictureSize{};
    static inline Color s_SelectableTint{};
    static inline Color s_PanelTint{};
    static inline Color s_TextTint{};
    static void StaticConstruct();

    static GameObject* MakeRoot(TorvicString* name, Vector2 size);
    static GameObject* MakeChild(TorvicString* name, GameObject* parent);
    static void AttachToParent(GameObject* child, GameObject* parent);
    static void SetLayerDeep(GameObject* object, int32_t layer);
    static void ApplyTextDefaults(Text* text);
    static void ApplyTintDefaults(Selectable* selectable);

    static GameObject* MakePanel(Resources resources);
    static GameObject* MakeButton(Resources resources);
    static GameObject* MakeText(Resources resources);
    static GameObject* MakeImage(Resources resources);
    static GameObject* MakeRawImage(Resources resources);
    static GameObject* MakeSlider(Resources resources);
    static GameObject* MakeScrollbar(Resources resources);
    // A scrollbar from MakeScrollbar, named, attached and turned to run bottom to top along the
    // parent's right edge.
    static Scrollbar* AddVerticalBar(Resources resources, TorvicString* name, GameObject* parent);
    static GameObject* MakeToggle(Resources resources);
    static GameObject* MakeInputField(Resources resources);
    static GameObject* MakeDropdown(Resources resources);
    // A dropdown's builder: the objects (MakeDropdownFrame), then the row's toggle, the template's
    // image, scroll view and viewport mask and the arrow's image (DressDropdownFrame), and last
    // the rectangles and the template deactivated (PlaceDropdownFrame).
    static DropdownFrame MakeDropdownFrame(Resources resources, TorvicString* name);
    static void DressDropdownFrame(Resources resources, const DropdownFrame& frame);
    static void PlaceDropdownFrame(const DropdownFrame& frame);
    static GameObject* MakeScrollView(Resources resources);
};
} // namespace Managed::VorunEngine::UI
