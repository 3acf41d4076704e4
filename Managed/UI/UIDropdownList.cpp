// The dropdown's open list: preparing the template once, building the list copy with one row per
// option, fitting it into the root canvas, the closing layer below it, choosing a row, and the
// fades and delayed destruction when it closes.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Managed/UI/UIButton.h"
#include "Managed/UI/UIDropdown.h"
#include "Managed/UI/UIGraphicRaycaster.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIPooledLists.h"

#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
bool Present(VorunEngine::Object* o) { return !VorunEngine::Object::op_Equality(o, nullptr); }

TorvicString* Utf8(const char* text)
{
    return torvic_string_new_utf8(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

constexpr float kFadeSeconds = 0.15f;
constexpr int32_t kListSortingOrder = 30000;

void LogTemplateError(const char* message, VorunEngine::Object* context)
{
    Debug::LogError(reinterpret_cast<System::Object*>(Utf8(message)), context);
}

// Sets the toggle through its notifying setter.
void SetOn(Toggle* toggle, bool on) { TorvicCallVirtual<&Toggle::set_isOn>(toggle, on); }
} // namespace

void Dropdown::PrepareTemplate()
{
    templateReady = false;
    if (!Present(m_Template))
    {
        LogTemplateError("The dropdown has no template assigned; its list cannot open.", this);
        return;
    }
    GameObject* templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    auto* rowToggle = m_Template->GetComponentInChildren<Toggle>();
    templateReady = true;
    const char* failure = nullptr;
    if (!Present(rowToggle) ||
        VorunEngine::Object::op_Equality(rowToggle->get_transform(), m_Template->get_transform()))
        failure = "The dropdown template has no row: it needs a child with a Toggle, not a Toggle of its own.";
    else if (!Present(LayoutRebuildPass::AsRect(rowToggle->get_transform()->get_parent())))
        failure = "The dropdown template's row must have a RectTransform as its parent.";
    else if (Present(m_OptionText) && !m_OptionText->get_transform()->IsChildOf(rowToggle->get_transform()))
        failure = "The dropdown's option text must be on the template's row or below it.";
    else if (Present(m_OptionImage) && !m_OptionImage->get_transform()->IsChildOf(rowToggle->get_transform()))
        failure = "The dropdown's option image must be on the template's row or below it.";
    if (failure != nullptr)
    {
        templateReady = false;
        LogTemplateError(failure, m_Template);
        templateObject->SetActive(false);
        return;
    }
    auto* row = rowToggle->get_gameObject()->AddComponent<DropdownRow>();
    row->m_Text = m_OptionText;
    row->m_Image = m_OptionImage;
    row->m_Toggle = rowToggle;
    row->m_RectTransform = LayoutRebuildPass::AsRect(rowToggle->get_transform());
    if (row->m_RectTransform == nullptr)
        TorvicThrow(TorvicClassOf<System::InvalidCastException>(), nullptr);
    auto* canvas = GetOrAdd<Canvas>(templateObject);
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(kListSortingOrder);
    GetOrAdd<GraphicRaycaster>(templateObject);
    GetOrAdd<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    templateReady = true;
}

void Dropdown::Show()
{
    if (!TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(this) ||
        !TorvicCallVirtual<&Selectable::AcceptsInteraction>(this) || Present(openList))
        return;
    if (!templateReady)
        PrepareTemplate();
    if (!templateReady)
        return;

    using Canvases = PooledLists<Canvas*>;
    System::Collections::Generic::List<Canvas*>* canvases = Canvases::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    if (canvases->get_Count() == 0)
    {
        Canvases::Release(canvases);
        return;
    }
    Canvas* rootCanvas = canvases->get_Item(0);
    Canvases::Release(canvases);

    GameObject* templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    openList = TorvicCallVirtual<&Dropdown::CreateListObject>(this, templateObject);
    openList->set_name(Utf8("Dropdown List"));
    openList->SetActive(true);
    auto* listRect = openList->GetComponent<RectTransform>();
    listRect->SetParent(m_Template->get_parent(), false);

    auto* rowTemplate = openList->GetComponentInChildren<DropdownRow>();
    RectTransform* rowRect = rowTemplate->m_RectTransform;
    auto* contentRect = rowRect->get_parent()->get_gameObject()->GetComponent<RectTransform>();
    rowTemplate->get_gameObject()->SetActive(true);

    const Rect contentArea = contentRect->get_rect();
    const Rect rowArea = rowRect->get_rect();
    const Vector3 rowAt = rowRect->get_localPosition();
    const Vector2 offsetMin{rowArea.x - contentArea.x + rowAt.x, rowArea.y - contentArea.y + rowAt.y};
    const Vector2 offsetMax{rowArea.x + rowArea.width - (contentArea.x + contentArea.width) + rowAt.x,
                            rowArea.y + rowArea.height - (contentArea.y + contentArea.height) + rowAt.y};
    const Vector2 rowSize{rowArea.width, rowArea.height};

    openRows->Clear();
    Toggle* previous = nullptr;
    Options* options = get_options();
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        DropdownRow* row = AddRow(options->get_Item(i), m_Value == i, rowTemplate, openRows);
        if (!Present(row))
            continue;
        Toggle* toggle = row->m_Toggle;
        SetOn(toggle, i == m_Value);
        auto* choice = reinterpret_cast<DropdownRowChoice*>(torvic_object_new(TorvicClassOf<DropdownRowChoice>()));
        auto* callback = reinterpret_cast<Events::ListenerDelegateOf<bool>*>(
            torvic_object_new(TorvicClassOf<Events::ListenerDelegateOf<bool>>()));
        if (choice == nullptr || callback == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        choice->dropdown = this;
        choice->toggle = toggle;
        callback->m_target = choice;
        callback->method = TorvicMethodOf<&DropdownRowChoice::Changed>();
        toggle->onValueChanged->AddListener(callback);
        if (toggle->get_isOn())
            toggle->Select();
        if (previous != nullptr)
        {
            Navigation up = previous->get_navigation();
            Navigation down = toggle->get_navigation();
            up.m_Mode = NavigationMode::Explicit;
            down.m_Mode = NavigationMode::Explicit;
            up.m_SelectOnDown = toggle;
            up.m_SelectOnRight = toggle;
            down.m_SelectOnLeft = previous;
            down.m_SelectOnUp = previous;
            previous->set_navigation(up);
            toggle->set_navigation(down);
        }
        previous = toggle;
    }

    const int32_t count = openRows->get_Count();
    const Vector2 contentSize = contentRect->get_sizeDelta();
    contentRect->set_sizeDelta({contentSize.x, rowSize.y * static_cast<float>(count) + offsetMin.y - offsetMax.y});
    const float extra = listRect->get_rect().height - contentRect->get_rect().height;
    if (extra > 0.0f)
    {
        const Vector2 listSize = listRect->get_sizeDelta();
        listRect->set_sizeDelta({listSize.x, listSize.y - extra});
    }

    // A list that leaves the root canvas on an axis opens to the other side on that axis.
    auto* corners = reinterpret_cast<TorvicArrayOf<Vector3>*>(torvic_array_new(TorvicClassOf<Vector3>(), 4));
    if (corners == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    listRect->GetWorldCorners(corners);
    auto* rootRect = rootCanvas->get_gameObject()->GetComponent<RectTransform>();
    const Rect rootArea = rootRect->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float lo = axis == 0 ? rootArea.x : rootArea.y;
        const float hi = lo + (axis == 0 ? rootArea.width : rootArea.height);
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3 local = rootRect->InverseTransformPoint(TorvicArrayAt(corners, i));
            const float at = axis == 0 ? local.x : local.y;
            if (at < lo || at > hi)
            {
                RectTransformUtility::MirrorLayoutAlongAxis(listRect, axis, false, false);
                break;
            }
        }
    }

    for (int32_t j = 0; j < count; ++j)
    {
        RectTransform* rect = openRows->get_Item(j)->m_RectTransform;
        const Vector2 anchorMin = rect->get_anchorMin();
        const Vector2 anchorMax = rect->get_anchorMax();
        rect->set_anchorMin({anchorMin.x, 0.0f});
        rect->set_anchorMax({anchorMax.x, 0.0f});
        const float y = offsetMin.y + rowSize.y * static_cast<float>(count - 1 - j) + rowSize.y * rect->get_pivot().y;
        rect->set_anchoredPosition({rect->get_anchoredPosition().x, y});
        rect->set_sizeDelta({rect->get_sizeDelta().x, rowSize.y});
    }

    FadeListBetween(kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    rowTemplate->get_gameObject()->SetActive(false);
    blocker = TorvicCallVirtual<&Dropdown::CreateBlockingLayer>(this, rootCanvas);
}

DropdownRow* Dropdown::AddRow(DropdownOption* option, bool selected, DropdownRow* rowTemplate, RowList* rows)
{
    DropdownRow* row = TorvicCallVirtual<&Dropdown::CreateRow>(this, rowTemplate);
    row->m_RectTransform->SetParent(rowTemplate->m_RectTransform->get_parent(), false);
    row->get_gameObject()->SetActive(true);
    std::u16string name = u"Row " + [](int32_t n)
    {
        std::u16string digits;
        do
        {
            digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
            n /= 10;
        } while (n > 0);
        return digits;
    }(rows->get_Count());
    if (option->m_Text != nullptr)
        name += u": " + std::u16string(option->m_Text->chars, static_cast<size_t>(option->m_Text->length));
    row->get_gameObject()->set_name(torvic_string_new_utf16(name.data(), static_cast<int32_t>(name.size())));
    if (row->m_Toggle != nullptr)
        SetOn(row->m_Toggle, false);
    if (Present(row->m_Text))
        row->m_Text->set_text(option->m_Text);
    if (Present(row->m_Image))
    {
        row->m_Image->set_sprite(option->m_Image);
        row->m_Image->set_enabled(Present(row->m_Image->get_sprite()));
    }
    rows->Add(row);
    return row;
}

GameObject* Dropdown::CreateListObject(GameObject* listTemplate)
{
    return VorunEngine::Object::Instantiate(listTemplate);
}

DropdownRow* Dropdown::CreateRow(DropdownRow* rowTemplate)
{
    GameObject* copy = VorunEngine::Object::Instantiate(rowTemplate->get_gameObject());
    return copy->GetComponent<DropdownRow>();
}

GameObject* Dropdown::CreateBlockingLayer(Canvas* root)
{
    auto* layer = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
    if (layer == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    layer->Construct(Utf8("Dropdown Blocker"));
    auto* rect = layer->AddComponent<RectTransform>();
    rect->SetParent(root->get_transform(), false);
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
    auto* canvas = layer->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    auto* listCanvas = openList->GetComponent<Canvas>();
    canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
    canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    layer->AddComponent<GraphicRaycaster>();
    auto* image = layer->AddComponent<Image>();
    image->set_color({0.0f, 0.0f, 0.0f, 0.0f});
    auto* button = layer->AddComponent<Button>();
    auto* callback =
        reinterpret_cast<Events::ListenerDelegate*>(torvic_object_new(TorvicClassOf<Events::ListenerDelegate>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = this;
    callback->method = TorvicMethodOf<&Dropdown::Hide>();
    button->get_onClick()->AddListener(callback);
    return layer;
}

void Dropdown::OnRowChosen(Toggle* toggle)
{
    if (!toggle->get_isOn())
        SetOn(toggle, true);
    int32_t index = -1;
    Transform* own = toggle->get_transform();
    Transform* content = own->get_parent();
    for (int32_t k = 0; k < content->get_childCount(); ++k)
        if (VorunEngine::Object::op_Equality(content->GetChild(k), own))
        {
            index = k - 1;
            break;
        }
    if (index < 0)
        return;
    set_value(index);
    Hide();
}

void Dropdown::Hide()
{
    if (Present(openList))
    {
        FadeList(kFadeSeconds, 0.0f);
        if (TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(this))
            DestroyListAfter(kFadeSeconds);
    }
    if (Present(blocker))
        TorvicCallVirtual<&Dropdown::DestroyBlockingLayer>(this, blocker);
    blocker = nullptr;
    Select();
}

void Dropdown::FadeList(float duration, float to)
{
    FadeListBetween(duration, openList->GetComponent<CanvasGroup>()->get_alpha(), to);
}

void Dropdown::FadeListBetween(float duration, float from, float to)
{
    // Two NaNs count as equal.
    if (to == from || (to != to && from != from))
        return;
    FloatTween tween{};
    tween.set_length(duration);
    tween.set_from(from);
    tween.set_to(to);
    tween.set_useRealTime(true);
    auto* callback = reinterpret_cast<Events::ListenerDelegateOf<float>*>(
        torvic_object_new(TorvicClassOf<Events::ListenerDelegateOf<float>>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = this;
    callback->method = TorvicMethodOf<&Dropdown::SetListAlpha>();
    tween.AddListener(callback);
    fadeDriver->BeginTween(tween);
}

void Dropdown::SetListAlpha(float alpha)
{
    if (Present(openList))
        openList->GetComponent<CanvasGroup>()->set_alpha(alpha);
}
} // namespace Managed::VorunEngine::UI
