/*
 * Checks a dropdown's template, then measures, sizes and links the list copied from it, keeping no
 * state between calls. The template gets its canvas before it is copied, so the copy already has
 * what later steps read. During an opening the row is measured first, because fitting the list
 * resizes the content those measurements refer to, and the rows are then placed from the same
 * frame. The click layer comes last and takes its sorting from the list's canvas.
 */
#include "Managed/UI/UIDropdownListParts.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIButton.h"
#include "Managed/UI/UIGraphicRaycaster.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIPooledLists.h"

#include <string>

namespace Managed::VorunEngine::UI::DropdownListParts
{
namespace
{
using ObjectChecks::Present;

TorvicString* Utf8(const char* text)
{
    return torvic_string_new_utf8(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

void LogTemplateError(const char* message, VorunEngine::Object* context)
{
    Debug::LogError(reinterpret_cast<System::Object*>(Utf8(message)), context);
}
} // namespace

// With count 3, 7 gives 2 and -2 gives 0. With count 0, 0 gives -1, so the result is an index only
// when count is positive.
int32_t ClampIndex(int32_t value, int32_t count)
{
    if (value < 0)
        return 0;
    return value > count - 1 ? count - 1 : value;
}

// Show calls this before it adds a row's listener, so marking the current option does not count as
// a choice.
void SetOn(Toggle* toggle, bool on) { TorvicCallVirtual<&Toggle::set_isOn>(toggle, on); }

Toggle* CheckTemplate(RectTransform* listTemplate, Component* itemText, Component* itemImage)
{
    GameObject* templateObject = listTemplate->get_gameObject();
    // The child search skips inactive objects, so the template has to be active first. On success
    // it stays active and PrepareTemplate deactivates it.
    templateObject->SetActive(true);
    auto* itemToggle = listTemplate->GetComponentInChildren<Toggle>();
    const char* failure = nullptr;
    // The search also covers the template itself, hence the comparison. This test must stay first,
    // since the later ones dereference the toggle. A missing text or image is allowed.
    if (!Present(itemToggle) ||
        VorunEngine::Object::op_Equality(itemToggle->get_transform(), listTemplate->get_transform()))
        failure = "The dropdown template has no row: it needs a child with a Toggle, not a Toggle of its own.";
    else if (!Present(LayoutRebuildPass::AsRect(itemToggle->get_transform()->get_parent())))
        failure = "The dropdown template's row must have a RectTransform as its parent.";
    else if (Present(itemText) && !itemText->get_transform()->IsChildOf(itemToggle->get_transform()))
        failure = "The dropdown's option text must be on the template's row or below it.";
    else if (Present(itemImage) && !itemImage->get_transform()->IsChildOf(itemToggle->get_transform()))
        failure = "The dropdown's option image must be on the template's row or below it.";
    if (failure == nullptr)
        return itemToggle;
    // The null result leaves TemplateValid false, so Show opens nothing and checks the template
    // again next time.
    LogTemplateError(failure, listTemplate);
    templateObject->SetActive(false);
    return nullptr;
}

void PrepareListCanvas(GameObject* templateObject)
{
    // Instantiate carries these components into the list, where CreateBlocker needs the Canvas and
    // the fade needs the CanvasGroup.
    auto* canvas = GetOrAdd<Canvas>(templateObject);
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(kListSortingOrder);
    GetOrAdd<GraphicRaycaster>(templateObject);
    GetOrAdd<CanvasGroup>(templateObject);
}

Canvas* RootCanvasOf(GameObject* object)
{
    using Canvases = PooledLists<Canvas*>;
    System::Collections::Generic::List<Canvas*>* canvases = Canvases::Get();
    object->GetComponentsInParent<Canvas>(false, canvases);
    // The pool may reuse the list after Release, so its first entry is read before that.
    Canvas* root = canvases->get_Count() > 0 ? canvases->get_Item(0) : nullptr;
    Canvases::Release(canvases);
    return root;
}

// The local position moves the row's rectangle into the content's space. For content y -28, height
// 28, and a row y -10, height 20, at -14, offsetMin.y is 4 and offsetMax.y is -4: a margin of 4 at
// both ends.
ItemFrame MeasureItem(RectTransform* content, RectTransform* item)
{
    const Rect contentArea = content->get_rect();
    const Rect itemArea = item->get_rect();
    const Vector3 at = item->get_localPosition();
    return {{itemArea.x - contentArea.x + at.x, itemArea.y - contentArea.y + at.y},
            {itemArea.x + itemArea.width - (contentArea.x + contentArea.width) + at.x,
             itemArea.y + itemArea.height - (contentArea.y + contentArea.height) + at.y},
            {itemArea.width, itemArea.height}};
}

void LinkNavigation(Toggle* previous, Toggle* next)
{
    // These are copies, so both are written back below. Starting from the current values keeps the
    // upward link that a middle row got from the preceding call.
    Navigation up = previous->get_navigation();
    Navigation down = next->get_navigation();
    up.m_Mode = NavigationMode::Explicit;
    down.m_Mode = NavigationMode::Explicit;
    up.m_SelectOnDown = next;
    up.m_SelectOnRight = next;
    down.m_SelectOnLeft = previous;
    down.m_SelectOnUp = previous;
    previous->set_navigation(up);
    next->set_navigation(down);
}

void FitList(RectTransform* list, RectTransform* content, const ItemFrame& frame, int32_t count, Canvas* root)
{
    const Vector2 contentSize = content->get_sizeDelta();
    // Row height 20 with offsets 4 and -4 gives three rows a height of 68. This equals the real
    // height only while the content's vertical anchors coincide.
    content->set_sizeDelta(
        {contentSize.x, frame.size.y * static_cast<float>(count) + frame.offsetMin.y - frame.offsetMax.y});
    // Read after the resize. A list of 150 over content of 68 loses 82; a list shorter than its
    // content keeps its height.
    const float extra = list->get_rect().height - content->get_rect().height;
    if (extra > 0.0f)
    {
        const Vector2 listSize = list->get_sizeDelta();
        list->set_sizeDelta({listSize.x, listSize.y - extra});
    }

    // A list that leaves the root canvas on an axis opens to the other side on that axis.
    auto* corners = reinterpret_cast<TorvicArrayOf<Vector3>*>(torvic_array_new(TorvicClassOf<Vector3>(), 4));
    if (corners == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    list->GetWorldCorners(corners);
    auto* rootRect = root->get_gameObject()->GetComponent<RectTransform>();
    const Rect rootArea = rootRect->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float lo = axis == 0 ? rootArea.x : rootArea.y;
        const float hi = lo + (axis == 0 ? rootArea.width : rootArea.height);
        for (int32_t i = 0; i < 4; ++i)
        {
            // In the root's own space the canvas scale and position drop out of the comparison.
            // One corner outside is enough, and the break prevents a second mirroring that would
            // undo the first.
            const Vector3 local = rootRect->InverseTransformPoint(TorvicArrayAt(corners, i));
            const float at = axis == 0 ? local.x : local.y;
            if (at < lo || at > hi)
            {
                RectTransformUtility::MirrorLayoutAlongAxis(list, axis, false, false);
                break;
            }
        }
    }
}

void PlaceItem(RectTransform* item, const ItemFrame& frame, int32_t i, int32_t count)
{
    const Vector2 anchorMin = item->get_anchorMin();
    const Vector2 anchorMax = item->get_anchorMax();
    // With both vertical anchors at the bottom, the position counts up from there and sizeDelta.y
    // is the full height.
    item->set_anchorMin({anchorMin.x, 0.0f});
    item->set_anchorMax({anchorMax.x, 0.0f});
    // With height 20, lower offset 4, pivot 0.5 and three rows, row 0 lands at 54 and row 2 at 14.
    const float y =
        frame.offsetMin.y + frame.size.y * static_cast<float>(count - 1 - i) + frame.size.y * item->get_pivot().y;
    item->set_anchoredPosition({item->get_anchoredPosition().x, y});
    item->set_sizeDelta({item->get_sizeDelta().x, frame.size.y});
}

TorvicString* ItemName(const char16_t* prefix, int32_t index, const char16_t* separator, TorvicString* text)
{
    std::u16string digits;
    // The body runs once even for 0, which gives "0". Digits come lowest first and go in front, so
    // 12 becomes "2", then "12". The index must not be negative.
    do
    {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + index % 10));
        index /= 10;
    } while (index > 0);
    std::u16string name = prefix + digits;
    if (text != nullptr)
        name += separator + std::u16string(text->chars, static_cast<size_t>(text->length));
    return torvic_string_new_utf16(name.data(), static_cast<int32_t>(name.size()));
}

GameObject* CreateBlocker(TorvicString* name, Canvas* root, GameObject* list, Events::ListenerDelegate* hide)
{
    auto* layer = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
    if (layer == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    layer->Construct(name);
    auto* rect = layer->AddComponent<RectTransform>();
    rect->SetParent(root->get_transform(), false);
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
    auto* canvas = layer->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    // One order below the list, the layer covers what lies under it while the rows still receive
    // their clicks.
    auto* listCanvas = list->GetComponent<Canvas>();
    canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
    canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    layer->AddComponent<GraphicRaycaster>();
    auto* image = layer->AddComponent<Image>();
    // Invisible, but the raycaster needs a graphic to hit.
    image->set_color({0.0f, 0.0f, 0.0f, 0.0f});
    layer->AddComponent<Button>()->get_onClick()->AddListener(hide);
    return layer;
}

int32_t ChosenIndex(Toggle* toggle)
{
    Transform* own = toggle->get_transform();
    Transform* content = own->get_parent();
    // Child 0 is the row template, kept inactive in the list, and the copies follow it. Child 1 is
    // therefore option 0, and the template itself gives -1.
    for (int32_t k = 0; k < content->get_childCount(); ++k)
        if (VorunEngine::Object::op_Equality(content->GetChild(k), own))
            return k - 1;
    return -1;
}
} // namespace Managed::VorunEngine::UI::DropdownListParts
