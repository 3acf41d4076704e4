// The input field's editing periods: requested by a select, a click, a submit or code, started in
// the next late update, ended by deselection, a finishing key, the keyboard closing or disabling;
// and the enable and disable hooks around them.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/Quillo/QLR_CaretGraphic.h"
#include "Managed/Quillo/QLR_EventHub.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UICaretObject.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::Quillo
{
using VorunEngine::Application;
using VorunEngine::CanvasRenderer;
using VorunEngine::GameObject;
using VorunEngine::IMECompositionMode;
using VorunEngine::Input;
using VorunEngine::Object;
using VorunEngine::RectTransform;
using VorunEngine::Texture2D;
using VorunEngine::Vector3;

namespace
{
constexpr IMECompositionMode kImeAuto = static_cast<IMECompositionMode>(0);
constexpr IMECompositionMode kImeOn = static_cast<IMECompositionMode>(1);

bool PresentObject(Object* o) { return !Object::op_Equality(o, nullptr); }
} // namespace

void QLR_InputField::RaiseFocusGained()
{
    if (m_OnFocusGained != nullptr)
        m_OnFocusGained->Invoke(m_Content);
}

void QLR_InputField::RaiseFocusLost()
{
    if (m_OnFocusLost != nullptr)
        m_OnFocusLost->Invoke(m_Content);
}

VorunEngine::Events::ListenerDelegate* QLR_InputField::LabelListener(const TorvicMethod* method)
{
    auto* callback = reinterpret_cast<VorunEngine::Events::ListenerDelegate*>(
        torvic_object_new(TorvicClassOf<VorunEngine::Events::ListenerDelegate>()));
    if (callback == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    callback->m_target = this;
    callback->method = method;
    return callback;
}

void QLR_InputField::ListenToLabel(bool listen)
{
    // The caret is built from the label's layout, so it follows every change of its geometry.
    for (const TorvicMethod* method :
         {TorvicMethodOf<&QLR_InputField::MarkCaretDirty>(), TorvicMethodOf<&QLR_InputField::CopyLabelPlacement>()})
    {
        VorunEngine::Events::ListenerDelegate* callback = LabelListener(method);
        if (listen)
            m_TextLabel->AddGeometryDirtyListener(callback);
        else
            m_TextLabel->RemoveGeometryDirtyListener(callback);
    }
}

System::MulticastDelegate* QLR_InputField::LabelTextListener()
{
    auto* handler = reinterpret_cast<System::Action_1*>(
        torvic_object_new(System::TorvicDelegateClassOver<System::Action_1, System::Object*>()));
    if (handler == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    handler->m_target = this;
    handler->method = TorvicMethodOf<&QLR_InputField::OnLabelTextChanged>();
    return handler;
}

void QLR_InputField::MakeCaretObject()
{
    GameObject* caret = VorunEngine::UI::MakeCaretObject(this, m_TextLabel->get_transform());
    auto* graphic = caret->AddComponent<QLR_CaretGraphic>();
    // The caret neither catches pointer events nor draws anything but the field's mesh.
    graphic->set_acceptsRaycasts(false);
    graphic->set_color(Color::get_clear());
    m_CaretRect = caret->GetComponent<RectTransform>();
    m_CaretRenderer = caret->GetComponent<CanvasRenderer>();
    CopyLabelPlacement();
}

void QLR_InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Content == nullptr)
        m_Content = torvic_string_empty();
    if (Application::get_isPlaying() && !PresentObject(m_CaretRenderer) && m_TextLabel != nullptr)
        MakeCaretObject();
    if (PresentObject(m_CaretRenderer))
        m_CaretRenderer->SetMaterial(VorunEngine::UI::Graphic::get_sharedDefaultMaterial(),
                                     Texture2D::get_whiteTexture());
    if (m_TextLabel != nullptr)
    {
        ListenToLabel(true);
        // The label scrolls inside the field's mask; the field clips it itself.
        m_TextLabel->set_ignoreRectMaskCulling(true);
        const Vector3 rest = m_TextLabel->get_rectTransform()->get_localPosition();
        m_LabelRestPosition = {rest.x, rest.y};
        VorunEngine::UI::Scrollbar* bar = m_ScrollBar;
        m_ScrollBar = nullptr;
        set_scrollBar(bar);
        RefreshLabel();
    }
    QLR_EventHub::TextChanged()->Subscribe(LabelTextListener());
}

void QLR_InputField::OnDisable()
{
    m_BlinkRoutine = nullptr;
    Deactivate();
    if (m_TextLabel != nullptr)
    {
        ListenToLabel(false);
        VorunEngine::UI::Scrollbar* bar = m_ScrollBar;
        set_scrollBar(nullptr);
        m_ScrollBar = bar;
    }
    VorunEngine::UI::CanvasRebuildRegistry::DequeueRebuild(reinterpret_cast<VorunEngine::UI::IRebuildTarget*>(this));
    if (PresentObject(m_CaretRenderer))
        m_CaretRenderer->Clear();
    if (m_CaretMesh != nullptr)
        Object::DestroyImmediate(m_CaretMesh);
    m_CaretMesh = nullptr;
    QLR_EventHub::TextChanged()->Unsubscribe(LabelTextListener());
    Selectable::OnDisable();
}

void QLR_InputField::Activate()
{
    if (m_TextLabel == nullptr || m_TextLabel->get_font() == nullptr || !IsActive() || !AcceptsInteraction())
        return;
    if (m_Editing && m_Keyboard != nullptr && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Content);
    }
    m_ActivatePending = true;
}

void QLR_InputField::ActivateNow()
{
    VorunEngine::UIEvents::EventSystem* system = VorunEngine::UIEvents::EventSystem::get_current();
    if (!PresentObject(system))
        return;
    if (system->get_selectedObject() != get_gameObject())
        system->SelectObject(get_gameObject());
    if (UsesDirectKeys())
    {
        Input::set_imeCompositionMode(kImeOn);
        SelectAllOnFocusIfSet();
    }
    else
        OpenKeyboard();
    m_Editing = true;
    m_TextAtFocus = m_Content;
    m_Cancelled = false;
    ShowCaretNow();
    RefreshLabel();
}

void QLR_InputField::SelectAllOnFocusIfSet()
{
    if (m_SelectAllOnFocus)
        SelectAllText();
}

void QLR_InputField::Deactivate()
{
    if (!m_Editing)
        return;
    m_PressTransitionDone = false;
    m_Editing = false;
    if (m_Hint != nullptr)
        m_Hint->set_enabled(TextLength() == 0);
    if (m_TextLabel != nullptr && AcceptsInteraction())
    {
        if (m_Cancelled && m_RevertOnEscape)
            set_text(m_TextAtFocus);
        if (m_Keyboard != nullptr)
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
        if (m_ResetOnExit)
        {
            m_StringAnchor = m_StringFocus = m_CharAnchor = m_CharFocus = 0;
            m_TextLabel->get_rectTransform()->set_localPosition({m_LabelRestPosition.x, m_LabelRestPosition.y, 0.0f});
            if (PresentObject(m_CaretRect))
                m_CaretRect->set_localPosition({0.0f, 0.0f, 0.0f});
        }
        RaiseEditEnd();
        RaiseSelectionCleared();
        Input::set_imeCompositionMode(kImeAuto);
    }
    MarkCaretDirty();
    m_ScrollbarDirty = true;
}

void QLR_InputField::HandleSelect(VorunEngine::UIEvents::EventInfoBase* info)
{
    Selectable::HandleSelect(info);
    RaiseFocusGained();
    Activate();
}

void QLR_InputField::HandleDeselect(VorunEngine::UIEvents::EventInfoBase* info)
{
    Deactivate();
    Selectable::HandleDeselect(info);
    RaiseFocusLost();
}

void QLR_InputField::HandleSubmit(VorunEngine::UIEvents::EventInfoBase* info)
{
    if (!IsActive() || !AcceptsInteraction())
        return;
    if (!m_Editing)
        m_ActivatePending = true;
    RaiseSubmitText();
}

void QLR_InputField::HandlePointerClick(VorunEngine::UIEvents::PointerEventInfo* info)
{
    if (info->button == VorunEngine::UIEvents::PointerButton::Left)
        Activate();
}

void QLR_InputField::ApplyStateTransition(VorunEngine::UI::VisualState state, bool instant)
{
    if (m_PressTransitionDone)
        state = VorunEngine::UI::VisualState::Highlighted;
    else if (state == VorunEngine::UI::VisualState::Pressed)
        m_PressTransitionDone = true;
    Selectable::ApplyStateTransition(state, instant);
}

bool QLR_InputField::CanDrag(VorunEngine::UIEvents::PointerEventInfo* info)
{
    return IsActive() && AcceptsInteraction() && info->button == VorunEngine::UIEvents::PointerButton::Left &&
           m_TextLabel != nullptr && m_Keyboard == nullptr;
}

void QLR_InputField::HandleBeginDrag(VorunEngine::UIEvents::PointerEventInfo* info)
{
    if (CanDrag(info))
        m_Dragging = true;
}

void QLR_InputField::HandleEndDrag(VorunEngine::UIEvents::PointerEventInfo* info)
{
    if (CanDrag(info))
        m_Dragging = false;
}
} // namespace Managed::Quillo
