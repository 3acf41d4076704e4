/*
 * Builds the object a caret is drawn on from its owner's name and layer and from the text's
 * parent. The object is made and named first and then given its rectangle, because that rectangle
 * is what gets placed under the parent.
 */
#include "Managed/UI/UICaretObject.h"

#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/UI/UILayoutElement.h"

#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
constexpr char16_t kCaretSuffix[] = u" Caret";
// Hidden, not saved and not editable.
constexpr int32_t kCaretHideFlags = 52;
} // namespace

GameObject* MakeCaretObject(Component* owner, Transform* text)
{
    TorvicString* ownerName = owner->get_gameObject()->get_name();
    // A null name counts as empty, so the caret is then named by the suffix alone; an owner called
    // "Name" gives "Name Caret".
    std::u16string name = ownerName == nullptr ? std::u16string() : std::u16string(ownerName->chars, ownerName->length);
    name += kCaretSuffix;
    auto* caret = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
    if (caret == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    caret->Construct(torvic_string_new_utf16(name.data(), static_cast<int32_t>(name.size())));
    caret->set_hideFlags(static_cast<HideFlags>(kCaretHideFlags));
    RectTransform* rect = caret->AddComponent<RectTransform>();
    caret->AddComponent<CanvasRenderer>();
    rect->SetParent(text->get_parent(), true);
    rect->SetAsFirstSibling();
    caret->set_layer(owner->get_gameObject()->get_layer());
    caret->AddComponent<LayoutElement>()->set_excludeFromLayout(true);
    return caret;
}
} // namespace Managed::VorunEngine::UI
